#pragma once
// The tray icon through Shell_NotifyIcon: a tooltip, the program's icon, a double click and a pop-up
// menu. Whether the program wants the icon is kept apart from whether the shell holds it: an icon the
// shell refused (its tray not up yet at a log-on start) is added again on "TaskbarCreated" and on a
// short timer until the shell takes it, and again whenever the shell restarts.

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrova {

struct TrayMenuItem {
  std::string caption;            // empty: a separator
  std::function<void()> onClick;  // run after the menu closed
};

class TTrayIcon {
 public:
  // How an action reaches the shell; Shell_NotifyIconA unless a test stands in for the shell.
  using ShellNotify = std::function<bool(DWORD action, NOTIFYICONDATAA& data)>;
  // How often an icon the shell refused is offered again.
  static constexpr UINT kRetryMs = 2000;
  static constexpr UINT_PTR kRetryTimerId = 1;  // a WM_TIMER of WindowHandle()

  explicit TTrayIcon(ShellNotify shell = {});
  ~TTrayIcon();
  TTrayIcon(const TTrayIcon&) = delete;
  TTrayIcon& operator=(const TTrayIcon&) = delete;

  void SetHint(const std::string& hint) { hint_ = hint; }
  void SetIcon(HICON icon);
  void SetMenu(std::vector<TrayMenuItem> items) { items_ = std::move(items); }
  std::function<void()> onDoubleClick;

  // Wants the icon in the notification area (added now if the shell takes it, else retried), or removes
  // it, whatever the shell was thought to hold.
  void SetVisible(bool visible);
  bool Visible() const { return wanted_; }
  // The shell took the icon (as far as the program knows: a restarted shell says so by its broadcast).
  bool Shown() const { return shown_; }
  // The hidden window that receives the icon's messages (tests post to it).
  HWND WindowHandle() const;
  // Opens the menu at the cursor (what a right click does).
  void PopupMenuAtCursor();

 private:
  class MessageWindow;
  bool Notify(DWORD action);
  // Offers the icon to the shell; while it refuses, the retry timer runs.
  void Add();
  void Message(UINT msg, WPARAM wParam, LPARAM lParam);

  ShellNotify shell_;
  std::unique_ptr<MessageWindow> window_;
  std::string hint_;
  HICON icon_ = nullptr;
  std::vector<TrayMenuItem> items_;
  bool wanted_ = false;
  bool shown_ = false;
};

}  // namespace kestrova
