#include "foundation/web_address.h"

#include "foundation/text.h"

namespace kestrova {

bool IsWebAddress(std::string_view address) {
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(address, scheme)) rest = address.substr(scheme.size());
  }
  // A host must follow: "http:///x" and "http://\x" leave it to the handler's guess.
  if (rest.empty() || rest.front() == '/' || rest.front() == '\\') return false;
  for (char c : address) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || b == 0x7F || c == '"') return false;
  }
  return true;
}

}  // namespace kestrova
