// The updater's uninstall mode reports itself with one event and always ends with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <regex>

#include "win/analytics/collector_client_win.h"
#include "win/machine_overrides_guard.h"

namespace kestrova::test {
namespace {

std::string WindowsPath(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

// Runs the program with the machine's "AnalyticsUrl" override set to `url`; its exit code, or -1 when it
// did not end within a minute.
long long RunWithCollector(const std::string& program, const std::string& args, const std::string& url) {
  const kestrova::testing::OverridesGuard overrides(kAnalyticsUrlOverride, url);
  std::string command = "\"" + WindowsPath(program) + "\" " + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -2;
  CloseHandle(pi.hThread);
  long long result = -1;
  if (WaitForSingleObject(pi.hProcess, 60'000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    result = code;
  } else {
    TerminateProcess(pi.hProcess, 1);
  }
  CloseHandle(pi.hProcess);
  return result;
}

std::string Field(const std::string& body, const std::string& name) {
  const std::string key = "&" + name + "=";
  const std::string text = "&" + body;
  const size_t at = text.find(key);
  if (at == std::string::npos) return "<absent>";
  const size_t start = at + key.size();
  const size_t end = text.find_first_of("&\\", start);
  return text.substr(start, end - start);
}

TEST(UninstallReport, UpdaterSendsOneEventAndEndsWithZero) {
  Collector collector;
  collector.Reset();
  EXPECT_EQ(RunWithCollector(KESTROVA_UPDATER_EXE, "-UNINSTALL", collector.url()), 0);
  const auto hits = collector.Log();
  ASSERT_EQ(hits.size(), 1u);
  const std::string& body = hits[0].body;
  const std::string tid = std::regex_replace(KESTROVA_TRACKING_ID, std::regex("-"), "%2D");
  const struct {
    const char* name;
    std::string value;
  } expected[] = {
      {"cd", "Setup%20Reporting"},
      {"v", "1"},
      {"tid", tid},
      {"t", "event"},
      {"ec", "Kestrova%20%60Updater"},
      {"ea", "Installer"},
      {"el", "Uninstalled"},
      {"ev", "<absent>"},
      {"cs", "<absent>"},
      {"av", "1.0"},
      {"an", "Setup%20Reporting"},
      {"ni", "<absent>"},
  };
  for (const auto& e : expected) EXPECT_EQ(Field(body, e.name), e.value) << e.name;
  EXPECT_EQ(body.rfind("qt=", 0), 0u);
}

TEST(UninstallReport, UnreachableCollectorStillEndsWithZero) {
  // Nothing listens on port 1: every attempt fails and the bounded wait runs out.
  EXPECT_EQ(RunWithCollector(KESTROVA_UNINSTALL_PROBE_EXE, "30", "http://127.0.0.1:1/collect"), 0);
}

}  // namespace
}  // namespace kestrova::test
