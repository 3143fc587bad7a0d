// Every text of the program reaches the user through Tr("..."): this test reads the program's sources,
// collects the English texts and fails for a shipped language file that lacks one (or keeps one the
// program no longer has). A missing text is printed as the line to add.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "localisation/language_file.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of a C++ string literal's body (the escapes the program's texts use).
std::string LiteralValue(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    const char c = body[++i];
    out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

struct ProgramTexts {
  std::map<std::string, std::string> texts;  // text -> first place it is used
  std::vector<std::string> problems;         // uses the test cannot read, texts shown untranslated
};

// The joined value of one or more adjacent string literals.
std::string JoinedLiterals(const std::string& literals) {
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  std::string text;
  for (auto part = std::sregex_iterator(literals.begin(), literals.end(), literal);
       part != std::sregex_iterator(); ++part)
    text += LiteralValue((*part)[1].str());
  return text;
}

// Named texts: `inline constexpr const char* kName = "...";`, which Tr(kName) may translate.
std::map<std::string, std::string> NamedTexts(const std::vector<fs::path>& sources) {
  const std::regex named(R"re(\bconstexpr const char\*\s+(k\w+)\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);)re");
  std::map<std::string, std::string> names;
  for (const fs::path& path : sources) {
    const std::string source = ReadFile(path);
    for (auto it = std::sregex_iterator(source.begin(), source.end(), named); it != std::sregex_iterator();
         ++it)
      names.emplace((*it)[1].str(), JoinedLiterals((*it)[2].str()));
  }
  return names;
}

ProgramTexts CollectProgramTexts() {
  ProgramTexts found;
  // Tr( followed by one string literal or several that the compiler joins, or by a named text.
  const std::regex call(R"re(\bTr\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+|k\w+\s*\))?)re");
  // A literal handed straight to a caption or a message, which no language would reach.
  const std::regex bare(R"re(\b(SetCaption|SetText|ShowSplash|MessageDialog)\(\s*"[^"])re");
  std::vector<fs::path> sources;
  for (const auto& item : fs::recursive_directory_iterator(KESTROVA_SOURCE_DIR)) {
    const fs::path& path = item.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    if (path.parent_path().filename() == "localisation") continue;  // Tr itself
    sources.push_back(path);
  }
  const std::map<std::string, std::string> names = NamedTexts(sources);
  for (const fs::path& path : sources) {
    const std::string source = ReadFile(path);
    const std::string place = path.lexically_relative(KESTROVA_SOURCE_DIR).generic_string();
    for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator();
         ++it) {
      if (!(*it)[1].matched) {
        found.problems.push_back(place + ": Tr( without a string literal");
        continue;
      }
      const std::string argument = (*it)[1].str();
      if (argument.front() == '"') {
        found.texts.emplace(JoinedLiterals(argument), place);
        continue;
      }
      const std::string name = argument.substr(0, argument.find_first_of(" )"));
      if (const auto named = names.find(name); named != names.end()) {
        found.texts.emplace(named->second, place);
      } else {
        found.problems.push_back(place + ": Tr(" + name + ") names no text of the program");
      }
    }
    for (auto it = std::sregex_iterator(source.begin(), source.end(), bare); it != std::sregex_iterator();
         ++it)
      found.problems.push_back(place + ": a literal given to " + (*it)[1].str() + " without Tr");
  }
  return found;
}

TEST(TranslationCompleteness, TheProgramsTextsAreFound) {
  const ProgramTexts program = CollectProgramTexts();
  for (const std::string& problem : program.problems) ADD_FAILURE() << problem;
  // Texts of windows that exist today, so a scanner that finds nothing cannot pass.
  for (const char* text : {"Yes", "Cancel", "Please wait...", "Previous", "Skip"})
    EXPECT_EQ(program.texts.count(text), 1u) << text;
}

TEST(TranslationCompleteness, EveryShippedLanguageFileTranslatesEveryText) {
  const ProgramTexts program = CollectProgramTexts();
  std::set<std::string> languages;
  for (const auto& item : fs::directory_iterator(KESTROVA_LANGUAGE_DIR)) {
    if (item.path().extension() != ".lng") continue;
    const std::string name = item.path().filename().string();
    languages.insert(LanguageCodeFromFileName(name));
    const auto file = ParseLanguageFile(ReadFile(item.path()));
    ASSERT_TRUE(file) << name << " has no valid @locale line";
    EXPECT_FALSE(file->name.empty()) << name << " has no @name line";
    std::string missing;
    for (const auto& [text, place] : program.texts) {
      if (!file->entries.count(text)) missing += EscapeLanguageText(text) + " =     (" + place + ")\n";
    }
    EXPECT_TRUE(missing.empty()) << name << " lacks:\n" << missing;
    for (const auto& [text, translation] : file->entries)
      EXPECT_EQ(program.texts.count(text), 1u)
          << name << " translates a text the program no longer has: " << text;
  }
  EXPECT_EQ(languages, (std::set<std::string>{"DEU", "ROM"}));
}

}  // namespace
}  // namespace kestrova
