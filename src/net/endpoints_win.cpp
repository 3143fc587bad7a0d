/*
 * Connects the request descriptions to the running program. It fills the identity from the
 * environment, picks the server address and applies a RequestSpec to a request object.
 */
#include "net/endpoints_win.h"

#include "foundation/environment_win.h"
#include "foundation/machine_overrides.h"
#include "foundation/registry_settings_store_win.h"
#include "localisation/localisation_win.h"

namespace kestrova {

std::string BaseAddress() { return OverrideOr(Registry(), kBaseUrlOverride, KESTROVA_BASE_URL); }

const std::string& RunIdentifier() {
  // A function-local static is initialised once, on the first call, so every request of the run
  // sends the same "ses".
  static const std::string id = MakeRunIdentifier(RandomNumber(), ExecutablePath(), FirstParam());
  return id;
}

std::string LanguageCode() { return LanguageAbbreviation(); }

Identity CurrentIdentity() {
  Identity id;
  id.pc = ComputerName();
  id.so = WindowsName();
  id.usr = UserName();
  id.ses = RunIdentifier();
  id.lng = LanguageCode();
  id.x64 = IsRunningUnder64BitEmulation();
  return id;
}

bool Prepare(TConectPHP& request, const RequestSpec& desc) {
  request.SetMode(desc.mode);
  // Clear runs before any field is added, so a reused request carries only these fields and a
  // fresh multipart body.
  request.Clear();
  request.SetUrl(BaseAddress() + desc.path);
  bool ok = true;
  for (const RequestField& f : desc.fields) {
    if (f.isFile)
      ok = request.AddFile(f.name, f.value) && ok;
    else
      request.AddField(f.name, f.value);
  }
  return ok;
}

}  // namespace kestrova
