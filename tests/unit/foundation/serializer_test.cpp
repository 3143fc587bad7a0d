/*
 * Checks that TObjSerializator builds a tree of array and string nodes, each keyed by a name or an
 * integer index, and writes it as a:count:{...} for arrays and s:length:"..." for strings. Strings
 * are measured in UTF-8 bytes. WriteTo reports whether the stream accepted the text.
 */
#include "foundation/serializer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrova {
namespace {

std::string Write(const TObjSerializator& node) {
  std::ostringstream out;
  EXPECT_TRUE(node.WriteTo(out));
  return out.str();
}

TEST(Serializer, NestedDocument) {
  // A root with an empty name writes only its a:n:{...} body, with no key in front.
  auto root = TObjSerializator::ArrayNamed("");
  auto all = TObjSerializator::ArrayNamed("allapps");
  auto entry = TObjSerializator::ArrayIndexed(0);
  entry->AddChild(TObjSerializator::StringNamed("id", u"7"));
  all->AddChild(std::move(entry));
  root->AddChild(std::move(all));
  // Each child is written as its key (s:len:"name"; or i:index;) followed by its value, and an
  // array's count is its number of children.
  EXPECT_EQ(Write(*root), R"(a:1:{s:7:"allapps";a:1:{i:0;a:1:{s:2:"id";s:1:"7";}}})");
}

TEST(Serializer, StringsCountUtf8BytesAndKeepQuotes) {
  auto root = TObjSerializator::ArrayNamed("");
  root->AddChild(TObjSerializator::StringIndexed(-3, u"\u00e9"));
  root->AddChild(TObjSerializator::StringIndexed(1, u""));
  // The one-byte name becomes two UTF-8 bytes, so its written length is 2. Quotes in a value are
  // not escaped and are counted as bytes: say "hi" has a length of 8.
  root->AddChild(TObjSerializator::StringNamed("\xe9", u"say \"hi\""));  // an 8-bit name becomes UTF-8
  root->AddChild(TObjSerializator::ArrayIndexed(2));
  EXPECT_EQ(Write(*root),
            "a:4:{i:-3;s:2:\"\xc3\xa9\";i:1;s:0:\"\";s:2:\"\xc3\xa9\";s:8:\"say \"hi\"\";i:2;a:0:{}}");
}

TEST(Serializer, StringNodesTakeNoChildren) {
  auto s = TObjSerializator::StringIndexed(0, u"x");
  // AddChild returns the new child's index within its parent, or -1 when the parent is a string
  // node.
  EXPECT_EQ(s->AddChild(TObjSerializator::StringIndexed(1, u"y")), -1);
  auto a = TObjSerializator::ArrayIndexed(0);
  EXPECT_EQ(a->AddChild(TObjSerializator::StringIndexed(1, u"y")), 0);
  EXPECT_EQ(a->AddChild(TObjSerializator::StringIndexed(2, u"z")), 1);
}

TEST(Serializer, FailingStreamReportsFalse) {
  auto root = TObjSerializator::ArrayNamed("");
  root->AddChild(TObjSerializator::StringIndexed(0, u"x"));
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  // A stream already in a failed state makes WriteTo return false.
  EXPECT_FALSE(root->WriteTo(out));
}

}  // namespace
}  // namespace kestrova
