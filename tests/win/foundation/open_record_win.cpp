// Stands in for whatever the shell starts for an address or a document: writes to the file named by its
// first argument the address it was given (its second argument) and, on the next line, the program that
// started it, so that a test can tell whether the desktop's shell or the program itself opened it.
#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <string>

namespace {

std::string ParentName() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return "?";
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  std::string name = "?";
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (entry.th32ProcessID == parent) name = entry.szExeFile;
  CloseHandle(snapshot);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  const std::string text = std::string(argv[2]) + "\n" + ParentName();
  // Written under another name and then renamed: the reader never sees half of it.
  const std::string part = std::string(argv[1]) + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) return 1;
  std::fputs(text.c_str(), out);
  std::fclose(out);
  return MoveFileExA(part.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
