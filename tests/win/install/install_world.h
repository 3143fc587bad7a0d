#pragma once
// The world the install tests run in: the reference server (port in KESTROVA_TEST_PORT) publishing what
// the test puts into its folder, the server's request log, the reference programs' records, and registry and
// file helpers.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win/reference_world_win.h"

namespace kestrova::testing {

// A POST of form fields to the server, waited for; the reply's body.
std::string Post(const std::string& path, const std::string& form);

// Publishes `file` (a Windows path) under the name the server publishes it by ("kestrova_kit.exe" ...).
bool Publish(const std::string& file, const char* publishedName);
void Unpublish(const char* publishedName);

void SetDword(const std::string& key, const char* name, DWORD value);
DWORD GetDword(const std::string& key, const char* name);

// Runs `step` every 20 ms whenever messages are processed (inside the program's own waits too), until it
// answers true.
class Probe {
 public:
  explicit Probe(std::function<bool()> step);
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  bool done() const;

 private:
  UINT_PTR timer_;
};

}  // namespace kestrova::testing
