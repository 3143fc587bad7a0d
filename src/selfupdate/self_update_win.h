#pragma once
// The updater's own update: the periodic check of the server's version file on a thread of its own,
// the forced update a server reply can demand, and the start of the companion program "tarnupd.exe".

#include <functional>
#include <memory>
#include <string>

namespace kestrova {

inline constexpr const char* kNewerUpdaterQuestion =
    "A more recent version of Kestrova Updater is available. Do you want to install it?";
inline constexpr const char* kForcedUpdateQuestion =
    "Before checking for updates we have ask you to install the latest release of Kestrova Updater.\r\n\r\n "
    "Do "
    "you want to proceed?";

// How the self-update talks to the user and the program (the main window provides these).
struct SelfUpdateUi {
  std::function<void()> hideSplash;
  // As MessageDialog: answers 6 for Yes.
  std::function<int(const std::string& text, int kind, int buttons)> ask;
  std::function<void()> terminate;
};

// Writes `data` into a run file in the data folder and starts "tarnupd.exe" from the program's folder
// with it, both held until it has started. False when "tarnupd.exe" is missing, its name leads to
// another file than the one held, or the data file cannot be made and written in full (nothing started).
bool RunSelfUpdate(const std::string& data, const std::string& appTag, const std::string& version);

// The forced update of a server reply ("RPD_UPDATE_XML"): asks, starts the companion program on Yes
// (or opens the server's root when it is missing), and asks the program to end whatever the answer.
// True when the reply demanded it.
bool IsUpdateRequired(const std::string& reply, const SelfUpdateUi& ui);

// The thread that reads the version file and compares it with the program's version.
class TCheckThread {
 public:
  std::function<void(TCheckThread&)> onChecked;  // run on the thread that started it
  std::string downloadPage;
  std::string currentVersion;
  std::string versionUrl;
  std::string updaterData;
  std::string appTag;
  std::string versionArg;
  std::string newVersion;
  bool updateReady = false;

  // Runs the check on a new thread; the object frees itself when it is done. The starting thread
  // must process its messages: `onChecked` is handed to it synchronously.
  static void Start(std::unique_ptr<TCheckThread> thread);

 private:
  void Execute();
};

// Starts the periodic check with the server's addresses; on a newer version asks through `ui` and
// runs the companion program on Yes.
void StartSelfUpdateCheck(const SelfUpdateUi& ui);

}  // namespace kestrova
