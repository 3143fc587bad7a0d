/*
 * Makes the same shape refusals as the in-memory check, but reads only the headers it needs from a
 * file on disk. It uses the caller's handle when one is given, and otherwise opens the path itself
 * for the length of the call. Failing to open the file or get its size is a plain refusal, not a
 * shape verdict.
 */
#include "trust/image_shape_win.h"

#include "foundation/win_handle.h"
#include "trust/signature_padding.h"

namespace kestrova {

std::optional<PublisherVerdict> ShapeRefusal(const std::string& path, HANDLE file, CodeRole role) {
  UniqueFile opened;
  // Both INVALID_HANDLE_VALUE and null count as no handle. The handle opened here is owned by
  // `opened` and closed on return, and while it is open, sharing only reads keeps writers out.
  if (file == INVALID_HANDLE_VALUE || !file) {
    opened.reset(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!opened) return PublisherVerdict::kNotAccepted;
    file = opened.get();
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return PublisherVerdict::kNotAccepted;
  // Positioned reads through OVERLAPPED leave no reliance on the handle's file position. A short
  // read counts as a failure, so a truncated file cannot pass with partly filled headers.
  const ImageReader read = [file](std::uint64_t offset, std::span<unsigned char> into) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return ReadFile(file, into.data(), static_cast<DWORD>(into.size()), &got, &at) && got == into.size();
  };
  const auto layout = ReadPeLayout(read, static_cast<std::uint64_t>(size.QuadPart));
  if (!layout || !FitsRole(*layout, role)) return PublisherVerdict::kWrongRole;
  if (!SignatureEndsCleanly(read, static_cast<std::uint64_t>(size.QuadPart), *layout))
    return PublisherVerdict::kHiddenData;
  return std::nullopt;
}

}  // namespace kestrova
