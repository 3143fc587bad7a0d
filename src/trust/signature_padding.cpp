#include "trust/signature_padding.h"

#include <algorithm>
#include <array>

#include "trust/authenticode_der.h"

namespace kestrova {

namespace {

constexpr std::uint16_t kSignedData = 0x0002;  // WIN_CERT_TYPE_PKCS_SIGNED_DATA
constexpr std::uint64_t kEntryHeaderSize = 8;  // WIN_CERTIFICATE: length, revision, type

std::uint64_t Align8(std::uint64_t n) { return (n + 7) & ~std::uint64_t{7}; }

}  // namespace

bool SignatureEndsCleanly(const ImageReader& read, std::uint64_t fileSize, const PeLayout& layout) {
  if (layout.certificateTable == 0 && layout.certificateSize == 0) return true;
  const std::uint64_t end = std::uint64_t{layout.certificateTable} + layout.certificateSize;
  if (end > fileSize || fileSize > Align8(end)) return false;
  for (std::uint64_t at = layout.certificateTable; at < end;) {
    std::array<unsigned char, kEntryHeaderSize> header{};
    if (end - at < header.size() || !read(at, header)) return false;
    const std::uint64_t length = LittleEndian32(&header[0]);
    const std::uint16_t type = LittleEndian16(&header[6]);
    if (length < kEntryHeaderSize || length > end - at) return false;
    if (type == kSignedData) {
      // The DER header of the signature says how long it is; its contents need not be read.
      std::array<unsigned char, 6> start{};
      const auto available =
          static_cast<size_t>(std::min<std::uint64_t>(start.size(), length - kEntryHeaderSize));
      if (!read(at + kEntryHeaderSize, std::span(start).first(available))) return false;
      const auto blob = EncodedSize(std::span<const unsigned char>(start).first(available));
      if (!blob || *blob > length - kEntryHeaderSize || length > Align8(kEntryHeaderSize + *blob))
        return false;
    }
    at += Align8(length);
  }
  return true;
}

}  // namespace kestrova
