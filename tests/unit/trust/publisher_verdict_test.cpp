/*
 * Checks how JudgePublisher turns the facts of a platform signature check into a verdict, and how
 * DescribePublisherCheck words it. Trust needs an intact signature whose signer key is pinned. A
 * pinned key excuses a root missing from the store or a chain that reaches no root, but not expiry
 * or distrust, and a step error behind a root-only failure blocks it.
 */
#include "trust/publisher_verdict.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using namespace trust_code;

// A pin with every byte set to fill, so Key(1), Key(2) and Key(3) differ in all bytes.
KeyPin Key(unsigned char fill) {
  KeyPin key;
  key.fill(fill);
  return key;
}

TEST(PublisherVerdict, OnlyAnIntactSignatureByAPinnedKeyPasses) {
  const std::vector<KeyPin> pinned = {Key(1), Key(2)};
  struct Case {
    const char* what;
    SignatureFacts facts;
    PublisherVerdict verdict;
  };
  // The facts are the final trust result, a file-step error, a signature-step error, whether the
  // file digest matches what the signer signed, and the signer key. Unsigned files and files of
  // unknown form both count as unsigned.
  const Case cases[] = {
      {"pinned, root trusted", {kOk, 0, 0, true, Key(2)}, PublisherVerdict::kTrusted},
      {"pinned, own root not in the store", {kUntrustedRoot, 0, 0, true, Key(1)}, PublisherVerdict::kTrusted},
      {"pinned, chain to no root", {kChaining, 0, 0, true, Key(1)}, PublisherVerdict::kTrusted},
      {"unpinned, root trusted", {kOk, 0, 0, true, Key(3)}, PublisherVerdict::kUnknownSigner},
      {"unpinned, own root", {kUntrustedRoot, 0, 0, true, Key(3)}, PublisherVerdict::kUnknownSigner},
      {"unsigned", {kNoSignature, kNoSignature, 0, false, {}}, PublisherVerdict::kNoSignature},
      {"not a signable file", {kSubjectFormUnknown, 0, 0, false, {}}, PublisherVerdict::kNoSignature},
      {"altered after signing", {kBadDigest, kBadDigest, 0, false, {}}, PublisherVerdict::kBadDigest},
      {"broken signature value",
       {kCertSignature, 0, kCertSignature, false, Key(1)},
       PublisherVerdict::kBadDigest},
      {"bad signature", {kBadSignature, 0, 0, true, Key(1)}, PublisherVerdict::kBadDigest},
      {"hash value", {kHashValue, 0, 0, true, Key(1)}, PublisherVerdict::kBadDigest},
      // The platform passed it, but the signer signed another content than the one the file matches.
      {"forged file digest", {kOk, 0, 0, false, Key(1)}, PublisherVerdict::kBadDigest},
      {"forged, own root", {kUntrustedRoot, 0, 0, false, Key(1)}, PublisherVerdict::kBadDigest},
      // A root-only failure with a step error behind it is no verified signature.
      {"root failure after a file error",
       {kUntrustedRoot, 0x80070005, 0, true, Key(1)},
       PublisherVerdict::kNotAccepted},
      {"passed after an unknown signature error",
       {kOk, 0, 0x80092004, true, Key(1)},
       PublisherVerdict::kNotAccepted},
      {"root failure after a signature error",
       {kUntrustedRoot, 0, kCertSignature, true, Key(1)},
       PublisherVerdict::kBadDigest},
      {"passed without a signer", {kOk, 0, 0, true, {}}, PublisherVerdict::kNotAccepted},
      {"pinned but expired", {kExpired, 0, 0, true, Key(1)}, PublisherVerdict::kNotAccepted},
      {"pinned but distrusted", {kExplicitDistrust, 0, 0, true, Key(1)}, PublisherVerdict::kNotAccepted},
      {"file not found", {0x80070002, 0x80070002, 0, false, {}}, PublisherVerdict::kNotAccepted},
  };
  for (const auto& c : cases) {
    // The raw trust result passes through unchanged, and trusted() holds exactly when the verdict
    // is kTrusted.
    const PublisherCheck check = JudgePublisher(c.facts, pinned);
    EXPECT_EQ(check.verdict, c.verdict) << c.what;
    EXPECT_EQ(check.trusted(), c.verdict == PublisherVerdict::kTrusted) << c.what;
    EXPECT_EQ(check.trustResult, c.facts.trustResult) << c.what;
  }
}

TEST(PublisherVerdict, NoPinsTrustNothing) {
  // With an empty pin list, even a passing signature is only an unknown signer.
  EXPECT_EQ(JudgePublisher({kOk, 0, 0, true, Key(1)}, {}).verdict, PublisherVerdict::kUnknownSigner);
}

TEST(PublisherVerdict, DescriptionsNameTheReason) {
  // Failures append the trust result as eight upper-case hex digits, for example kBadDigest as
  // 0x80096010; the trusted and unsigned verdicts show no code.
  EXPECT_EQ(DescribePublisherCheck({PublisherVerdict::kTrusted, 0, Key(1)}), "trusted");
  EXPECT_EQ(DescribePublisherCheck({PublisherVerdict::kNoSignature, kNoSignature, {}}), "no signature");
  EXPECT_EQ(DescribePublisherCheck({PublisherVerdict::kBadDigest, kBadDigest, {}}),
            "bad digest (0x80096010)");
  // An unknown signer prints its key as 64 lower-case hex digits, here ab repeated 32 times.
  std::string abKey;
  for (int i = 0; i < 32; ++i) abKey += "ab";
  EXPECT_EQ(DescribePublisherCheck({PublisherVerdict::kUnknownSigner, 0, Key(0xAB)}),
            "unknown signer (key " + abKey + ")");
  EXPECT_EQ(DescribePublisherCheck({PublisherVerdict::kNotAccepted, kExpired, Key(1)}),
            "signature not accepted (0x800B0101)");
}

}  // namespace
}  // namespace kestrova
