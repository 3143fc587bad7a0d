/*
 * Computes the MD5 digest of an open file through CryptoAPI and renders it as 32 lower-case
 * hexadecimal digits. Md5Hash acquires a verify-context provider and an MD5 hash object in its
 * constructor and releases both in its destructor. Md5OfFile rewinds the file, feeds it in 64 KiB
 * blocks and asks for the hex text at the end.
 */
#include "common/md5_win.h"

#include <wincrypt.h>

#include <vector>

namespace kestrova::tools {

namespace {

class Md5Hash {
 public:
  Md5Hash() {
    if (!CryptAcquireContextA(&provider_, nullptr, nullptr, PROV_RSA_FULL,
                              CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET))
      provider_ = 0;
    else if (!CryptCreateHash(provider_, CALG_MD5, 0, 0, &hash_))
      hash_ = 0;
  }
  Md5Hash(const Md5Hash&) = delete;
  Md5Hash& operator=(const Md5Hash&) = delete;
  ~Md5Hash() {
    if (hash_) CryptDestroyHash(hash_);
    if (provider_) CryptReleaseContext(provider_, 0);
  }
  // Only the hash handle is checked, because it is created only after the provider was acquired.
  bool ok() const { return hash_ != 0; }
  bool Add(const void* data, DWORD size) {
    return CryptHashData(hash_, static_cast<const BYTE*>(data), size, 0) != FALSE;
  }
  // Each byte becomes two digits, high nibble first: 0xA7 gives "a7". A digest of any length other
  // than 16 bytes yields nothing.
  std::optional<std::string> Hex() {
    BYTE digest[16];
    DWORD size = sizeof digest;
    if (!CryptGetHashParam(hash_, HP_HASHVAL, digest, &size, 0) || size != sizeof digest) return std::nullopt;
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (BYTE b : digest) {
      hex.push_back(kDigits[b >> 4]);
      hex.push_back(kDigits[b & 15]);
    }
    return hex;
  }

 private:
  HCRYPTPROV provider_ = 0;
  HCRYPTHASH hash_ = 0;
};

}  // namespace

std::optional<std::string> Md5OfFile(HANDLE file) {
  Md5Hash hash;
  // Rewinds first, so a handle that was already written or read is still hashed from its start.
  if (!hash.ok() || SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return std::nullopt;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    if (!hash.Add(buffer.data(), got)) return std::nullopt;
  }
  return hash.Hex();
}

}  // namespace kestrova::tools
