/*
 * Splits an id list and records each requested id as a binary registry value. Each value is a zero
 * byte followed by the raw bytes of a double date-time.
 */
#include "install/install_request.h"

#include <cstring>

#include "foundation/settings_layout.h"

namespace kestrova {

std::vector<std::string> SplitIdList(std::string_view list) {
  std::vector<std::string> ids;
  size_t start = 0;
  // Using <= lets the piece after the last comma be read. Example "a,,b,": pieces "a" and "b" are
  // kept, the empty ones are skipped, and start reaches 6 > 5.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) ids.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return ids;
}

std::string InstalledAppsValue(double now) {
  static_assert(sizeof now == 8);
  std::string bytes(9, '\0');
  // Bytes 1 to 8 receive the double as stored in memory; byte 0 stays zero.
  std::memcpy(&bytes[1], &now, sizeof now);
  return bytes;
}

void RecordInstallRequest(SettingsStore& store, const std::vector<std::string>& ids, double now) {
  auto key = store.Open(RegHive::CurrentUser, kInstalledAppsKey, RegAccess::ReadWrite, true);
  if (!key) return;
  for (const std::string& id : ids) WriteBinary(*key, id, InstalledAppsValue(now));
}

}  // namespace kestrova
