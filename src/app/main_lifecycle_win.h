#pragma once
// The tray program's life around its main window: creation, the start sequence driven by timerStart,
// the tray icon and its menu, the busy test, the wake-up message of a second copy, closing to the tray
// versus exiting, the message filter, and the window's timers.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/busy_rules.h"
#include "app/tray_icon_win.h"
#include "ui/timer_ex_win.h"
#include "views/main_window_win.h"

namespace kestrova {

inline constexpr const char* kTrayHint = "Kestrova";

// What the shell asks of areas built elsewhere (install runs, news, settings, localisation, the
// popup). Empty members do nothing and read as "not busy".
struct ShellHooks {
  std::function<bool()> inAutoInstall;
  std::function<bool()> installerRunning;
  std::function<void()> setNotifyWhenDone;
  std::function<bool()> newsLoading;
  // The news refresh of the start sequence: without progress, download forced.
  std::function<void()> loadNewsAtStart;
  // Closing with "Latest news" shown: the shown news are marked read and the cache saved.
  std::function<void()> markShownNewsRead;
  std::function<void()> showSettingsModal;
  // FormCreate's start of "checker.exe" (StartChecker), which the shell may hold back a little.
  std::function<void()> startChecker;
};

class TMainLifecycle {
 public:
  explicit TMainLifecycle(ShellHooks shell);
  ~TMainLifecycle();

  // FormCreate: the window with its controls, the message filter and the start of "checker.exe".
  // `windowHooks` are the window's links to other areas; the shell fills in its own.
  bool FormCreate(MainWindowHooks windowHooks);
  void EnableStartTimer() { timerStart_.SetEnabled(true); }

  TfLarkspurMain& Main() { return *main_; }
  TTrayIcon& Tray() { return tray_; }

  void StartupLoad(bool userStart);
  void ShowFromTray();
  void MiInstallClick();
  void MiSettingsClick();
  void MiExitClick();
  bool IsBusy() const;
  // Answers true when `action` must not run now (a message said why).
  bool RefuseWhileBusy(TrayAction action);
  void WakeUp();
  void FormClose();
  bool Exiting() const { return exiting_; }

 private:
  BusyFlags Flags() const;
  bool MessageFilter(MSG& msg);
  void ShowMainWindow();
  void RunTrayAction(TrayAction action);
  void ReplayTick();
  void TimerUpdateUpdaterTimer();

  ShellHooks shell_;
  std::unique_ptr<TfLarkspurMain> main_;
  TTrayIcon tray_;
  bool exiting_ = false;
  bool messageShown_ = false;
  TrayActionReplay replay_;
  TTimerEx timerStart_, timerUpdate_, timerUpdateUpdater_, timerCheckDelayed_, timerFreePhp_,
      timerShowDelayed_;
};

// Starts "checker.exe" from the program's folder with " 600 -TARN"; a failure is ignored.
void StartChecker();

}  // namespace kestrova
