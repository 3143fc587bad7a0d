#pragma once
// The analytics client id of this Windows account: one per account, shared by every program of the
// maker, kept as "cid" under the analytics key.

#include <functional>
#include <string>
#include <string_view>

#include "foundation/settings_store.h"

namespace kestrova {

// 36 characters in the GUID's 8-4-4-4-12 form, hexadecimal digits of either letter case.
bool IsValidClientId(std::string_view id);

// Fills an empty `cache` from the store, replacing (and writing back) a missing or malformed stored
// id with one from `newId`; when the store cannot be used, the cache still gets a fresh id, which
// then lives only for this process. Returns the cache.
const std::string& ResolveClientId(SettingsStore& store, std::string& cache,
                                   const std::function<std::string()>& newId);

}  // namespace kestrova
