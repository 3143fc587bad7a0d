// The debug log belongs to the updater: the request client compiled into a library never writes it, even
// with the marker present, while the same failure inside the program is logged.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "foundation/debug_log.h"
#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "net/conect_php_win.h"
#include "win/child_process_win.h"

namespace kestrova {
namespace {

using RunFn = int(__cdecl*)(const char*);

// In a child started with the marker present: the same failing callback, once inside the library and
// once inside this program.
TEST(LibraryLogChild, FailingCallbacks) {
  const std::string url = test::EnvironmentValue("KESTROVA_LIBRARY_LOG_URL");
  if (url.empty()) GTEST_SKIP();
  ASSERT_TRUE(IsDebugMode());
  HMODULE library = LoadLibraryA("request_probe.dll");
  ASSERT_NE(library, nullptr);
  const auto run = reinterpret_cast<RunFn>(
      reinterpret_cast<void*>(GetProcAddress(library, "RunRequestWithFailingCallback")));
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run(url.c_str()), 0);
  FreeLibrary(library);

  TConectPHP request;
  request.SetOnDone(
      [](const std::string&, int, bool) { throw std::runtime_error("failed inside the program"); });
  request.SetUrl(url);
  request.Start();
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return request.busy() && GetTickCount() - start < 20000; }, 5);
  EXPECT_EQ(request.resultCode(), 0);
}

TEST(DebugLog, TheLibraryWritesNoLogEvenWithTheMarker) {
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  ASSERT_NE(port, nullptr);
  DeleteFileA(kDebugLogPath);
  WriteTextFile(kDebugMarkerPath, "");
  const DWORD pid = test::RunThisProgram("LibraryLogChild.*", "KESTROVA_LIBRARY_LOG_URL",
                                         std::string("http://127.0.0.1:") + port + "/errno/0");
  DeleteFileA(kDebugMarkerPath);
  const std::string log = ReadTextFile(kDebugLogPath);
  DeleteFileA(kDebugLogPath);
  ASSERT_NE(pid, 0u);
  EXPECT_NE(
      log.find(" - pid =" + std::to_string(pid) + " - Global exception - failed inside the program\r\n"),
      std::string::npos)
      << log;
  EXPECT_EQ(log.find("inside the library"), std::string::npos) << log;
}

}  // namespace
}  // namespace kestrova
