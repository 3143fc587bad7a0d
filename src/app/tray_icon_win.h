#pragma once
// The tray icon through Shell_NotifyIcon: a tooltip, the program's icon, a double click and a pop-up
// menu. It is added again when the shell restarts and broadcasts "TaskbarCreated".

#include <windows.h>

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
  TTrayIcon();
  ~TTrayIcon();
  TTrayIcon(const TTrayIcon&) = delete;
  TTrayIcon& operator=(const TTrayIcon&) = delete;

  void SetHint(const std::string& hint) { hint_ = hint; }
  void SetIcon(HICON icon);
  void SetMenu(std::vector<TrayMenuItem> items) { items_ = std::move(items); }
  std::function<void()> onDoubleClick;

  // Adds the icon to the notification area, or removes it.
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  // The hidden window that receives the icon's messages (tests post to it).
  HWND WindowHandle() const;
  // Opens the menu at the cursor (what a right click does).
  void PopupMenuAtCursor();

 private:
  class MessageWindow;
  bool Notify(DWORD action);
  void Message(UINT msg, LPARAM lParam);

  std::unique_ptr<MessageWindow> window_;
  std::string hint_;
  HICON icon_ = nullptr;
  std::vector<TrayMenuItem> items_;
  bool visible_ = false;
};

}  // namespace kestrova
