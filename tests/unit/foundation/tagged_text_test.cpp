/*
 * Checks TakeElement and TakeElementRaw. Both find the first <name> and the first </name> in any
 * letter case, return what lies between them (trimmed or as it stands) and cut the whole element
 * out of the source. MakeElement builds such an element. A source can be a plain string or a
 * TaggedText, whose str() shows the text still left. The last test compares every call with the
 * step-by-step reference in tagged_text_oracle.h on random texts.
 */
#include "foundation/tagged_text.h"

#include <gtest/gtest.h>

#include <random>

#include "unit/foundation/tagged_text_oracle.h"

namespace kestrova {
namespace {

TEST(TaggedText, TrimmedAndRawValuesWithTagsInAnyCase) {
  std::string trimmedSource = "a<ID>  42 </ID>b";
  std::string rawSource = trimmedSource;
  std::string value;
  ASSERT_TRUE(TakeElement("id", trimmedSource, value));
  EXPECT_EQ(value, "42");
  // The element and both its tags are removed, and the text on either side is joined.
  EXPECT_EQ(trimmedSource, "ab");
  ASSERT_TRUE(TakeElementRaw("id", rawSource, value));
  EXPECT_EQ(value, "  42 ");
  EXPECT_EQ(rawSource, "ab");
}

TEST(TaggedText, FailuresLeaveSourceUnchangedAndNameTheTagAsGiven) {
  struct Case {
    std::string source, name, error;
  };
  // A closing tag before the opening one is an error. A missing closing tag gives "not close",
  // even when another tag closes. The message keeps the name in the case the caller gave.
  const Case cases[] = {
      {"</id><id>1</id>", "Id", "Tag Id error"},
      {"<id>1", "id", "Tag id not close"},
      {"<category>x</category>", "cat", "Tag cat not found"},
      {"", "x", "Tag x not found"},
      {"<a>1</b>", "a", "Tag a not close"},
  };
  for (const Case& c : cases) {
    // value starts non-empty so that the test can show a failure clears it.
    std::string source = c.source, value = "stale", error;
    EXPECT_FALSE(TakeElement(c.name, source, value, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(value, "");
  }
}

TEST(TaggedText, EmptyValueAndInnerLineBreaks) {
  std::string source = "<e></e><m>\r\n line1\r\nline2 \r\n</m>";
  std::string value = "x";
  ASSERT_TRUE(TakeElement("e", source, value));
  EXPECT_EQ(value, "");
  ASSERT_TRUE(TakeElement("m", source, value));
  // Trimming removes the blanks and line breaks at both ends but keeps the line break inside.
  EXPECT_EQ(value, "line1\r\nline2");
  EXPECT_EQ(source, "");
}

TEST(TaggedText, RecordsComeOutInTextOrderThenTheLoopEnds) {
  TaggedText container("\r\n<cat><id>1</id></cat>\r\n<CAT><id>2</id></CAT>\r\n<cat><id>3</id></cat>\r\n");
  std::string record, id;
  std::vector<std::string> ids;
  // Each call takes the first cat element in any case and shortens the container, so the loop ends
  // once no opening tag is left; the line breaks between records stay behind.
  while (TakeElement("cat", container, record)) {
    ASSERT_TRUE(TakeElement("id", record, id));
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(container.str(), "\r\n\r\n\r\n\r\n");
}

TEST(TaggedText, SameNameNestingEndsAtTheInnerClosingTag) {
  std::string source = "<a>x<a>y</a>z</a>";
  std::string value;
  ASSERT_TRUE(TakeElementRaw("a", source, value));
  // The closing tag is searched from the start of the text, so the value ends at the inner </a>
  // and the outer closing tag is left in the source.
  EXPECT_EQ(value, "x<a>y");
  EXPECT_EQ(source, "z</a>");
}

TEST(TaggedText, RemovalCanJoinATagAcrossTheGap) {
  // Taking <x> joins "<ap" and "p>" into a new opening tag that the next call must find.
  TaggedText text("<ap<x>1</x>p>v</app>");
  std::string value;
  // Once <x>1</x> is cut out, the text reads <app>v</app>, so the next search must run on the
  // changed text rather than resume where the last one stopped.
  ASSERT_TRUE(TakeElement("x", text, value));
  ASSERT_TRUE(TakeElement("app", text, value));
  EXPECT_EQ(value, "v");
  EXPECT_EQ(text.str(), "");
}

TEST(TaggedText, MakeElementKeepsNameAndValueUnchanged) {
  // Nothing is escaped: the brackets and ampersand in the value pass through unchanged.
  EXPECT_EQ(MakeElement("ID", "a<b>&c"), "<ID>a<b>&c</ID>");
}

// Random texts over a small alphabet full of tag characters, taken apart by random names, by the fast
// reader and by the reference, call after call on the same growing history.
TEST(TaggedText, MatchesTheReferenceOnRandomInput) {
  std::mt19937 rng(20261213);
  const std::string alphabet = "<>/aAbB \r\n";
  // Names include the empty name and names holding tag characters, so both readers must also agree
  // on tags such as <> or <a<>. Only the first four names are used to build the texts.
  const std::string names[] = {"a", "A", "b", "ab", "", "a<", "/", "aa"};
  // A fixed seed makes every run produce the same texts and calls.
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int len = static_cast<int>(rng() % 60);
    for (int i = 0; i < len; ++i) {
      // Whole tags now and then, so that elements actually form.
      if (rng() % 4 == 0) {
        const std::string& n = names[rng() % 4];
        text += (rng() % 2 ? "<" : "</") + n + ">";
      } else {
        text += alphabet[rng() % alphabet.size()];
      }
    }
    TaggedText fast(text);
    std::string reference = text;
    for (int call = 0; call < 12; ++call) {
      const std::string& name = names[rng() % std::size(names)];
      const bool trim = rng() % 2;
      std::string fastValue, fastError, refValue;
      const bool ok = trim ? TakeElement(name, fast, fastValue, &fastError)
                           : TakeElementRaw(name, fast, fastValue, &fastError);
      // The reference works on its own copy of the text, so after every call the values and the
      // remaining texts must match; error texts are compared only on failure.
      const std::string refError = oracle::Take(name, reference, refValue, trim);
      ASSERT_EQ(ok, refError.empty()) << text << " name=" << name;
      if (!ok) {
        ASSERT_EQ(fastError, refError);
      }
      ASSERT_EQ(fastValue, refValue) << text << " name=" << name;
      ASSERT_EQ(fast.str(), reference) << text << " name=" << name;
    }
  }
}

}  // namespace
}  // namespace kestrova
