/*
 * Runs the language dialog in its own scope, so that it is destroyed before the wizard opens, and
 * shows the wizard only when the locale is still English.
 */
#include "ui/first_run_win.h"

#include "localisation/localizer.h"
#include "ui/language_form_win.h"
#include "ui/wizard_win.h"

namespace kestrova {

bool ShowFirstRunDialogs() {
  {
    TfLanguage language;
    if (language.Create()) language.ShowModal();
  }
  if (TheLocalizer().CurrentLocale() != kEnglishLocale) return false;
  TfWizard wizard;
  if (!wizard.Create()) return false;
  wizard.ShowModal();
  return true;
}

}  // namespace kestrova
