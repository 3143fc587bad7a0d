// The request client inside a library, linked the way tarn_analytics.dll links it.
#include <windows.h>

#include <stdexcept>

#include "foundation/message_loop_win.h"
#include "net/conect_php_win.h"

// Runs one request to `url` whose completion callback throws, and answers its result code once it has
// finished.
extern "C" __declspec(dllexport) int __cdecl RunRequestWithFailingCallback(const char* url) {
  kestrova::TConectPHP request;
  request.SetOnDone(
      [](const std::string&, int, bool) { throw std::runtime_error("failed inside the library"); });
  request.SetUrl(url);
  request.Start();
  const DWORD start = GetTickCount();
  kestrova::WaitProcessingMessages([&] { return request.busy() && GetTickCount() - start < 20000; }, 5);
  return request.resultCode();
}
