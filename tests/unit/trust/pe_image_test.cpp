#include "trust/pe_image.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(layout->certificateTable, 0x200u);
    EXPECT_EQ(layout->certificateSize, 112u);
  }
}

TEST(PeImage, MalformedHeadersAreNoImage) {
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
  EXPECT_FALSE(broken([](PeFixture& pe) { pe.Put32(pe.optional + 92, 4); }));
}

}  // namespace
}  // namespace kestrova
