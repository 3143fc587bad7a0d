/*
 * Builds the kit path and the installer-language folder from the data and language folders,
 * empties a folder of its files and hashes a file through its handle. An empty base folder yields
 * an empty path, which callers treat as none.
 */
#include "catalogue/md5_win.h"
#include "foundation/data_folder_win.h"
#include "foundation/environment_win.h"
#include "foundation/held_file_win.h"
#include "install/install_flows_win.h"

namespace kestrova {

namespace {
// Find handles fail as INVALID_HANDLE_VALUE and close with FindClose, so they need traits of their
// own.
struct FindTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { FindClose(h); }
};
}  // namespace

std::string KitPath(const std::string& digest) {
  const std::string folder = DataFolder();
  return folder.empty() ? std::string() : folder + "\\" + digest + ".exe";
}

std::string InstallerDir() {
  const std::string folder = LanguageFolder();
  return folder.empty() ? std::string() : folder + "\\installer";
}

void ClearDirectory(const std::string& folder) {
  WIN32_FIND_DATAA entry{};
  // "\\*" matches every entry, "." and ".." included; those are directories and are skipped below.
  const UniqueHandle<FindTraits> found(FindFirstFileA((folder + "\\*").c_str(), &entry));
  if (!found) return;
  do {
    const std::string path = folder + "\\" + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // subfolders stay
    // The read-only attribute is cleared first because DeleteFileA refuses read-only files.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  } while (FindNextFileA(found.get(), &entry));
}

std::string FileMd5(HANDLE file) {
  const std::string bytes = ReadWhole(file);
  LARGE_INTEGER size{};
  // An empty text for a file that cannot be read, the digest of nothing for an empty one.
  if (bytes.empty() && (!GetFileSizeEx(file, &size) || size.QuadPart != 0)) return {};
  return StringMd5(bytes);
}

}  // namespace kestrova
