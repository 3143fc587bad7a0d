/*
 * Reads the little-endian directory of an .ico file into entries whose data lies inside the file,
 * and picks the entry that suits a drawn width.
 */
#include "ui/icon_directory.h"

namespace kestrova {
namespace {

unsigned Word(std::span<const std::uint8_t> data, std::size_t at) {
  return data[at] | static_cast<unsigned>(data[at + 1]) << 8;
}

std::uint32_t Dword(std::span<const std::uint8_t> data, std::size_t at) {
  return Word(data, at) | static_cast<std::uint32_t>(Word(data, at + 2)) << 16;
}

}  // namespace

std::vector<IconImage> ReadIconDirectory(std::span<const std::uint8_t> file) {
  constexpr std::size_t kHeader = 6, kEntry = 16;
  std::vector<IconImage> images;
  // A reserved word of 0 and a type of 1 mark an icon file; anything else gives an empty list.
  if (file.size() < kHeader || Word(file, 0) != 0 || Word(file, 2) != 1) return images;
  const unsigned count = Word(file, 4);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t at = kHeader + i * kEntry;
    if (at + kEntry > file.size()) break;
    IconImage image;
    image.width = file[at] == 0 ? 256 : file[at];
    image.height = file[at + 1] == 0 ? 256 : file[at + 1];
    image.bitCount = static_cast<int>(Word(file, at + 6));
    image.size = Dword(file, at + 8);
    image.offset = Dword(file, at + 12);
    // Entries with no data, or data past the end, are skipped; comparing against size minus offset
    // avoids overflowing offset plus size.
    if (image.size == 0 || image.offset > file.size() || image.size > file.size() - image.offset) continue;
    images.push_back(image);
  }
  return images;
}

std::optional<IconImage> BestIconImage(const std::vector<IconImage>& images, int size) {
  std::optional<IconImage> best;
  for (const IconImage& image : images) {
    if (!best) {
      best = image;
      continue;
    }
    // A fitting image beats a narrower one; of two that fit the narrower wins, of two that don't
    // the wider wins, and equal widths go to the higher bit count. Widths 16, 32 and 48 give 32
    // for size 24 and 48 for size 64.
    const bool fits = image.width >= size, bestFits = best->width >= size;
    const bool better = fits != bestFits ? fits
                        : image.width != best->width
                            ? (fits ? image.width < best->width : image.width > best->width)
                            : image.bitCount > best->bitCount;
    if (better) best = image;
  }
  return best;
}

}  // namespace kestrova
