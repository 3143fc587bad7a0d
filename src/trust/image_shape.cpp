/*
 * Refuses an in-memory image before signature checking when its PE headers are unreadable, unfit
 * for the role, or followed by data beside the signature.
 */
#include "trust/image_shape.h"

#include "trust/signature_padding.h"

namespace kestrova {

std::optional<PublisherVerdict> ShapeRefusal(std::span<const unsigned char> image, CodeRole role) {
  const ImageReader read = MemoryImageReader(image);
  const auto layout = ReadPeLayout(read, image.size());
  // An image whose headers cannot be read counts as the wrong kind, not as unsigned.
  if (!layout || !FitsRole(*layout, role)) return PublisherVerdict::kWrongRole;
  if (!SignatureEndsCleanly(read, image.size(), *layout)) return PublisherVerdict::kHiddenData;
  return std::nullopt;
}

}  // namespace kestrova
