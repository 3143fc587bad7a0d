/*
 * Connects the Localizer to the file system and the registry. PrepareLocalisation chooses the
 * folder, lists the "<program>.*.lng" files into the localizer, and then activates the remembered
 * code, falling back to the built-in English. SwitchLanguage activates an entry, stores its code
 * under "LocalizerExt" and calls NotifyLanguageChanged. The folder setting is shared:
 * PrepareLocalisation sets it and ComponentLanguageFolder reads it, so listings and activations
 * use the same folder.
 */
#include "localisation/localisation_win.h"

#include <windows.h>

#include <vector>

#include "foundation/environment_win.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/settings_layout.h"
#include "foundation/text.h"

namespace kestrova {
namespace {

constexpr char kRememberedValue[] = "LocalizerExt";

// This stays empty unless LanguageFolder is non-empty. While it is empty, the program's own folder
// is used.
std::string& FolderSetting() {
  static std::string folder;
  return folder;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The program's file name without its extension: language files are named after it.
std::string ProgramStem() {
  const std::string path = ExecutablePath();
  const size_t slash = path.find_last_of('\\');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::vector<LanguageEntry> ListLanguages(const std::string& folder) {
  // The built-in English always comes first, so the list is never empty even when the search finds
  // nothing.
  std::vector<LanguageEntry> found{BuiltInEnglish()};
  WIN32_FIND_DATAA data{};
  const std::string pattern = folder + "\\" + ProgramStem() + ".*.lng";
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    // Folders that match the pattern are skipped. Files that fail to parse, for instance with no
    // "@locale", are silently left out of the list.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (auto file = ParseLanguageFile(ReadTextFile(folder + "\\" + data.cFileName)))
      found.push_back(LanguageEntry{file->localeId, file->name, data.cFileName});
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return found;
}

void Remember(const std::string& value) {
  // If the key cannot be opened, nothing is remembered and no error is reported.
  if (auto key = Registry().Open(RegHive::CurrentUser, kLanguagesKey, RegAccess::ReadWrite, true))
    WriteString(*key, kRememberedValue, value);
}

bool ActivateFile(const std::string& fileName) {
  return TheLocalizer().Activate(ReadTextFile(ComponentLanguageFolder() + "\\" + fileName), fileName);
}

}  // namespace

std::string ComponentLanguageFolder() {
  return FolderSetting().empty() ? FolderOf(ExecutablePath()) : FolderSetting();
}

void PrepareLocalisation() {
  const std::string folder = LanguageFolder();
  if (!folder.empty()) {
    ForceDirectories(folder);
    FolderSetting() = folder;
  }
  Localizer& localizer = TheLocalizer();
  localizer.SetLanguages(ListLanguages(ComponentLanguageFolder()));
  std::string remembered;
  if (auto key = Registry().Open(RegHive::CurrentUser, kLanguagesKey, RegAccess::Read, false))
    remembered = ReadString(*key, kRememberedValue).value_or("");
  // "EXE" is what RememberedValue stores for the built-in English. Both it and an empty value go
  // straight to the built-in language without a lookup.
  const LanguageEntry* entry =
      remembered.empty() || EqualsNoCase(remembered, "EXE") ? nullptr : localizer.FindByCode(remembered);
  // The fallback covers two cases: a code that is no longer listed, and a listed file that no
  // longer parses.
  if (!entry || !ActivateFile(entry->fileName)) localizer.ActivateBuiltIn();
}

bool SwitchLanguage(const LanguageEntry& entry) {
  // Only the file-less English entry is the built-in language. A file whose locale is 9 still goes
  // through ActivateFile.
  if (entry.localeId == kEnglishLocale && entry.fileName.empty()) {
    TheLocalizer().ActivateBuiltIn();
  } else if (!ActivateFile(entry.fileName)) {
    return false;
  }
  // The value is stored after the activation, so it reflects the language that is now active.
  Remember(TheLocalizer().RememberedValue());
  NotifyLanguageChanged();
  return true;
}

bool SystemLocaleDiffers(int localeId) {
  // Only the primary language is compared: 0x0409 and 0x0809 both give 0x09, so the answer is
  // false.
  return (GetSystemDefaultLCID() & 0xFF) != (static_cast<unsigned>(localeId) & 0xFF);
}

std::string LanguageAbbreviation() { return TheLocalizer().LanguageAbbreviation(); }

}  // namespace kestrova
