/*
 * Asks the running Explorer for its shell dispatch object and has it execute the "open" verb on a
 * path. DesktopShellDispatch climbs from the desktop window's dispatch object through its browser
 * and view to the application object. ComRef releases every interface at each step. ComScope
 * initialises COM for the call, and Bstr turns text into the wide strings COM needs.
 */
#include "foundation/desktop_shell_win.h"

#include <windows.h>
// After <windows.h>, which they need.
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "foundation/com_functions_win.h"
#include "foundation/com_ref_win.h"
#include "foundation/text_codec.h"

namespace kestrova {

namespace {

// COM for the calling thread while the object lives, when it was not there already.
class ComScope {
 public:
  // S_FALSE, meaning COM was already initialised on this thread, also counts as success and is
  // balanced by an uninitialise. A failure such as a mode conflict is not balanced.
  ComScope() : result_(ComInitialize()) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) ComUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

class Bstr {
 public:
  explicit Bstr(const std::string& text) {
    // The explicit length means an embedded NUL does not cut the BSTR short.
    const std::u16string wide = AnsiToUtf16(text);
    value_ = AllocBstr(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
  }
  ~Bstr() { FreeBstr(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

// The desktop's shell dispatch object: the desktop window's view, asked for its application object.
ComRef<IShellDispatch2> DesktopShellDispatch() {
  ComRef<IShellWindows> windows;
  // CLSCTX_LOCAL_SERVER asks for the object in the shell's own process, not inside this one.
  if (FAILED(ComCreateInstance(CLSID_ShellWindows, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                               reinterpret_cast<void**>(windows.Receive()))))
    return {};
  VARIANT location{};
  V_VT(&location) = VT_I4;
  V_I4(&location) = CSIDL_DESKTOP;
  VARIANT root{};
  long hwnd = 0;
  ComRef<IDispatch> desktop;
  // FindWindowSW can report a missing window with S_FALSE, which FAILED would let through, so only
  // S_OK is accepted.
  if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH, desktop.Receive()) !=
          S_OK ||
      !desktop)
    return {};
  ComRef<IServiceProvider> services;
  ComRef<IShellBrowser> browser;
  ComRef<IShellView> view;
  ComRef<IDispatch> background;
  ComRef<IShellFolderViewDual> folderView;
  ComRef<IDispatch> application;
  ComRef<IShellDispatch2> shell;
  // The || chain stops at the first failure; every interface already obtained is released when its
  // ComRef goes out of scope.
  if (FAILED(desktop->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(services.Receive()))) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser,
                                    reinterpret_cast<void**>(browser.Receive()))) ||
      FAILED(browser->QueryActiveShellView(view.Receive())) || !view ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch,
                                 reinterpret_cast<void**>(background.Receive()))) ||
      FAILED(background->QueryInterface(IID_IShellFolderViewDual,
                                        reinterpret_cast<void**>(folderView.Receive()))) ||
      FAILED(folderView->get_Application(application.Receive())) || !application ||
      FAILED(application->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(shell.Receive()))))
    return {};
  return shell;
}

}  // namespace

bool OpenThroughDesktopShell(const std::string& target) {
  // Declared first, so it is destroyed last, after the shell object and the BSTRs have been
  // released while COM is still initialised.
  const ComScope com;
  const ComRef<IShellDispatch2> shell = DesktopShellDispatch();
  if (!shell) return false;
  const Bstr file(target);
  const Bstr verb("open");
  // A zero-initialised VARIANT is VT_EMPTY and stands for the unused arguments and working
  // directory.
  VARIANT none{};
  VARIANT operation{};
  V_VT(&operation) = VT_BSTR;
  V_BSTR(&operation) = verb.get();
  VARIANT show{};
  V_VT(&show) = VT_I4;
  V_I4(&show) = SW_SHOWNORMAL;
  return SUCCEEDED(shell->ShellExecute(file.get(), none, none, operation, show));
}

}  // namespace kestrova
