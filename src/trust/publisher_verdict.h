#pragma once
// Whether downloaded code comes from a pinned publisher, judged from what the platform's signature check
// found. Anything not positively accepted is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "trust/pinned_keys.h"

namespace kestrova {

// The platform's answers this judgement reads (HRESULT values).
namespace trust_code {
inline constexpr std::uint32_t kOk = 0;
inline constexpr std::uint32_t kSubjectFormUnknown = 0x800B0003;   // TRUST_E_SUBJECT_FORM_UNKNOWN
inline constexpr std::uint32_t kNoSignature = 0x800B0100;          // TRUST_E_NOSIGNATURE
inline constexpr std::uint32_t kExpired = 0x800B0101;              // CERT_E_EXPIRED
inline constexpr std::uint32_t kUntrustedRoot = 0x800B0109;        // CERT_E_UNTRUSTEDROOT
inline constexpr std::uint32_t kChaining = 0x800B010A;             // CERT_E_CHAINING
inline constexpr std::uint32_t kWrongUsage = 0x800B0110;           // CERT_E_WRONG_USAGE
inline constexpr std::uint32_t kExplicitDistrust = 0x800B0111;     // TRUST_E_EXPLICIT_DISTRUST
inline constexpr std::uint32_t kBadSignature = 0x80090006;         // NTE_BAD_SIGNATURE
inline constexpr std::uint32_t kHashValue = 0x80091007;            // CRYPT_E_HASH_VALUE
inline constexpr std::uint32_t kNoSignerCertificate = 0x80096002;  // TRUST_E_NO_SIGNER_CERT
inline constexpr std::uint32_t kCertSignature = 0x80096004;        // TRUST_E_CERT_SIGNATURE
inline constexpr std::uint32_t kBadDigest = 0x80096010;            // TRUST_E_BAD_DIGEST
}  // namespace trust_code

struct SignatureFacts {
  std::uint32_t trustResult = trust_code::kNoSignature;  // the verdict of the signature check
  std::uint32_t fileStepError = 0;                       // its error while reading the file and its digest
  std::uint32_t signatureStepError = 0;                  // its error while verifying the signature
  // Whether the digest the signer signed equals the digest of the content it was attached to; checked by
  // the program itself because not every platform does.
  bool signedDigestMatches = false;
  std::optional<KeyPin> signerKey;  // SHA-256 of the signer certificate's public key
};

enum class PublisherVerdict {
  kTrusted,
  kNoSignature,
  kBadDigest,      // altered after signing, or a broken signature
  kUnknownSigner,  // an intact signature by a key that is not pinned
  kNotAccepted,    // any other refusal of the platform (expired, revoked, distrusted, unreadable)
  kWrongRole,      // no image of the kind it is fetched as (a program offered as a library, or the reverse)
  kHiddenData,     // bytes beside the signature, where its digest does not reach
};

struct PublisherCheck {
  PublisherVerdict verdict = PublisherVerdict::kNotAccepted;
  std::uint32_t trustResult = 0;
  std::optional<KeyPin> signerKey;
  bool trusted() const { return verdict == PublisherVerdict::kTrusted; }
};

// A signature the platform accepted, or refused only because its root is not in the machine's store,
// passes when the signed digest matches and the signer is pinned: a pinned publisher needs no public root,
// and a public root does not make an unpinned publisher ours.
PublisherCheck JudgePublisher(const SignatureFacts& facts, const std::vector<KeyPin>& pinned);

// For the debug log: "trusted", "no signature", "bad digest (0x80096010)", "unknown signer (key ...)",
// "wrong kind of image", "data beside the signature".
std::string DescribePublisherCheck(const PublisherCheck& check);

}  // namespace kestrova
