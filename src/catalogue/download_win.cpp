/*
 * Blocking GET helpers on a TConectPHP request: start it, then process messages in 10 ms turns
 * until it is no longer busy.
 */
#include "catalogue/download_win.h"

#include "foundation/message_loop_win.h"

namespace kestrova {

std::string GetWaiting(TConectPHP& request, const std::string& url) {
  request.SetMode(TConectPHP::kGet);
  request.SetUrl(url);
  request.Start();
  WaitProcessingMessages([&] { return request.busy(); }, 10);
  return request.reply();
}

bool DownloadWaiting(TConectPHP& request, const std::string& url, const std::string& path) {
  request.SetReplyFile(path);
  GetWaiting(request, url);
  // Cleared so that the next use of the same request does not stream into this file.
  request.SetReplyFile("");
  return !request.errorFlag();
}

}  // namespace kestrova
