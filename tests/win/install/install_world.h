#pragma once
// The world the install tests run in: the reference server (port in KESTROVA_TEST_PORT) publishing what
// the test puts into its folder, the server's request log, and registry and file helpers.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win/server_log.h"

namespace kestrova::testing {

std::string Base();
// A JSON knob for the server (POST /_control).
bool Control(const std::string& json);
// A POST of form fields to the server, waited for; the reply's body.
std::string Post(const std::string& path, const std::string& form);

// Publishes `file` (a Windows path) under the name the server publishes it by ("kestrova_kit.exe" ...).
bool Publish(const std::string& file, const char* publishedName);
void Unpublish(const char* publishedName);

void SetString(HKEY root, const std::string& key, const char* name, const std::string& value,
               REGSAM view = 0);
void SetDword(const std::string& key, const char* name, DWORD value);
// "<none>" when missing.
std::string GetString(HKEY root, const std::string& key, const char* name, REGSAM view = 0);
DWORD GetDword(const std::string& key, const char* name);

// Waits while processing messages until `done` or the limit.
bool WaitFor(const std::function<bool()>& done, DWORD limitMs = 120000);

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
