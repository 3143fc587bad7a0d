/*
 * Builds each server request as plain data (its path, body form and fields in the order they are
 * sent), which Prepare later turns into a live request. Field and File make the two kinds of
 * entry. For a file entry the value holds the local path, and the file is read only when the
 * description is applied. MakeRunIdentifier composes the per-run tag that several requests send as
 * "ses".
 */
#include "net/endpoints.h"

#include <cstdio>

#include "foundation/text.h"

namespace kestrova {

namespace {
RequestField Field(std::string name, std::string value) { return {std::move(name), std::move(value), false}; }
// The isFile flag tells Prepare to call AddFile, which reads the file at `value`, instead of
// AddField.
RequestField File(std::string name, std::string path) { return {std::move(name), std::move(path), true}; }
}  // namespace

// A form POST carrying the whole identity. Here "x64" is always present, unlike in
// UpdateCheckRequest.
RequestSpec GetAppsRequest(const Identity& id) {
  return {"/get-apps.php", 0,
          {Field("ver", id.ver), Field("pc", id.pc), Field("so", id.so), Field("usr", id.usr), Field("ses", id.ses),
           Field("lng", id.lng), Field("x64", BoolDigit(id.x64))}};
}

RequestSpec DllRequest() { return {"/dll.php", 0, {}}; }

RequestSpec UpdateCheckRequest(const Identity& id, const std::string& appsFile) {
  // The server receives the fields in this order: ver, the optional x64, pc, so, usr, the APPS
  // file, then ses. "lng" is not sent here.
  RequestSpec desc{"/update_check.php", 2, {Field("ver", id.ver)}};
  if (id.x64) desc.fields.push_back(Field("x64", "1"));  // absent, not "0", on 32-bit Windows
  desc.fields.push_back(Field("pc", id.pc));
  desc.fields.push_back(Field("so", id.so));
  desc.fields.push_back(Field("usr", id.usr));
  desc.fields.push_back(File("APPS", appsFile));
  desc.fields.push_back(Field("ses", id.ses));
  return desc;
}

RequestSpec GetAppRequest(const Identity& id, const std::vector<std::string>& appIds) {
  RequestSpec desc{"/get-app.php", 0, {}};
  // Empty ids are skipped, so with no usable id the request still carries ver, upd and ses.
  for (const std::string& app : appIds)
    if (!app.empty()) desc.fields.push_back(Field("app[]", app));
  desc.fields.push_back(Field("ver", id.ver));
  desc.fields.push_back(Field("upd", "1"));
  desc.fields.push_back(Field("ses", id.ses));
  return desc;
}

RequestSpec GetNewsRequest(int64_t id1, int64_t id2, int64_t id4, int64_t id8) {
  return {"/get-news.php", 0,
          {Field("id1", std::to_string(id1)), Field("id2", std::to_string(id2)), Field("id4", std::to_string(id4)),
           Field("id8", std::to_string(id8)), Field("vj", "3"), Field("vi", "4")}};
}

RequestSpec SubmitNewAppsRequest(const std::string& appsFile) { return {"/submit-new-apps.php", 2, {File("APPS", appsFile)}}; }

// A GET with no fields. The id goes into the path as given, and RequestLineAddress later escapes
// only blanks, control bytes and 8-bit bytes.
RequestSpec IconRequest(const std::string& appId) { return {"/htm/icons/" + appId + ".ico", 1, {}}; }

std::string MakeRunIdentifier(uint32_t random, const std::string& executablePath, const std::string& firstParam) {
  char hex[9];
  // "%08X" pads to eight digits, and the 9-byte buffer holds them plus the terminator. A random of
  // 42 gives "#@0000002A@#" followed by the path, a blank and the parameter; the blank stays even
  // when the parameter is empty.
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(random));
  return "#@" + std::string(hex) + "@#" + executablePath + " " + firstParam;
}

}  // namespace kestrova
