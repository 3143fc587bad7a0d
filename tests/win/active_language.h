#pragma once
// A language made active in the test's process while the object lives, from a language file's text
// (no file needed); the built-in English is active again afterwards.

#include <gtest/gtest.h>

#include <string>

#include "localisation/localizer.h"

namespace kestrova::test {

class ActiveLanguage {
 public:
  // `entry.fileName` names the language as a file beside the program would ("x.DEU.lng": code DEU).
  ActiveLanguage(const LanguageEntry& entry, const std::string& contents) {
    TheLocalizer().SetLanguages({BuiltInEnglish(), entry});
    EXPECT_TRUE(TheLocalizer().Activate(contents, entry.fileName));
  }
  ~ActiveLanguage() {
    TheLocalizer().ActivateBuiltIn();
    TheLocalizer().SetLanguages({});
  }
  ActiveLanguage(const ActiveLanguage&) = delete;
  ActiveLanguage& operator=(const ActiveLanguage&) = delete;
};

}  // namespace kestrova::test
