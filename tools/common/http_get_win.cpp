/*
 * Fetches a URL with one synchronous WinHTTP GET and returns the whole body only for a 200 reply.
 * The URL is widened and split into host, port and path. A session, a connection and a request are
 * then opened in that order. Each is wrapped in an InternetHandle, so every exit path closes them
 * in reverse order. Any failed step, a scheme other than http or https, or a status other than 200
 * yields nullopt rather than a partial body.
 */
#include "common/http_get_win.h"

#include <windows.h>
#include <winhttp.h>

#include <vector>

#include "foundation/text_codec.h"

namespace kestrova::tools {

namespace {

// Owns one WinHTTP handle and closes it on destruction; copying is deleted so a handle is never
// closed twice, and a null handle is held but not closed.
struct InternetHandle {
  HINTERNET h = nullptr;
  explicit InternetHandle(HINTERNET handle) : h(handle) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (h) WinHttpCloseHandle(h);
  }
};

// Widens through the UTF-16 codec; wchar_t is 16 bits on Windows, so each code unit copies over
// unchanged.
std::wstring Wide(const std::string& text) {
  std::u16string u = AnsiToUtf16(text);
  return std::wstring(u.begin(), u.end());
}

}  // namespace

std::optional<std::string> HttpGet(const std::string& url, int timeoutMs) {
  std::wstring wideUrl = Wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  wchar_t host[256] = {};
  // The path buffer is as long as the whole URL plus a terminator, so any path the cracker finds
  // fits; the host buffer holds at most 255 characters and a terminator.
  std::vector<wchar_t> path(wideUrl.size() + 1);
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  if (!WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;

  InternetHandle session(WinHttpOpen(L"KestrovaReference/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.h) return std::nullopt;
  // The same limit applies to name resolution, connecting, sending and receiving, so each phase
  // may stall for up to timeoutMs.
  WinHttpSetTimeouts(session.h, timeoutMs, timeoutMs, timeoutMs, timeoutMs);
  InternetHandle connection(WinHttpConnect(session.h, host, parts.nPort, 0));
  if (!connection.h) return std::nullopt;
  DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  InternetHandle request(WinHttpOpenRequest(connection.h, L"GET", path.data(), nullptr, WINHTTP_NO_REFERER,
                                            WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!request.h) return std::nullopt;
  if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.h, nullptr))
    return std::nullopt;
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status != 200)
    return std::nullopt;
  std::string body;
  // Reads until the server reports nothing more available; the body grows by the announced amount,
  // then shrinks to what was read, so 4096 announced and 1000 read keeps only 1000 new bytes.
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.h, &available)) return std::nullopt;
    if (available == 0) break;
    size_t old = body.size();
    body.resize(old + available);
    DWORD got = 0;
    if (!WinHttpReadData(request.h, body.data() + old, available, &got)) return std::nullopt;
    body.resize(old + got);
  }
  return body;
}

}  // namespace kestrova::tools
