/*
 * Builds catalogue reply fragments as XML text, inserting values as they are, so tests can form
 * whole replies by joining GroupsXml and AppsXml. The sname and ver tags are written only when
 * non-empty, which lets a test make records that lack those optional tags.
 */
#pragma once
// Catalogue replies written the way the server writes them, for the catalogue's tests.

#include <string>
#include <vector>

namespace kestrova::testing {

struct AppRecord {
  AppRecord(std::string id_, std::string name_, std::string sname_, std::string cat_, std::string ver_ = {})
      : id(std::move(id_)),
        name(std::move(name_)),
        sname(std::move(sname_)),
        cat(std::move(cat_)),
        ver(std::move(ver_)) {}
  std::string id, name, sname, cat, ver;
};

inline std::string Element(const std::string& tag, const std::string& value) {
  return "<" + tag + ">" + value + "</" + tag + ">";
}

inline std::string AppXml(const AppRecord& a) {
  std::string xml = "<app>" + Element("id", a.id) + Element("name", a.name);
  if (!a.sname.empty()) xml += Element("sname", a.sname);
  xml += Element("cat", a.cat);
  if (!a.ver.empty()) xml += Element("ver", a.ver);
  return xml + "</app>";
}

inline std::string GroupsXml(const std::vector<std::pair<std::string, std::string>>& groups) {
  std::string xml = "<groups>";
  for (const auto& [id, name] : groups) xml += "<cat>" + Element("id", id) + Element("name", name) + "</cat>";
  return xml + "</groups>";
}

inline std::string AppsXml(const std::vector<AppRecord>& apps) {
  std::string xml = "<apps>";
  // A CR LF comes before each record, so the parser sees line breaks between app records.
  for (const auto& a : apps) xml += "\r\n" + AppXml(a);
  return xml + "</apps>";
}

}  // namespace kestrova::testing
