/*
 * Decides whether downloaded code comes from a pinned publisher. CheckPublisher opens or reuses a
 * handle and reads the file whole. CheckContents refuses bad shapes, then tries the program's own
 * embedded-signature check and falls back to the platform's WinVerifyTrust only when that yields
 * nothing. Both paths end in JudgePublisher. PublisherVerdicts keeps trusted verdicts by content
 * digest, role and pins, and it makes concurrent checks of the same contents wait for one another
 * through a mutex, a condition variable and a list of keys in progress.
 */
#include "trust/publisher_check_win.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "foundation/held_file_win.h"
#include "foundation/system_library_win.h"
#include "foundation/text_codec.h"
#include "trust/authenticode_der.h"
#include "trust/image_shape.h"
#include "trust/signature_check_win.h"

namespace kestrova {

namespace {

// Reported when any wintrust function is missing. The judgement knows no such code, so it ends as
// kNotAccepted.
constexpr std::uint32_t kCheckUnavailable = 0x8007007E;  // HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)

// The platform's own signature check, loaded at its first use: only a time-stamped signature by a
// certificate out of date needs it.
struct PlatformCheck {
  decltype(&WinVerifyTrust) verify =
      SystemFunction<decltype(&WinVerifyTrust)>("wintrust.dll", "WinVerifyTrust");
  decltype(&WTHelperProvDataFromStateData) providerData =
      SystemFunction<decltype(&WTHelperProvDataFromStateData)>("wintrust.dll",
                                                               "WTHelperProvDataFromStateData");
  decltype(&WTHelperGetProvSignerFromChain) signer =
      SystemFunction<decltype(&WTHelperGetProvSignerFromChain)>("wintrust.dll",
                                                                "WTHelperGetProvSignerFromChain");
  decltype(&WTHelperGetProvCertFromChain) certificate =
      SystemFunction<decltype(&WTHelperGetProvCertFromChain)>("wintrust.dll", "WTHelperGetProvCertFromChain");
  // Every pointer must be resolved before any is called, and Gather checks this first.
  bool available() const { return verify && providerData && signer && certificate; }
};

const PlatformCheck& Platform() {
  // Resolved once, on first use, and shared by all later checks.
  static const PlatformCheck functions;
  return functions;
}

// One WinVerifyTrust run whose provider state stays open for reading until it is closed.
class TrustRun {
 public:
  // `path` must outlive the run, because `info_` points into it.
  TrustRun(const std::u16string& path, HANDLE file) {
    info_.cbStruct = sizeof info_;
    info_.pcwszFilePath = reinterpret_cast<LPCWSTR>(path.c_str());
    // With no handle, the platform opens the path itself.
    info_.hFile = file == INVALID_HANDLE_VALUE ? nullptr : file;
    data_.cbStruct = sizeof data_;
    data_.dwUIChoice = WTD_UI_NONE;
    // No revocation look-up and only cached URL retrieval keep the check offline.
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &info_;
    // A verify action leaves provider state open in `hWVTStateData`, which the destructor must
    // close.
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
    data_.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
    // Cast to unsigned so that it compares against the trust_code constants.
    result_ = static_cast<std::uint32_t>(Platform().verify(NoWindow(), &action_, &data_));
  }
  // A copy would close the same provider state twice.
  TrustRun(const TrustRun&) = delete;
  TrustRun& operator=(const TrustRun&) = delete;
  ~TrustRun() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    Platform().verify(NoWindow(), &action_, &data_);
  }

  std::uint32_t result() const { return result_; }
  // Valid only while this run lives, before the close in the destructor.
  CRYPT_PROVIDER_DATA* provider() const { return Platform().providerData(data_.hWVTStateData); }

 private:
  static HWND NoWindow() { return static_cast<HWND>(INVALID_HANDLE_VALUE); }  // no interactive user

  GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO info_{};
  WINTRUST_DATA data_{};
  std::uint32_t result_ = 0;
};

std::uint32_t StepError(const CRYPT_PROVIDER_DATA& data, DWORD step) {
  // Steps beyond the array the platform filled count as no error.
  return step < data.cdwTrustStepErrors ? static_cast<std::uint32_t>(data.padwTrustStepErrors[step]) : 0;
}

// The platform's own check, with its certificate chain: for signatures whose certificate's validity
// period must be weighed against a time-stamp.
SignatureFacts Gather(const std::string& path, HANDLE file) {
  if (!Platform().available()) {
    SignatureFacts missing;
    missing.trustResult = kCheckUnavailable;
    return missing;
  }
  // `widePath` is declared before `run`, so it outlives the run's pointer to it.
  const std::u16string widePath = AnsiToUtf16(path);
  TrustRun run(widePath, file);
  SignatureFacts facts;
  facts.trustResult = run.result();
  CRYPT_PROVIDER_DATA* data = run.provider();
  // Each early return leaves later facts at their defaults (no digest match, no key), which the
  // judgement refuses.
  if (!data) return facts;
  facts.fileStepError = StepError(*data, TRUSTERROR_STEP_FINAL_OBJPROV);
  facts.signatureStepError = StepError(*data, TRUSTERROR_STEP_FINAL_SIGPROV);
  // This is the first signer, not a counter-signer.
  CRYPT_PROVIDER_SGNR* signer = Platform().signer(data, 0, FALSE, 0);
  if (!signer || !signer->psSigner) return facts;
  facts.signedDigestMatches = SignedDigestMatches(data->hMsg, *signer->psSigner);
  // Index 0 of the signer's chain is the signer's own certificate, whose key is pinned.
  const CRYPT_PROVIDER_CERT* cert = Platform().certificate(signer, 0);
  facts.signerKey = cert ? KeyPinOf(cert->pCert) : std::nullopt;
  return facts;
}

// The check of contents read whole through `file` (which the platform's own check reads again, for a
// time-stamped signature of an expired certificate).
PublisherCheck CheckContents(const std::string& path, HANDLE file, const std::string& contents, CodeRole role,
                             const std::vector<KeyPin>& pinned) {
  // A zero-byte file cannot be told apart from one that could not be read, so it is refused too.
  if (contents.empty()) return {PublisherVerdict::kNotAccepted, 0, std::nullopt};  // unreadable
  const DerBytes image(reinterpret_cast<const unsigned char*>(contents.data()), contents.size());
  // Shape comes first, so no image of the wrong kind or with hidden data reaches any signature
  // code.
  if (const auto refusal = ShapeRefusal(image, role)) return {*refusal, 0, std::nullopt};
  const auto facts = VerifyEmbeddedSignature(image);
  // Only when the embedded check gives no facts does the platform reread the file through `path`
  // or `file` rather than `contents`.
  return JudgePublisher(facts ? *facts : Gather(path, file), pinned);
}

}  // namespace

PublisherCheck CheckPublisher(const std::string& path, CodeRole role, const std::vector<KeyPin>& pinned,
                              HANDLE file) {
  UniqueFile opened;
  // Same handle rule as the shape check: INVALID_HANDLE_VALUE or null means open the path here,
  // closing it on return.
  if (file == INVALID_HANDLE_VALUE || !file) {
    opened.reset(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!opened) return {PublisherVerdict::kNotAccepted, 0, std::nullopt};
    file = opened.get();
  }
  return CheckContents(path, file, ReadWhole(file), role, pinned);
}

PublisherCheck PublisherVerdicts::Checked(const std::string& contents, CodeRole role,
                                          const std::vector<KeyPin>& pinned, const Check& check) {
  const std::vector<unsigned char> digest =
      contents.empty() ? std::vector<unsigned char>{}
                       : Digest("SHA256", DerBytes(reinterpret_cast<const unsigned char*>(contents.data()),
                                                   contents.size()));
  // Without a digest there is no key, so the check runs directly, neither kept nor waited for.
  if (digest.empty()) return check();
  // The pins are part of the key, so a verdict under one pin list is never served under another.
  const Key key{digest, role, pinned};
  {
    std::unique_lock<std::mutex> hold(lock_);
    // The same contents being checked on another thread (the start's warm-up) are waited for, not
    // checked a second time beside it.
    ++waiting_;
    // The predicate is re-tested after each wake-up, so a spurious wake-up or an unrelated check
    // ending keeps waiting. As a result, `running_` never holds the same key twice.
    changed_.wait(hold, [&] { return std::find(running_.begin(), running_.end(), key) == running_.end(); });
    --waiting_;
    // Searched after the wait, so the verdict a finished thread just kept is found here.
    for (const Entry& entry : entries_) {
      if (entry.key == key) return entry.verdict;
    }
    // Marked as running before the lock is released, so a second caller arriving now waits.
    running_.push_back(key);
  }
  // The contents count as being checked until the check ends, however it ends.
  struct Running {
    PublisherVerdicts& self;
    const Key& key;
    std::optional<PublisherCheck> trusted;
    // This runs also when `check` throws, so waiters are never left blocked on a key that stays
    // listed.
    ~Running() {
      {
        const std::lock_guard<std::mutex> hold(self.lock_);
        // The key is always found: this thread added it, and no other thread adds or removes it
        // meanwhile.
        self.running_.erase(std::find(self.running_.begin(), self.running_.end(), key));
        if (trusted) self.entries_.push_back({key, *trusted});
      }
      // Notified after the lock is released, so woken waiters can take it at once.
      self.changed_.notify_all();
    }
  } running{*this, key, std::nullopt};
  PublisherCheck verdict = check();
  // Only trusted verdicts are kept, so a refused file is checked afresh on its next use.
  if (verdict.trusted()) running.trusted = verdict;
  return verdict;
}

size_t PublisherVerdicts::Waiting() {
  const std::lock_guard<std::mutex> hold(lock_);
  // This is the number of callers currently inside the wait in Checked.
  return waiting_;
}

PublisherCheck CheckPublisherOnce(const std::string& path, CodeRole role, const std::vector<KeyPin>& pinned,
                                  HANDLE file) {
  // One list for every caller in the program.
  static PublisherVerdicts verdicts;
  // The string that is hashed for the key is the same one that is checked, so a kept verdict
  // matches exactly those bytes.
  const std::string contents = ReadWhole(file);
  return verdicts.Checked(contents, role, pinned,
                          [&] { return CheckContents(path, file, contents, role, pinned); });
}

}  // namespace kestrova
