#pragma once
// Documents in PHP's serialize() form, built as a tree of nodes (arrays and strings keyed by a name or
// an index) and written out as text. Strings are written in UTF-8 with their byte length.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kestrova {

class TObjSerializator {
 public:
  enum Kind : uint8_t { kNull = 0, kString = 1, kInteger = 2, kBoolean = 3, kReal = 4, kArray = 5 };

  static std::unique_ptr<TObjSerializator> ArrayNamed(std::string name);
  static std::unique_ptr<TObjSerializator> ArrayIndexed(int32_t index);
  static std::unique_ptr<TObjSerializator> StringNamed(std::string name, std::u16string text);
  static std::unique_ptr<TObjSerializator> StringIndexed(int32_t index, std::u16string text);

  // Appends the child and returns its position, or -1 for a node that holds no children (a string).
  int AddChild(std::unique_ptr<TObjSerializator> child);

  // The node's value (not its key) as the document's bytes.
  std::string ToText() const;
  // Writes ToText(). False when the stream failed; what was written stays. (In serializer_stream.cpp.)
  bool WriteTo(std::ostream& out) const;

  bool keyIsName() const { return keyIsName_; }
  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int32_t index() const { return index_; }
  const std::u16string& text() const { return text_; }
  const std::vector<std::unique_ptr<TObjSerializator>>& children() const { return children_; }

 private:
  TObjSerializator(bool keyIsName, Kind kind) : keyIsName_(keyIsName), kind_(kind) {}
  void AppendKey(std::string& out) const;
  void AppendValue(std::string& out) const;

  bool keyIsName_;
  Kind kind_;
  std::string name_;  // 8-bit, system code page
  int32_t index_ = 0;
  std::u16string text_;
  std::vector<std::unique_ptr<TObjSerializator>> children_;
};

}  // namespace kestrova
