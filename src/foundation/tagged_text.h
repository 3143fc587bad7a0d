#pragma once
// Tagged text: values written as <NAME>value</NAME>, read destructively. Taking an element finds the
// first opening tag and the first closing tag of that name anywhere in the text (names compared with
// a..z folded to upper case), hands out what lies between them and removes the whole element.
//
// TaggedText holds a text that many elements are taken from in turn (a container of records): it
// keeps the part before the last removed element apart from the rest, so taking every record costs
// time linear in the container's length instead of records × length. Results are exactly those of
// taking from a plain string.

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

class TaggedText {
 public:
  TaggedText() = default;
  explicit TaggedText(std::string text) : buf_(std::move(text)) {}

  std::string str() const;
  std::string release() &&;
  size_t size() const { return keptEnd_ + (buf_.size() - restBegin_); }
  bool empty() const { return size() == 0; }

 private:
  friend bool TakeTagged(std::string_view name, TaggedText& source, std::string& value, bool trim,
                         std::string* error);
  // Logical text = buf_[0, keptEnd_) + buf_[restBegin_, end).
  std::optional<size_t> Find(std::string_view upperNeedle, bool prefixClean) const;
  void Compact();

  std::string buf_;
  size_t keptEnd_ = 0;
  size_t restBegin_ = 0;
  std::optional<std::string> cleanFor_;  // upper-case name whose tags the kept part does not hold
};

// Each returns false on failure, with `value` empty, `source` unchanged and, when `error` is given,
// one of "Tag <name> not found", "Tag <name> not close", "Tag <name> error".
// The trimmed form removes characters with codes up to 32 from both ends of the value.
bool TakeElement(std::string_view name, TaggedText& source, std::string& value, std::string* error = nullptr);
bool TakeElementRaw(std::string_view name, TaggedText& source, std::string& value,
                    std::string* error = nullptr);
bool TakeElement(std::string_view name, std::string& source, std::string& value, std::string* error = nullptr);
bool TakeElementRaw(std::string_view name, std::string& source, std::string& value,
                    std::string* error = nullptr);

std::string MakeElement(std::string_view name, std::string_view value);

}  // namespace kestrova
