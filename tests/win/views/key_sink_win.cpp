// Another program's window with the focus: a window holding an edit field, brought to the front when it
// starts, so that a test can type into it while the updater shows its windows and then read what arrived.
#include <windows.h>

namespace {

constexpr UINT kTakeFocus = WM_APP + 1;

LRESULT CALLBACK SinkProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Activated before or after start-up, or asked by the test (kTakeFocus): the keys go to the field.
  if (msg == WM_SETFOCUS || msg == kTakeFocus) {
    if (msg == kTakeFocus) SetForegroundWindow(hwnd);
    SetFocus(GetWindow(hwnd, GW_CHILD));
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SinkProcedure;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "KestrovaKeySink";
  RegisterClassA(&wc);
  HWND sink = CreateWindowExA(0, "KestrovaKeySink", "Key sink", WS_OVERLAPPEDWINDOW, 100, 100, 320, 120,
                              nullptr, nullptr, instance, nullptr);
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10,
                              280, 24, sink, nullptr, instance, nullptr);
  ShowWindow(sink, SW_SHOW);
  SetForegroundWindow(sink);
  SetFocus(edit);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
