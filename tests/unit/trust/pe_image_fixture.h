#pragma once
// A minimal PE file in memory: headers of the size and kind asked for, an optional certificate table of
// signature entries, and whatever bytes a test appends.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "trust/pe_image.h"

namespace kestrova::test {

struct PeFixture {
  std::vector<unsigned char> bytes;
  size_t optional = 0;  // offset of the optional header
  size_t security = 0;  // offset of the certificate table's directory entry

  static constexpr std::uint32_t kPeAt = 0x80;

  explicit PeFixture(std::uint16_t characteristics, bool wide = false) : bytes(0x200, 0) {
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(0x3C, kPeAt);
    std::memcpy(&bytes[kPeAt], "PE\0\0", 4);
    const size_t file = kPeAt + 4;
    Put16(file + 16, wide ? 240 : 224);  // size of the optional header
    Put16(file + 18, characteristics);
    optional = file + 20;
    Put16(optional, wide ? 0x20B : 0x10B);
    const size_t count = optional + (wide ? 108 : 92);
    Put32(count, 16);
    security = count + 4 + 4 * 8;
  }

  // Grows the file to `size` bytes of `value` (byte by byte: GCC 12 misreads a resize of this vector).
  void GrowTo(size_t size, unsigned char value) {
    while (bytes.size() < size) bytes.push_back(value);
  }

  void Put16(size_t at, std::uint16_t v) {
    bytes[at] = static_cast<unsigned char>(v);
    bytes[at + 1] = static_cast<unsigned char>(v >> 8);
  }
  void Put32(size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  }

  // A certificate entry holding a DER SEQUENCE of `contents` bytes (long-form length), its length field
  // `extra` bytes longer than the blob, then zeros up to 8-byte alignment.
  static std::vector<unsigned char> SignatureEntry(std::uint16_t contents, std::uint32_t extra = 0,
                                                   std::uint16_t type = 2) {
    const std::uint32_t length = 8 + 4 + contents + extra;
    std::vector<unsigned char> e((length + 7) & ~std::uint32_t{7}, 0);
    std::fill(e.begin(), e.begin() + length, 0xAB);
    for (int i = 0; i < 4; ++i) e[static_cast<size_t>(i)] = static_cast<unsigned char>(length >> (8 * i));
    e[4] = 0x00;
    e[5] = 0x02;  // revision 2.0
    e[6] = static_cast<unsigned char>(type);
    e[7] = static_cast<unsigned char>(type >> 8);
    e[8] = 0x30;
    e[9] = 0x82;
    e[10] = static_cast<unsigned char>(contents >> 8);
    e[11] = static_cast<unsigned char>(contents);
    return e;
  }

  // Appends the table (at an 8-byte aligned end of file) and points the directory at it; `size` 0 means the
  // table's own size.
  void AddTable(const std::vector<unsigned char>& table, std::uint32_t size = 0) {
    GrowTo((bytes.size() + 7) & ~size_t{7}, 0);
    Put32(security, static_cast<std::uint32_t>(bytes.size()));
    Put32(security + 4, size ? size : static_cast<std::uint32_t>(table.size()));
    for (unsigned char b : table) bytes.push_back(b);
  }

  ImageReader Reader() const {
    return [this](std::uint64_t offset, std::span<unsigned char> into) {
      if (offset > bytes.size() || into.size() > bytes.size() - offset) return false;
      std::memcpy(into.data(), &bytes[offset], into.size());
      return true;
    };
  }
};

}  // namespace kestrova::test
