// Stands in for the companion update program: writes the command line it was started with into
// "tarnupd_command.txt" beside itself, and exits. The file is written under another name and then
// renamed, so that once it exists it is complete.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  folder = folder.substr(0, folder.find_last_of('\\') + 1);
  const std::string partial = folder + "tarnupd_command.partial", target = folder + "tarnupd_command.txt";
  const std::string command = GetCommandLineA();
  HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool whole = WriteFile(file, command.data(), static_cast<DWORD>(command.size()), &written, nullptr) &&
                     written == command.size();
  CloseHandle(file);
  return whole && MoveFileExA(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
