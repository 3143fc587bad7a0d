/*
 * Implements the install-test helpers: form POSTs to the reference server over WinHTTP, copying
 * files into the folder the server publishes, DWORD values under HKEY_CURRENT_USER, and a
 * message-driven probe. A Probe keeps its step in one function-local static shared with the timer
 * callback, so a newer Probe replaces the step of any probe still alive.
 */
#include "win/install/install_world.h"
// winhttp.h needs the types of windows.h, which the header above brings.
#include <winhttp.h>

#include <cstdlib>

#include "foundation/message_loop_win.h"

namespace kestrova::testing {

namespace {

int Port() {
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  // Without the variable, port 9 is used.
  return port ? std::atoi(port) : 9;
}

std::string Send(const wchar_t* path, const wchar_t* headers, const std::string& body) {
  HINTERNET session = WinHttpOpen(L"test", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = WinHttpConnect(session, L"127.0.0.1", static_cast<INTERNET_PORT>(Port()), 0);
  HINTERNET request = WinHttpOpenRequest(connection, L"POST", path, nullptr, nullptr, nullptr, 0);
  std::string reply;
  if (request &&
      WinHttpSendRequest(request, headers, static_cast<DWORD>(-1), const_cast<char*>(body.data()),
                         static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size()), 0) &&
      WinHttpReceiveResponse(request, nullptr)) {
    // The prefix marks that a response arrived, so Post can tell an empty body from a failed
    // exchange.
    reply = "ok:";
    char buffer[4096];
    DWORD got = 0;
    while (WinHttpReadData(request, buffer, sizeof buffer, &got) && got > 0) reply.append(buffer, got);
  }
  WinHttpCloseHandle(request);
  WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
  return reply;
}

std::function<bool()>& ProbeStep() {
  static std::function<bool()> step;
  return step;
}

void CALLBACK ProbeTick(HWND, UINT, UINT_PTR, DWORD) {
  // Clearing the step after a true answer is what done() reads; later ticks of the still-running
  // timer then do nothing.
  if (ProbeStep() && ProbeStep()()) ProbeStep() = nullptr;
}

}  // namespace

std::string Post(const std::string& path, const std::string& form) {
  const std::wstring widePath(path.begin(), path.end());
  // As the program sends a form: the fields on one line, then a blank line.
  const std::string reply =
      Send(widePath.c_str(), L"Content-Type: application/x-www-form-urlencoded", form + "\r\n\r\n");
  // "ok:abc" gives "abc"; a failed exchange gives "".
  return reply.rfind("ok:", 0) == 0 ? reply.substr(3) : std::string();
}

bool Publish(const std::string& file, const char* publishedName) {
  const std::string folder = HostPath("KESTROVA_PUBLISHED_DIR");
  CreateDirectoryA(folder.c_str(), nullptr);
  // FALSE lets a newer copy overwrite a file already published under that name.
  return CopyFileA(file.c_str(), (folder + "\\" + publishedName).c_str(), FALSE);
}

void Unpublish(const char* publishedName) {
  DeleteFileA((HostPath("KESTROVA_PUBLISHED_DIR") + "\\" + publishedName).c_str());
}

void SetDword(const std::string& key, const char* name, DWORD value) {
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
      0)
    return;
  RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(k);
}

DWORD GetDword(const std::string& key, const char* name) {
  DWORD value = 0, size = sizeof value;
  // If the read fails, value stays 0, so a missing value reads as 0.
  RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

Probe::Probe(std::function<bool()> step) : timer_(0) {
  ProbeStep() = std::move(step);
  // A timer with no window: ProbeTick runs only when this thread dispatches messages.
  timer_ = SetTimer(nullptr, 0, 20, ProbeTick);
}

Probe::~Probe() {
  KillTimer(nullptr, timer_);
  ProbeStep() = nullptr;
}

bool Probe::done() const { return !ProbeStep(); }

}  // namespace kestrova::testing
