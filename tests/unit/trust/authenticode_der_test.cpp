#include "trust/authenticode_der.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "trust/pinned_keys.h"

namespace kestrova {
namespace {

std::vector<unsigned char> Bytes(const std::string& hex) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Self-signed EC certificates of one key made with openssl: version 3 (with extensions and long-form
// lengths) and version 1 (no version field).
const std::string kVersion3 =
    "3082017e30820123a003020102021460c53bb89cd4a8ee6be18be7d0c6d3635da0c72c300a06082a8648ce3d04030230"
    "143112301006035504030c0953616d706c65207633301e170d3236313231333032333930305a170d3336313231303032"
    "333930305a30143112301006035504030c0953616d706c652076333059301306072a8648ce3d020106082a8648ce3d03"
    "010703420004fbc13dcb0495e7839882d3aeb9cba588ce251e9d6e6f45e2ca6f9214d00718e22fcbc8dca7a73c916152"
    "c4e390b87e34cb53f89eae9f9b4208b4c30f108942dea3533051301d0603551d0e04160414ab04118669ee82fc6f65db"
    "008c98835682354348301f0603551d23041830168014ab04118669ee82fc6f65db008c98835682354348300f0603551d"
    "130101ff040530030101ff300a06082a8648ce3d04030203490030460221009e09ab94b914a5510a61c2897919e604f6"
    "8fd43a4d8fb56bde20ded0af0394cd022100fb2f74fb8fdc6af4aac253ed079d56b6495c4d8d09c36597c5ca27686652"
    "97bb";
const std::string kVersion1 =
    "308201233081c9021430b696cc21ef6d32c418d0626f27ee6f9c9a4255300a06082a8648ce3d04030230143112301006"
    "035504030c0953616d706c65207631301e170d3236313231333032333930305a170d3336313231303032333930305a30"
    "143112301006035504030c0953616d706c652076313059301306072a8648ce3d020106082a8648ce3d03010703420004"
    "fbc13dcb0495e7839882d3aeb9cba588ce251e9d6e6f45e2ca6f9214d00718e22fcbc8dca7a73c916152c4e390b87e34"
    "cb53f89eae9f9b4208b4c30f108942de300a06082a8648ce3d0403020349003046022100e910a585069aedf15d59dcf9"
    "d34acdffe0611782e758673c3d3b21864b6c0f91022100c8f791814f5b401b202088f67a31cab0dee6735bc69e7190fd"
    "ff88d76f8a9beb";
// What `openssl pkey -pubin -outform DER` writes for that key.
const std::string kKey =
    "3059301306072a8648ce3d020106082a8648ce3d03010703420004fbc13dcb0495e7839882d3aeb9cba588ce251e9d6e6f"
    "45e2ca6f9214d00718e22fcbc8dca7a73c916152c4e390b87e34cb53f89eae9f9b4208b4c30f108942de";

TEST(AuthenticodeDer, PublicKeyOfEitherCertificateVersion) {
  for (const auto& cert : {kVersion3, kVersion1}) {
    const auto der = Bytes(cert);
    const auto key = SubjectPublicKeyInfo(der);
    ASSERT_TRUE(key);
    EXPECT_EQ(LowerHex(*key), kKey);
  }
}

TEST(AuthenticodeDer, DamagedCertificatesGiveNoKey) {
  const auto der = Bytes(kVersion3);
  // Every cut, however late, leaves the outer length unmet.
  for (size_t size = 0; size < der.size(); ++size)
    EXPECT_FALSE(SubjectPublicKeyInfo(DerBytes(der).first(size))) << size;
  auto trailing = der;
  trailing.push_back(0);
  EXPECT_FALSE(SubjectPublicKeyInfo(trailing));
  auto badTag = der;
  badTag[4] = 0x31;  // the signed part is a SET instead of a SEQUENCE
  EXPECT_FALSE(SubjectPublicKeyInfo(badTag));
  auto hugeLength = der;
  hugeLength[1] = 0x85;  // a five-byte length
  EXPECT_FALSE(SubjectPublicKeyInfo(hugeLength));
  auto noSerial = Bytes(kVersion1);
  noSerial[7] = 0x03;  // the serial number is no INTEGER
  EXPECT_FALSE(SubjectPublicKeyInfo(noSerial));
}

TEST(AuthenticodeDer, DigestedContentDropsTheOuterHeaderOnly) {
  // An indirect-data-like SEQUENCE holding two elements: the digest covers its value.
  EXPECT_EQ(LowerHex(DigestedContent(Bytes("3006300105040107"))), "300105040107");
  // A long-form header goes too.
  std::vector<unsigned char> big = {0x30, 0x81, 0x80};
  big.resize(3 + 0x80, 0x05);
  EXPECT_EQ(DigestedContent(big).size(), 0x80u);
  // The value alone (two elements), a non-SEQUENCE and trailing bytes are taken as they are.
  for (const char* as : {"300105040107", "0403010203", "300000"})
    EXPECT_EQ(LowerHex(DigestedContent(Bytes(as))), as);
}

TEST(AuthenticodeDer, MessageDigestValue) {
  EXPECT_EQ(LowerHex(*OctetStringValue(Bytes("0403aabbcc"))), "aabbcc");
  for (const char* bad : {"", "0404aabbcc", "0403aabbccdd", "0503aabbcc", "04"})
    EXPECT_FALSE(OctetStringValue(Bytes(bad))) << bad;
}

TEST(AuthenticodeDer, DigestAlgorithms) {
  EXPECT_EQ(DigestAlgorithmName("2.16.840.1.101.3.4.2.1"), "SHA256");
  EXPECT_EQ(DigestAlgorithmName("2.16.840.1.101.3.4.2.2"), "SHA384");
  EXPECT_EQ(DigestAlgorithmName("2.16.840.1.101.3.4.2.3"), "SHA512");
  for (const char* weak : {"1.2.840.113549.2.5", "1.3.14.3.2.26", "", "2.16.840.1.101.3.4.2.10"})
    EXPECT_FALSE(DigestAlgorithmName(weak)) << weak;
}

// An element of DER in hexadecimal: the tag, a short-form length and the contents.
std::string Tlv(const char* tag, const std::string& contents) {
  char length[3];
  std::snprintf(length, sizeof length, "%02x", static_cast<unsigned>(contents.size() / 2));
  return tag + std::string(length) + contents;
}

// Signed indirect data as code-signing tools write it: PE image data, then the digest of the image.
const std::string kPeImageKind = "060a2b06010401823702010f";
const std::string kSha256 = "0609608648016503040201";
const std::string kImageDigest = std::string(64, 'a');
std::string IndirectData(const std::string& kind = kPeImageKind, const std::string& algorithm = kSha256,
                         const std::string& trailer = "") {
  const std::string data = Tlv("30", kind + "3009030100a004a2028000");
  const std::string info = Tlv("30", Tlv("30", algorithm + "0500") + Tlv("04", kImageDigest));
  return Tlv("30", data + info + trailer);
}

TEST(AuthenticodeDer, IndirectDataNamesTheImageDigest) {
  const std::string whole = IndirectData();
  for (const std::string& form : {whole, whole.substr(4)}) {  // handed over whole, or its value alone
    const std::vector<unsigned char> bytes = Bytes(form);     // the claim's digest lies inside
    const auto claim = IndirectImageDigest(bytes);
    ASSERT_TRUE(claim) << form;
    EXPECT_EQ(claim->algorithm, "2.16.840.1.101.3.4.2.1");
    EXPECT_EQ(LowerHex(claim->digest), kImageDigest);
  }
  // Arcs of several bytes, and the first two arcs packed into one.
  EXPECT_EQ(IndirectImageDigest(Bytes(IndirectData(kPeImageKind, "06062a864886f70d")))->algorithm,
            "1.2.840.113549");
  EXPECT_EQ(IndirectImageDigest(Bytes(IndirectData(kPeImageKind, "0603883703")))->algorithm, "2.999.3");

  const std::string refused[] = {
      IndirectData("060a2b0601040182370201"
                   "19"),                           // the data of a cabinet, not of an image
      IndirectData(kPeImageKind, kSha256, "0500"),  // something after the digest
      IndirectData(kPeImageKind, "06022a86"),       // an identifier cut inside an arc
      IndirectData(kPeImageKind, "0600"),           // an empty identifier
      whole.substr(0, whole.size() - 2),            // cut short
      "",
  };
  for (const std::string& bad : refused) EXPECT_FALSE(IndirectImageDigest(Bytes(bad))) << bad;
}

TEST(AuthenticodeDer, EncodedSizeFromTheHeaderAlone) {
  struct Case {
    std::string hex;
    std::optional<size_t> size;
  };
  const Case cases[] = {
      {"3000", 2},
      {"3005", 7},
      {"308105", 8},
      {"30820100", 260},
      {"3083010000", 65541},
      {"3084000000ff", 261},
      {"30", std::nullopt},
      {"3080", std::nullopt},
      {"3082", std::nullopt},
      {"3085000000000000", std::nullopt},
      {"1f05", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodedSize(Bytes(c.hex)), c.size) << c.hex;
}

}  // namespace
}  // namespace kestrova
