/*
 * Turns the signature facts gathered by either check into one verdict and a debug-log description.
 * The order of tests matters: missing signature first, then a broken one, then any platform
 * failure beyond an untrusted root, then the program's own digest comparison, and last the pin.
 */
#include "trust/publisher_verdict.h"

#include <cstdio>

namespace kestrova {

namespace {

bool MeansUnsigned(std::uint32_t code) {
  return code == trust_code::kNoSignature || code == trust_code::kSubjectFormUnknown;
}

bool MeansBrokenSignature(std::uint32_t code) {
  return code == trust_code::kBadDigest || code == trust_code::kCertSignature ||
         code == trust_code::kBadSignature || code == trust_code::kHashValue;
}

// Results under which the signature itself was verified and only the certificate's path to a root failed.
bool RootOnlyFailure(std::uint32_t code) {
  // For example, kUntrustedRoot with no step errors passes this test, while kExpired does not and
  // becomes kNotAccepted.
  return code == trust_code::kOk || code == trust_code::kUntrustedRoot || code == trust_code::kChaining;
}

PublisherVerdict Verdict(const SignatureFacts& f, const std::vector<KeyPin>& pinned) {
  // Unsigned is tested first so that a file with no signature is never reported as altered.
  if (MeansUnsigned(f.trustResult) || MeansUnsigned(f.fileStepError)) return PublisherVerdict::kNoSignature;
  for (const std::uint32_t code : {f.trustResult, f.fileStepError, f.signatureStepError})
    if (MeansBrokenSignature(code)) return PublisherVerdict::kBadDigest;
  // Only a clean run up to the certificates shows the signature itself was verified.
  if (!RootOnlyFailure(f.trustResult) || f.fileStepError != 0 || f.signatureStepError != 0)
    return PublisherVerdict::kNotAccepted;
  // Even a platform pass is refused when the signed digest does not match the content.
  if (!f.signedDigestMatches) return PublisherVerdict::kBadDigest;
  if (!f.signerKey) return PublisherVerdict::kNotAccepted;
  // An intact signature by an unpinned key names that key in the verdict for the log.
  return IsPinned(pinned, *f.signerKey) ? PublisherVerdict::kTrusted : PublisherVerdict::kUnknownSigner;
}

std::string Hex32(std::uint32_t code) {
  char text[16];
  // Ten characters and a terminator fit in 16 bytes, for example "0x800B0100".
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

PublisherCheck JudgePublisher(const SignatureFacts& facts, const std::vector<KeyPin>& pinned) {
  return {Verdict(facts, pinned), facts.trustResult, facts.signerKey};
}

std::string DescribePublisherCheck(const PublisherCheck& check) {
  switch (check.verdict) {
    case PublisherVerdict::kTrusted:
      return "trusted";
    case PublisherVerdict::kNoSignature:
      return "no signature";
    case PublisherVerdict::kBadDigest:
      return "bad digest (" + Hex32(check.trustResult) + ")";
    case PublisherVerdict::kUnknownSigner:
      return "unknown signer (key " + (check.signerKey ? PinHex(*check.signerKey) : std::string("?")) + ")";
    case PublisherVerdict::kWrongRole:
      return "wrong kind of image";
    case PublisherVerdict::kHiddenData:
      return "data beside the signature";
    case PublisherVerdict::kNotAccepted:
      // Falls through to the shared text, which also covers any value outside the listed
      // enumerators.
      break;
  }
  return "signature not accepted (" + Hex32(check.trustResult) + ")";
}

}  // namespace kestrova
