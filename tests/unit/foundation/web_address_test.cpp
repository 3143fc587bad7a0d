/*
 * Checks that IsWebAddress accepts only http or https addresses that have a host, with the scheme
 * in any letter case. It must refuse other schemes, file paths, share paths and empty hosts, as
 * well as a blank, quote or control character anywhere in the text.
 */
#include "foundation/web_address.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(WebAddress, OnlyWebPagesAreOpened) {
  // Bytes above ASCII in the path are allowed.
  for (const char* good :
       {"http://kestrova.example/", "https://kestrova.example/review/Foo%2DBar/77?user=a#5",
        "HTTP://127.0.0.1:8080", "Https://x", "http://h/\xE9t\xE9"})
    EXPECT_TRUE(IsWebAddress(good)) << good;
  // A leading blank or a scheme such as "httpx" fails, so the scheme must start the text and end
  // at the colon; a blank, quote, tab, DEL or line break after the host also fails.
  for (const char* bad : {"",
                          "http://",
                          "https://",
                          "http:",
                          "http:/x",
                          "http:///etc/passwd",
                          "http://\\\\srv\\share",
                          "file:///C:/Windows/System32/calc.exe",
                          "file://srv/share/x.exe",
                          "C:\\Windows\\notepad.exe",
                          "\\\\srv\\share\\run.exe",
                          "ms-settings:",
                          "kestrovatest:payload",
                          "javascript:alert(1)",
                          "mailto:a@b.c",
                          " http://x/",
                          "httpx://x/",
                          "ftp://x/",
                          "http://x/a b",
                          "http://x/\" --new-window file:///c:/",
                          "http://x/\t",
                          "http://x/\x7F",
                          "http://x/\r\nz"})
    EXPECT_FALSE(IsWebAddress(bad)) << bad;
}

}  // namespace
}  // namespace kestrova
