/*
 * Reads a PE file's headers through a reader callback, so the bytes can come from memory or from a
 * file read in pieces. It finds the checksum and the certificate table's directory entry, and it
 * derives from them the byte ranges a code signature digests. ReadPeLayout must succeed first:
 * SignedImageRanges and FitsRole take its PeLayout. That layout is checked against the file size
 * again because a layout alone is not known to fit a file.
 */
#include "trust/pe_image.h"

#include <algorithm>
#include <array>

namespace kestrova {

namespace {

constexpr std::uint16_t kExecutableImage = 0x0002;  // IMAGE_FILE_EXECUTABLE_IMAGE
constexpr std::uint16_t kLibrary = 0x2000;          // IMAGE_FILE_DLL
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint32_t kSecurityDirectory = 4;
constexpr size_t kFileHeaderSize = 20;

}  // namespace

ImageReader MemoryImageReader(std::span<const unsigned char> image) {
  return [image](std::uint64_t offset, std::span<unsigned char> into) {
    // The offset is compared first so that `image.size() - offset` cannot wrap below zero.
    if (offset > image.size() || into.size() > image.size() - offset) return false;
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
    return true;
  };
}

std::optional<PeLayout> ReadPeLayout(const ImageReader& read, std::uint64_t fileSize) {
  std::array<unsigned char, 64> dos{};
  if (fileSize < dos.size() || !read(0, dos) || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  // 0x3C is the DOS header's field holding the file offset of the "PE\0\0" signature. A 32-bit
  // value cannot make the 64-bit sums below wrap.
  const std::uint64_t pe = LittleEndian32(&dos[0x3C]);
  // Signature, file header, and an optional header up to the end of the 64-bit form's directory entry.
  std::array<unsigned char, 4 + kFileHeaderSize + 112 + (kSecurityDirectory + 1) * 8> head{};
  // Requires at least the signature, the file header and the optional header's two-byte magic.
  // This also guarantees `pe <= fileSize` for the subtraction on the next line.
  if (pe + 4 + kFileHeaderSize + 2 > fileSize) return std::nullopt;
  // The buffer holds 4+20+112+5*8 = 176 bytes. A file ending sooner is read only as far as it
  // goes, and the check below decides whether that is enough.
  const size_t available = static_cast<size_t>(std::min<std::uint64_t>(head.size(), fileSize - pe));
  if (!read(pe, std::span(head).first(available))) return std::nullopt;
  if (head[0] != 'P' || head[1] != 'E' || head[2] != 0 || head[3] != 0) return std::nullopt;
  const unsigned char* file = &head[4];
  const unsigned char* optional = file + kFileHeaderSize;
  const size_t optionalSize = LittleEndian16(file + 16);
  const std::uint16_t magic = LittleEndian16(optional);
  if (magic != kPe32 && magic != kPe32Plus) return std::nullopt;
  // These are the offsets of the directory count in the 32-bit and 64-bit optional headers. The
  // certificate entry then lies at 92+4+4*8 = 128 or 108+4+32 = 144, so the 64-bit form needs
  // 4+20+144+8 = 176 bytes, exactly the buffer's size.
  const size_t countAt = magic == kPe32 ? 92 : 108;
  const size_t entryAt = countAt + 4 + kSecurityDirectory * 8;
  // The entry must lie within both the size the file header declares for the optional header and
  // the bytes actually read.
  if (optionalSize < entryAt + 8 || 4 + kFileHeaderSize + entryAt + 8 > available) return std::nullopt;
  // The directory count must include index 4, so a header declaring four or fewer directories is
  // refused.
  if (LittleEndian32(optional + countAt) <= kSecurityDirectory) return std::nullopt;
  constexpr size_t kChecksumAt = 64;  // in either form of the optional header
  const std::uint64_t optionalAt = pe + 4 + kFileHeaderSize;
  return PeLayout{LittleEndian16(file + 18), LittleEndian32(optional + entryAt),
                  LittleEndian32(optional + entryAt + 4), optionalAt + kChecksumAt, optionalAt + entryAt};
}

std::optional<std::vector<ByteRange>> SignedImageRanges(const PeLayout& layout, std::uint64_t fileSize) {
  const std::uint64_t tableEnd = std::uint64_t{layout.certificateTable} + layout.certificateSize;
  // The checksum must come before the entry, the entry must lie inside the file, and a table must
  // not begin inside the headers or end past the file. The end is summed in 64 bits so that it
  // cannot wrap.
  if (layout.checksumAt + 4 > layout.certificateEntryAt || layout.certificateEntryAt + 8 > fileSize ||
      (layout.certificateTable != 0 && layout.certificateTable < layout.certificateEntryAt + 8) ||
      tableEnd > fileSize)
    return std::nullopt;
  // For example, with checksum at 216, entry at 296, and a table at 900 of size 100 in a 1000-byte
  // file, this gives [0,216), [220,296), [304,900), and [1000,1000).
  std::vector<ByteRange> ranges{{0, layout.checksumAt}, {layout.checksumAt + 4, layout.certificateEntryAt}};
  if (layout.certificateTable == 0) {
    ranges.push_back({layout.certificateEntryAt + 8, fileSize});
  } else {
    ranges.push_back({layout.certificateEntryAt + 8, layout.certificateTable});
    ranges.push_back({tableEnd, fileSize});
  }
  // Empty ranges are dropped, such as the one after a table that ends the file.
  std::erase_if(ranges, [](const ByteRange& r) { return r.begin == r.end; });
  return ranges;
}

bool FitsRole(const PeLayout& layout, CodeRole role) {
  // Both roles need the executable-image flag. The library flag alone then separates a plug-in
  // (set) from a kit (clear).
  if (!(layout.characteristics & kExecutableImage)) return false;
  const bool library = (layout.characteristics & kLibrary) != 0;
  return role == CodeRole::kPlugin ? library : !library;
}

}  // namespace kestrova
