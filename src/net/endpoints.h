#pragma once
// Every request the program makes of the product server: path, body form and fields in order, and the
// identity fields that several of them share.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

inline constexpr const char* kProgramVersion = "3.4";

struct Identity {
  std::string ver = kProgramVersion;
  std::string pc;   // normalised computer name
  std::string so;   // descriptive Windows name
  std::string usr;  // normalised user name
  std::string ses;  // run identifier
  std::string lng;  // language code; empty for the built-in English
  bool x64 = false; // running under the 64-bit emulation
};

struct RequestField {
  std::string name;
  std::string value;  // for a file part: the file's path
  bool isFile = false;
};

struct RequestSpec {
  std::string path;
  int mode = 0;  // 0 form POST, 1 GET, 2 multipart POST (as the request client numbers them)
  std::vector<RequestField> fields;
};

RequestSpec GetAppsRequest(const Identity& id);
RequestSpec DllRequest();
RequestSpec UpdateCheckRequest(const Identity& id, const std::string& appsFile);
RequestSpec GetAppRequest(const Identity& id, const std::vector<std::string>& appIds);
RequestSpec GetNewsRequest(int64_t id1, int64_t id2, int64_t id4, int64_t id8);
RequestSpec SubmitNewAppsRequest(const std::string& appsFile);
RequestSpec IconRequest(const std::string& appId);

// "#@" + 8 upper-case hexadecimal digits + "@#" + executable path + " " + first parameter.
std::string MakeRunIdentifier(uint32_t random, const std::string& executablePath, const std::string& firstParam);

}  // namespace kestrova
