#include "foundation/run_file_win.h"

#include <ntsecapi.h>

#include <array>
#include <stdexcept>

#include "foundation/data_folder.h"
#include "foundation/data_folder_win.h"
#include "foundation/held_file_win.h"

namespace kestrova {

namespace {

std::array<uint8_t, 16> SystemRandom() {
  std::array<uint8_t, 16> bytes{};
  if (!RtlGenRandom(bytes.data(), static_cast<ULONG>(bytes.size())))
    throw std::runtime_error("No random numbers for a file name");
  return bytes;
}

// A new file under a fresh random name; a name that exists already is never opened.
UniqueFile CreateNew(const std::string& folder, const std::string& extension, std::string& path) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    path = folder + "\\" + RunFileName(SystemRandom(), extension);
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return {};
}

}  // namespace

RunFile::RunFile(const std::string& extension, const std::string& contents) {
  const std::string folder = DataFolder();
  if (folder.empty()) throw std::runtime_error("No data folder for a run file");
  {
    UniqueFile writer = CreateNew(folder, extension, path_);
    if (!writer) throw std::runtime_error("Cannot create file \"" + path_ + "\"");
    DWORD written = 0;
    if (!contents.empty() &&
        (!WriteFile(writer.get(), contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) ||
         written != contents.size())) {
      writer.reset();  // a part of the contents is no run file
      DeleteFileA(path_.c_str());
      throw std::runtime_error("Cannot write file \"" + path_ + "\"");
    }
  }
  // Held for reading only, so that the program it is for may open it too (while the writer is open, a
  // reader that denies writing could not). Between the two handles only administrators could change the
  // file, the folder being theirs; what is held is checked to be what was written, at the place named.
  held_ = OpenHeld(path_);
  if (!held_ || !HeldAt(held_.get(), path_) || ReadWhole(held_.get()) != contents) {
    held_.reset();
    throw std::runtime_error("Cannot hold file \"" + path_ + "\"");
  }
}

void RunFile::Discard() {
  held_.reset();
  DeleteFileA(path_.c_str());
}

}  // namespace kestrova
