/*
 * Turns the saved install reply into an InstallList, builds each setup's command line and
 * recognises the one kit command line the updater uses. ParseInstallList reads the KIT_MODE words
 * first, then each ITEM inside INSTALL. It requires five core fields per item and runs each
 * complete item through CheckItem. A refused item leaves a reason text and the parse goes on.
 * SetupCommandLine relies on those checks, since it places values between quotes without escaping
 * them.
 */
#include "kit/install_list.h"

#include "common/safe_name.h"
#include "foundation/tagged_text.h"
#include "foundation/text.h"

namespace kestrova::tools {

namespace {

// Gives the reason of the first failed check, or nothing when every field passes; an empty icon
// address is allowed.
std::optional<std::string> CheckItem(const InstallItem& item) {
  if (!IsSafeNamePiece(item.id)) return "the id \"" + item.id + "\" is no plain name";
  if (item.name.empty() || !IsQuotable(item.name)) return "item " + item.id + ": bad name";
  if (item.version.empty() || !IsQuotable(item.version)) return "item " + item.id + ": bad version";
  if (!IsWebAddress(item.url)) return "item " + item.id + ": bad address";
  if (!IsMd5Hex(item.md5)) return "item " + item.id + ": bad digest";
  if (!item.iconUrl.empty() && !IsWebAddress(item.iconUrl)) return "item " + item.id + ": bad icon address";
  return std::nullopt;
}

}  // namespace

InstallList ParseInstallList(std::string text) {
  InstallList list;
  std::string mode;
  // The words are split like a command line, so modes combine, as in "hidden hold"; each unknown
  // word adds its own refusal.
  if (TakeElement("KIT_MODE", text, mode)) {
    for (const std::string& word : SplitCommandLine(mode)) {
      if (word == "hidden")
        list.hidden = true;
      else if (word == "hold")
        list.hold = true;
      else if (word == "crash")
        list.crash = true;
      else
        list.refused.push_back("unknown kit mode \"" + word + "\"");
    }
  }
  std::string container;
  // Without an INSTALL element the list keeps only its modes and has no items.
  if (!TakeElement("INSTALL", text, container)) return list;
  TaggedText records(std::move(container));
  std::string record;
  while (TakeElement("ITEM", records, record)) {
    InstallItem item;
    std::string view;
    bool complete = TakeElement("ID", record, item.id) && TakeElement("NAME", record, item.name) &&
                    TakeElement("VER", record, item.version) && TakeElement("URL", record, item.url) &&
                    TakeElement("MD5", record, item.md5);
    if (!complete) {
      list.refused.push_back("an item lacks ID, NAME, VER, URL or MD5");
      continue;
    }
    // Any VIEW other than exactly "64" leaves the 32-bit view.
    if (TakeElement("VIEW", record, view)) item.view64 = view == "64";
    TakeElement("ICONURL", record, item.iconUrl);
    if (auto problem = CheckItem(item))
      list.refused.push_back(*problem);
    else
      list.items.push_back(std::move(item));
  }
  return list;
}

std::string SetupCommandLine(const std::string& setupPath, const InstallItem& item,
                             const std::string& iconFile) {
  std::string line = "\"" + setupPath + "\" /silent \"/id=" + item.id + "\" \"/name=" + item.name +
                     "\" \"/version=" + item.version + "\" /view=" + (item.view64 ? "64" : "32");
  if (!iconFile.empty()) line += " \"/icon=" + iconFile + "\"";
  return line;
}

std::optional<std::string> KitInputFile(std::string_view commandLine, std::string_view kitPath) {
  constexpr std::string_view kSwitch = "\" \"-x=";
  constexpr std::string_view kTail = "\" -force";
  // The input file starts after the opening quote, the kit path and the six characters of the
  // switch; for a 10-character path that is 1 + 10 + 6 = 17.
  const size_t fileStart = 1 + kitPath.size() + kSwitch.size();
  if (commandLine.size() < fileStart + kTail.size() || commandLine.front() != '"' ||
      !EqualsNoCase(commandLine.substr(1, kitPath.size()), kitPath) ||
      commandLine.substr(1 + kitPath.size(), kSwitch.size()) != kSwitch || !commandLine.ends_with(kTail))
    return std::nullopt;
  // What lies between the switch and the seven-character tail is the file; a quote inside it means
  // the line had another shape, so it is refused.
  std::string_view file = commandLine.substr(fileStart, commandLine.size() - fileStart - kTail.size());
  if (file.empty() || file.find('"') != std::string_view::npos) return std::nullopt;
  return std::string(file);
}

}  // namespace kestrova::tools
