/*
 * Verifies the first embedded code signature of a PE image held in memory, without building a
 * certificate chain. VerifyEmbeddedSignature finds the signature through the PE layout and
 * certificate table and decodes it as a PKCS #7 message. It takes the signer certificate from the
 * message's own certificates, then checks the signer's signature and the image digest in turn, and
 * the first step that fails sets trustResult and returns. Validity period, code-signing usage and
 * the Disallowed stores are weighed only after the digests match. UniqueHandle wrappers, built on
 * small traits structs, release the platform's handles on every return.
 */
#include "trust/signature_check_win.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/text_codec.h"
#include "foundation/win_handle.h"
#include "trust/pe_image.h"
#include "trust/signature_padding.h"

namespace kestrova {

namespace {

// The message and certificate calls below all take this combined encoding type.
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
constexpr char kMessageDigestOid[] = "1.2.840.113549.1.9.4";
constexpr char kIndirectDataOid[] = "1.3.6.1.4.1.311.2.1.4";  // SPC_INDIRECT_DATA_OBJID
constexpr char kCodeSigningOid[] = "1.3.6.1.5.5.7.3.3";
constexpr char kAnyUsageOid[] = "2.5.29.37.0";
// TimeStamped counts an unsigned attribute with either identifier as a time-stamp.
constexpr const char* kTimeStampOids[] = {"1.2.840.113549.1.9.6", "1.3.6.1.4.1.311.3.3.1"};  // both forms

// Each traits struct tells UniqueHandle the empty value of a handle and how to release it, so the
// message, store and certificate are freed on each early return.
struct MessageTraits {
  using Handle = HCRYPTMSG;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CryptMsgClose(h); }
};
struct StoreTraits {
  using Handle = HCERTSTORE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CertCloseStore(h, 0); }
};
struct CertificateTraits {
  using Handle = PCCERT_CONTEXT;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CertFreeCertificateContext(h); }
};
using UniqueMessage = UniqueHandle<MessageTraits>;
using UniqueStore = UniqueHandle<StoreTraits>;
using UniqueCertificate = UniqueHandle<CertificateTraits>;

// A parameter of the message that comes as a block of bytes; empty when it cannot be read.
std::vector<unsigned char> MessageParam(HCRYPTMSG message, DWORD param, DWORD index = 0) {
  // The first call passes no buffer and only learns the size, and the second fills it. A failure
  // at either call gives an empty vector, which callers treat as unreadable.
  DWORD size = 0;
  if (!CryptMsgGetParam(message, param, index, nullptr, &size)) return {};
  std::vector<unsigned char> value(size);
  if (!CryptMsgGetParam(message, param, index, value.data(), &size)) return {};
  // The second call may report fewer bytes than the first asked for, so the vector is cut to what
  // was written.
  value.resize(size);
  return value;
}

std::vector<unsigned char> Content(HCRYPTMSG message) { return MessageParam(message, CMSG_CONTENT_PARAM); }

// The certificate may sign code: it names no usages, or code signing (or any usage) among them.
bool MaySignCode(PCCERT_CONTEXT certificate) {
  DWORD size = 0;
  // A certificate without the enhanced key usage extension makes the call fail with
  // CRYPT_E_NOT_FOUND, which counts as no restriction; any other failure answers false.
  if (!CertGetEnhancedKeyUsage(certificate, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, nullptr, &size))
    return GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
  std::vector<unsigned char> buffer(size);
  // The call writes the structure followed by the strings its pointers reach, so the buffer takes
  // the size the call reported rather than sizeof.
  auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
  if (!CertGetEnhancedKeyUsage(certificate, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, usage, &size)) return false;
  for (DWORD i = 0; i < usage->cUsageIdentifier; ++i) {
    const char* oid = usage->rgpszUsageIdentifier[i];
    if (oid && (std::strcmp(oid, kCodeSigningOid) == 0 || std::strcmp(oid, kAnyUsageOid) == 0)) return true;
  }
  return false;
}

// Some certificate of the message is in the user's or the machine's store of distrusted certificates.
bool AnyDistrusted(HCERTSTORE certificates) {
  // Both the current user's and the local machine's Disallowed stores are searched, each opened
  // read-only.
  const DWORD places[] = {CERT_SYSTEM_STORE_CURRENT_USER, CERT_SYSTEM_STORE_LOCAL_MACHINE};
  for (const DWORD place : places) {
    const UniqueStore distrusted(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, place | CERT_STORE_READONLY_FLAG, L"Disallowed"));
    if (!distrusted) continue;  // no such store: nothing distrusted there
    for (PCCERT_CONTEXT c = CertEnumCertificatesInStore(certificates, nullptr); c;
         c = CertEnumCertificatesInStore(certificates, c)) {
      // A SHA-1 thumbprint is 20 bytes. A certificate whose thumbprint cannot be read is passed
      // over, not counted as distrusted.
      BYTE thumbprint[20];
      DWORD size = sizeof thumbprint;
      if (!CertGetCertificateContextProperty(c, CERT_SHA1_HASH_PROP_ID, thumbprint, &size)) continue;
      CRYPT_HASH_BLOB blob{size, thumbprint};
      if (const PCCERT_CONTEXT found = CertFindCertificateInStore(distrusted.get(), kEncoding, 0,
                                                                  CERT_FIND_SHA1_HASH, &blob, nullptr)) {
        CertFreeCertificateContext(found);
        // Each enumeration step frees the previous context, so leaving the loop early must free
        // the current one by hand.
        CertFreeCertificateContext(c);  // ends the enumeration
        return true;
      }
    }
  }
  return false;
}

// The signer's unsigned attributes carry a time-stamp of the signing.
bool TimeStamped(const CMSG_SIGNER_INFO& signer) {
  for (DWORD i = 0; i < signer.UnauthAttrs.cAttr; ++i) {
    const char* oid = signer.UnauthAttrs.rgAttr[i].pszObjId;
    for (const char* stamp : kTimeStampOids)
      if (oid && std::strcmp(oid, stamp) == 0) return true;
  }
  return false;
}

// The image digest named by the signed content equals the digest of the file's signed bytes.
bool ImageDigestMatches(DerBytes image, const PeLayout& layout, DerBytes content) {
  // The signed content claims an algorithm and a digest for the image. A claim that cannot be
  // read, an unknown algorithm or a layout without signed ranges fails the match.
  const auto claim = IndirectImageDigest(content);
  if (!claim) return false;
  const auto algorithm = DigestAlgorithmName(claim->algorithm);
  const auto ranges = SignedImageRanges(layout, image.size());
  if (!algorithm || !ranges) return false;
  std::vector<unsigned char> signedBytes;
  // The ranges lie inside the image and are joined in order, so the whole image size is enough to
  // reserve.
  signedBytes.reserve(image.size());
  for (const ByteRange& r : *ranges)
    signedBytes.insert(signedBytes.end(), &image[r.begin], &image[0] + r.end);
  const auto actual = Digest(*algorithm, signedBytes);
  // An empty digest means hashing failed, and it never matches, not even an empty claim.
  return !actual.empty() &&
         std::equal(actual.begin(), actual.end(), claim->digest.begin(), claim->digest.end());
}

}  // namespace

std::vector<unsigned char> Digest(std::string_view algorithm, DerBytes bytes) {
  // CryptHashCertificate2 takes a wide CNG algorithm name, so the narrow name is widened first.
  const std::u16string name = AnsiToUtf16(algorithm);
  // 64 bytes holds a SHA-512 digest. Any failure of the call, a buffer that is too small among
  // them, gives an empty result.
  BYTE digest[64];
  DWORD size = sizeof digest;
  if (!CryptHashCertificate2(reinterpret_cast<LPCWSTR>(name.c_str()), 0, nullptr, bytes.data(),
                             static_cast<DWORD>(bytes.size()), digest, &size))
    return {};
  return {digest, digest + size};
}

std::optional<KeyPin> KeyPinOf(PCCERT_CONTEXT certificate) {
  if (!certificate) return std::nullopt;
  // The pin hashes only the DER SubjectPublicKeyInfo cut from the certificate's encoding, so two
  // certificates with the same key share a pin.
  const auto key = SubjectPublicKeyInfo(DerBytes(certificate->pbCertEncoded, certificate->cbCertEncoded));
  if (!key) return std::nullopt;
  const auto digest = Digest("SHA256", *key);
  KeyPin pin{};
  // A digest whose length differs from KeyPin's, an empty one included, gives no pin.
  if (digest.size() != pin.size()) return std::nullopt;
  std::copy(digest.begin(), digest.end(), pin.begin());
  return pin;
}

// The signed attributes name the digest of the content they were signed over; that content must be the
// one the file's digest was compared with.
bool SignedDigestMatches(HCRYPTMSG message, const CMSG_SIGNER_INFO& signer) {
  const auto algorithm =
      DigestAlgorithmName(signer.HashAlgorithm.pszObjId ? signer.HashAlgorithm.pszObjId : "");
  if (!algorithm || !message) return false;
  const std::vector<unsigned char> content = Content(message);
  if (content.empty()) return false;
  const CRYPT_ATTRIBUTE* found = nullptr;
  // The messageDigest attribute must appear exactly once and carry exactly one value. A second
  // copy or any other value count fails, so no digest is ever picked from several.
  for (DWORD i = 0; i < signer.AuthAttrs.cAttr; ++i) {
    const CRYPT_ATTRIBUTE& attribute = signer.AuthAttrs.rgAttr[i];
    if (attribute.pszObjId && std::strcmp(attribute.pszObjId, kMessageDigestOid) == 0) {
      if (found || attribute.cValue != 1) return false;  // one value, once
      found = &attribute;
    }
  }
  if (!found) return false;
  // The attribute value is a DER OCTET STRING, and the claimed digest is its contents.
  const auto claimed = OctetStringValue(DerBytes(found->rgValue[0].pbData, found->rgValue[0].cbData));
  if (!claimed) return false;
  // The content goes through DigestedContent before it is hashed with the signer's algorithm, and
  // the result is compared byte for byte with the claim.
  const auto actual = Digest(*algorithm, DigestedContent(content));
  return !actual.empty() && std::equal(actual.begin(), actual.end(), claimed->begin(), claimed->end());
}

std::optional<SignatureFacts> VerifyEmbeddedSignature(DerBytes image) {
  SignatureFacts facts;  // no signature until one is found
  const ImageReader read = MemoryImageReader(image);
  const auto layout = ReadPeLayout(read, image.size());
  // A file that is not a readable PE image, or whose table holds no signature entry, returns the
  // default facts: no signature.
  if (!layout) return facts;
  const auto blob = FirstSignature(read, image.size(), *layout);
  if (!blob) return facts;

  // The message is decoded in a single update marked final, from the DER bytes of the first
  // signature entry only.
  const UniqueMessage message(CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr));
  if (!message || !CryptMsgUpdate(message.get(), image.data() + blob->begin,
                                  static_cast<DWORD>(blob->end - blob->begin), TRUE)) {
    facts.trustResult = trust_code::kBadSignature;
    return facts;
  }
  const std::vector<unsigned char> type = MessageParam(message.get(), CMSG_INNER_CONTENT_TYPE_PARAM);
  DWORD signers = 0;
  DWORD size = sizeof signers;
  const auto* typeText = reinterpret_cast<const char*>(type.data());
  // The content type is read as text bounded by the buffer's size. Any type other than indirect
  // data, an unreadable signer count or zero signers gives kSubjectFormUnknown.
  if (std::string_view(typeText, strnlen(typeText, type.size())) != kIndirectDataOid ||
      !CryptMsgGetParam(message.get(), CMSG_SIGNER_COUNT_PARAM, 0, &signers, &size) || signers == 0) {
    facts.trustResult = trust_code::kSubjectFormUnknown;
    return facts;
  }

  // The signer's issuer and serial number, as a CERT_INFO, select its certificate from a store
  // built from the message's own certificates.
  const std::vector<unsigned char> signerId = MessageParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM);
  const std::vector<unsigned char> signerInfo = MessageParam(message.get(), CMSG_SIGNER_INFO_PARAM);
  const UniqueStore certificates(CertOpenStore(CERT_STORE_PROV_MSG, kEncoding, 0, 0, message.get()));
  const UniqueCertificate signer(
      signerId.empty() || !certificates
          ? nullptr
          : CertGetSubjectCertificateFromStore(
                certificates.get(), kEncoding,
                reinterpret_cast<CERT_INFO*>(const_cast<unsigned char*>(signerId.data()))));
  if (!signer || signerInfo.empty()) {
    facts.trustResult = trust_code::kNoSignerCertificate;
    return facts;
  }
  // Checks the signer's signature with the public key of the certificate just found.
  if (!CryptMsgControl(message.get(), 0, CMSG_CTRL_VERIFY_SIGNATURE, signer.get()->pCertInfo)) {
    facts.trustResult = trust_code::kBadSignature;
    return facts;
  }
  // The CMSG_SIGNER_INFO sits at the start of signerInfo and its pointers reach into that buffer,
  // so signerInfo must outlive this reference.
  const auto& signerAttributes = *reinterpret_cast<const CMSG_SIGNER_INFO*>(signerInfo.data());
  // Neither the signed-digest result nor the key pin stops the check: both are only recorded for
  // the caller.
  facts.signedDigestMatches = SignedDigestMatches(message.get(), signerAttributes);
  facts.signerKey = KeyPinOf(signer.get());
  const std::vector<unsigned char> content = Content(message.get());
  if (!ImageDigestMatches(image, *layout, content)) {
    facts.trustResult = trust_code::kBadDigest;
    return facts;
  }
  // CertVerifyTimeValidity returns 0 only when the current time lies inside the certificate's
  // validity period, and nonzero before or after it.
  const bool timeValid = CertVerifyTimeValidity(nullptr, signer.get()->pCertInfo) == 0;
  // A certificate outside its period that carries a time-stamp gives nothing, because the
  // time-stamp itself is not checked here.
  if (!timeValid && TimeStamped(signerAttributes)) return std::nullopt;
  // The order is fixed: validity, then usage, then distrust. A certificate that fails several
  // checks reports the first of them.
  if (!timeValid) {
    facts.trustResult = trust_code::kExpired;
  } else if (!MaySignCode(signer.get())) {
    facts.trustResult = trust_code::kWrongUsage;
  } else if (AnyDistrusted(certificates.get())) {
    facts.trustResult = trust_code::kExplicitDistrust;
  } else {
    facts.trustResult = trust_code::kOk;
  }
  return facts;
}

}  // namespace kestrova
