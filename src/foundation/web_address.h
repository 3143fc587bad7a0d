#pragma once
// Which addresses the program hands to the shell. The shell runs whatever handler is registered for an
// address's scheme, and a user can register his own (under HKCU\Software\Classes); so only web pages are
// opened, never files, devices or other schemes.

#include <string_view>

namespace kestrova {

// An "http://" or "https://" address (scheme in any letter case) with a host, and without blanks, control
// characters or quotation marks, which could end the address where the handler's command line quotes it.
bool IsWebAddress(std::string_view address);

}  // namespace kestrova
