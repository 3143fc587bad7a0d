#pragma once
// The tests' side of collector.py: control requests and the log of hits it received.

#include <functional>
#include <string>
#include <vector>

namespace kestrova::test {

struct ReceivedHit {
  std::string method, path, contentType, body;  // body with CR and LF written as \r and \n
};

class Collector {
 public:
  // On the port that tests/win/with_server exported.
  Collector();
  std::string url() const;  // the collection address the engine is pointed at

  void Reset();
  void Script(const std::string& statuses);  // "500,200"
  void FailFor(int milliseconds);            // every hit answered 500 from now on for that long
  void Hold(bool on);
  std::vector<ReceivedHit> Log();
  int Received();
  int Failed();  // hits that arrived during the outage
  // Polls (bounded) until at least `count` hits have arrived; answers whether they did.
  bool WaitForReceived(int count);

 private:
  std::string Get(const std::string& path);
  int port_;
};

// Polls `done` every 10 ms for at most about 20 seconds.
bool WaitUntil(const std::function<bool()>& done);

}  // namespace kestrova::test
