// Writing a document to a stream, apart from the rest of the serializer: a program that only asks for the
// text does not link the C++ streams and locales (about half a megabyte).
#include <ostream>

#include "foundation/serializer.h"

namespace kestrova {

bool TObjSerializator::WriteTo(std::ostream& out) const {
  const std::string text = ToText();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

}  // namespace kestrova
