// docs/messages.md and the sources agree.
//
// The messages in Chinese (the generator's, the loaders', the common file's)
// and the English lines that the generated package prints are compared as
// whole templates: every message of the sources is a heading of the page,
// and every heading of the page is a message of the sources. A template is
// the printed text with each part that varies as one placeholder: a printf
// verb, an operand of a concatenation that is no string literal, an argument
// of fmt.Println that is none; on the page, a <name> in angle brackets.
//
// The English messages of the workbook reader are built from many pieces,
// so they are compared by their pieces: every prose piece of the reader's
// sources occurs in the page's reader section, and every piece of that
// section's texts is made of the sources' pieces.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/workbook_writer.h"
#include "tests/unit/message_sources.h"

namespace defgen::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = DEFGEN_SOURCE_DIR;
const char* const kPage = "docs/messages.md";
const char* const kReaderSection = "## English messages of the generator";

// The directories of the programs' own code.
const char* const kSourceDirs[] = {"base", "xlsx", "schema", "emit", "tool"};

// The usage that --help prints, which the README shows whole (checked by
// docs_usage_test.cpp): no message.
const char* const kUsageSource = "tool/main/usage.cpp";

// Chinese texts of the sources that are no message.
const std::set<std::string> kNotMessages = {
    "注释页",  // the name that marks a notes sheet
};

std::string shown(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == kPlaceholder) out += "<…>";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::vector<fs::path> sourceFiles() {
  std::vector<fs::path> files;
  for (const char* dir : kSourceDirs) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / dir)) {
      const std::string ext = entry.path().extension().string();
      // The common file's fixed Go is Go source (emit/common/go), its tests aside.
      const bool fixed_go = ext == ".go" && !entry.path().filename().string().ends_with("_test.go");
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || fixed_go)) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Generated Go text is held in C++ literals of emit/, one line end or more
// each; every other literal is a C++ value.
bool isGeneratedText(const fs::path& file, const SourceToken& literal) {
  const std::string relative = fs::relative(file, kRoot).generic_string();
  return relative.starts_with("emit/") && literal.text.find('\n') != std::string::npos;
}

// ECMA-48 colour sequences and the line end of the final line.
std::string withoutColour(std::string text) {
  static const RE2 kColour(R"(\x1b\[[0-9;]*m)");
  RE2::GlobalReplace(&text, kColour, "");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Whether the string at tokens[i] is the text of an exception thrown in its
// statement: the reader catches those and reports running out of memory.
bool thrown(const std::vector<SourceToken>& tokens, size_t i) {
  for (size_t j = i; j-- > 0;) {
    const SourceToken& t = tokens[j];
    if (t.kind == SourceToken::Kind::Word && t.text == "throw") return true;
    if (t.kind == SourceToken::Kind::Punct && (t.text == ";" || t.text == "{" || t.text == "}")) return false;
  }
  return false;
}

struct SourceMessages {
  std::map<std::string, std::string> templates;  // template -> where
  std::vector<SourceText> reader_pieces;         // English prose literals
  std::vector<std::string> reader_literals;      // every literal of those sources
};

SourceMessages readSources() {
  static const RE2 kProse(R"([A-Za-z]{3,} [A-Za-z])");
  SourceMessages out;
  for (const fs::path& file : sourceFiles()) {
    const std::string relative = fs::relative(file, kRoot).generic_string();
    if (relative == kUsageSource) continue;
    if (file.extension() == ".go") {
      for (SourceText& m : messageTemplates(lexGo(readText(file.string())), true, true, relative, 1)) {
        out.templates.emplace(m.text, m.where);
      }
      continue;
    }
    const std::vector<SourceToken> tokens = lexCpp(readText(file.string()));
    // The C++ messages, with the generated text set apart.
    std::vector<SourceToken> cpp = tokens;
    for (SourceToken& t : cpp) {
      if (t.kind == SourceToken::Kind::String && isGeneratedText(file, t)) t = {SourceToken::Kind::Word, "go_text", t.line};
    }
    for (const SourceText& m : messageTemplates(cpp, false, false, relative)) {
      // A reader message is printed followed by a blank and the workbook path.
      const std::string text = relative.starts_with("xlsx/") ? m.text + " " + kPlaceholder : m.text;
      if (!kNotMessages.contains(text)) out.templates.emplace(text, m.where);
    }
    for (size_t k = 0; k < tokens.size(); ++k) {
      const SourceToken& t = tokens[k];
      if (t.kind != SourceToken::Kind::String) continue;
      const std::string where = relative + ":" + std::to_string(t.line);
      if (isGeneratedText(file, t)) {
        for (SourceText& m : messageTemplates(lexGo(t.text), true, true, relative, t.line)) {
          out.templates.emplace(m.text, m.where);
        }
      } else if (t.text.find("\x1b[") != std::string::npos) {
        // The final line's colours.
        if (const std::string line = withoutColour(t.text); !line.empty()) out.templates.emplace(line, where);
      } else if (!holdsChinese(t.text) && !relative.starts_with("emit/") && !relative.starts_with("schema/")) {
        out.reader_literals.push_back(t.text);
        if (RE2::PartialMatch(t.text, kProse) && !thrown(tokens, k)) out.reader_pieces.push_back({t.text, where});
      }
    }
  }
  return out;
}

struct Page {
  std::map<std::string, int> headings;  // message template -> line
  std::string reader_text;              // the reader section's code spans, one a line
  std::vector<std::pair<std::string, int>> reader_spans;
};

std::string pageTemplate(const std::string& text) {
  static const RE2 kName(R"(<[^<>\n]+>)");
  std::string out = text;
  RE2::GlobalReplace(&out, kName, std::string(1, kPlaceholder));
  return out;
}

Page readPage() {
  static const RE2 kHeading(R"(#{2,6} +`([^`]+)`\s*)");
  static const RE2 kSpan(R"(`([^`]+)`)");
  Page page;
  bool in_reader = false;
  int line_no = 0;
  for (const std::string& line : textLines(readText((kRoot / kPage).string()))) {
    ++line_no;
    if (line.starts_with("## ")) in_reader = line.starts_with(kReaderSection);
    std::string message;
    if (!in_reader && RE2::FullMatch(line, kHeading, &message)) page.headings.emplace(pageTemplate(message), line_no);
    if (in_reader) {
      re2::StringPiece rest(line);
      std::string span;
      while (RE2::FindAndConsume(&rest, kSpan, &span)) {
        page.reader_text += span + "\n";
        page.reader_spans.push_back({span, line_no});
      }
    }
  }
  return page;
}

TEST(DocsMessages, EveryMessageOfTheSourcesIsOnThePage) {
  const SourceMessages sources = readSources();
  const Page page = readPage();
  ASSERT_FALSE(sources.templates.empty());
  for (const auto& [message, where] : sources.templates) {
    EXPECT_TRUE(page.headings.contains(message))
        << where << ": the message \"" << shown(message) << "\" is not a heading of " << kPage
        << " (write it as ### `text` with <name> for each part that varies, and say when it comes and what to do)";
  }
}

TEST(DocsMessages, EveryMessageOnThePageIsOneTheSourcesPrint) {
  const SourceMessages sources = readSources();
  const Page page = readPage();
  ASSERT_FALSE(page.headings.empty());
  for (const auto& [message, line] : page.headings) {
    EXPECT_TRUE(sources.templates.contains(message))
        << kPage << ":" << line << ": \"" << shown(message) << "\" is no message of the sources (any more)";
  }
}

std::string trimmed(std::string_view text, std::string_view set) {
  const size_t a = text.find_first_not_of(set);
  if (a == std::string_view::npos) return {};
  return std::string(text.substr(a, text.find_last_not_of(set) - a + 1));
}

TEST(DocsMessages, EveryPieceOfTheReadersMessagesIsOnThePage) {
  const SourceMessages sources = readSources();
  const Page page = readPage();
  ASSERT_FALSE(sources.reader_pieces.empty());
  for (const SourceText& piece : sources.reader_pieces) {
    const std::string text = trimmed(piece.text, " ");
    EXPECT_NE(page.reader_text.find(text), std::string::npos)
        << piece.where << ": \"" << text << "\" occurs in no text of the section \"" << kReaderSection << "\" of "
        << kPage;
  }
}

// Whether `text` is a concatenation of: the end of a piece, whole pieces,
// the start of a piece; or lies within one piece.
bool madeOfPieces(const std::string& text, const std::vector<std::string>& pieces) {
  for (const std::string& p : pieces) {
    if (p.find(text) != std::string::npos) return true;
  }
  std::vector<bool> reached(text.size() + 1, false);
  for (const std::string& p : pieces) {  // the end of a piece starts the text
    for (size_t k = 1; k <= p.size() && k <= text.size(); ++k) {
      if (text.compare(0, k, p, p.size() - k, k) == 0) reached[k] = true;
    }
  }
  for (size_t at = 1; at < text.size(); ++at) {
    if (!reached[at]) continue;
    for (const std::string& p : pieces) {
      if (text.compare(at, p.size(), p) == 0) reached[at + p.size()] = true;  // a whole piece
      const size_t rest = text.size() - at;
      if (rest < p.size() && p.compare(0, rest, text, at, rest) == 0) reached[text.size()] = true;  // a start
    }
  }
  return reached[text.size()];
}

TEST(DocsMessages, EveryReaderMessageOnThePageIsMadeOfTheSourcesPieces) {
  static const RE2 kName(R"(<[^<>\n]+>)");
  const SourceMessages sources = readSources();
  const std::vector<std::string>& pieces = sources.reader_literals;
  const Page page = readPage();
  ASSERT_FALSE(page.reader_spans.empty());
  for (const auto& [span, line] : page.reader_spans) {
    std::string marked = span;
    RE2::GlobalReplace(&marked, kName, "\x01");
    size_t from = 0;
    while (from <= marked.size()) {
      size_t cut = marked.find('\x01', from);
      if (cut == std::string::npos) cut = marked.size();
      const std::string text = trimmed(std::string_view(marked).substr(from, cut - from), " :;,.\"'()");
      from = cut + 1;
      if (!RE2::PartialMatch(text, R"([A-Za-z]{3,})") || RE2::FullMatch(text, R"([A-Za-z0-9_./\-]+)")) continue;
      EXPECT_TRUE(madeOfPieces(text, pieces))
          << kPage << ":" << line << ": \"" << text << "\" is made of no texts of the reader's sources";
    }
  }
}

}  // namespace
}  // namespace defgen::test
