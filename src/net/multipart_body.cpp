/*
 * Builds a multipart/form-data body in one string. Each part opens with CRLF, "--" and the
 * boundary, so the body starts with a CRLF before the first delimiter. Close appends the closing
 * delimiter and sets rewound_. The next AddFormField or AddFile then empties the body and starts
 * over with the same boundary, while a repeated Close returns the finished body unchanged.
 */
#include "net/multipart_body.h"

#include <cstdio>

namespace kestrova {

TMsMultiPartFormDataStream::TMsMultiPartFormDataStream(const CivilDateTime& t) {
  char stamp[32];
  // Each value takes at least two digits and the milliseconds three. March 7, 2024, 09:05:02.040
  // gives "030724090502040", so the boundary is 27 hyphens plus 15 digits, 42 characters.
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d%03d", t.month, t.day, t.year % 100, t.hour, t.minute,
                t.second, t.millisecond);
  boundary_ = std::string(27, '-') + stamp;
}

void TMsMultiPartFormDataStream::AddFormField(std::string_view name, std::string_view value) {
  // The comma expression both empties the body and clears the flag, but only after a Close.
  if (rewound_) body_.clear(), rewound_ = false;
  body_.append("\r\n--").append(boundary_).append("\r\n");
  body_.append("Content-Disposition: form-data; name=\"").append(name).append("\"\r\n\r\n");
  body_.append(value);
}

void TMsMultiPartFormDataStream::AddFile(std::string_view name, std::string_view fileName,
                                         std::string_view contentType, std::string_view bytes) {
  if (rewound_) body_.clear(), rewound_ = false;
  body_.append("\r\n--").append(boundary_).append("\r\n");
  body_.append("Content-Disposition: form-data; name=\"").append(name).append("\"; filename=\"");
  body_.append(fileName).append("\"\r\n");
  body_.append("Content-Type: ").append(contentType).append("\r\n\r\n");
  // The bytes go in unchanged; the CRLF that opens the next delimiter ends them.
  body_.append(bytes);
}

std::string TMsMultiPartFormDataStream::Close() {
  if (rewound_) return body_;  // closed again without new parts: the same finished body
  body_.append("\r\n--").append(boundary_).append("--\r\n");
  rewound_ = true;
  return body_;
}

}  // namespace kestrova
