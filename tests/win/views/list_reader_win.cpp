// Prints what a screen reader reads in the running updater's two lists, one line per row:
// "<list name>|<row name>|<value>|<description>|<state in hex>". The end-to-end journeys use it to read
// the rows of the real program. Exit code 1 when the main window or its lists cannot be read.

#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Narrow(BSTR text) {
  if (!text) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  SysFreeString(text);
  return result;
}

BOOL CALLBACK CollectLists(HWND hwnd, LPARAM param) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  if (std::string(name) == "TRowList") reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

bool PrintList(HWND list) {
  IAccessible* object = nullptr;
  if (AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                 reinterpret_cast<void**>(&object)) != S_OK ||
      !object) {
    return false;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  object->get_accName(self, &text);
  const std::string listName = Narrow(text);
  long count = 0;
  object->get_accChildCount(&count);
  for (long i = 1; i <= count; ++i) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = i;
    BSTR name = nullptr, value = nullptr, description = nullptr;
    object->get_accName(child, &name);
    object->get_accValue(child, &value);
    object->get_accDescription(child, &description);
    VARIANT state;
    VariantInit(&state);
    object->get_accState(child, &state);
    std::printf("%s|%s|%s|%s|%lx\n", listName.c_str(), Narrow(name).c_str(), Narrow(value).c_str(),
                Narrow(description).c_str(),
                state.vt == VT_I4 ? static_cast<unsigned long>(state.lVal) : 0ul);
  }
  object->Release();
  return true;
}

}  // namespace

int main() {
  CoInitialize(nullptr);
  const HWND main = FindWindowA("TfLarkspurMain", nullptr);
  std::vector<HWND> lists;
  if (main) EnumChildWindows(main, CollectLists, reinterpret_cast<LPARAM>(&lists));
  bool ok = !lists.empty();
  for (HWND list : lists) ok = PrintList(list) && ok;
  std::fflush(stdout);
  CoUninitialize();
  return ok ? 0 : 1;
}
