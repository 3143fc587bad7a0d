#include "win/analytics/collector_client_win.h"

#include <windows.h>
#include <winhttp.h>

#include <cstdlib>
#include <stdexcept>

namespace kestrova::test {

namespace {
// Closes a WinHTTP handle when it leaves scope; declared in order, the request, the connection and
// the session close in reverse.
struct InternetHandle {
  HINTERNET h;
  ~InternetHandle() {
    if (h) WinHttpCloseHandle(h);
  }
};
}  // namespace

Collector::Collector() {
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  if (!port) throw std::runtime_error("KESTROVA_TEST_PORT is not set: run under tests/win/with_server");
  port_ = std::atoi(port);
}

std::string Collector::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }

std::string Collector::Get(const std::string& path) {
  // When a step fails its handle stays null, every later step is skipped, and the single check
  // below throws.
  InternetHandle session{WinHttpOpen(L"collector-test", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0)};
  InternetHandle connect{
      session.h ? WinHttpConnect(session.h, L"127.0.0.1", static_cast<INTERNET_PORT>(port_), 0) : nullptr};
  // Each byte becomes one wide character, so paths must be ASCII.
  const std::wstring wpath(path.begin(), path.end());
  InternetHandle request{
      connect.h ? WinHttpOpenRequest(connect.h, L"GET", wpath.c_str(), nullptr, nullptr, nullptr, 0)
                : nullptr};
  if (!request.h || !WinHttpSendRequest(request.h, nullptr, 0, nullptr, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.h, nullptr))
    throw std::runtime_error("collector request failed: " + path);
  std::string body;
  char buffer[4096];
  DWORD read = 0;
  while (WinHttpReadData(request.h, buffer, sizeof buffer, &read) && read > 0) body.append(buffer, read);
  return body;
}

void Collector::Reset() { Get("/control/reset"); }
void Collector::Script(const std::string& statuses) { Get("/control/script?s=" + statuses); }
void Collector::FailFor(int milliseconds) { Get("/control/fail?ms=" + std::to_string(milliseconds)); }
void Collector::Hold(bool on) { Get(std::string("/control/hold?on=") + (on ? "1" : "0")); }
int Collector::Received() { return std::atoi(Get("/received").c_str()); }
int Collector::Failed() { return std::atoi(Get("/failed").c_str()); }

std::vector<ReceivedHit> Collector::Log() {
  std::vector<ReceivedHit> hits;
  const std::string text = Get("/log");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ReceivedHit hit;
    // Each line is "method path content-type body". The body is everything after the third space,
    // so it may itself hold spaces. A final newline ends the loop without adding an empty hit.
    size_t a = line.find(' '), b = line.find(' ', a + 1), c = line.find(' ', b + 1);
    hit.method = line.substr(0, a);
    hit.path = line.substr(a + 1, b - a - 1);
    hit.contentType = line.substr(b + 1, c - b - 1);
    hit.body = line.substr(c + 1);
    hits.push_back(hit);
  }
  return hits;
}

bool Collector::WaitForReceived(int count) {
  // Each poll is a fresh request for the received count.
  return WaitUntil([&] { return Received() >= count; });
}

bool WaitUntil(const std::function<bool()>& done) {
  // 2000 turns of 10 ms make the bound of about 20 seconds. The check after the loop still counts
  // a condition met during the final sleep.
  for (int turn = 0; turn < 2000; ++turn) {
    if (done()) return true;
    Sleep(10);
  }
  return done();
}

}  // namespace kestrova::test
