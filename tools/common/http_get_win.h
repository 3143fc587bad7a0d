#pragma once
// A plain synchronous HTTP GET through WinHTTP, for the reference programs.

#include <optional>
#include <string>

namespace kestrova::tools {

// The body of a 200 reply; nothing on any other status, on a network failure or after `timeoutMs` of
// silence.
std::optional<std::string> HttpGet(const std::string& url, int timeoutMs = 30000);

}  // namespace kestrova::tools
