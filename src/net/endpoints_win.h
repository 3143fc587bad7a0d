#pragma once
// The product server's address and the identity of this run, and how a request description becomes
// a request.

#include <string>

#include "net/conect_php_win.h"
#include "net/endpoints.h"

namespace kestrova {

// The build's base address, or the machine's "BaseUrl" override (tests, demo).
std::string BaseAddress();

// Computed on first use and kept for the process.
const std::string& RunIdentifier();
// The language code of the active interface language; empty while the built-in English is active.
std::string LanguageCode();
Identity CurrentIdentity();

// Sets mode, address (base + path) and fields. False when a file part could not be read whole; such a
// request is never sent (started all the same, it ends at once as a start failure, code 2).
bool Prepare(TConectPHP& request, const RequestSpec& desc);

}  // namespace kestrova
