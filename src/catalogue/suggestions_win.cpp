#include "catalogue/suggestions_win.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "catalogue/suggestions.h"
#include "foundation/registry_settings_store_win.h"
#include "foundation/run_file_win.h"
#include "net/conect_php_win.h"
#include "net/endpoints_win.h"

namespace kestrova {

bool SubmitSuggestions() {
  const std::string upload = CollectSuggestions(Registry());
  if (upload.empty()) return false;
  std::optional<RunFile> file;
  try {
    file.emplace(".tmp", upload);
  } catch (const std::runtime_error&) {
    return false;
  }
  auto request = std::make_unique<TConectPHP>();
  // The file's bytes are taken into the body here; the file is not needed any more.
  const bool prepared = Prepare(*request, SubmitNewAppsRequest(file->path()));
  file->Discard();
  if (!prepared) return false;
  TConectPHP* raw = request.get();
  raw->SetOnDone([raw](const std::string&, int, bool) {
    // The request cannot be freed inside its own callback: it goes to the deferred release.
    ReleaseLater(std::unique_ptr<TConectPHP>(raw));
  });
  raw->Start();
  request.release();
  return true;
}

}  // namespace kestrova
