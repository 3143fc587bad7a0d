/*
 * Reads test overrides only from the machine-wide key and never creates it. A text override falls
 * back to a given default, and the uptime offset must parse as a non-negative whole number.
 */
#include "foundation/machine_overrides.h"

#include <charconv>
#include <optional>

namespace kestrova {

namespace {

std::string OverrideText(SettingsStore& store, std::string_view name) {
  const auto key = store.Open(RegHive::LocalMachine, kOverridesKey, RegAccess::Read, false);
  if (!key) return {};
  return ReadString(*key, name).value_or(std::string());
}

}  // namespace

std::string OverrideOr(SettingsStore& store, std::string_view name, std::string_view fallback) {
  std::string value = OverrideText(store, name);
  return value.empty() ? std::string(fallback) : value;
}

int64_t UptimeOffsetOverride(SettingsStore& store) {
  const std::string text = OverrideText(store, kUptimeOffsetOverride);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: "250" gives 250, while "250ms", "" and "-5" all give 0.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return 0;
  return value;
}

}  // namespace kestrova
