// The publisher check on the signed reference plug-in and kit, their tampered copies and copies signed by
// others, under the platform's own signature verification.
#include "trust/publisher_check_win.h"

#include <gtest/gtest.h>
#include <wincrypt.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "foundation/held_file_win.h"
#include "foundation/win_handle.h"

namespace kestrova {
namespace {

std::string WindowsPath(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

std::vector<KeyPin> Pins(const std::string& list) {
  const auto pins = ParsePinnedKeys(list);
  if (!pins) throw std::runtime_error("bad pin list " + list);
  return *pins;
}

const std::vector<KeyPin> kOurs = Pins(KESTROVA_SIGNER_PIN);
const KeyPin kForeignKey = Pins(KESTROVA_FOREIGN_PIN).front();

struct Subject {
  std::string name;
  std::string signedFile;
  CodeRole role;
  std::string variant(const std::string& which) const {
    return WindowsPath(std::string(KESTROVA_TRUST_FILES) + "/" + which + "/" + name);
  }
};
const Subject kSubjects[] = {
    {"kestrova_plugin.dll", WindowsPath(KESTROVA_PLUGIN_DLL), CodeRole::kPlugin},
    {"kestrova_kit.exe", WindowsPath(KESTROVA_KIT_EXE), CodeRole::kKit},
};

TEST(PublisherCheck, OurSignaturePassesAlsoWithARenewedCertificate) {
  for (const auto& s : kSubjects) {
    for (const auto& path : {s.signedFile, s.variant("renewed")}) {
      const PublisherCheck check = CheckPublisher(path, s.role, kOurs);
      EXPECT_TRUE(check.trusted()) << path << ": " << DescribePublisherCheck(check);
      ASSERT_TRUE(check.signerKey) << path;
      EXPECT_EQ(PinHex(*check.signerKey), KESTROVA_SIGNER_PIN) << path;
    }
  }
}

TEST(PublisherCheck, RefusalsSayWhy) {
  struct Case {
    const char* variant;
    PublisherVerdict verdict;
  };
  const Case cases[] = {
      {"unsigned", PublisherVerdict::kNoSignature},
      {"foreign", PublisherVerdict::kUnknownSigner},
      {"altered", PublisherVerdict::kBadDigest},
      {"forged", PublisherVerdict::kBadDigest},  // passes the platform's own verification under Wine
      {"broken", PublisherVerdict::kBadDigest},
      {"expired", PublisherVerdict::kNotAccepted},  // our key, but a certificate out of date, no time-stamp
  };
  for (const auto& s : kSubjects) {
    for (const auto& c : cases) {
      const PublisherCheck check = CheckPublisher(s.variant(c.variant), s.role, kOurs);
      EXPECT_EQ(check.verdict, c.verdict)
          << s.name << " " << c.variant << ": " << DescribePublisherCheck(check);
    }
    const PublisherCheck foreign = CheckPublisher(s.variant("foreign"), s.role, kOurs);
    ASSERT_TRUE(foreign.signerKey);
    EXPECT_EQ(*foreign.signerKey, kForeignKey);
    EXPECT_EQ(DescribePublisherCheck(foreign), "unknown signer (key " KESTROVA_FOREIGN_PIN ")");
    EXPECT_EQ(DescribePublisherCheck(CheckPublisher(s.variant("unsigned"), s.role, kOurs)), "no signature");
    EXPECT_EQ(DescribePublisherCheck(CheckPublisher(s.variant("expired"), s.role, kOurs)),
              "signature not accepted (0x800B0101)");
    EXPECT_EQ(DescribePublisherCheck(CheckPublisher(s.variant("altered"), s.role, kOurs))
                  .rfind("bad digest (0x", 0),
              0u);
  }
  EXPECT_EQ(CheckPublisher(kSubjects[0].variant("missing"), kSubjects[0].role, kOurs).verdict,
            PublisherVerdict::kNotAccepted);
}

// A certificate out of date with a time-stamp of the signing among the signer's attributes is not refused by
// the program's own expiry rule: the platform's check weighs the time-stamp (on Windows it verifies the
// countersignature and its authority's chain). This one's countersignature is dated inside the
// certificate's validity period but its signature value is zeros. Wine's WinVerifyTrust answers 0 for it:
// it checks the certificate as of the countersignature's signing time without verifying the
// countersignature, so under Wine the file is trusted.
TEST(PublisherCheck, ATimeStampedExpiredSignatureIsLeftToThePlatform) {
  for (const auto& s : kSubjects) {
    const PublisherCheck check = CheckPublisher(s.variant("stamped"), s.role, kOurs);
    EXPECT_EQ(check.verdict, PublisherVerdict::kTrusted) << s.name << ": " << DescribePublisherCheck(check);
    EXPECT_EQ(check.trustResult, 0u) << s.name;
    ASSERT_TRUE(check.signerKey) << s.name;
    EXPECT_EQ(PinHex(*check.signerKey), KESTROVA_SIGNER_PIN) << s.name;
    EXPECT_EQ(DescribePublisherCheck(check), "trusted") << s.name;
  }
}

// Signed by our key and intact as far as the signature goes, yet not fit to run: an image of the other kind
// (a library started as a program, a program loaded as a library), or bytes hidden beside the signature,
// inside its entry ("padded", which the platform's own verification passes by default) or after it.
TEST(PublisherCheck, ImagesOfTheWrongKindOrWithHiddenBytesAreRefused) {
  for (const auto& s : kSubjects) {
    const CodeRole other = s.role == CodeRole::kPlugin ? CodeRole::kKit : CodeRole::kPlugin;
    struct Case {
      std::string path;
      CodeRole role;
      PublisherVerdict verdict;
    };
    const Case cases[] = {
        {s.signedFile, other, PublisherVerdict::kWrongRole},
        {s.variant("swapped"), s.role, PublisherVerdict::kWrongRole},
        {s.variant("padded"), s.role, PublisherVerdict::kHiddenData},
        {s.variant("appended"), s.role, PublisherVerdict::kHiddenData},
        {s.variant("swapped"), other, PublisherVerdict::kTrusted},  // the same file where it fits
    };
    for (const Case& c : cases) {
      const PublisherCheck check = CheckPublisher(c.path, c.role, kOurs);
      EXPECT_EQ(check.verdict, c.verdict) << c.path << ": " << DescribePublisherCheck(check);
    }
    // Through the handle it is held by, too.
    const UniqueFile held(CreateFileA(s.variant("padded").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(CheckPublisher(s.signedFile, s.role, kOurs, held.get()).verdict, PublisherVerdict::kHiddenData);
  }
  EXPECT_EQ(DescribePublisherCheck(CheckPublisher(kSubjects[0].signedFile, CodeRole::kKit, kOurs)),
            "wrong kind of image");
}

TEST(PublisherCheck, ThePinsDecide) {
  const Subject& plugin = kSubjects[0];
  const auto both = Pins(std::string(KESTROVA_SIGNER_PIN) + ";" + KESTROVA_FOREIGN_PIN);
  EXPECT_TRUE(CheckPublisher(plugin.variant("foreign"), plugin.role, both).trusted());
  EXPECT_TRUE(CheckPublisher(plugin.signedFile, plugin.role, both).trusted());
  EXPECT_EQ(CheckPublisher(plugin.signedFile, plugin.role, {kForeignKey}).verdict,
            PublisherVerdict::kUnknownSigner);
  EXPECT_EQ(CheckPublisher(plugin.signedFile, plugin.role, {}).verdict, PublisherVerdict::kUnknownSigner);
  // What the product itself pins by default: the key that signs the reference world.
  for (const auto& s : kSubjects)
    EXPECT_TRUE(CheckPublisher(s.signedFile, s.role, BuildPinnedKeys()).trusted()) << s.name;
}

// Adds a certificate to one of the current user's stores ("Root", "Disallowed") for the life of the object.
class StoredCertificate {
 public:
  StoredCertificate(const std::string& pemFile, const char* storeName) {
    std::ifstream in(pemFile, std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
      throw std::runtime_error("cannot read " + pemFile);
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr);
    store_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, storeName);
    if (!store_ || !CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, der.data(), size,
                                                     CERT_STORE_ADD_REPLACE_EXISTING, &cert_))
      throw std::runtime_error(std::string("cannot add ") + pemFile + " to " + storeName);
    // Written to where other openers of the store find it (Wine keeps it in the store's own memory until
    // then).
    CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
  }
  StoredCertificate(const StoredCertificate&) = delete;
  StoredCertificate& operator=(const StoredCertificate&) = delete;
  ~StoredCertificate() {
    if (cert_) CertDeleteCertificateFromStore(cert_);  // frees the context too
    if (store_) {
      CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
      CertCloseStore(store_, 0);
    }
  }

 private:
  HCERTSTORE store_ = nullptr;
  PCCERT_CONTEXT cert_ = nullptr;
};

TEST(PublisherCheck, ATrustedRootDoesNotMakeAForeignSignerOurs) {
  const StoredCertificate root(WindowsPath(KESTROVA_FOREIGN_CERT), "Root");
  for (const auto& s : kSubjects) {
    EXPECT_EQ(CheckPublisher(s.variant("foreign"), s.role, kOurs).verdict, PublisherVerdict::kUnknownSigner)
        << s.name;
    EXPECT_TRUE(CheckPublisher(s.variant("foreign"), s.role, {kForeignKey}).trusted()) << s.name;
  }
}

// A certificate the user has distrusted signs nothing, pinned or not; the other certificate of the same key
// still does.
TEST(PublisherCheck, ADistrustedCertificateIsRefused) {
  {
    const StoredCertificate distrusted(WindowsPath(KESTROVA_SIGNING_CERT), "Disallowed");
    for (const auto& s : kSubjects) {
      const PublisherCheck check = CheckPublisher(s.signedFile, s.role, kOurs);
      EXPECT_EQ(check.verdict, PublisherVerdict::kNotAccepted) << s.name;
      EXPECT_EQ(DescribePublisherCheck(check), "signature not accepted (0x800B0111)") << s.name;
      EXPECT_TRUE(CheckPublisher(s.variant("renewed"), s.role, kOurs).trusted()) << s.name;
    }
  }
  EXPECT_TRUE(CheckPublisher(kSubjects[0].signedFile, kSubjects[0].role, kOurs).trusted());
}

TEST(PublisherCheck, AHeldFileIsReadThroughItsHandle) {
  const Subject& kit = kSubjects[1];
  const auto open = [](const std::string& path, DWORD access, DWORD share) {
    return UniqueFile(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
  };
  {
    const UniqueFile held = open(kit.signedFile, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(held);
    SetFilePointer(held.get(), 0, nullptr, FILE_END);  // wherever the holder left it
    EXPECT_TRUE(CheckPublisher(kit.signedFile, kit.role, kOurs, held.get()).trusted());
    // Held with writing denied, nobody can swap it before it runs.
    EXPECT_FALSE(open(kit.signedFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
  }
  // The contents checked are the handle's, not whatever the name points to.
  const UniqueFile altered = open(kit.variant("altered"), GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(altered);
  EXPECT_EQ(CheckPublisher(kit.signedFile, kit.role, kOurs, altered.get()).verdict,
            PublisherVerdict::kBadDigest);
}

// Contents trusted once are not checked again in the run, under whatever name they come; changed contents,
// other pins and every refusal are checked anew.
TEST(PublisherVerdicts, TrustedContentsAreCheckedOnce) {
  const Subject& plugin = kSubjects[0];
  PublisherVerdicts verdicts;
  int checks = 0;
  const auto checked = [&](const std::string& path, const std::vector<KeyPin>& pins,
                           CodeRole role = CodeRole::kPlugin) {
    const UniqueFile held(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(held) << path;
    return verdicts
        .Checked(ReadWhole(held.get()), role, pins,
                 [&] {
                   ++checks;
                   return CheckPublisher(path, role, pins, held.get());
                 })
        .verdict;
  };
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string copy = std::string(folder) + "kestrova_verdicts_test.dll";
  ASSERT_TRUE(CopyFileA(plugin.signedFile.c_str(), copy.c_str(), FALSE));

  EXPECT_EQ(checked(plugin.signedFile, kOurs), PublisherVerdict::kTrusted);
  EXPECT_EQ(checked(plugin.signedFile, kOurs), PublisherVerdict::kTrusted);
  EXPECT_EQ(checked(copy, kOurs), PublisherVerdict::kTrusted);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(checked(plugin.signedFile, {kForeignKey}), PublisherVerdict::kUnknownSigner);
  EXPECT_EQ(checks, 2);
  // The trusted plug-in offered as the kit is checked for that role, and refused.
  EXPECT_NE(checked(plugin.signedFile, kOurs, CodeRole::kKit), PublisherVerdict::kTrusted);
  EXPECT_EQ(checks, 3);
  for (int turn = 0; turn < 2; ++turn)
    EXPECT_EQ(checked(plugin.variant("altered"), kOurs), PublisherVerdict::kBadDigest);
  EXPECT_EQ(checks, 5);
  // The trusted copy altered in place (same name, same size) is checked again, and refused.
  ASSERT_TRUE(CopyFileA(plugin.variant("altered").c_str(), copy.c_str(), FALSE));
  EXPECT_EQ(checked(copy, kOurs), PublisherVerdict::kBadDigest);
  EXPECT_EQ(checks, 6);
  DeleteFileA(copy.c_str());
}

// Contents that one thread is checking (the start's warm-up) are not checked again beside it by another
// (the first load of the plug-in): that one waits and takes the verdict.
TEST(PublisherVerdicts, ContentsBeingCheckedAreWaitedFor) {
  const Subject& plugin = kSubjects[0];
  PublisherVerdicts verdicts;
  std::atomic<int> checks = 0;
  const UniqueKernelHandle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const UniqueKernelHandle started(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const auto checked = [&](bool holdUp) {
    const UniqueFile held(CreateFileA(plugin.signedFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    return verdicts
        .Checked(ReadWhole(held.get()), CodeRole::kPlugin, kOurs,
                 [&] {
                   ++checks;
                   if (holdUp) {
                     SetEvent(started.get());
                     WaitForSingleObject(release.get(), INFINITE);
                   }
                   return CheckPublisher(plugin.signedFile, CodeRole::kPlugin, kOurs, held.get());
                 })
        .verdict;
  };
  PublisherVerdict first{}, second{};
  std::thread warmUp([&] { first = checked(true); });
  WaitForSingleObject(started.get(), INFINITE);
  std::thread load([&] { second = checked(false); });
  // Released once the second caller waits for the check in hand, never before.
  for (int turn = 0; turn < 60'000 && verdicts.Waiting() == 0; ++turn) Sleep(1);
  EXPECT_EQ(verdicts.Waiting(), 1u);
  SetEvent(release.get());
  warmUp.join();
  load.join();
  EXPECT_EQ(first, PublisherVerdict::kTrusted);
  EXPECT_EQ(second, PublisherVerdict::kTrusted);
  EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace kestrova
