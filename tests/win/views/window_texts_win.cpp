// Prints the texts of the child windows (buttons, labels) of the first visible top-level window of a
// class, one line each: "<child class>|<text>". The end-to-end journeys read what a window says in the
// language chosen with it. Usage: window_texts <class>. Exit code 1 when no such window is visible.

#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK PrintChild(HWND hwnd, LPARAM) {
  char className[128] = {};
  char text[1024] = {};
  GetClassNameA(hwnd, className, sizeof className);
  GetWindowTextA(hwnd, text, sizeof text);
  if (text[0]) std::printf("%s|%s\n", className, text);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HWND window = FindWindowA(argv[1], nullptr);
  if (!window || !IsWindowVisible(window)) return 1;
  EnumChildWindows(window, PrintChild, 0);
  return 0;
}
