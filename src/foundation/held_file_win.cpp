#include "foundation/held_file_win.h"

namespace kestrova {

UniqueFile OpenHeld(const std::string& path) {
  return UniqueFile(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

std::string ReadWhole(HANDLE file) {
  std::string bytes;
  LARGE_INTEGER size{};
  const LARGE_INTEGER start{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 0x7fffffff ||
      !SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
    return bytes;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() && (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                         read != bytes.size()))
    bytes.clear();
  return bytes;
}

}  // namespace kestrova
