#include "catalogue/installed_apps_win.h"

#include <shellapi.h>

#include <memory>

#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/registry_settings_store_win.h"

namespace kestrova {

namespace {

std::shared_ptr<void> OwnIcon(HICON icon) {
  return std::shared_ptr<void>(icon, [](void* h) { DestroyIcon(static_cast<HICON>(h)); });
}

}  // namespace

void ScanInstalledApps(InstalledAppList& out) {
  ScanInstalledApps(Registry(), IsRunningUnder64BitEmulation(), FileExists, out);
}

bool DisplayNameLess(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) < 0;
}

TIconThread::TIconThread(const InstalledAppList& list, IconReady onIconReady, HICON fallback)
    : list_(list), onIconReady_(std::move(onIconReady)), fallback_(fallback) {
  thread_.reset(CreateThread(nullptr, 0, Run, this, CREATE_SUSPENDED, nullptr));
}

TIconThread::~TIconThread() {
  Terminate();
  WaitFor();
}

void TIconThread::Resume() {
  if (thread_ && !resumed_) {
    resumed_ = true;
    ResumeThread(thread_.get());
  }
}

void TIconThread::Terminate() { terminated_ = true; }

void TIconThread::WaitFor() {
  if (!thread_) return;
  // A thread that never ran is let go so that it can end.
  Resume();
  HANDLE h = thread_.get();
  while (MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  thread_.reset();
}

DWORD WINAPI TIconThread::Run(void* self) {
  try {
    static_cast<TIconThread*>(self)->Execute();
  } catch (...) {
    // A failure ends the loading, not the process: the records not reached yet keep no icon.
    ReportCurrentException();
  }
  return 0;
}

void TIconThread::Execute() {
  for (const auto& record : list_) {
    if (terminated_) return;
    if (record->listed == 0 || record->iconFile.empty()) continue;
    HICON icon = ExtractIconA(nullptr, record->iconFile.c_str(), 0);
    // 1 means the file holds no icons at all.
    if (reinterpret_cast<UINT_PTR>(icon) <= 1) icon = fallback_ ? CopyIcon(fallback_) : nullptr;
    handOver_.Run([this, &record, icon] {
      try {
        Deliver(record.get(), icon);
      } catch (...) {
        // The dialog ignores failures while showing an icon.
      }
    });
  }
}

void TIconThread::Deliver(TOneInstalledApp* record, HICON icon) {
  if (terminated_) {
    if (icon) DestroyIcon(icon);
    return;
  }
  current_ = record;
  if (!icon) {
    current_->listed = 0;
    return;
  }
  current_->icon = OwnIcon(icon);
  if (onIconReady_) onIconReady_(*current_);
}

}  // namespace kestrova
