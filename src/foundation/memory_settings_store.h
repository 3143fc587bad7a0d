#pragma once
// An in-memory registry with the rules of the real one (names compared without letter case but listed
// in the letter case they were created with, keys created with their parents, access rights honoured),
// for tests and tools.

#include <map>
#include <memory>

#include "foundation/settings_store.h"

namespace kestrova {

class MemorySettingsStore : public SettingsStore {
 public:
  MemorySettingsStore();
  std::unique_ptr<SettingsKey> Open(RegHive hive, std::string_view path, RegAccess access, bool create,
                                    bool view64 = false) override;

  // Keys listed here refuse to open, as keys with a restrictive access list do.
  void DenyAccess(RegHive hive, std::string_view path, bool view64 = false);

  struct Node {
    std::string name;                                      // as its creator wrote it
    std::vector<std::pair<std::string, RegValue>> values;  // in creation order, as enumerated
  };
  struct Data {
    std::map<std::string, Node> keys;  // by normalised (upper-case) full path, so siblings list in order
    std::map<std::string, bool> denied;
  };

 private:
  std::shared_ptr<Data> data_;
};

}  // namespace kestrova
