#pragma once
// The installer kit as the "/get-app.php" reply announces it, and what the program hands the kit: its
// command line, its input file and its language files.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr const char* kKitWindowClass = "TfKestrovaMain";
// In debug mode this program, when present, is started in the kit's place.
inline constexpr const char* kDebugKitPath = "c:\\kestrova_dbg.exe";

struct KitAnnouncement {
  std::string url;     // "INSTALLERURL"
  std::string digest;  // "INSTALLERMD5", upper-cased
  std::string input;   // the reply without those two elements, byte for byte: the kit's input
};

// Takes "INSTALLERURL" and "INSTALLERMD5" out of the reply; nothing when either is missing.
std::optional<KitAnnouncement> TakeKitAnnouncement(std::string reply);

// "<kit>" "-x=<input>" -force
std::string KitCommandLine(const std::string& kitPath, const std::string& inputPath);

// The kit's address up to, not including, its last "/".
std::string KitFolderUrl(const std::string& installerUrl);

// A language code fit to be part of a file name: 1 to 16 ASCII letters, digits, "-" or "_".
bool IsLanguageCodeName(std::string_view code);

struct KitLanguageFile {
  std::string url;
  std::string fileName;  // in the installer folder
};

// The kit's two language files for the interface language `code` ("DEU"): "<folder>/lng/<digest>.DEU.exe"
// saved as "<digest>.DEU.lng", and "<folder>/lng/<digest>.ntv.exe" saved as "<digest>.ntv.lng".
std::array<KitLanguageFile, 2> KitLanguageFiles(const std::string& folderUrl, const std::string& digest,
                                                const std::string& code);

}  // namespace kestrova
