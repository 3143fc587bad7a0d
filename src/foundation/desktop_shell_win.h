#pragma once
// Opening a document through the desktop's own shell, the Explorer process of the signed-in user, so that
// what opens it runs with that user's normal rights even while this program runs elevated.

#include <string>

namespace kestrova {

// True when the desktop shell took the request; false when there is no desktop shell to ask (none running,
// or one that does not offer it), and the caller opens the document itself.
bool OpenThroughDesktopShell(const std::string& target);

}  // namespace kestrova
