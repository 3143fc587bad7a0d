#pragma once
// Bytes hidden beside a code signature: the signature check leaves out of the file's digest the table that
// holds the signature, so data added inside that table, or after it, changes nothing it verifies.

#include <cstdint>
#include <optional>

#include "trust/pe_image.h"

namespace kestrova {

// True when the certificate table ends the file and each signature in it ends its entry, each followed
// by no more than the zero to seven bytes that align it to 8; also true for a file without a table (the
// signature check refuses that). False for anything that does not add up.
bool SignatureEndsCleanly(const ImageReader& read, std::uint64_t fileSize, const PeLayout& layout);

// Where the first signature of the table lies (its DER message, without the entry's header): the one a
// signature check verifies. Nothing when the table holds no signature entry or does not add up.
std::optional<ByteRange> FirstSignature(const ImageReader& read, std::uint64_t fileSize,
                                        const PeLayout& layout);

}  // namespace kestrova
