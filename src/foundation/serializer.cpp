#include "foundation/serializer.h"

#include "foundation/text_codec.h"

namespace kestrova {

namespace {
void WriteString(std::ostream& out, std::u16string_view text) {
  const std::string utf8 = Utf16ToUtf8(text);
  out << "s:" << utf8.size() << ":\"";
  out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
  out << "\";";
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

int TObjSerializator::AddChild(std::unique_ptr<TObjSerializator> child) {
  if (kind_ != kArray) return -1;
  children_.push_back(std::move(child));
  return static_cast<int>(children_.size() - 1);
}

bool TObjSerializator::WriteKey(std::ostream& out) const {
  if (keyIsName_)
    WriteString(out, AnsiToUtf16(name_));
  else
    out << "i:" << index_ << ';';  // a 32-bit index always fits the "i:" form
  return static_cast<bool>(out);
}

bool TObjSerializator::WriteTo(std::ostream& out) const {
  switch (kind_) {
    case kString:
      WriteString(out, text_);
      break;
    case kArray:
      out << "a:" << children_.size() << ":{";
      for (const auto& child : children_) {
        if (!child->WriteKey(out) || !child->WriteTo(out)) return false;
      }
      out << '}';
      break;
    default:
      out << "N;";
      break;
  }
  return static_cast<bool>(out);
}

}  // namespace kestrova
