#pragma once
// The images of an icon file (.ico) and the one that suits a drawn size best.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrova {

struct IconImage {
  int width = 0;
  int height = 0;
  int bitCount = 0;  // 0 where the file does not say
  std::size_t offset = 0;
  std::size_t size = 0;
};

// The images listed by the file's directory whose data lies inside the file; none for what is no icon
// file.
std::vector<IconImage> ReadIconDirectory(std::span<const std::uint8_t> file);

// The image to draw `size` pixels wide: the smallest at least that wide (a reduction stays sharp), else
// the widest; of images as wide, the one of most colours.
std::optional<IconImage> BestIconImage(const std::vector<IconImage>& images, int size);

}  // namespace kestrova
