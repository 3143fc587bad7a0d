#pragma once
// A code signature verified from its own message with the platform's cryptographic functions. No
// certificate chain is built: a pinned publisher needs no root, and reading the machine's root store is
// the largest single cost of a start on some systems (it is copied in from the host there, per process).

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincrypt.h>

#include <optional>
#include <string_view>
#include <vector>

#include "trust/authenticode_der.h"
#include "trust/publisher_verdict.h"

namespace kestrova {

// The digest of `bytes` under the platform's algorithm name ("SHA256"); empty when it cannot be made.
std::vector<unsigned char> Digest(std::string_view algorithm, DerBytes bytes);

// The pin of a certificate's public key (SHA-256 of its encoded SubjectPublicKeyInfo).
std::optional<KeyPin> KeyPinOf(PCCERT_CONTEXT certificate);

// Whether the message digest the signer signed is the digest of the message's content.
bool SignedDigestMatches(HCRYPTMSG message, const CMSG_SIGNER_INFO& signer);

// What the first embedded signature of a whole PE file shows: whether it is there and decodes as signed
// code, whether its signer's signature verifies, whether the image digest it names is the file's, who
// signed it, and whether that certificate is within its validity period, may sign code and is not
// distrusted on this machine. Nothing when the certificate is outside its validity period and the
// signature carries a time-stamp: the platform's own check weighs the two.
std::optional<SignatureFacts> VerifyEmbeddedSignature(DerBytes image);

}  // namespace kestrova
