/*
 * Finds the DPI a window is shown or laid out at. Each control's 96-DPI place is kept as three
 * window properties, so that RelayDesigns can rescale every placed child after a DPI change.
 * PlaceDesign writes the properties and moves the control, DesignOf reads them back, and
 * ForgetDesign removes them so that the owner places the control itself.
 */
#include "ui/dpi_scale_win.h"

#include "ui/window_win.h"

namespace kestrova {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Looked up once: older Windows has no per-window DPI.
GetDpiForWindowFn DpiForWindow() {
  // GetProcAddress gives null where user32 lacks the function, and WindowDpi then falls back to
  // the system DPI.
  static const auto fn = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  return fn;
}

// The design place rides on the window as properties (left/top and width/height, 16 bits each, and a
// mark, since a place of 0, 0 packs to nothing): raw system controls (edits, lists) have no object of
// ours to keep it. Named by atoms added once, so that setting them takes no atom reference each time.
struct DesignProperties {
  LPCSTR mark, place, size;
};

const DesignProperties& Properties() {
  static const DesignProperties names{MAKEINTATOM(GlobalAddAtomA("KestrovaDesignMark")),
                                      MAKEINTATOM(GlobalAddAtomA("KestrovaDesignPlace")),
                                      MAKEINTATOM(GlobalAddAtomA("KestrovaDesignSize"))};
  return names;
}

// Each value is cut to 16 bits, so only places from -32768 to 32767 survive the round trip.
HANDLE Pack(int a, int b) {
  return reinterpret_cast<HANDLE>(
      static_cast<ULONG_PTR>(MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b))));
}

void Unpack(HANDLE packed, int& a, int& b) {
  const auto value = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(packed));
  // Casting through short brings negative values back, such as a left of -4 stored as 0xFFFC.
  a = static_cast<short>(LOWORD(value));
  b = static_cast<short>(HIWORD(value));
}

}  // namespace

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  if (!screen) return kBaseDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kBaseDpi;
}

int WindowDpi(HWND window) {
  if (window) {
    if (const GetDpiForWindowFn fn = DpiForWindow()) {
      const UINT dpi = fn(window);
      if (dpi > 0) return static_cast<int>(dpi);
    }
  }
  return SystemDpi();
}

int LayoutDpi(HWND window) {
  // A window of ours answers its own layout DPI; a raw control takes its root window's when that
  // window is ours.
  if (const Window* ours = Window::FromHandle(window)) return ours->Dpi();
  if (window) {
    if (const Window* top = Window::FromHandle(GetAncestor(window, GA_ROOT))) return top->Dpi();
  }
  return WindowDpi(window);
}

void PlaceDesign(HWND child, const DesignRect& design, int dpi) {
  if (!child) return;
  const DesignProperties& names = Properties();
  // The mark tells a stored place of 0, 0, 0, 0 from none, since GetPropA gives null both for a
  // missing property and for a zero one.
  SetPropA(child, names.mark, reinterpret_cast<HANDLE>(1));
  SetPropA(child, names.place, Pack(design.left, design.top));
  SetPropA(child, names.size, Pack(design.width, design.height));
  const DesignRect r = Scaled(design, dpi);
  SetWindowPos(child, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ForgetDesign(HWND child) {
  const DesignProperties& names = Properties();
  for (LPCSTR name : {names.mark, names.place, names.size}) RemovePropA(child, name);
}

std::optional<DesignRect> DesignOf(HWND child) {
  const DesignProperties& names = Properties();
  if (!GetPropA(child, names.mark)) return std::nullopt;
  DesignRect design;
  Unpack(GetPropA(child, names.place), design.left, design.top);
  Unpack(GetPropA(child, names.size), design.width, design.height);
  return design;
}

namespace {

BOOL CALLBACK RelayOne(HWND child, LPARAM dpi) {
  // Only marked children move, so rows handed to their owner by ForgetDesign keep the place it
  // gives them. EnumChildWindows reaches grandchildren too.
  if (const auto design = DesignOf(child)) PlaceDesign(child, *design, static_cast<int>(dpi));
  return TRUE;
}

}  // namespace

void RelayDesigns(HWND top, int dpi) { EnumChildWindows(top, RelayOne, static_cast<LPARAM>(dpi)); }

RECT ScaledRect(const RECT& design, int dpi) {
  return RECT{Scaled(design.left, dpi), Scaled(design.top, dpi), Scaled(design.right, dpi),
              Scaled(design.bottom, dpi)};
}

RECT CentredOnScreen(int designWidth, int designHeight, int dpi) {
  const int width = Scaled(designWidth, dpi), height = Scaled(designHeight, dpi);
  // Halving the screen's leftover space centres the window; a window larger than the screen gets a
  // negative left or top.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  return RECT{left, top, left + width, top + height};
}

}  // namespace kestrova
