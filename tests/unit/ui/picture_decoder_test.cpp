/*
 * Tests DecodePicture on a PNG and a JPEG read from the test data directory. Pixels come out as
 * blue, green, red, alpha. PNG colours stay unmultiplied by alpha, and JPEG pixels are fully
 * opaque and within a few steps of the drawn colours. Truncated pictures, plain text and empty
 * input give no image.
 */
#include "ui/picture_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestrova {
namespace {

std::vector<std::uint8_t> ReadFixture(const std::string& name) {
  // A missing fixture opens no stream and yields an empty vector, which the first test's
  // ASSERT_FALSE catches.
  std::ifstream in(std::string(KESTROVA_UI_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureDecoder, PngKeepsStraightAlpha) {
  const auto data = ReadFixture("alpha.png");
  ASSERT_FALSE(data.empty());
  const auto image = DecodePicture(data);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 3);
  ASSERT_EQ(image->height, 2);
  struct Expected {
    int x, y;
    std::uint8_t b, g, r, a;
  };
  // Straight alpha: pixel (1,0) keeps full blue at alpha 128, and (2,0) keeps its colour even at
  // alpha 0.
  const Expected cases[] = {{0, 0, 0, 0, 255, 255},     {1, 0, 255, 128, 0, 128}, {2, 0, 30, 20, 10, 0},
                            {0, 1, 255, 255, 255, 255}, {1, 1, 0, 0, 0, 255},     {2, 1, 50, 100, 200, 64}};
  for (const Expected& e : cases) {
    const std::uint8_t* p = image->Pixel(e.x, e.y);
    EXPECT_EQ(p[0], e.b) << e.x << "," << e.y;
    EXPECT_EQ(p[1], e.g) << e.x << "," << e.y;
    EXPECT_EQ(p[2], e.r) << e.x << "," << e.y;
    EXPECT_EQ(p[3], e.a) << e.x << "," << e.y;
  }
}

TEST(PictureDecoder, JpegIsOpaqueAndClose) {
  const auto image = DecodePicture(ReadFixture("photo.jpg"));
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 32);
  ASSERT_EQ(image->height, 16);
  // Blue left half RGB(48,145,219), yellow right half RGB(249,204,33); JPEG is lossy by a few steps.
  const std::uint8_t* left = image->Pixel(4, 8);
  const std::uint8_t* right = image->Pixel(27, 8);
  EXPECT_NEAR(left[0], 219, 4);
  EXPECT_NEAR(left[1], 145, 4);
  EXPECT_NEAR(left[2], 48, 4);
  EXPECT_NEAR(right[0], 33, 4);
  EXPECT_NEAR(right[1], 204, 4);
  EXPECT_NEAR(right[2], 249, 4);
  EXPECT_EQ(left[3], 255);
}

TEST(PictureDecoder, DamagedDataIsRefused) {
  auto png = ReadFixture("alpha.png");
  auto jpeg = ReadFixture("photo.jpg");
  ASSERT_GT(png.size(), 40u);
  // Half the PNG and the first 20 bytes of the JPEG: each still begins like its format but cannot
  // be decoded whole.
  png.resize(png.size() / 2);
  jpeg.resize(20);
  EXPECT_FALSE(DecodePicture(png).has_value());
  EXPECT_FALSE(DecodePicture(jpeg).has_value());
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(DecodePicture(text).has_value());
  EXPECT_FALSE(DecodePicture({}).has_value());
}

}  // namespace
}  // namespace kestrova
