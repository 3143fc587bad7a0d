/*
 * Tests ReadIconDirectory and BestIconImage against icon files built in memory by IconFile. Each
 * image gets 4 bytes of data packed one after another behind the directory. Checks that every
 * entry is read, with 256 stored as 0 and offsets summed. Non-icon input, empty input and data
 * running past the end give nothing. The best image for a size is the exact one with the most bits
 * per pixel, else the next larger, else the largest.
 */
#include "ui/icon_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

// Images are square, so the one width is written as both the width and the height byte.
struct Entry {
  int width;  // 256 is written as 0
  int bitCount;
};

// An icon file of the given images, each with 4 bytes of data.
std::vector<std::uint8_t> IconFile(const std::vector<Entry>& entries) {
  // Little-endian header: reserved word 0, type 1, then the image count in the low byte of a
  // 16-bit word.
  std::vector<std::uint8_t> file = {0, 0, 1, 0, static_cast<std::uint8_t>(entries.size()), 0};
  // The first image's data follows the 6-byte header and one 16-byte entry per image: with 3
  // images it starts at 54.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const Entry& e : entries) {
    const auto side = static_cast<std::uint8_t>(e.width == 256 ? 0 : e.width);
    // Width, height, colour count 0, reserved 0, planes 1 as a word, bit count as a word, data
    // size 4 as a dword, offset as a dword with only its two low bytes filled.
    const std::uint8_t entry[16] = {side,
                                    side,
                                    0,
                                    0,
                                    1,
                                    0,
                                    static_cast<std::uint8_t>(e.bitCount),
                                    0,
                                    4,
                                    0,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(offset),
                                    static_cast<std::uint8_t>(offset >> 8),
                                    0,
                                    0};
    file.insert(file.end(), entry, entry + 16);
    // With 3 images the offsets come out as 54, 58 and 62, the values ReadsEveryImage expects.
    offset += 4;
  }
  // The file ends exactly where the last image's data ends, so cutting one byte puts that image
  // partly outside.
  file.resize(offset, 0xAA);
  return file;
}

TEST(IconDirectory, ReadsEveryImage) {
  const auto images = ReadIconDirectory(IconFile({{16, 8}, {32, 32}, {256, 32}}));
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[2].width, 256);
  EXPECT_EQ(images[2].height, 256);
  EXPECT_EQ(images[1].bitCount, 32);
  EXPECT_EQ(images[0].offset, 6u + 3 * 16);
  EXPECT_EQ(images[2].offset, 6u + 3 * 16 + 8);
  EXPECT_EQ(images[2].size, 4u);
}

TEST(IconDirectory, NothingFromWhatIsNoIconOrLiesOutside) {
  EXPECT_TRUE(ReadIconDirectory({}).empty());
  const std::string text = "<html>not an icon</html>";
  EXPECT_TRUE(ReadIconDirectory({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}).empty());
  auto cut = IconFile({{16, 32}, {32, 32}});
  // Two images: the second's data spans 42 to 46 in a 46-byte file, now 45, while the first's (38
  // to 42) still fits.
  cut.resize(cut.size() - 1);  // the second image's data runs past the end
  EXPECT_EQ(ReadIconDirectory(cut).size(), 1u);
}

TEST(IconDirectory, TheBestImageForASize) {
  const std::vector<Entry> file = {{16, 8}, {16, 32}, {32, 32}, {48, 32}, {256, 32}};
  const auto images = ReadIconDirectory(IconFile(file));
  const struct {
    int size;
    int width;
    int bitCount;
  } cases[] = {
      {16, 16, 32},                                 // exact, the most colours of the two 16s
      {20, 32, 32},                                 // 125 %: the next larger, reduced
      {24, 32, 32},                                 // 150 %
      {32, 32, 32},                                 // 200 %
      {40, 48, 32}, {64, 256, 32}, {300, 256, 32},  // larger than any: the largest
  };
  for (const auto& c : cases) {
    // For 16, the two 16-pixel images tie on size and the 32-bit one wins.
    const auto best = BestIconImage(images, c.size);
    ASSERT_TRUE(best.has_value()) << c.size;
    EXPECT_EQ(best->width, c.width) << c.size;
    EXPECT_EQ(best->bitCount, c.bitCount) << c.size;
  }
  EXPECT_FALSE(BestIconImage({}, 16).has_value());
}

}  // namespace
}  // namespace kestrova
