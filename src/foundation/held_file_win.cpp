/*
 * Lets downloaded files be checked and then used through one open handle, which denies writing and
 * deleting to others. A caller opens the file with OpenHeld and keeps the handle open through the
 * checks and the use. HeldAt compares the handle's resolved path with the name the file will be
 * loaded by, and SameFile compares volume and file index. DuplicateHeld makes a second handle that
 * keeps the hold alive, and ReadWhole reads the content from the handle's start.
 */
#include "foundation/held_file_win.h"

#include "foundation/data_folder.h"
#include "foundation/text_codec.h"

namespace kestrova {

UniqueFile OpenHeld(const std::string& path) {
  // Without FILE_SHARE_WRITE or FILE_SHARE_DELETE, the open fails while another handle is writing
  // the file, and later attempts to write or delete it are refused.
  return UniqueFile(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

bool HeldAt(HANDLE file, const std::string& path) {
  std::wstring final(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  // A return value at least as large as the buffer is the size needed including the terminator.
  // The buffer gets one retry at that size, and a path that grew again in between counts as a
  // failure.
  if (size >= final.size()) {
    final.resize(size);
    size = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  }
  if (size == 0 || size >= final.size()) return false;
  // WithoutLongPathPrefix drops the "\\\\?\\" that the final path carries, so the result compares
  // against an ordinary path.
  const std::u16string plain = WithoutLongPathPrefix(std::u16string(final.begin(), final.begin() + size));
  const std::u16string named = AnsiToUtf16(path);
  // TRUE makes the ordinal comparison ignore letter case.
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(plain.c_str()), static_cast<int>(plain.size()),
                              reinterpret_cast<const wchar_t*>(named.c_str()), static_cast<int>(named.size()),
                              TRUE) == CSTR_EQUAL;
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

UniqueFile DuplicateHeld(HANDLE file) {
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return {};
  return UniqueFile(copy);
}

std::string ReadWhole(HANDLE file) {
  std::string bytes;
  LARGE_INTEGER size{};
  const LARGE_INTEGER start{};
  // Files larger than 0x7fffffff bytes are refused, so the size fits a single ReadFile count. The
  // pointer is rewound because the handle may already have been read.
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 0x7fffffff ||
      !SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
    return bytes;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // A short read clears the buffer, so a partial file is never returned as the whole.
  if (!bytes.empty() && (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                         read != bytes.size()))
    bytes.clear();
  return bytes;
}

}  // namespace kestrova
