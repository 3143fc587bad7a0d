#pragma once
// Just enough DER to read what a code signature binds: the signer's public key as it was signed, the
// signed content and the digest the signer claims for it.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

using DerBytes = std::span<const unsigned char>;

// The encoded SubjectPublicKeyInfo (tag and length included) inside an encoded X.509 certificate;
// nothing when the bytes are not a well-formed certificate up to that field.
std::optional<DerBytes> SubjectPublicKeyInfo(DerBytes certificate);

// The bytes a signer's message digest covers: the signed content without its own tag and length when it
// is handed over as one whole element, as it is otherwise.
DerBytes DigestedContent(DerBytes content);

// The value of an encoded OCTET STRING (the message digest attribute's value); nothing otherwise.
std::optional<DerBytes> OctetStringValue(DerBytes encoded);

// The size of the encoded element that begins `start` (tag and length included), read from its header
// alone: the rest need not be at hand. Nothing when the header is not well-formed.
std::optional<size_t> EncodedSize(DerBytes start);

// What a code signature's indirect data says of the image it signs: the digest algorithm's object
// identifier (dotted, "2.16.840.1.101.3.4.2.1") and the image's digest.
struct ImageDigestClaim {
  std::string algorithm;
  DerBytes digest;
};

// The claim of signed indirect data (handed over whole or as its value alone) whose data is of the PE
// image kind; nothing for any other kind or for bytes that are not well-formed.
std::optional<ImageDigestClaim> IndirectImageDigest(DerBytes content);

// The platform's name of a digest algorithm given by its object identifier ("SHA256" for
// 2.16.840.1.101.3.4.2.1); nothing for an algorithm the check does not accept.
std::optional<std::string_view> DigestAlgorithmName(std::string_view oid);

}  // namespace kestrova
