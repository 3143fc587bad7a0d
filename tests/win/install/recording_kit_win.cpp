// Stands in for the installer kit where a test must see how it was started and decide how it behaves.
// It records its command line under HKEY_CURRENT_USER "Software\Kestrova Reference\RecordingKit"
// ("CommandLine"), then, as the DWORD values there say: shows a visible window of class "TfKestrovaMain"
// unless "NoWindow" is 1, and ends at once unless "Hold" is 1, in which case it stays until the event
// "KestrovaRecordingKitEnd" is set.
#include <windows.h>

#include <string>

namespace {

constexpr char kKey[] = "Software\\Kestrova Reference\\RecordingKit";

DWORD Setting(HKEY key, const char* name) {
  DWORD value = 0, size = sizeof value;
  RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  return value;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
    return 1;
  const std::string command = GetCommandLineA();
  const bool noWindow = Setting(key, "NoWindow") == 1, hold = Setting(key, "Hold") == 1;
  // Created before the record, so that a test that sees the record can set it.
  HANDLE end = CreateEventA(nullptr, TRUE, FALSE, "KestrovaRecordingKitEnd");
  RegSetValueExA(key, "CommandLine", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>(command.size() + 1));
  RegCloseKey(key);

  HWND window = nullptr;
  if (!noWindow) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = "TfKestrovaMain";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, wc.lpszClassName, "Recording kit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                             200, 100, nullptr, nullptr, instance, nullptr);
  }
  // Stays while told to, answering its messages.
  while (hold && MsgWaitForMultipleObjects(1, &end, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  if (window) DestroyWindow(window);
  CloseHandle(end);
  return 0;
}
