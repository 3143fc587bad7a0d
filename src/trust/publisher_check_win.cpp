#include "trust/publisher_check_win.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "foundation/held_file_win.h"
#include "foundation/text_codec.h"
#include "trust/authenticode_der.h"
#include "trust/image_shape_win.h"

namespace kestrova {

namespace {

constexpr char kMessageDigestOid[] = "1.2.840.113549.1.9.4";

// One WinVerifyTrust run whose provider state stays open for reading until it is closed.
class TrustRun {
 public:
  TrustRun(const std::u16string& path, HANDLE file) {
    info_.cbStruct = sizeof info_;
    info_.pcwszFilePath = reinterpret_cast<LPCWSTR>(path.c_str());
    info_.hFile = file == INVALID_HANDLE_VALUE ? nullptr : file;
    data_.cbStruct = sizeof data_;
    data_.dwUIChoice = WTD_UI_NONE;
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &info_;
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
    data_.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
    result_ = static_cast<std::uint32_t>(WinVerifyTrust(NoWindow(), &action_, &data_));
  }
  TrustRun(const TrustRun&) = delete;
  TrustRun& operator=(const TrustRun&) = delete;
  ~TrustRun() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(NoWindow(), &action_, &data_);
  }

  std::uint32_t result() const { return result_; }
  CRYPT_PROVIDER_DATA* provider() const { return WTHelperProvDataFromStateData(data_.hWVTStateData); }

 private:
  static HWND NoWindow() { return static_cast<HWND>(INVALID_HANDLE_VALUE); }  // no interactive user

  GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO info_{};
  WINTRUST_DATA data_{};
  std::uint32_t result_ = 0;
};

std::vector<unsigned char> Digest(std::string_view algorithm, DerBytes bytes) {
  const std::u16string name = AnsiToUtf16(algorithm);
  BYTE digest[64];
  DWORD size = sizeof digest;
  if (!CryptHashCertificate2(reinterpret_cast<LPCWSTR>(name.c_str()), 0, nullptr, bytes.data(),
                             static_cast<DWORD>(bytes.size()), digest, &size))
    return {};
  return {digest, digest + size};
}

std::uint32_t StepError(const CRYPT_PROVIDER_DATA& data, DWORD step) {
  return step < data.cdwTrustStepErrors ? static_cast<std::uint32_t>(data.padwTrustStepErrors[step]) : 0;
}

std::optional<KeyPin> SignerKey(CRYPT_PROVIDER_SGNR* signer) {
  const CRYPT_PROVIDER_CERT* cert = WTHelperGetProvCertFromChain(signer, 0);
  if (!cert || !cert->pCert) return std::nullopt;
  const auto key = SubjectPublicKeyInfo(DerBytes(cert->pCert->pbCertEncoded, cert->pCert->cbCertEncoded));
  if (!key) return std::nullopt;
  const auto digest = Digest("SHA256", *key);
  KeyPin pin{};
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
  DWORD size = 0;
  if (!CryptMsgGetParam(message, CMSG_CONTENT_PARAM, 0, nullptr, &size)) return false;
  std::vector<unsigned char> content(size);
  if (!CryptMsgGetParam(message, CMSG_CONTENT_PARAM, 0, content.data(), &size)) return false;
  content.resize(size);
  const CRYPT_ATTRIBUTE* found = nullptr;
  for (DWORD i = 0; i < signer.AuthAttrs.cAttr; ++i) {
    const CRYPT_ATTRIBUTE& attribute = signer.AuthAttrs.rgAttr[i];
    if (attribute.pszObjId && std::strcmp(attribute.pszObjId, kMessageDigestOid) == 0) {
      if (found || attribute.cValue != 1) return false;  // one value, once
      found = &attribute;
    }
  }
  if (!found) return false;
  const auto claimed = OctetStringValue(DerBytes(found->rgValue[0].pbData, found->rgValue[0].cbData));
  if (!claimed) return false;
  const auto actual = Digest(*algorithm, DigestedContent(content));
  return !actual.empty() && std::equal(actual.begin(), actual.end(), claimed->begin(), claimed->end());
}

SignatureFacts Gather(const std::string& path, HANDLE file) {
  const std::u16string widePath = AnsiToUtf16(path);
  TrustRun run(widePath, file);
  SignatureFacts facts;
  facts.trustResult = run.result();
  CRYPT_PROVIDER_DATA* data = run.provider();
  if (!data) return facts;
  facts.fileStepError = StepError(*data, TRUSTERROR_STEP_FINAL_OBJPROV);
  facts.signatureStepError = StepError(*data, TRUSTERROR_STEP_FINAL_SIGPROV);
  CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(data, 0, FALSE, 0);
  if (!signer || !signer->psSigner) return facts;
  facts.signedDigestMatches = SignedDigestMatches(data->hMsg, *signer->psSigner);
  facts.signerKey = SignerKey(signer);
  return facts;
}

}  // namespace

PublisherCheck CheckPublisher(const std::string& path, CodeRole role, const std::vector<KeyPin>& pinned,
                              HANDLE file) {
  if (const auto refusal = ShapeRefusal(path, file, role)) return {*refusal, 0, std::nullopt};
  return JudgePublisher(Gather(path, file), pinned);
}

PublisherCheck PublisherVerdicts::Checked(HANDLE file, CodeRole role, const std::vector<KeyPin>& pinned,
                                          const Check& check) {
  const std::string contents = ReadWhole(file);
  const std::vector<unsigned char> digest =
      contents.empty() ? std::vector<unsigned char>{}
                       : Digest("SHA256", DerBytes(reinterpret_cast<const unsigned char*>(contents.data()),
                                                   contents.size()));
  if (digest.empty()) return check();
  const Key key{digest, role, pinned};
  {
    std::unique_lock<std::mutex> hold(lock_);
    // The same contents being checked on another thread (the start's warm-up) are waited for, not
    // checked a second time beside it.
    ++waiting_;
    changed_.wait(hold, [&] { return std::find(running_.begin(), running_.end(), key) == running_.end(); });
    --waiting_;
    for (const Entry& entry : entries_) {
      if (entry.key == key) return entry.verdict;
    }
    running_.push_back(key);
  }
  // The contents count as being checked until the check ends, however it ends.
  struct Running {
    PublisherVerdicts& self;
    const Key& key;
    std::optional<PublisherCheck> trusted;
    ~Running() {
      {
        const std::lock_guard<std::mutex> hold(self.lock_);
        self.running_.erase(std::find(self.running_.begin(), self.running_.end(), key));
        if (trusted) self.entries_.push_back({key, *trusted});
      }
      self.changed_.notify_all();
    }
  } running{*this, key, std::nullopt};
  PublisherCheck verdict = check();
  if (verdict.trusted()) running.trusted = verdict;
  return verdict;
}

size_t PublisherVerdicts::Waiting() {
  const std::lock_guard<std::mutex> hold(lock_);
  return waiting_;
}

PublisherCheck CheckPublisherOnce(const std::string& path, CodeRole role, const std::vector<KeyPin>& pinned,
                                  HANDLE file) {
  static PublisherVerdicts verdicts;
  return verdicts.Checked(file, role, pinned, [&] { return CheckPublisher(path, role, pinned, file); });
}

}  // namespace kestrova
