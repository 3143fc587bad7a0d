/*
 * Checks reading a PE header layout through an ImageReader: the characteristics that decide which
 * code role an image may fill, where its certificate table lies, the byte ranges a signature
 * covers, and the refusal of malformed headers. Images come from PeFixture, and most checks run
 * against both the 32-bit and the 64-bit optional-header forms.
 */
#include "trust/pe_image.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "unit/trust/pe_image_fixture.h"

namespace kestrova {
namespace {

using test::PeFixture;

constexpr std::uint16_t kExecutable = 0x0002;
constexpr std::uint16_t kLibrary = 0x2000;

std::optional<PeLayout> Layout(const PeFixture& pe) { return ReadPeLayout(pe.Reader(), pe.bytes.size()); }

TEST(PeImage, RolesFollowTheImageKind) {
  struct Case {
    std::uint16_t characteristics;
    bool plugin;
    bool kit;
  };
  // Only executable plus library fits a plugin here, and only an executable marked 0x0100 without
  // the library flag fits a kit.
  const Case cases[] = {
      {kExecutable | kLibrary, true, false},
      {kExecutable | 0x0100, false, true},  // a 32-bit program
      {kLibrary, false, false},             // not marked executable: the linker found errors
      {0, false, false},
  };
  for (const Case& c : cases) {
    for (const bool wide : {false, true}) {
      const auto layout = Layout(PeFixture(c.characteristics, wide));
      ASSERT_TRUE(layout) << c.characteristics;
      EXPECT_EQ(layout->characteristics, c.characteristics);
      EXPECT_EQ(FitsRole(*layout, CodeRole::kPlugin), c.plugin) << c.characteristics;
      EXPECT_EQ(FitsRole(*layout, CodeRole::kKit), c.kit) << c.characteristics;
    }
  }
}

TEST(PeImage, CertificateTableIsReadFromEitherHeaderForm) {
  for (const bool wide : {false, true}) {
    PeFixture pe(kExecutable, wide);
    pe.AddTable(PeFixture::SignatureEntry(100));
    const auto layout = Layout(pe);
    ASSERT_TRUE(layout);
    // The fixture is 0x200 bytes long, already 8-aligned, so the table starts there; its size is 8
    // header bytes + 4 length bytes + 100 = 112, a multiple of 8.
    EXPECT_EQ(layout->certificateTable, 0x200u);
    EXPECT_EQ(layout->certificateSize, 112u);
  }
}

// The signed bytes leave out the checksum, the table's directory entry and the table, and nothing else.
TEST(PeImage, SignedRangesLeaveOutWhatTheSignatureCannotCover) {
  for (const bool wide : {false, true}) {
    PeFixture pe(kExecutable, wide);
    // The checksum sits 64 bytes into the optional header in both forms; the ranges skip its 4
    // bytes and the 8-byte directory entry.
    const std::uint64_t checksum = pe.optional + 64, entry = pe.security;
    const auto unsignedImage = SignedImageRanges(*Layout(pe), pe.bytes.size());
    ASSERT_TRUE(unsignedImage);
    EXPECT_EQ(*unsignedImage,
              (std::vector<ByteRange>{{0, checksum}, {checksum + 4, entry}, {entry + 8, pe.bytes.size()}}));
    pe.AddTable(PeFixture::SignatureEntry(100));
    // With a table present, the last range stops at the table's start instead of at the file's
    // end.
    const std::uint64_t table = 0x200, end = pe.bytes.size();
    EXPECT_EQ(*SignedImageRanges(*Layout(pe), end),
              (std::vector<ByteRange>{{0, checksum}, {checksum + 4, entry}, {entry + 8, table}}));
    // What follows the table is signed too.
    EXPECT_EQ(SignedImageRanges(*Layout(pe), end + 16)->back(), (ByteRange{end, end + 16}));
  }
  PeLayout inconsistent{kExecutable, 0x100, 0x40, 0x98, 0x100};  // the table inside the headers
  EXPECT_FALSE(SignedImageRanges(inconsistent, 0x200));
  inconsistent = {kExecutable, 0x180, 0x100, 0x98, 0x100};  // the table past the end
  EXPECT_FALSE(SignedImageRanges(inconsistent, 0x200));
}

// A read fails when any requested byte lies past the end; an empty read exactly at the end
// succeeds, and one byte past it fails.
TEST(PeImage, AFileInMemoryIsReadWithinItsBounds) {
  const std::vector<unsigned char> bytes = {1, 2, 3, 4};
  const ImageReader read = MemoryImageReader(bytes);
  std::array<unsigned char, 2> into{};
  EXPECT_TRUE(read(2, into));
  EXPECT_EQ(into, (std::array<unsigned char, 2>{3, 4}));
  EXPECT_FALSE(read(3, into));
  EXPECT_FALSE(read(5, std::span(into).first(0)));
  EXPECT_TRUE(read(4, std::span(into).first(0)));
}

TEST(PeImage, MalformedHeadersAreNoImage) {
  // Each case breaks one field of an otherwise valid library image and expects no layout.
  const auto broken = [](auto change) {
    PeFixture pe(kExecutable | kLibrary);
    change(pe);
    return Layout(pe);
  };
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.bytes[0] = 'Z'; }));
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.bytes[PeFixture::kPeAt + 1] = 'X'; }));
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.Put32(0x3C, 0x7FFFFFF0); }));  // headers past the end
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.bytes.resize(PeFixture::kPeAt + 30); }));
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.bytes.resize(40); }));
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.Put16(pe.optional, 0x107); }));         // a ROM image
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.Put16(PeFixture::kPeAt + 20, 96); }));  // no directory 4
  // In the 32-bit form the directory count is at optional + 92; four entries stop before entry 4,
  // the certificate table.
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.Put32(pe.optional + 92, 4); }));
}

}  // namespace
}  // namespace kestrova
