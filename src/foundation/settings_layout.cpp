/*
 * Reads and writes the program's per-user settings, always in the current-user hive of the given
 * store. Reads open keys without creating them and fall back to defaults. Writes create the key
 * and drop each write's result, so a failed save goes unnoticed.
 */
#include "foundation/settings_layout.h"

namespace kestrova {

namespace {
// Read access with create false: a missing key gives null rather than a new empty key.
std::unique_ptr<SettingsKey> Reader(SettingsStore& store, const char* path) {
  return store.Open(RegHive::CurrentUser, path, RegAccess::Read, false);
}
std::unique_ptr<SettingsKey> Writer(SettingsStore& store, const char* path) {
  return store.Open(RegHive::CurrentUser, path, RegAccess::ReadWrite, true);
}
}  // namespace

UserSettings LoadUserSettings(SettingsStore& store) {
  UserSettings s;
  auto key = Reader(store, kSettingsKey);
  // With no settings key at all, every field keeps its default from UserSettings.
  if (!key) return s;
  s.autoUpdate = ReadBool(*key, "autoUpdate").value_or(true);
  s.nfa = ReadBool(*key, "nfa").value_or(true);
  s.delShortcuts = ReadBool(*key, "delShortcuts").value_or(true);
  const int32_t updT = ReadInteger(*key, "updT").value_or(kHourly);
  s.updT = (updT == kHourly || updT == kDaily || updT == kWeekly) ? updT : kDaily;
  return s;
}

// All four fields are saved together, so a caller changing one field must pass the others as they
// were loaded.
void SaveUserSettings(SettingsStore& store, const UserSettings& s) {
  auto key = Writer(store, kSettingsKey);
  if (!key) return;
  WriteBool(*key, "autoUpdate", s.autoUpdate);
  WriteBool(*key, "nfa", s.nfa);
  WriteInteger(*key, "updT", s.updT);
  WriteBool(*key, "delShortcuts", s.delShortcuts);
}

double ReadUpdateTime(SettingsStore& store) {
  auto key = Reader(store, kProgramKey);
  return key ? ReadDateTime(*key, "uTime").value_or(0.0) : 0.0;
}

void WriteUpdateTime(SettingsStore& store, double value) {
  if (auto key = Writer(store, kProgramKey)) WriteDateTime(*key, "uTime", value);
}

double ReadLastNewsDownload(SettingsStore& store, double now) {
  auto key = Reader(store, kProgramKey);
  // A missing key and a missing or wrongly typed value both give now - 1.0.
  return key ? ReadDateTime(*key, "lnd").value_or(now - 1.0) : now - 1.0;
}

void WriteLastNewsDownload(SettingsStore& store, double value) {
  if (auto key = Writer(store, kProgramKey)) WriteDateTime(*key, "lnd", value);
}

bool ReadHideMicrosoft(SettingsStore& store) {
  auto key = Reader(store, kSettingsKey);
  return key ? ReadBool(*key, "hidems").value_or(true) : true;
}

void WriteHideMicrosoft(SettingsStore& store, bool value) {
  if (auto key = Writer(store, kSettingsKey)) WriteBool(*key, "hidems", value);
}

}  // namespace kestrova
