// Stands in for the companion update program: writes the command line it was started with into
// "tarnupd_command.txt" beside itself, and exits.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string target(path, n);
  target = target.substr(0, target.find_last_of('\\') + 1) + "tarnupd_command.txt";
  const std::string command = GetCommandLineA();
  HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, command.data(), static_cast<DWORD>(command.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
