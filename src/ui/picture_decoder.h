#pragma once
// Decoding of the program's PNG and JPEG pictures into 32-bit pixels (straight alpha; JPEG opaque).

#include <cstdint>
#include <optional>
#include <span>

#include "ui/pixels.h"

namespace kestrova {

std::optional<Image32> DecodePng(std::span<const std::uint8_t> data);
std::optional<Image32> DecodeJpeg(std::span<const std::uint8_t> data);
// By the data's signature: PNG, JPEG, or nothing.
std::optional<Image32> DecodePicture(std::span<const std::uint8_t> data);

}  // namespace kestrova
