/*
 * Builds the text handed to the companion program and reads the version file and forced-update
 * element that supply its data; both readers wrap the data they find with WrapUpdaterData.
 */
#include "selfupdate/update_data.h"

#include "foundation/tagged_text.h"

namespace kestrova {

std::string WrapUpdaterData(const std::string& data, const std::string& defaultAddress) {
  return "<UPDATER_DATA>" + data + "<DEFAULT>" + defaultAddress + "</DEFAULT></UPDATER_DATA>";
}

std::string CompanionCommandLine(const std::string& program, const std::string& tag,
                                 const std::string& version, const std::string& dataFile) {
  // The program path and the whole FILE: argument are quoted, so spaces in either stay within one
  // argument.
  return "\"" + program + "\" APP:" + tag + " VER:" + version + " \"FILE:" + dataFile + "\"";
}

VersionFile ReadVersionFile(std::string text, const std::string& downloadPage) {
  VersionFile result;
  std::string url, data;
  if (!TakeElement("UPDATE_VER", text, result.newVersion)) return result;
  // Without UPDATE_URL or UPDATER_DATA, the version read so far is still returned, with no update
  // data.
  if (!TakeElement("UPDATE_URL", text, url) || !TakeElement("UPDATER_DATA", text, data)) return result;
  if (!data.empty()) result.updaterData = WrapUpdaterData(data, downloadPage);
  return result;
}

ForcedUpdate ReadForcedUpdate(std::string reply, const std::string& rootAddress) {
  ForcedUpdate result;
  std::string element, data;
  if (!TakeElement("RPD_UPDATE_XML", reply, element) || element.empty()) return result;
  result.required = true;
  if (TakeElement("UPDATER_DATA", element, data) && !data.empty())
    result.updaterData = WrapUpdaterData(data, rootAddress);
  return result;
}

}  // namespace kestrova
