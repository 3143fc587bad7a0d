#include "trust/authenticode_der.h"

#include <cstdint>

namespace kestrova {

namespace {

constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kInteger = 0x02;
constexpr unsigned char kOctetString = 0x04;
constexpr unsigned char kObjectId = 0x06;
constexpr char kPeImageData[] = "1.3.6.1.4.1.311.2.1.15";  // SPC_PE_IMAGE_DATAOBJ
constexpr unsigned char kVersionTag = 0xA0;                // [0] EXPLICIT, absent in version 1 certificates

struct Element {
  unsigned char tag = 0;
  DerBytes whole;
  DerBytes contents;
};

struct Header {
  size_t size = 0;    // of the tag and length
  size_t length = 0;  // of the contents
};

// The tag and length at the start of `in`. DER has only definite lengths; multi-byte tags never occur in
// what is read here.
std::optional<Header> ReadHeader(DerBytes in) {
  if (in.size() < 2 || (in[0] & 0x1F) == 0x1F) return std::nullopt;
  Header h{2, in[1]};
  if (h.length & 0x80) {
    const size_t count = h.length & 0x7F;
    if (count == 0 || count > 4 || in.size() < 2 + count) return std::nullopt;
    h.length = 0;
    for (size_t i = 0; i < count; ++i) h.length = (h.length << 8) | in[2 + i];
    h.size += count;
  }
  return h;
}

// Reads the element at the start of `in` and moves past it; anything that runs past the end is refused.
std::optional<Element> Take(DerBytes& in) {
  const auto h = ReadHeader(in);
  if (!h || h->length > in.size() - h->size) return std::nullopt;
  Element e{in[0], in.first(h->size + h->length), in.subspan(h->size, h->length)};
  in = in.subspan(h->size + h->length);
  return e;
}

std::optional<Element> TakeTagged(DerBytes& in, unsigned char tag) {
  auto e = Take(in);
  if (!e || e->tag != tag) return std::nullopt;
  return e;
}

// The element that makes up all of `in`, if it is one.
std::optional<Element> Whole(DerBytes in, unsigned char tag) {
  auto e = TakeTagged(in, tag);
  if (!e || !in.empty()) return std::nullopt;
  return e;
}

// The dotted text of an encoded object identifier's value; nothing when it is not well-formed.
std::optional<std::string> OidText(DerBytes value) {
  if (value.empty() || (value.back() & 0x80)) return std::nullopt;
  std::string text;
  std::uint64_t arc = 0;
  for (const unsigned char byte : value) {
    if (arc > (UINT64_MAX >> 7)) return std::nullopt;
    arc = (arc << 7) | (byte & 0x7F);
    if (byte & 0x80) continue;
    if (text.empty()) {
      const std::uint64_t first = arc < 40 ? 0 : arc < 80 ? 1 : 2;
      text = std::to_string(first) + "." + std::to_string(arc - 40 * first);
    } else {
      text += "." + std::to_string(arc);
    }
    arc = 0;
  }
  return text;
}

std::optional<std::string> TakeOid(DerBytes& in) {
  const auto e = TakeTagged(in, kObjectId);
  return e ? OidText(e->contents) : std::nullopt;
}

}  // namespace

std::optional<DerBytes> SubjectPublicKeyInfo(DerBytes certificate) {
  const auto cert = Whole(certificate, kSequence);
  if (!cert) return std::nullopt;
  auto fields = cert->contents;
  const auto tbs = TakeTagged(fields, kSequence);
  if (!tbs) return std::nullopt;
  auto in = tbs->contents;
  if (!in.empty() && in[0] == kVersionTag && !Take(in)) return std::nullopt;
  if (!TakeTagged(in, kInteger)) return std::nullopt;  // serial number
  // signature algorithm, issuer, validity, subject
  for (int i = 0; i < 4; ++i)
    if (!TakeTagged(in, kSequence)) return std::nullopt;
  const auto key = TakeTagged(in, kSequence);
  if (!key) return std::nullopt;
  return key->whole;
}

DerBytes DigestedContent(DerBytes content) {
  // Signed code carries a SEQUENCE (the indirect data) and its digest covers the value only. That value
  // holds two elements, so it is never mistaken for the whole.
  const auto e = Whole(content, kSequence);
  return e ? e->contents : content;
}

std::optional<DerBytes> OctetStringValue(DerBytes encoded) {
  const auto e = Whole(encoded, kOctetString);
  if (!e) return std::nullopt;
  return e->contents;
}

std::optional<size_t> EncodedSize(DerBytes start) {
  const auto h = ReadHeader(start);
  if (!h || h->length > SIZE_MAX - h->size) return std::nullopt;
  return h->size + h->length;
}

std::optional<ImageDigestClaim> IndirectImageDigest(DerBytes content) {
  DerBytes in = DigestedContent(content);
  // SpcAttributeTypeAndOptionalValue: the kind of data signed, and its description.
  const auto data = TakeTagged(in, kSequence);
  if (!data) return std::nullopt;
  DerBytes dataFields = data->contents;
  if (TakeOid(dataFields) != kPeImageData) return std::nullopt;
  // DigestInfo: the algorithm (with optional parameters) and the digest.
  const auto info = TakeTagged(in, kSequence);
  if (!info || !in.empty()) return std::nullopt;
  DerBytes infoFields = info->contents;
  const auto algorithm = TakeTagged(infoFields, kSequence);
  if (!algorithm) return std::nullopt;
  DerBytes algorithmFields = algorithm->contents;
  auto oid = TakeOid(algorithmFields);
  const auto digest = TakeTagged(infoFields, kOctetString);
  if (!oid || !digest || !infoFields.empty()) return std::nullopt;
  return ImageDigestClaim{std::move(*oid), digest->contents};
}

std::optional<std::string_view> DigestAlgorithmName(std::string_view oid) {
  // Neither MD5 nor SHA-1: digests that can be made to collide bind nothing.
  if (oid == "2.16.840.1.101.3.4.2.1") return "SHA256";
  if (oid == "2.16.840.1.101.3.4.2.2") return "SHA384";
  if (oid == "2.16.840.1.101.3.4.2.3") return "SHA512";
  return std::nullopt;
}

}  // namespace kestrova
