#include "ui/window_win.h"

#include "ui/application_win.h"
#include "ui/dpi_scale_win.h"
#include "ui/gdi_win.h"

namespace kestrova {

Window::~Window() {
  if (hwnd_) {
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    ForgetWindow(hwnd_);
    DestroyWindow(hwnd_);
  }
}

Window* Window::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  // A window of another process means nothing here, even one of another copy of this program, whose
  // classes have our names, module handle and procedure.
  DWORD process = 0;
  if (!GetWindowThreadProcessId(hwnd, &process) || process != GetCurrentProcessId()) return nullptr;
  // Only windows of a class we registered carry an object in their user data: ours by module as well
  // as by name, since another module of this process may register a class under the same name.
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  if (reinterpret_cast<HINSTANCE>(GetClassLongPtrA(hwnd, GCLP_HMODULE)) != instance) return nullptr;
  WNDCLASSA probe;
  char name[64] = {};
  if (!GetClassNameA(hwnd, name, sizeof name)) return nullptr;
  if (!GetClassInfoA(instance, name, &probe) || probe.lpfnWndProc != &Window::Procedure) return nullptr;
  return reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

bool Window::CreateWindowFor(const WindowSpec& desc) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExA(instance, desc.className, &wc)) {
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.style = desc.classStyle;
    wc.lpfnWndProc = &Window::Procedure;
    wc.hInstance = instance;
    wc.hCursor = desc.cursor ? desc.cursor : LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = desc.className;
    wc.hIcon = LoadIconA(instance, "MAINICON");
    if (!RegisterClassExA(&wc)) return false;
  }
  const bool child = (desc.style & WS_CHILD) != 0;
  // An owned window (a hint over the main window) takes its owner's DPI.
  dpi_ = desc.parent ? LayoutDpi(desc.parent) : SystemDpi();
  const DesignRect design{desc.left, desc.top, desc.width, desc.height};
  const DesignRect place = child ? Scaled(design, dpi_) : design;
  CreateWindowExA(desc.exStyle, desc.className, desc.caption, desc.style, place.left, place.top, place.width,
                  place.height, desc.parent, nullptr, instance, this);
  if (!hwnd_) return false;
  if (child) PlaceDesign(hwnd_, design, dpi_);
  return true;
}

BOOL CALLBACK Window::TakeDpi(HWND child, LPARAM dpi) {
  if (Window* ours = FromHandle(child)) ours->dpi_ = static_cast<int>(dpi);
  return TRUE;
}

BOOL CALLBACK Window::NoteDpiChanged(HWND child, LPARAM) {
  if (Window* ours = FromHandle(child)) ours->DpiChanged();
  return TRUE;
}

void Window::Place(const DesignRect& design) { PlaceDesign(hwnd_, design, dpi_); }

void Window::ApplyDpi(int dpi) {
  if (dpi <= 0) return;
  dpi_ = dpi;
  RelayDesigns(hwnd_, dpi);
  // Every control of ours takes the DPI before any remakes its fonts: some measure their neighbours.
  EnumChildWindows(hwnd_, &Window::TakeDpi, static_cast<LPARAM>(dpi));
  EnumChildWindows(hwnd_, &Window::NoteDpiChanged, 0);
  DpiChanged();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int Window::ClientWidth() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r.right;
}

int Window::ClientHeight() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r.bottom;
}

RECT Window::BoundsInParent() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  if (HWND parent = GetParent(hwnd_); parent && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD)) {
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

void Window::SetBounds(int left, int top, int width, int height) {
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }

void Window::Invalidate(bool erase) { InvalidateRect(hwnd_, nullptr, erase); }

void Window::Paint(HDC) {}

LRESULT Window::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return Default(msg, wParam, lParam); }

LRESULT Window::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  Window* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  try {
    switch (msg) {
      case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
          NoteActivated(hwnd);
        break;
      case WM_PAINT:
        if (self->HasPaint()) {
          PaintScope paint(hwnd);
          DoubleBuffer buffer(paint.dc(), self->ClientWidth(), self->ClientHeight());
          self->Paint(buffer.dc());
          return 0;
        }
        break;
      case WM_PRINTCLIENT:
        if (self->HasPaint()) {
          self->Paint(reinterpret_cast<HDC>(wParam));
          return 1;
        }
        break;
      case kDpiChangedMessage:
        // Moved to a screen of another DPI (or its scaling changed): the suggested place keeps the
        // window under the cursor; its size is the design size at the new DPI.
        if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) {
          const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
          const int dpi = LOWORD(wParam);
          const SIZE design = self->DesignClientSize();
          const int width = design.cx > 0 ? Scaled(design.cx, dpi) : suggested.right - suggested.left;
          const int height = design.cy > 0 ? Scaled(design.cy, dpi) : suggested.bottom - suggested.top;
          SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
          self->ApplyDpi(dpi);
          return 0;
        }
        break;
      case WM_ERASEBKGND:
        if (self->HasPaint()) return 1;  // the paint covers everything
        break;
      case WM_NCDESTROY: {
        ForgetWindow(hwnd);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        const LRESULT result = self->OnMessage(msg, wParam, lParam);
        self->hwnd_ = nullptr;
        return result;
      }
      default:
        break;
    }
    return self->OnMessage(msg, wParam, lParam);
  } catch (...) {
    ReportCurrentException();
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace kestrova
