#pragma once
// The settings store over the Windows registry.

#include "foundation/settings_store.h"

namespace kestrova {

class RegistrySettingsStore : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> Open(RegHive hive, std::string_view path, RegAccess access, bool create,
                                    bool view64 = false) override;
};

// The store every part of the program uses.
SettingsStore& Registry();

}  // namespace kestrova
