/*
 * Keeps one notification-area icon alive for the program. A hidden popup window receives the
 * shell's callbacks and passes every message to Message, which re-adds the icon after a shell
 * restart or on the retry timer and turns double and right clicks into onDoubleClick and the menu.
 * wanted_ holds what the program asked through SetVisible, shown_ what the shell accepted, and Add
 * with the timer brings them together. Every shell call goes through shell_, which a test can
 * replace.
 */
#include "app/tray_icon_win.h"

#include <shellapi.h>

#include <cstring>

#include "ui/window_win.h"

namespace kestrova {

namespace {
// The callback message the shell sends for this icon; its lParam carries the mouse message.
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kIconId = 1;

bool SystemShell(DWORD action, NOTIFYICONDATAA& data) { return Shell_NotifyIconA(action, &data) != FALSE; }
}  // namespace

// A hidden top-level window: message-only windows miss the "TaskbarCreated" broadcast.
class TTrayIcon::MessageWindow final : public Window {
 public:
  explicit MessageWindow(TTrayIcon& owner) : owner_(owner) {
    WindowSpec desc;
    desc.className = "TKestrovaTrayWindow";
    desc.style = WS_POPUP;
    CreateWindowFor(desc);
  }

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    owner_.Message(msg, wParam, lParam);
    // Messages are only observed here; each still gets default handling.
    return Default(msg, wParam, lParam);
  }

 private:
  TTrayIcon& owner_;
};

TTrayIcon::TTrayIcon(ShellNotify shell)
    : shell_(shell ? std::move(shell) : ShellNotify(SystemShell)),
      window_(std::make_unique<MessageWindow>(*this)) {}

TTrayIcon::~TTrayIcon() { SetVisible(false); }

HWND TTrayIcon::WindowHandle() const { return window_->hwnd(); }

void TTrayIcon::SetIcon(HICON icon) {
  icon_ = icon;
  // While the icon is not shown only the handle is kept, and the next Add sends it along.
  if (shown_) Notify(NIM_MODIFY);
}

bool TTrayIcon::Notify(DWORD action) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = window_->hwnd();
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = icon_;
  // The value-initialised data leaves the last byte zero, so a hint longer than the tip buffer is
  // cut and still terminated.
  strncpy(data.szTip, hint_.c_str(), sizeof data.szTip - 1);
  return shell_(action, data);
}

void TTrayIcon::Add() {
  // An add may fail for an icon the shell holds already (a restart broadcast that found it there, an add
  // that timed out and still went through): then changing it succeeds.
  shown_ = Notify(NIM_ADD) || Notify(NIM_MODIFY);
  if (shown_) {
    KillTimer(window_->hwnd(), kRetryTimerId);
  } else {
    SetTimer(window_->hwnd(), kRetryTimerId, kRetryMs, nullptr);
  }
}

void TTrayIcon::SetVisible(bool visible) {
  wanted_ = visible;
  if (visible) {
    if (!shown_) Add();
    return;
  }
  // Hiding stops any retry and asks for deletion even when the shell was not thought to hold the
  // icon.
  KillTimer(window_->hwnd(), kRetryTimerId);
  Notify(NIM_DELETE);
  shown_ = false;
}

void TTrayIcon::PopupMenuAtCursor() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].caption.empty()) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      // Command ids are the item index plus one because TrackPopupMenu answers 0 for no choice;
      // for example the third item answers 3 and runs items_[2].
      AppendMenuA(menu, MF_STRING, i + 1, items_[i].caption.c_str());
    }
  }
  POINT at{};
  GetCursorPos(&at);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(window_->hwnd());
  // TPM_RETURNCMD hands the choice back here instead of posting a command message.
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0,
                                     window_->hwnd(), nullptr);
  PostMessageA(window_->hwnd(), WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (chosen >= 1 && chosen <= items_.size() && items_[chosen - 1].onClick) {
    // The handler is copied before it runs, so a SetMenu call inside it cannot destroy the
    // function being run.
    const std::function<void()> run = items_[chosen - 1].onClick;
    run();
  }
}

void TTrayIcon::Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  static const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  // The zero check matters: a failed registration would match WM_NULL, which PopupMenuAtCursor
  // posts to this window after every menu.
  if (msg == taskbarCreated && taskbarCreated != 0) {
    // A new shell holds none of the old one's icons.
    shown_ = false;
    if (wanted_) Add();
    return;
  }
  if (msg == WM_TIMER && wParam == kRetryTimerId) {
    // Once the icon is shown or no longer wanted, the timer stops itself.
    if (wanted_ && !shown_) {
      Add();
    } else {
      KillTimer(window_->hwnd(), kRetryTimerId);
    }
    return;
  }
  if (msg != kTrayMessage) return;
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
      if (onDoubleClick) onDoubleClick();
      break;
    case WM_RBUTTONUP:
      PopupMenuAtCursor();
      break;
    default:
      break;
  }
}

}  // namespace kestrova
