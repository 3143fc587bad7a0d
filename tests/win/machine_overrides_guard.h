#pragma once
// The machine-wide override key for one test case: written when the guard is made, removed when it goes.
// The Wine tests run one after another in one prefix, so a case's server must not outlive it.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "foundation/machine_overrides.h"

namespace kestrova::testing {

class OverridesGuard {
 public:
  // Starts from an empty key: whatever a crashed case left is gone.
  OverridesGuard() { Remove(); }
  OverridesGuard(const char* name, const std::string& value) : OverridesGuard() { Set(name, value); }
  ~OverridesGuard() { Remove(); }
  OverridesGuard(const OverridesGuard&) = delete;
  OverridesGuard& operator=(const OverridesGuard&) = delete;

  // The key as this 32-bit process sees it, which is the view the program reads.
  void Set(const char* name, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kOverridesKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      throw std::runtime_error("cannot create the override key");
    const LONG rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) throw std::runtime_error(std::string("cannot write the override ") + name);
  }

 private:
  static void Remove() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kOverridesKey); }
};

}  // namespace kestrova::testing
