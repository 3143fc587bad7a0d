// Every text of the program reaches the user through Tr("..."): this test reads the program's sources,
// collects the English texts and fails for a shipped language file that lacks one (or keeps one the
// program no longer has). A missing text is printed as the line to add.

#include <gtest/gtest.h>

#include <algorithm>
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

// Named texts: a constant set to a literal (`constexpr const char* kName = "...";`, `constexpr char
// kName[] = "...";`, `static const std::string kName = "...";` or `kName("...")`), which Tr(kName) may
// translate and which no dialog may show without Tr.
void AddNamedTexts(const std::string& source, std::map<std::string, std::string>& names) {
  static const std::regex named(
      R"re(\b(?:constexpr|const)\s+(?:const\s+)?(?:char\s*\*\s*(?:const\s+)?|char\s+|std::string(?:_view)?\s+))re"
      R"re((k\w+)(?:\[\])?\s*[=({]\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[)}]?\s*;)re");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), named); it != std::sregex_iterator();
       ++it)
    names.emplace((*it)[1].str(), JoinedLiterals((*it)[2].str()));
}

std::map<std::string, std::string> NamedTexts(const std::vector<fs::path>& sources) {
  std::map<std::string, std::string> names;
  for (const fs::path& path : sources) AddNamedTexts(ReadFile(path), names);
  return names;
}

// The arguments of the call whose opening parenthesis is at `open`, without the parentheses, and the
// places of the commas between them (literals skipped).
struct CallArguments {
  std::string text;
  std::vector<size_t> commas;
};
CallArguments ArgumentsAt(const std::string& source, size_t open) {
  CallArguments call;
  int depth = 0;
  size_t i = open;
  for (; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '"') {
      for (++i; i < source.size() && source[i] != '"'; ++i)
        if (source[i] == '\\') ++i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      break;
    } else if (c == ',' && depth == 1) {
      call.commas.push_back(i - open - 1);
    }
  }
  call.text = source.substr(open + 1, i - std::min(i, open + 1));
  return call;
}

// What a call shows of its arguments: the value that WithValue puts into a translated text (a version,
// a count) is a value, not a text to translate.
std::string ShownArguments(const std::string& source, size_t open) {
  std::string shown = ArgumentsAt(source, open).text;
  static const std::string insert = "WithValue(";
  for (size_t at = shown.find(insert); at != std::string::npos; at = shown.find(insert, at + 1)) {
    const CallArguments inserted = ArgumentsAt(shown, at + insert.size() - 1);
    if (inserted.commas.empty()) continue;
    shown.erase(at + insert.size() + inserted.commas.front(), inserted.text.size() - inserted.commas.front());
  }
  return shown;
}

// Adds the texts `source` passes through Tr, and the uses the test cannot read or that show a literal
// untranslated, to `found`.
void ScanSource(const std::string& source, const std::string& place,
                const std::map<std::string, std::string>& names, ProgramTexts& found) {
  // Tr( followed by one string literal or several that the compiler joins, or by a named text.
  static const std::regex call(R"re(\bTr\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+|k\w+\s*\))?)re");
  // A literal handed straight to a caption, a message, a drawn text, a list item or a form's caption,
  // or given as the last argument (the text) of a control's Create, which no language would reach.
  // The product's name is the same in every language. Up to the literal, an argument list may hold anything
  // but another statement, a literal or Tr(.
  static const std::regex bare(
      R"re(\b(SetCaption|SetText|ShowSplash|MessageDialog|SetWindowTextA|DrawCaption|DrawTextA)\((?:[^;"T]|T(?!r\())*"[^"])re"
      R"re(|\b(CB_ADDSTRING|LB_ADDSTRING),(?:[^;"T]|T(?!r\())*"[^"])re"
      R"re(|\b(CreateForm)\(\s*"[^"]*",\s*"(?!Kestrova Updater"))re"
      R"re(|\.(Create)\([^;"]*,\s*"[^"]+"\s*\))re");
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
       ++it) {
    std::string setter;
    for (size_t group = 1; group < it->size() && setter.empty(); ++group) setter = (*it)[group].str();
    found.problems.push_back(place + ": a literal given to " + setter + " without Tr");
  }
  // A named text handed to what shows a text (the self-update's and the catalogue's questions go through
  // `ask` and `Message`, which end in MessageDialog) must pass through Tr on its way.
  static const std::regex shows(
      R"re(\b(SetCaption|SetText|ShowSplash|MessageDialog|Message|ask|SetWindowTextA|DrawCaption|DrawTextA)\()re");
  static const std::regex name(R"re((\bTr\(\s*)?\b(k\w+)\b)re");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), shows); it != std::sregex_iterator();
       ++it) {
    const std::string arguments =
        ShownArguments(source, static_cast<size_t>(it->position() + it->length() - 1));
    for (auto used = std::sregex_iterator(arguments.begin(), arguments.end(), name);
         used != std::sregex_iterator(); ++used) {
      if ((*used)[1].matched || !names.count((*used)[2].str())) continue;
      found.problems.push_back(place + ": the text " + (*used)[2].str() + " given to " + (*it)[1].str() +
                               " without Tr");
    }
  }
}

ProgramTexts CollectProgramTexts() {
  ProgramTexts found;
  std::vector<fs::path> sources;
  for (const auto& item : fs::recursive_directory_iterator(KESTROVA_SOURCE_DIR)) {
    const fs::path& path = item.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    if (path.parent_path().filename() == "localisation") continue;  // Tr itself
    sources.push_back(path);
  }
  const std::map<std::string, std::string> names = NamedTexts(sources);
  for (const fs::path& path : sources)
    ScanSource(ReadFile(path), path.lexically_relative(KESTROVA_SOURCE_DIR).generic_string(), names, found);
  return found;
}

// What the scanner makes of small sources: the texts it finds (which the files must then translate) and
// the untranslated uses it rejects.
TEST(TranslationCompleteness, TheScannerFindsTextsAndRejectsBareLiterals) {
  const std::map<std::string, std::string> names{{"kGreeting", "Hello there"}};
  const struct {
    const char* source;
    std::vector<std::string> texts;
    size_t problems;
  } cases[] = {
      {R"(label.SetText(Tr("Brand new text"));)", {"Brand new text"}, 0},
      {R"(Tr("Two " "parts\r\njoined"))", {"Two parts\r\njoined"}, 0},
      {R"(MessageDialog(Tr(kGreeting), 2, 4);)", {"Hello there"}, 0},
      {R"(MessageDialog(Tr(kUnknown), 2, 4);)", {}, 1},
      // A named text shown without Tr, straight or through the callbacks that end in MessageDialog.
      {R"(MessageDialog(kGreeting, 2, 4);)", {}, 1},
      {R"(if (ui.ask && ui.ask(kGreeting, 3, 1 | 2) == IDYES) Run(kTag);)", {}, 1},
      {R"(port.Message(std::string(kGreeting) + "!", 2, 4);)", {}, 1},
      {R"(if (ui.ask(Tr(kGreeting), 3, 1 | 2) == IDYES) label.SetText(Tr(kGreeting));)", {"Hello there"}, 0},
      {R"(SetText(WithValue(Tr("Hi %s"), kUserName));)", {"Hi %s"}, 0},            // not a named text
      {R"(SetText(WithValue(Tr("Version %s"), kGreeting));)", {"Version %s"}, 0},  // a value put in a text
      {R"(SetText(WithValue(kGreeting, version));)", {}, 1},
      {R"(label.SetText("Shown in English");)", {}, 1},
      {R"(SetWindowTextA(button.hwnd(), marked ? "Undo this" : "");)", {}, 1},
      {R"(DrawCaption(dc, font, RGB(0, 0, 0), "Info", box, DT_CENTER);)", {}, 1},
      {R"(DrawTextA(dc, "A heading", -1, &r, DT_LEFT);)", {}, 1},
      {R"(SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("hourly"));)", {}, 1},
      {R"(CreateForm("TfSettings", "Settings", 611, 490);)", {}, 1},
      {R"(lComment_.Create(hwnd(), 38, 115, 163, 19, "Read more");)", {}, 1},
      // Names that are never shown: class names, resource names, empty texts.
      {R"(CreateForm("TfSettings", Tr("Settings"), 611, 490);)", {"Settings"}, 0},
      {R"(CreateForm("TfIgnore", "Kestrova Updater", 525, 322);)", {}, 0},
      {R"(PaintBox1_.Create(hwnd(), "PaintBox1", 200, 576, 398, 19);)", {}, 0},
      {R"(SetWindowTextA(button.hwnd(), "");)", {}, 0},
  };
  for (const auto& c : cases) {
    ProgramTexts found;
    ScanSource(c.source, "case", names, found);
    std::vector<std::string> texts;
    for (const auto& [text, place] : found.texts) texts.push_back(text);
    EXPECT_EQ(texts, c.texts) << c.source;
    EXPECT_EQ(found.problems.size(), c.problems) << c.source;
  }
}

// The forms of a constant that holds a text; other constants are not texts.
TEST(TranslationCompleteness, NamedTextsAreReadInEveryFormOfConstant) {
  const struct {
    const char* source;
    std::map<std::string, std::string> names;
  } cases[] = {
      {R"(inline constexpr const char* kA = "Alpha";)", {{"kA", "Alpha"}}},
      {"constexpr const char* kA =\n    \"Two \" \"parts\";", {{"kA", "Two parts"}}},
      {R"(constexpr char kA[] = "Alpha";)", {{"kA", "Alpha"}}},
      {R"(static const char* const kA = "Alpha";)", {{"kA", "Alpha"}}},
      {R"(static const std::string kA = "Alpha\r\nBeta";)", {{"kA", "Alpha\r\nBeta"}}},
      {R"(const std::string kA("Alpha");)", {{"kA", "Alpha"}}},
      {R"(static const std::string kA{"Alpha"};)", {{"kA", "Alpha"}}},
      {R"(constexpr int kA = 3;)", {}},
      {R"(const std::string kA = Tr("Alpha");)", {}},
      {R"(std::string kA = "not a constant";)", {}},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> names;
    AddNamedTexts(c.source, names);
    EXPECT_EQ(names, c.names) << c.source;
  }
}

TEST(TranslationCompleteness, TheProgramsTextsAreFound) {
  const ProgramTexts program = CollectProgramTexts();
  for (const std::string& problem : program.problems) ADD_FAILURE() << problem;
  // Texts of windows that exist today, so a scanner that finds nothing cannot pass.
  for (const char* text : {"Yes", "Cancel", "Please wait...", "Previous", "Skip", "Version %s", "Read more",
                           "Click to close this notification", "Undo this suggestion", "Applications"})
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
