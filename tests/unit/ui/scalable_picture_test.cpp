#include "ui/scalable_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kestrova {
namespace {

// A w x h picture of one opaque colour, its red channel `red`.
Image32 Flat(int w, int h, std::uint8_t red) {
  Image32 image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.Pixel(x, y)[2] = red;
      image.Pixel(x, y)[3] = 255;
    }
  }
  return image;
}

constexpr std::uint8_t kOneX = 10, kTwoX = 200;

// Drawings of a 20 x 10 picture told apart by colour; `loads` counts what was decoded.
std::shared_ptr<PictureDrawings> Drawings(bool oneX, bool twoX, std::vector<int>* loads) {
  return std::make_shared<PictureDrawings>([=](int scale) -> std::optional<Image32> {
    loads->push_back(scale);
    if (scale == 1 && oneX) return Flat(20, 10, kOneX);
    if (scale == 2 && twoX) return Flat(40, 20, kTwoX);
    return std::nullopt;
  });
}

TEST(ScalablePicture, EachDpiGetsItsDrawingAtItsSize) {
  const struct {
    int dpi;
    int width, height;
    std::uint8_t drawing;
  } cases[] = {
      {72, 15, 8, kOneX},    // 75 %: the 1x drawing reduced
      {96, 20, 10, kOneX},   // 100 %: the 1x drawing as it is
      {120, 25, 13, kTwoX},  // 125 %: the 2x drawing reduced (12.5 rounds up)
      {144, 30, 15, kTwoX},  // 150 %
      {168, 35, 18, kTwoX},  // 175 %
      {192, 40, 20, kTwoX},  // 200 %: the 2x drawing as it is
      {288, 60, 30, kTwoX},  // 300 %: the 2x drawing enlarged
  };
  for (const auto& c : cases) {
    std::vector<int> loads;
    const ScalablePicture picture(Drawings(true, true, &loads));
    EXPECT_EQ(picture.Width(), 20);
    EXPECT_EQ(picture.Height(), 10);
    const Image32& shown = picture.ForDpi(c.dpi);
    EXPECT_EQ(shown.width, c.width) << c.dpi;
    EXPECT_EQ(shown.height, c.height) << c.dpi;
    EXPECT_EQ(shown.Pixel(c.width / 2, c.height / 2)[2], c.drawing) << c.dpi;
    // Only what is shown is decoded.
    const std::vector<int> decoded = c.drawing == kOneX ? std::vector<int>{1} : std::vector<int>{1, 2};
    EXPECT_EQ(loads, decoded) << c.dpi;
  }
}

TEST(ScalablePicture, AStretchedPictureIsChosenByItsOtherSide) {
  const struct {
    int width, height;
    std::uint8_t drawing;
  } cases[] = {
      {60, 10, kOneX},  // a row background at 100 %, wider than drawn
      {60, 20, kTwoX},  // the same at 200 %
      {20, 30, kOneX},  // stretched downwards only
      {30, 15, kTwoX},  // 150 % on both sides
  };
  for (const auto& c : cases) {
    std::vector<int> loads;
    const ScalablePicture picture(Drawings(true, true, &loads));
    EXPECT_EQ(picture.Sized(c.width, c.height).Pixel(0, 0)[2], c.drawing) << c.width << "x" << c.height;
  }
}

TEST(ScalablePicture, TheOtherDrawingStandsInForAMissingOne) {
  std::vector<int> loads;
  const ScalablePicture twoOnly(Drawings(false, true, &loads));
  EXPECT_EQ(twoOnly.Width(), 20);  // half the 2x drawing
  const Image32& halved = twoOnly.ForDpi(96);
  EXPECT_EQ(halved.width, 20);
  EXPECT_EQ(halved.Pixel(0, 0)[2], kTwoX);

  const ScalablePicture oneOnly(Flat(20, 10, kOneX));
  const Image32& doubled = oneOnly.ForDpi(192);
  EXPECT_EQ(doubled.width, 40);
  EXPECT_EQ(doubled.Pixel(39, 19)[2], kOneX);

  EXPECT_TRUE(ScalablePicture(Drawings(false, false, &loads)).Empty());
  EXPECT_TRUE(ScalablePicture().ForDpi(144).Empty());
}

TEST(ScalablePicture, APartIsCutFromEachDrawingAtItsScale) {
  // A strip of two cells: at 1x 10 x 10 cells red 1 and 2, at 2x 20 x 20 cells red 3 and 4.
  auto strip = std::make_shared<PictureDrawings>([](int scale) -> std::optional<Image32> {
    Image32 image(20 * scale, 10 * scale);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        image.Pixel(x, y)[2] = static_cast<std::uint8_t>((scale - 1) * 2 + (x < 10 * scale ? 1 : 2));
        image.Pixel(x, y)[3] = 255;
      }
    }
    return image;
  });
  const ScalablePicture second = ScalablePicture(strip).Part(10, 0, 10, 10);
  EXPECT_EQ(second.Width(), 10);
  const Image32& at96 = second.ForDpi(96);
  EXPECT_EQ(at96.width, 10);
  EXPECT_EQ(at96.Pixel(0, 0)[2], 2);
  const Image32& at192 = second.ForDpi(192);
  EXPECT_EQ(at192.width, 20);
  // No pixel of the first cell leaks in at the edge.
  EXPECT_EQ(at192.Pixel(0, 0)[2], 4);
  EXPECT_EQ(second.ForDpi(144).Pixel(0, 7)[2], 4);
}

TEST(ScalablePicture, TheLastSizeIsKept) {
  std::vector<int> loads;
  const ScalablePicture picture(Drawings(true, true, &loads));
  const std::uint8_t* first = picture.ForDpi(144).bgra.data();
  EXPECT_EQ(picture.Sized(30, 15).bgra.data(), first);
  EXPECT_EQ(picture.ForDpi(192).width, 40);
  EXPECT_EQ(picture.ForDpi(96).width, 20);
}

}  // namespace
}  // namespace kestrova
