/*
 * Answers the program's questions about its Windows surroundings: where the executable and
 * language files live, which Windows version, computer and user it runs on, and what its command
 * line holds. It also supplies a process-wide random source, opens web pages through the shell,
 * and reads, writes, appends and creates text files and folders. QueryOsVersion gathers raw facts
 * and passes them to the portable WindowsNameFor. The generator and the 64-bit emulation answer
 * are function-local statics, so the first call builds them and later calls on any thread share
 * them.
 */
#include "foundation/environment_win.h"

#include <windows.h>
// After <windows.h>, which they need.
#include <shellapi.h>

#include <mutex>
#include <random>
#include <stdexcept>

#include "foundation/debug_log.h"
#include "foundation/desktop_shell_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"
#include "foundation/web_address.h"
#include "foundation/win_handle.h"

namespace kestrova {

namespace {

// Drops one trailing backslash only, so "C:\\Data\\" becomes "C:\\Data" and a path without one
// comes back unchanged.
std::string WithoutTrailingBackslash(std::string s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

// The process's pseudo-random generator: seeded once, from the clock, the process and the thread, so
// processes started within one clock tick still draw differently.
struct ProcessGenerator {
  // Guards `generator`, whose state changes on every draw and so would be corrupted by concurrent
  // draws.
  std::mutex lock;
  std::mt19937 generator;
  ProcessGenerator() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // The 64-bit counter is split into two 32-bit words so that none of its bits is lost; seed_seq
    // spreads the five words over the generator's whole state.
    std::seed_seq seed{static_cast<uint32_t>(counter.QuadPart), static_cast<uint32_t>(counter.QuadPart >> 32),
                       static_cast<uint32_t>(GetTickCount()), static_cast<uint32_t>(GetCurrentProcessId()),
                       static_cast<uint32_t>(GetCurrentThreadId())};
    generator.seed(seed);
  }
};

ProcessGenerator& TheGenerator() {
  // Built on first use; C++ runs this initialisation once, even when several threads make the
  // first call together.
  static ProcessGenerator generator;
  return generator;
}

}  // namespace

uint32_t RandomNumber() {
  ProcessGenerator& random = TheGenerator();
  const std::lock_guard<std::mutex> hold(random.lock);
  // mt19937 produces 32-bit values, so the cast loses nothing.
  return static_cast<uint32_t>(random.generator());
}

std::string ExecutablePath() {
  // Four times MAX_PATH leaves room for long paths; `n` counts the copied characters without the
  // terminator.
  char buffer[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, n);
}

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  // Keeps everything before the last backslash, so "C:\\Apps\\k.exe" gives "C:\\Apps"; a path with
  // no backslash gives empty.
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LanguageFolder() {
  std::string folder = ExecutableFolder();
  // Opens read-only and never creates the key, so a missing key or value leaves the executable's
  // folder as the answer.
  if (auto key = Registry().Open(RegHive::LocalMachine, kMachineKey, RegAccess::Read, false)) {
    // The registry text is stripped of its trailing backslash, so both sources come back in
    // ExecutableFolder's form.
    if (const std::optional<std::string> value = ReadString(*key, "language_folder"))
      folder = WithoutTrailingBackslash(*value);
  }
  return folder;
}

OsVersionRecord QueryOsVersion() {
  OsVersionRecord v;
  OSVERSIONINFOEXA vi{};
  vi.dwOSVersionInfoSize = sizeof vi;  // 156 bytes: the extended record
  // GetVersionExA takes the extended record through the base pointer, and dwOSVersionInfoSize
  // tells it which layout it was given. On failure every field except queryOk keeps its default.
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&vi))) {
    v.queryOk = false;
    return v;
  }
  v.platformId = vi.dwPlatformId;
  v.major = vi.dwMajorVersion;
  v.minor = vi.dwMinorVersion;
  v.build = vi.dwBuildNumber;
  v.csd = vi.szCSDVersion;
  v.suiteMask = vi.wSuiteMask;
  v.productType = vi.wProductType;
  // This value is not part of the version record, so it is read separately and passed on for
  // WindowsNameFor to use.
  v.r2Metric = GetSystemMetrics(SM_SERVERR2);
  v.wow64 = IsRunningUnder64BitEmulation();
  return v;
}

std::string WindowsName() { return WindowsNameFor(QueryOsVersion()); }

std::string ComputerName() {
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  // A failed call gives an empty name. Otherwise the length comes from strnlen, bounded by the
  // zeroed buffer.
  if (!GetComputerNameA(buffer, &size)) return "";
  return NormaliseBlanks(std::string(buffer, strnlen(buffer, sizeof buffer)));
}

std::string SystemUserName() {
  char buffer[254] = {};
  // One byte less than the buffer, so the last byte stays zero and strnlen always finds an end
  // within 253.
  DWORD size = 253;
  if (!GetUserNameA(buffer, &size)) return "";
  return std::string(buffer, strnlen(buffer, 253));
}

std::string UserName() { return NormaliseBlanks(SystemUserName()); }

bool IsRunningUnder64BitEmulation() {
  // IsWow64Process is looked up at run time, so the program still loads on a kernel32 that lacks
  // it. The answer is computed once per process.
  static const bool wow64 = [] {
    using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
    const auto fn = reinterpret_cast<IsWow64>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL result = FALSE;
    // True only when the function exists, the call succeeds and it reports emulation; each other
    // case counts as not emulated.
    return fn != nullptr && fn(GetCurrentProcess(), &result) && result;
  }();
  return wow64;
}

std::vector<std::string> CommandLineParams() { return SplitCommandLine(GetCommandLineA()); }

std::string FirstParam() {
  const std::vector<std::string> params = CommandLineParams();
  // Index 0 is the program itself, so a launch with no arguments gives empty.
  return params.size() > 1 ? params[1] : std::string();
}

bool HasSwitch(const std::string& sw) { return HasSwitchIn(CommandLineParams(), sw); }

void OpenWithShell(const std::string& target) {
  // The program runs elevated: what the shell starts for an address would too, unless the desktop's own
  // shell starts it.
  if (!IsWebAddress(target)) {
    // Anything that is not an http or https address is refused before any shell call, so no file
    // or program path reaches ShellExecuteA.
    DebugLog("Address not opened, not a web page: " + target);
    return;
  }
  // The desktop-shell route is tried first; only when it fails does ShellExecuteA start the page
  // with this process's own rights.
  if (!OpenThroughDesktopShell(target))
    ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void AppendLine(const std::string& path, const std::string& line) {
  // FILE_APPEND_DATA makes every write land at the current end of the file, and OPEN_ALWAYS
  // creates a missing file. Read and write sharing lets other writers keep the file open at the
  // same time.
  UniqueFile file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw std::runtime_error("Cannot open file \"" + path + "\"");
  // Each line ends in CRLF and goes out in one write, so a short write raises rather than leaving
  // half a line unreported.
  const std::string data = line + "\r\n";
  DWORD written = 0;
  if (!WriteFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr) || written != data.size())
    throw std::runtime_error("Cannot write file \"" + path + "\"");
}

void WriteTextFile(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS truncates an existing file, and no sharing is allowed while it is written.
  UniqueFile file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw std::runtime_error("Cannot create file \"" + path + "\"");
  DWORD written = 0;
  // Empty text leaves a zero-length file without calling WriteFile.
  if (!text.empty() &&
      (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size()))
    throw std::runtime_error("Cannot write file \"" + path + "\"");
}

std::string ReadTextFile(const std::string& path) {
  UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A missing or unopenable file reads the same as an empty one.
  if (!file) return "";
  std::string out;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  return out;
}

bool FileExists(const std::string& path) {
  const DWORD attr = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES covers both missing paths and access errors, so either counts as
  // absent.
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  const DWORD attr = GetFileAttributesA(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(const std::string& path) {
  const std::string dir = WithoutTrailingBackslash(path);
  if (dir.empty()) return false;
  if (DirectoryExists(dir)) return true;
  const size_t slash = dir.find_last_of('\\');
  // Recurses into the parent unless the parent is a drive letter such as "C:", which cannot be
  // created.
  if (slash != std::string::npos && slash > 0 && dir[slash - 1] != ':' && !ForceDirectories(dir.substr(0, slash)))
    return false;
  // A drive parent must already exist; it is checked as its root, "C:\\", which includes the
  // backslash.
  if (slash != std::string::npos && slash > 0 && dir[slash - 1] == ':' && !DirectoryExists(dir.substr(0, slash + 1)))
    return false;
  // Also counts as success when the folder appeared between the existence check and the call.
  return CreateDirectoryA(dir.c_str(), nullptr) || DirectoryExists(dir);
}

}  // namespace kestrova
