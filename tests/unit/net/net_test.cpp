/*
 * Tests the network helpers that need no connection: percent-encoding of form values and of
 * request-line addresses, the bytes of a multipart body, turning server replies and transport
 * failures into a RequestOutcome, the reply size limits, and parsing of the Error_No number. Each
 * case feeds a plain value in and compares the exact result.
 */
#include <gtest/gtest.h>

#include "net/form_encoding.h"
#include "net/multipart_body.h"
#include "net/reply_limits.h"
#include "net/request_outcome.h"

namespace kestrova {
namespace {

// FormEncode keeps letters, digits, DEL and the punctuation !$(),./=@\^{}, and writes each other
// byte as % with two uppercase hex digits, including '-', '_', '~', spaces, control bytes and
// bytes above 0x7F.
TEST(FormEncoding, EveryByteClass) {
  EXPECT_EQ(FormEncode("a b&c"), "a%20b%26c");
  EXPECT_EQ(FormEncode("x=1/2.3"), "x=1/2.3");
  EXPECT_EQ(FormEncode(" \"#%&'*+-:;<>?[]_`|~"), "%20%22%23%25%26%27%2A%2B%2D%3A%3B%3C%3E%3F%5B%5D%5F%60%7C%7E");
  EXPECT_EQ(FormEncode("!$(),./=@\\^{}\x7f"), "!$(),./=@\\^{}\x7f");
  EXPECT_EQ(FormEncode(std::string("\0\x1f\x80\xff", 4)), "%00%1F%80%FF");
  EXPECT_EQ(FormEncode("AZaz09"), "AZaz09");
}

TEST(FormEncoding, RequestLineAddressKeepsEveryByteARequestLineCanHold) {
  // RequestLineAddress leaves printable ASCII and DEL alone, even characters that FormEncode
  // escapes, and encodes only spaces, control bytes and bytes from 0x80 up. A CR LF thus becomes
  // %0D%0A and the address stays on one line.
  const struct {
    std::string address;
    std::string line;
  } cases[] = {
      {"http://h:80/a/b.php?x=1&y=%41", "http://h:80/a/b.php?x=1&y=%41"},
      {"/p^{}\\|`\"<>[]#~\x7F", "/p^{}\\|`\"<>[]#~\x7F"},
      {"/a b\tc", "/a%20b%09c"},
      {"/x\r\nHost: y", "/x%0D%0AHost:%20y"},
      {std::string("/\x80\xE9\xFF\0", 5), "/%80%E9%FF%00"},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestLineAddress(c.address), c.line) << c.address;
}

TEST(Multipart, BodyBytes) {
  // The boundary is dashes followed by the time as two-digit month, day, year, hour, minute and
  // second and three-digit milliseconds: 5 January 2024 13:07:09.123 gives 010524130709123.
  TMsMultiPartFormDataStream body({2024, 1, 5, 13, 7, 9, 123});
  const std::string b = "---------------------------010524130709123";
  EXPECT_EQ(body.boundary(), b);
  EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=" + b);
  body.AddFormField("ver", "3.4 & \"x\"");
  body.AddFile("APPS", "C:\\t\\f.tmp", "application/quorbix", std::string("a\0b", 3));
  // Each part begins with CRLF, "--" and the boundary; a file part adds its filename and a
  // Content-Type line, and its content, NUL byte included, goes in unchanged. The body ends with
  // the boundary followed by "--" and CRLF.
  const std::string expected = "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"ver\"\r\n\r\n3.4 & \"x\"" +
                               "\r\n--" + b +
                               "\r\nContent-Disposition: form-data; name=\"APPS\"; filename=\"C:\\t\\f.tmp\"\r\n" +
                               "Content-Type: application/quorbix\r\n\r\n" + std::string("a\0b", 3) + "\r\n--" + b +
                               "--\r\n";
  EXPECT_EQ(body.Close(), expected);
  EXPECT_EQ(body.Close(), expected);  // closing again sends the same body
  body.AddFormField("ses", "1");      // a new part starts a new body on the same boundary
  EXPECT_EQ(body.Close(), "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"ses\"\r\n\r\n1\r\n--" + b + "--\r\n");
}

TEST(RequestOutcome, DocumentsAndTheirCodes) {
  struct Case {
    std::string body;
    int code;
    bool error;
    std::string reply;
  };
  // The Error_No element is found in any letter case and removed wherever it stands; its number,
  // leading spaces allowed, is the result code. An unparsable number gives code 3 and the error
  // flag, as does a body without the element. A body of exactly "OK" gives code 5 and an empty
  // reply, but "OK\r\n" is kept as any other body.
  const Case cases[] = {
      {"<Error_No>0</Error_No>rest", 0, false, "rest"},
      {"a<ERROR_NO> 12</ERROR_NO>b", 12, false, "ab"},
      {"<Error_No>-4</Error_No>", -4, false, ""},
      {"<Error_No>12 </Error_No>x", 3, true, "x"},  // not a number: the element is gone all the same
      {"<Error_No>x</Error_No>", 3, true, ""},
      {"plain", 3, true, "plain"},
      {"OK", 5, true, ""},
      {"OK\r\n", 3, true, "OK\r\n"},
      {"", 3, true, ""},
  };
  for (const Case& c : cases) {
    const RequestOutcome o = OutcomeOfDocument(c.body);
    EXPECT_EQ(o.resultCode, c.code) << c.body;
    EXPECT_EQ(o.errorFlag, c.error) << c.body;
    EXPECT_EQ(o.reply, c.reply) << c.body;
  }
}

TEST(RequestOutcome, FailuresMapToTheirCodes) {
  // Status 404 becomes code 7, while 500 and 0 stay as they are; the reply is the status text.
  RequestOutcome o = OutcomeOfFailedStatus(404, "Not Found");
  EXPECT_EQ(o.resultCode, 7);
  EXPECT_EQ(o.reply, "Not Found");
  EXPECT_EQ(OutcomeOfFailedStatus(500, "Internal Server Error").resultCode, 500);
  EXPECT_EQ(OutcomeOfFailedStatus(0, "").resultCode, 0);
  // Without a status a socket error gives code 5, otherwise the status is the code. The reply
  // reads "Socket Error" for 200 and keeps the status text for 206.
  o = OutcomeOfSocketError(std::nullopt, "");
  EXPECT_EQ(o.resultCode, 5);
  EXPECT_EQ(o.reply, "Socket Error");
  o = OutcomeOfSocketError(200, "ok");
  EXPECT_EQ(o.resultCode, 200);
  EXPECT_EQ(o.reply, "Socket Error");
  EXPECT_EQ(OutcomeOfSocketError(206, "Partial").reply, "Partial");
  o = OutcomeOfTimeout();
  EXPECT_EQ(o.resultCode, 8);
  EXPECT_EQ(o.reply, "Time out");
  EXPECT_TRUE(o.errorFlag);
  o = OutcomeOfStoredFile();
  EXPECT_EQ(o.resultCode, 0);
  EXPECT_FALSE(o.errorFlag);
  EXPECT_EQ(o.reply, "");
}

TEST(ReplyLimits, TextInMemoryEightMiBIntoAFile256MiB) {
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Case {
    std::uint64_t received, more;
    bool toFile, within;
  };
  // Text replies kept in memory may total 8 MiB and replies written to a file 256 MiB; received
  // plus more may reach the limit but not pass it. The largest 64-bit amount must be refused
  // instead of wrapping round to a small sum.
  const Case cases[] = {
      {0, 8 * kMiB, false, true},          {0, 8 * kMiB + 1, false, false},
      {8 * kMiB - 1, 1, false, true},      {8 * kMiB, 1, false, false},
      {8 * kMiB, 1, true, true},           {256 * kMiB - 65536, 65536, true, true},
      {256 * kMiB, 1, true, false},        {256 * kMiB - 1, 2, true, false},
      {0, ~std::uint64_t{0}, true, false},  // no wrap-around
      {300 * kMiB, 0, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithinReplyLimit(c.received, c.more, c.toFile), c.within)
        << c.received << "+" << c.more << " " << c.toFile;
}

TEST(RequestOutcome, ErrorNoParsing) {
  // A sign and leading spaces are allowed; an empty string, a lone sign and an exponent are
  // refused, as is 2147483648, one past INT32_MAX, while -2147483648 is still accepted.
  EXPECT_EQ(ParseErrorNo("0"), 0);
  EXPECT_EQ(ParseErrorNo("  42"), 42);
  EXPECT_EQ(ParseErrorNo("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseErrorNo("2147483648"), std::nullopt);
  EXPECT_EQ(ParseErrorNo("1e3"), std::nullopt);
  EXPECT_EQ(ParseErrorNo(""), std::nullopt);
  EXPECT_EQ(ParseErrorNo("-"), std::nullopt);
}

}  // namespace
}  // namespace kestrova
