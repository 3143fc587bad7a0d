#pragma once
// The checks of downloaded code's file that come before its signature: the kind of image it is, and
// nothing hidden beside the signature.

#include <optional>
#include <span>

#include "trust/pe_image.h"
#include "trust/publisher_verdict.h"

namespace kestrova {

// Why the whole file `image` cannot serve as `role`; nothing when it may go on to the signature check.
std::optional<PublisherVerdict> ShapeRefusal(std::span<const unsigned char> image, CodeRole role);

}  // namespace kestrova
