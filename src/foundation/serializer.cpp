/*
 * Turns a tree of TObjSerializator nodes into PHP serialize() text. The factories make array or
 * string nodes keyed by a name or an index, and AddChild hangs nodes under arrays. ToText then
 * walks the tree depth first, each child writing its key and then its value.
 */
#include "foundation/serializer.h"

#include "foundation/text_codec.h"

namespace kestrova {

namespace {
// The length counts UTF-8 bytes, not characters, as serialize() does: "ab" becomes s:2:"ab";.
void AppendString(std::string& out, std::u16string_view text) {
  const std::string utf8 = Utf16ToUtf8(text);
  out += "s:" + std::to_string(utf8.size()) + ":\"";
  out += utf8;
  out += "\";";
}
}  // namespace

std::unique_ptr<TObjSerializator> TObjSerializator::ArrayNamed(std::string name) {
  std::unique_ptr<TObjSerializator> node(new TObjSerializator(true, kArray));
  node->name_ = std::move(name);
  return node;
}

std::unique_ptr<TObjSerializator> TObjSerializator::ArrayIndexed(int32_t index) {
  std::unique_ptr<TObjSerializator> node(new TObjSerializator(false, kArray));
  node->index_ = index;
  return node;
}

std::unique_ptr<TObjSerializator> TObjSerializator::StringNamed(std::string name, std::u16string text) {
  std::unique_ptr<TObjSerializator> node(new TObjSerializator(true, kString));
  node->name_ = std::move(name);
  node->text_ = std::move(text);
  return node;
}

std::unique_ptr<TObjSerializator> TObjSerializator::StringIndexed(int32_t index, std::u16string text) {
  std::unique_ptr<TObjSerializator> node(new TObjSerializator(false, kString));
  node->index_ = index;
  node->text_ = std::move(text);
  return node;
}

// Children keep insertion order, which is the order they are written in.
int TObjSerializator::AddChild(std::unique_ptr<TObjSerializator> child) {
  if (kind_ != kArray) return -1;
  children_.push_back(std::move(child));
  return static_cast<int>(children_.size() - 1);
}

void TObjSerializator::AppendKey(std::string& out) const {
  // A name is held in the system code page, so it goes through UTF-16 to reach the UTF-8 that
  // AppendString writes.
  if (keyIsName_)
    AppendString(out, AnsiToUtf16(name_));
  else
    out += "i:" + std::to_string(index_) + ';';  // a 32-bit index always fits the "i:" form
}

void TObjSerializator::AppendValue(std::string& out) const {
  switch (kind_) {
    case kString:
      AppendString(out, text_);
      break;
    case kArray:
      // Example: a named array holding StringIndexed(0, u"x") writes a:1:{i:0;s:1:"x";}. The
      // array's own key is written only by its parent.
      out += "a:" + std::to_string(children_.size()) + ":{";
      for (const auto& child : children_) {
        child->AppendKey(out);
        child->AppendValue(out);
      }
      out += '}';
      break;
    default:
      // Kinds with no form here (null, integer, boolean, real) write PHP's null marker.
      out += "N;";
      break;
  }
}

std::string TObjSerializator::ToText() const {
  std::string out;
  AppendValue(out);
  return out;
}

}  // namespace kestrova
