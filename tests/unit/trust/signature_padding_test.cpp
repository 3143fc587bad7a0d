#include "trust/signature_padding.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/trust/pe_image_fixture.h"

namespace kestrova {
namespace {

using test::PeFixture;

bool EndsCleanly(const PeFixture& pe) {
  const auto layout = ReadPeLayout(pe.Reader(), pe.bytes.size());
  if (!layout) throw std::runtime_error("fixture is no image");
  return SignatureEndsCleanly(pe.Reader(), pe.bytes.size(), *layout);
}

std::vector<unsigned char> Join(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SignaturePadding, OnlyAlignmentMayFollowTheSignature) {
  struct Case {
    std::string what;
    std::uint16_t blob;
    std::uint32_t extraInEntry;
    size_t appended;
    bool clean;
  };
  const Case cases[] = {
      {"blob ends its entry, the entry the table", 100, 0, 0, true},
      {"entry length counts its alignment", 99, 1, 0, true},
      {"the largest alignment", 93, 7, 0, true},
      {"one byte past the alignment", 93, 8, 0, false},
      {"eight bytes hidden in the entry", 100, 8, 0, false},
      {"a payload hidden in the entry", 100, 4096, 0, false},
      {"bytes appended after the table", 100, 0, 8, false},
      {"one block appended", 100, 0, 4096, false},
  };
  for (const Case& c : cases) {
    PeFixture pe(0x2002);
    pe.AddTable(PeFixture::SignatureEntry(c.blob, c.extraInEntry));
    pe.GrowTo(pe.bytes.size() + c.appended, 0x5A);
    EXPECT_EQ(EndsCleanly(pe), c.clean) << c.what;
  }
}

TEST(SignaturePadding, TableMustAddUp) {
  struct Case {
    std::string what;
    std::vector<unsigned char> table;
    std::uint32_t size;  // 0: the table's own
    bool clean;
  };
  auto tooShort = PeFixture::SignatureEntry(100);
  tooShort[0] = 4;  // an entry shorter than its own header
  auto pastTable = PeFixture::SignatureEntry(100);
  pastTable[1] = 0x10;  // longer than the table
  auto blobPastEntry = PeFixture::SignatureEntry(100);
  blobPastEntry[10] = 0x10;  // the signature claims more than its entry holds
  auto badHeader = PeFixture::SignatureEntry(100);
  badHeader[9] = 0x85;  // a five-byte length: no DER this check reads
  const Case cases[] = {
      {"two entries, the second of another type",
       Join(PeFixture::SignatureEntry(100), PeFixture::SignatureEntry(20, 0, 1)), 0, true},
      {"table size short of its unaligned end", PeFixture::SignatureEntry(101), 113, true},
      {"entry shorter than its header", tooShort, 0, false},
      {"entry past the table", pastTable, 0, false},
      {"signature past its entry", blobPastEntry, 0, false},
      {"unreadable signature header", badHeader, 0, false},
      {"table past the end of the file", PeFixture::SignatureEntry(100), 200, false},
      {"trailing bytes too few for an entry", Join(PeFixture::SignatureEntry(100), {0, 0, 0, 0}), 0, false},
  };
  for (const Case& c : cases) {
    PeFixture pe(0x2002);
    pe.AddTable(c.table, c.size);
    EXPECT_EQ(EndsCleanly(pe), c.clean) << c.what;
  }
}

TEST(SignaturePadding, FileWithoutTableIsLeftToTheSignatureCheck) {
  PeFixture pe(0x0002);
  pe.GrowTo(0x1003, 0x11);
  EXPECT_TRUE(EndsCleanly(pe));
}

// The signature a check verifies is the first signature entry of the table; other kinds of entry before it
// are passed over.
TEST(SignaturePadding, TheFirstSignatureIsFound) {
  const auto first = [](const std::vector<unsigned char>& table) {
    PeFixture pe(0x0002);
    pe.AddTable(table);
    return FirstSignature(pe.Reader(), pe.bytes.size(), *ReadPeLayout(pe.Reader(), pe.bytes.size()));
  };
  // At 0x200: the entry's 8-byte header, then a blob of 4 + 100 bytes.
  EXPECT_EQ(first(PeFixture::SignatureEntry(100)), (ByteRange{0x208, 0x208 + 104}));
  const auto other = PeFixture::SignatureEntry(20, 0, 1);  // an X.509 entry: 32 bytes
  EXPECT_EQ(first(Join(other, PeFixture::SignatureEntry(100))), (ByteRange{0x228, 0x228 + 104}));
  EXPECT_FALSE(first(other));
  EXPECT_FALSE(first(PeFixture::SignatureEntry(100, 9)));  // the entry longer than its aligned blob
  PeFixture unsignedImage(0x0002);
  EXPECT_FALSE(FirstSignature(unsignedImage.Reader(), unsignedImage.bytes.size(),
                              *ReadPeLayout(unsignedImage.Reader(), unsignedImage.bytes.size())));
}

}  // namespace
}  // namespace kestrova
