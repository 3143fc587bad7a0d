#pragma once
// Plain downloads of the program's counterparts (plug-in, installer kit, its language files), waited for on
// the user-interface thread while it keeps processing its messages.

#include <string>

#include "net/conect_php_win.h"

namespace kestrova {

// A GET of `url` on `request`, waiting in turns of 10 ms; the body (an error text when it failed).
// The request object may serve several downloads in turn.
std::string GetWaiting(TConectPHP& request, const std::string& url);
// The same GET with the body streamed into the file at `path`, which is replaced only by a whole body;
// true when it was.
bool DownloadWaiting(TConectPHP& request, const std::string& url, const std::string& path);

}  // namespace kestrova
