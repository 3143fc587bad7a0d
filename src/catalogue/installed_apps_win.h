#pragma once
// The installed-applications scan over the registry, and the worker that loads the records' icons.

#include <windows.h>

#include <atomic>
#include <functional>

#include "catalogue/installed_apps.h"
#include "foundation/thread_hand_over_win.h"
#include "foundation/win_handle.h"

namespace kestrova {

// The scan over the registry's views of this machine, the file test being the file system's.
void ScanInstalledApps(InstalledAppList& out);
// The platform's locale-aware, case-insensitive order of display names.
bool DisplayNameLess(const std::string& a, const std::string& b);

// Loads the icon of each listed record on its own thread and hands each record, synchronously, to
// `onIconReady` on the thread that created it (which must process messages). A record whose file
// yields no icon gets a copy of `fallback`; one that gets no icon at all is unlisted.
class TIconThread {
 public:
  using IconReady = std::function<void(TOneInstalledApp& record)>;
  // Created suspended.
  TIconThread(const InstalledAppList& list, IconReady onIconReady, HICON fallback);
  ~TIconThread();  // terminates and waits
  TIconThread(const TIconThread&) = delete;
  TIconThread& operator=(const TIconThread&) = delete;

  void Resume();
  // The thread stops before its next record; no hand-over runs after this call.
  void Terminate();
  // Waits for the thread's end while answering its hand-overs.
  void WaitFor();

 private:
  static DWORD WINAPI Run(void* self);
  void Execute();
  void Deliver(TOneInstalledApp* record, HICON icon);

  const InstalledAppList& list_;
  IconReady onIconReady_;
  HICON fallback_;
  std::atomic<bool> terminated_{false};
  ThreadHandOver handOver_;  // made on the thread that made this object
  UniqueHandle<KernelHandleTraits> thread_;
  TOneInstalledApp* current_ = nullptr;  // the record handed over last
  bool resumed_ = false;
};

}  // namespace kestrova
