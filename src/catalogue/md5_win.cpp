/*
 * Computes an MD5 digest with the Windows CryptoAPI and returns it as lower-case hexadecimal text.
 * The provider and hash handles are wrapped in UniqueHandle through the two traits, so the returns
 * after wrapping release them, and a failed call answers an empty string.
 */
#include "catalogue/md5_win.h"

#include <windows.h>
// wincrypt.h needs the types of windows.h (which leaves it out under WIN32_LEAN_AND_MEAN).
#include <wincrypt.h>

#include <algorithm>

#include "foundation/win_handle.h"

namespace kestrova {

namespace {

struct ProviderTraits {
  using Handle = HCRYPTPROV;
  static Handle Invalid() { return 0; }
  static void Close(Handle h) { CryptReleaseContext(h, 0); }
};
struct HashTraits {
  using Handle = HCRYPTHASH;
  static Handle Invalid() { return 0; }
  static void Close(Handle h) { CryptDestroyHash(h); }
};

}  // namespace

std::string StringMd5(std::string_view bytes) {
  HCRYPTPROV rawProvider = 0;
  // CRYPT_VERIFYCONTEXT asks for no stored key container, which plain hashing does not need.
  if (!CryptAcquireContextA(&rawProvider, nullptr, nullptr, PROV_RSA_FULL,
                            CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET))
    return {};
  UniqueHandle<ProviderTraits> provider(rawProvider);
  HCRYPTHASH rawHash = 0;
  if (!CryptCreateHash(provider.get(), CALG_MD5, 0, 0, &rawHash)) return {};
  UniqueHandle<HashTraits> hash(rawHash);
  // Hashed in pieces: CryptHashData takes a 32-bit length.
  constexpr size_t kPiece = 1u << 30;
  // For example, 3 GiB goes in three calls of 2^30 bytes, while empty input makes no call and
  // still yields the digest of no data.
  for (size_t done = 0; done < bytes.size(); done += kPiece) {
    const size_t n = std::min(kPiece, bytes.size() - done);
    if (!CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(bytes.data() + done), static_cast<DWORD>(n),
                       0))
      return {};
  }
  BYTE digest[16];
  DWORD size = sizeof digest;
  if (!CryptGetHashParam(hash.get(), HP_HASHVAL, digest, &size, 0) || size != sizeof digest) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  // Each byte gives two digits, high nibble first, so 0xA7 becomes "a7".
  for (BYTE b : digest) {
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 15]);
  }
  return text;
}

}  // namespace kestrova
