#pragma once
// The catalogue's records: applications and groups as the server describes them, the process-wide
// lists that hold them, and the order the application list is shown in.

#include <memory>
#include <string>
#include <vector>

namespace kestrova {

// Non-owning references to the controls of the application's current row; set and cleared by the
// main window.
struct TAppRowRefs {
  void* rowPanel = nullptr;
  void* nameLabel = nullptr;
  void* versionLabel = nullptr;
  void* ignoreImage = nullptr;
  void* actionButton = nullptr;
  void* infoButton = nullptr;
  void* checkImage = nullptr;
  void* iconImage = nullptr;
};

struct TOneApp {
  std::string name;
  std::string id;
  bool iconLoading = false;
  std::string catalogueVersion;
  std::string groupId;
  TAppRowRefs row;
  // The application's picture. The Windows side fills it with an owned icon whose deleter releases
  // the system handle; portable code only copies the reference.
  std::shared_ptr<void> icon;
  bool selected = false;
  std::string shortName;
  std::string description;
  std::string installedVersion;
  bool updateAvailable = false;
  std::string newVersion;
  std::vector<std::string> completeVersions;
  std::string twinId;
  bool hovered = false;
  bool iconReady = false;

  // The key the news of this application are filed under.
  const std::string& newsKey() const { return twinId.empty() ? id : twinId; }
};

struct TGroupPanelRefs {
  void* groupPanel = nullptr;
  void* framePicture = nullptr;
  void* captionLabel = nullptr;
  void* countLabel = nullptr;
  void* badgePicture = nullptr;
  void* leftPicture = nullptr;
};

struct TOneGroup {
  std::string name;
  std::string id;
  TGroupPanelRefs panel;
};

// Shared ownership lets an icon download that outlives a reload see that its record is gone (it
// holds a weak reference) instead of writing into freed memory.
using AppPtr = std::shared_ptr<TOneApp>;
using GroupPtr = std::shared_ptr<TOneGroup>;
using AppList = std::vector<AppPtr>;
using GroupList = std::vector<GroupPtr>;

// Ids of the groups the program adds itself.
inline constexpr const char* kGroupShowAll = "-1";
inline constexpr const char* kGroupSelectedOnly = "-2";
inline constexpr const char* kGroupNoApps = "-3";
inline constexpr const char* kGroupLatestNews = "-4";

// A new record with the same identity, versions, icon state and description; not selected, no row.
AppPtr CopyApp(const TOneApp& app);

// Negative when `a` comes first: updates first, then installed applications, then by name and short
// name (the system's case-insensitive comparison).
int CompareApps(const TOneApp& a, const TOneApp& b);
void SortApps(AppList& apps);

// The system's case-insensitive, locale-aware comparison of two 8-bit texts (per platform).
int CompareTextNoCase(const std::string& a, const std::string& b);

}  // namespace kestrova
