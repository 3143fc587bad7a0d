#include "trust/signature_padding.h"

#include <algorithm>
#include <array>
#include <functional>

#include "trust/authenticode_der.h"

namespace kestrova {

namespace {

constexpr std::uint16_t kSignedData = 0x0002;  // WIN_CERT_TYPE_PKCS_SIGNED_DATA
constexpr std::uint64_t kEntryHeaderSize = 8;  // WIN_CERTIFICATE: length, revision, type

std::uint64_t Align8(std::uint64_t n) { return (n + 7) & ~std::uint64_t{7}; }

// Visits each entry of the table in turn until `visit` answers false; false when an entry does not add up.
// `blob` is the signature's DER message of a signature entry, empty for other kinds of entry.
bool VisitEntries(const ImageReader& read, std::uint64_t fileSize, const PeLayout& layout,
                  const std::function<bool(const ByteRange& blob)>& visit) {
  const std::uint64_t end = std::uint64_t{layout.certificateTable} + layout.certificateSize;
  if (end > fileSize) return false;
  for (std::uint64_t at = layout.certificateTable; at < end;) {
    std::array<unsigned char, kEntryHeaderSize> header{};
    if (end - at < header.size() || !read(at, header)) return false;
    const std::uint64_t length = LittleEndian32(&header[0]);
    const std::uint16_t type = LittleEndian16(&header[6]);
    if (length < kEntryHeaderSize || length > end - at) return false;
    ByteRange blob{};
    if (type == kSignedData) {
      // The DER header of the signature says how long it is; its contents need not be read.
      std::array<unsigned char, 6> start{};
      const auto available =
          static_cast<size_t>(std::min<std::uint64_t>(start.size(), length - kEntryHeaderSize));
      if (!read(at + kEntryHeaderSize, std::span(start).first(available))) return false;
      const auto size = EncodedSize(std::span<const unsigned char>(start).first(available));
      if (!size || *size > length - kEntryHeaderSize || length > Align8(kEntryHeaderSize + *size))
        return false;
      blob = {at + kEntryHeaderSize, at + kEntryHeaderSize + *size};
    }
    if (!visit(blob)) return true;
    at += Align8(length);
  }
  return true;
}

}  // namespace

bool SignatureEndsCleanly(const ImageReader& read, std::uint64_t fileSize, const PeLayout& layout) {
  if (layout.certificateTable == 0 && layout.certificateSize == 0) return true;
  const std::uint64_t end = std::uint64_t{layout.certificateTable} + layout.certificateSize;
  if (end > fileSize || fileSize > Align8(end)) return false;
  return VisitEntries(read, fileSize, layout, [](const ByteRange&) { return true; });
}

std::optional<ByteRange> FirstSignature(const ImageReader& read, std::uint64_t fileSize,
                                        const PeLayout& layout) {
  if (layout.certificateTable == 0) return std::nullopt;
  std::optional<ByteRange> first;
  const bool readable = VisitEntries(read, fileSize, layout, [&first](const ByteRange& blob) {
    if (blob.begin == blob.end) return true;
    first = blob;
    return false;
  });
  return readable ? first : std::nullopt;
}

}  // namespace kestrova
