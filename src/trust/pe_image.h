#pragma once
// The few facts of a Windows image (PE) file that decide what it may be used as, read from its headers
// without loading it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kestrova {

// Fills the span with the file's bytes at the offset; false when they cannot all be read.
using ImageReader = std::function<bool(std::uint64_t offset, std::span<unsigned char> into)>;

// A reader of a file held whole in memory.
ImageReader MemoryImageReader(std::span<const unsigned char> image);

// Little-endian fields as PE headers store them.
inline std::uint16_t LittleEndian16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t LittleEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

struct PeLayout {
  std::uint16_t characteristics = 0;   // of the file header: executable image, library ...
  std::uint32_t certificateTable = 0;  // file offset of the signature's certificate table; 0 when none
  std::uint32_t certificateSize = 0;
  std::uint64_t checksumAt = 0;          // file offsets of the image checksum and of the certificate
  std::uint64_t certificateEntryAt = 0;  // table's directory entry, which a code signature cannot cover
};

// A span of the file's bytes, [begin, end).
struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool operator==(const ByteRange&) const = default;
};

// The bytes an image's code signature digests, in order: the whole file but the checksum, the certificate
// table's directory entry and the table itself (what follows the table is digested too). Nothing when the
// layout does not fit a file of that size.
std::optional<std::vector<ByteRange>> SignedImageRanges(const PeLayout& layout, std::uint64_t fileSize);

// The layout of a well-formed PE file ("MZ", "PE\0\0", a 32- or 64-bit optional header that reaches the
// certificate table's directory entry); nothing otherwise.
std::optional<PeLayout> ReadPeLayout(const ImageReader& read, std::uint64_t fileSize);

// What downloaded code is fetched as: the version-detection plug-in is loaded as a library, the installer
// kit is started as a program.
enum class CodeRole { kPlugin, kKit };

// A plug-in must be an executable image marked as a library, a kit one that is not.
bool FitsRole(const PeLayout& layout, CodeRole role);

}  // namespace kestrova
