// The tag reader against the reference on arbitrary bytes: the first byte picks a name, the rest is
// the text; every call must agree on success, value, error and the remaining text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/tagged_text.h"
#include "unit/foundation/tagged_text_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::string names[] = {"a", "app", "ID", "", "x<", "Error_No", "/", "ab"};
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  kestrova::TaggedText fast(text);
  std::string reference = text;
  for (int call = 0; call < 8; ++call) {
    const std::string& name = names[(data[0] + call * 3) % 8];
    const bool trim = (data[0] >> call) & 1;
    std::string value, error, refValue;
    const bool ok = trim ? kestrova::TakeElement(name, fast, value, &error)
                         : kestrova::TakeElementRaw(name, fast, value, &error);
    const std::string refError = oracle::Take(name, reference, refValue, trim);
    if (ok != refError.empty() || (!ok && error != refError) || value != refValue || fast.str() != reference) abort();
  }
  return 0;
}
