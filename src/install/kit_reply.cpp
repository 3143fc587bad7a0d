/*
 * Reads the kit announcement out of a "/get-app.php" reply and builds the strings the program
 * needs to run the kit: its quoted command line, the folder its address lives in, and the
 * addresses and local names of its two language files. TakeKitAnnouncement has to run first,
 * because its digest names both language files.
 */
#include "install/kit_reply.h"

#include "foundation/tagged_text.h"
#include "foundation/text.h"

namespace kestrova {

std::optional<KitAnnouncement> TakeKitAnnouncement(std::string reply) {
  KitAnnouncement kit;
  // The two elements are checked in order. When "INSTALLERURL" is missing, "INSTALLERMD5" is never
  // looked for. Whatever is left of reply after both calls becomes the kit's input.
  if (!TakeElement("INSTALLERURL", reply, kit.url) || !TakeElement("INSTALLERMD5", reply, kit.digest))
    return std::nullopt;
  kit.digest = UpperAscii(kit.digest);
  kit.input = std::move(reply);
  return kit;
}

std::string KitCommandLine(const std::string& kitPath, const std::string& inputPath) {
  // Both paths are quoted so that spaces survive. For example, k.exe and in.txt give "k.exe"
  // "-x=in.txt" -force.
  return "\"" + kitPath + "\" \"-x=" + inputPath + "\" -force";
}

std::string KitFolderUrl(const std::string& installerUrl) {
  const size_t slash = installerUrl.rfind('/');
  return slash == std::string::npos ? std::string() : installerUrl.substr(0, slash);
}

bool IsLanguageCodeName(std::string_view code) {
  if (code.empty() || code.size() > 16) return false;
  for (char c : code) {
    const bool fit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!fit) return false;
  }
  return true;
}

std::array<KitLanguageFile, 2> KitLanguageFiles(const std::string& folderUrl, const std::string& digest,
                                                const std::string& code) {
  const std::string lng = folderUrl + "/lng/" + digest;
  return {KitLanguageFile{lng + "." + code + ".exe", digest + "." + code + ".lng"},
          KitLanguageFile{lng + ".ntv.exe", digest + ".ntv.lng"}};
}

}  // namespace kestrova
