#include "catalogue/catalogue_model.h"
#include "foundation/text.h"

// Native builds have no system locale: letters a..z compare without case, the rest by byte value.
namespace kestrova {

int CompareTextNoCase(const std::string& a, const std::string& b) {
  const std::string ua = UpperAscii(a), ub = UpperAscii(b);
  return ua < ub ? -1 : (ua == ub ? 0 : 1);
}

}  // namespace kestrova
