#pragma once
// A multipart/form-data body under construction.

#include <string>
#include <string_view>

#include "foundation/date_time.h"

namespace kestrova {

class TMsMultiPartFormDataStream {
 public:
  // The boundary: 27 hyphens and the date-time as MMDDYYHHMMSSmmm.
  explicit TMsMultiPartFormDataStream(const CivilDateTime& now);

  void AddFormField(std::string_view name, std::string_view value);
  // `fileName` is sent as given (the callers send the full local path).
  void AddFile(std::string_view name, std::string_view fileName, std::string_view contentType,
               std::string_view bytes);
  // Appends the closing delimiter and returns the finished body. A part added after that starts a new
  // body with the same boundary; closing again without a new part returns the same body.
  std::string Close();

  const std::string& boundary() const { return boundary_; }
  std::string contentType() const { return "multipart/form-data; boundary=" + boundary_; }
  const std::string& bytes() const { return body_; }

 private:
  std::string boundary_;
  std::string body_;
  bool rewound_ = false;
};

}  // namespace kestrova
