#include "ui/pixels.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace kestrova {
namespace {

Image32 Column(int height, std::uint8_t alpha) {
  Image32 image(2, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(y);  // blue tells the row
      p[1] = 200;
      p[2] = 255;
      p[3] = alpha;
    }
  }
  return image;
}

TEST(Pixels, PiecesAreCutTopDownAndPremultiplied) {
  const auto pieces = CutVerticalPieces(Column(10, 128), 3);
  ASSERT_TRUE(pieces.has_value());
  EXPECT_EQ((*pieces)[0].height, 3);
  EXPECT_EQ((*pieces)[1].height, 4);
  EXPECT_EQ((*pieces)[2].height, 3);
  // Row 7 (first of the tail): blue 7 * 128 / 255 = 3, green 200 * 128 / 255 = 100, red 128.
  const std::uint8_t* tail = (*pieces)[2].Pixel(1, 0);
  EXPECT_EQ(tail[0], 3);
  EXPECT_EQ(tail[1], 100);
  EXPECT_EQ(tail[2], 128);
  EXPECT_EQ(tail[3], 128);
  EXPECT_EQ((*pieces)[1].Pixel(0, 0)[0], 1);  // row 3: 3 * 128 / 255
}

TEST(Pixels, NoPiecesWithoutABodyRowOrHead) {
  EXPECT_FALSE(CutVerticalPieces(Column(6, 255), 3).has_value());
  EXPECT_TRUE(CutVerticalPieces(Column(7, 255), 3).has_value());
  EXPECT_FALSE(CutVerticalPieces(Column(10, 255), 0).has_value());
}

TEST(Pixels, BlendKeepsTheBackgroundAlpha) {
  Image32 picture(1, 3), background(1, 3);
  const std::uint8_t pic[3][4] = {{255, 0, 100, 255}, {255, 0, 100, 0}, {255, 0, 100, 128}};
  for (int y = 0; y < 3; ++y) {
    std::copy_n(pic[y], 4, picture.Pixel(0, y));
    const std::uint8_t bg[4] = {0, 255, 50, 77};
    std::copy_n(bg, 4, background.Pixel(0, y));
  }
  const Image32 out = BlendOver(picture, background);
  // Opaque: (255 * p) >> 8 darkens by one step, as the formula says.
  EXPECT_EQ(out.Pixel(0, 0)[0], 254);
  EXPECT_EQ(out.Pixel(0, 0)[1], 0);
  // Transparent: (255 * b) >> 8.
  EXPECT_EQ(out.Pixel(0, 1)[1], 254);
  EXPECT_EQ(out.Pixel(0, 1)[2], 49);
  // Half: (128 * 255 + 127 * 0) >> 8 = 127; (128 * 0 + 127 * 255) >> 8 = 126.
  EXPECT_EQ(out.Pixel(0, 2)[0], 127);
  EXPECT_EQ(out.Pixel(0, 2)[1], 126);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(out.Pixel(0, y)[3], 77);
}

TEST(Pixels, DarkenedAsUnderABlackLayer) {
  Image32 image(2, 1);
  const std::uint8_t colours[2][4] = {{255, 128, 0, 255}, {10, 200, 33, 40}};
  std::copy_n(colours[0], 4, image.Pixel(0, 0));
  std::copy_n(colours[1], 4, image.Pixel(1, 0));
  const Image32 out = Darkened(image, 60);
  // channel * 195 / 255
  EXPECT_EQ(out.Pixel(0, 0)[0], 195);
  EXPECT_EQ(out.Pixel(0, 0)[1], 97);
  EXPECT_EQ(out.Pixel(0, 0)[2], 0);
  EXPECT_EQ(out.Pixel(1, 0)[1], 152);
  EXPECT_EQ(out.Pixel(1, 0)[3], 40);
  EXPECT_EQ(Darkened(image, 255).Pixel(0, 0)[0], 0);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// A one-row picture of opaque greys (blue = green = red = value).
Image32 GreyRow(std::initializer_list<int> values) {
  Image32 image(static_cast<int>(values.size()), 1);
  int x = 0;
  for (const int v : values) {
    std::uint8_t* p = image.Pixel(x++, 0);
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(v);
    p[3] = 255;
  }
  return image;
}

std::vector<int> Greys(const Image32& image) {
  std::vector<int> out;
  for (int x = 0; x < image.width; ++x) out.push_back(image.Pixel(x, 0)[0]);
  return out;
}

TEST(Resampled, AlongARow) {
  const struct {
    const char* what;
    std::initializer_list<int> from;
    int to;
    std::vector<int> expected;
  } cases[] = {
      {"2:1, the mean of each pair", {0, 100, 200, 250}, 2, {50, 225}},
      // 3 to 2: the second source pixel is shared half and half, each output covers 1.5 of them.
      {"3:2", {0, 90, 180}, 2, {30, 150}},
      {"same size, unchanged", {7, 130, 255}, 3, {7, 130, 255}},
      // 2 to 4: linear between the centres, the ends held.
      {"1:2", {0, 200}, 4, {0, 50, 150, 200}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Greys(Resampled(GreyRow(c.from), c.to, 1)), c.expected) << c.what;
  }
}

TEST(Resampled, TwoByTwoBlocksAverageWithTheirAlpha) {
  // A 4 x 2 picture: left block opaque red and transparent blue; right block two greys.
  Image32 image(4, 2);
  for (int y = 0; y < 2; ++y) {
    std::uint8_t* red = image.Pixel(0, y);
    red[2] = 255, red[3] = 255;
    std::uint8_t* clear = image.Pixel(1, y);
    clear[0] = 255, clear[3] = 0;
    for (int x = 2; x < 4; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x == 2 ? 40 : 80 + 40 * y);
      p[3] = 255;
    }
  }
  const Image32 half = Resampled(image, 2, 1);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  // Half covered: red at half alpha, none of the transparent pixels' blue.
  const std::uint8_t* left = half.Pixel(0, 0);
  EXPECT_EQ(left[0], 0);
  EXPECT_EQ(left[2], 255);
  EXPECT_EQ(left[3], 128);
  // (40 + 40 + 80 + 120) / 4.
  EXPECT_EQ(half.Pixel(1, 0)[1], 70);
  EXPECT_EQ(half.Pixel(1, 0)[3], 255);
}

TEST(Resampled, EmptyOnNoSize) {
  EXPECT_TRUE(Resampled(GreyRow({1, 2}), 0, 1).Empty());
  EXPECT_EQ(Resampled(Image32(), 3, 2).width, 3);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// A key-coloured corner resampled with the bubble: no pixel comes out a blend of the two.
TEST(Resampled, AKeyedOutCornerLeavesNoBlendOfTheKey) {
  Image32 bubble(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* p = bubble.Pixel(x, y);
      const bool key = x + y < 2;  // the top left corner
      p[0] = key ? 0 : 120, p[1] = key ? 0 : 214, p[2] = 255, p[3] = 255;
    }
  }
  const Image32 shown = HardEdged(Resampled(KeyedOut(bubble, 0, 0, 255), 3, 3));
  EXPECT_EQ(shown.Pixel(0, 0)[3], 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      const std::uint8_t* p = shown.Pixel(x, y);
      if (p[3] == 0) continue;
      EXPECT_EQ(p[3], 255);
      EXPECT_EQ(p[1], 214) << x << "," << y;  // the bubble's colour, no red blended in
    }
  }
}

}  // namespace
}  // namespace kestrova
