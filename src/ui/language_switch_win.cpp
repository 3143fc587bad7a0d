/*
 * Disables the main window and shows the splash while the language switches, tells the user of the
 * restart, then launches the same executable again.
 */
#include "ui/language_switch_win.h"

#include <windows.h>

#include "foundation/environment_win.h"
#include "foundation/message_loop_win.h"
#include "foundation/win_handle.h"
#include "localisation/localisation_win.h"
#include "ui/application_win.h"
#include "ui/dialog_layout.h"
#include "ui/message_dialog_win.h"
#include "ui/splash_win.h"

namespace kestrova {

bool SwitchLanguageAndRestart(const LanguageEntry* selected) {
  if (!selected || selected->localeId == TheLocalizer().CurrentLocale()) return false;
  if (HWND main = MainWindow()) EnableWindow(main, FALSE);
  ShowSplash(Tr("Please wait, switching language..."));
  // Lets the splash paint before SwitchLanguage holds the thread.
  ProcessMessages();
  const bool switched = SwitchLanguage(*selected);
  HideSplash();
  // A language whose file went away meanwhile is no reason to restart into the old one.
  if (!switched) return false;

  std::string message = Tr("Kestrova Updater needs to restart in order to complete the language change.");
  // The locale note joins the restart message after a blank line, so the user sees a single
  // dialog.
  if (SystemLocaleDiffers(TheLocalizer().CurrentLocale())) {
    message +=
        "\r\r" + Tr("Your current system locale is not the same as the selected language. For a better "
                    "user experience you should change your system locale to match the language you "
                    "selected.");
  }
  MessageDialog(message, kDialogInformation, kButtonOk);

  // The path is quoted so that a path with spaces stays one argument; CreateProcessA needs the
  // writable buffer that data() gives.
  std::string commandLine = "\"" + ExecutablePath() + "\" -forcestart";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  // Owning both handles closes them on return; the new process keeps running.
  UniqueKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
  return true;
}

}  // namespace kestrova
