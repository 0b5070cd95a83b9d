// The links of the README and of docs/*.md lead somewhere: the file exists
// and, for a link with "#anchor", holds a heading with that anchor (as
// GitHub makes it: lower case, punctuation dropped, blanks as hyphens).
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/workbook_writer.h"

namespace defgen::test {
namespace {

namespace fs = std::filesystem;

// Gathers the README and the Markdown files directly under docs, pulls inline link targets out of
// their raw text and resolves each against the directory of its page. A target with a fragment
// goes on to anchorsOf, which reads the linked file and turns its headings into anchors through
// anchorOf, and the fragment must be in that set. Failures are recorded without ending the test,
// so one run reports all broken links.
const fs::path kRoot = DEFGEN_SOURCE_DIR;

std::string anchorOf(std::string_view heading) {
  std::string anchor;
  for (char c : heading) {
    // Bytes from 0x80 up are kept, so UTF-8 letters pass through unchanged: "A b, é" gives
    // "a-b-é".
    if (c >= 'A' && c <= 'Z') anchor += char(c - 'A' + 'a');
    else if (c == ' ') anchor += '-';
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || (unsigned char)c >= 0x80)
      anchor += c;
  }
  return anchor;
}

std::set<std::string> anchorsOf(const fs::path& file) {
  static const RE2 kHeading(R"(#{1,6} +(.+?)\s*)");
  std::set<std::string> anchors;
  bool fenced = false;
  for (const std::string& line : textLines(readText(file.string()))) {
    // Without this, a "# note" line inside a code block would count as a heading.
    if (line.starts_with("```")) fenced = !fenced;
    std::string heading;
    if (!fenced && RE2::FullMatch(line, kHeading, &heading)) anchors.insert(anchorOf(heading));
  }
  return anchors;
}

TEST(DocsLinks, LeadToFilesAndHeadings) {
  static const RE2 kLink(R"(\]\(([^()\s]+)\))");
  std::vector<fs::path> pages = {kRoot / "README.md"};
  for (const auto& entry : fs::directory_iterator(kRoot / "docs")) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  int links = 0;
  for (const fs::path& page : pages) {
    const std::string text = readText(page.string());
    re2::StringPiece rest(text);
    std::string target;
    while (RE2::FindAndConsume(&rest, kLink, &target)) {
      if (target.starts_with("http://") || target.starts_with("https://")) continue;
      ++links;
      const size_t hash = target.find('#');
      // Without "#", hash is npos and substr takes the whole target. A target like "#x" leaves
      // file empty, which means the page itself.
      const std::string file = target.substr(0, hash);
      const fs::path path = file.empty() ? page : page.parent_path() / file;
      const std::string where = fs::relative(page, kRoot).string() + ": " + target;
      if (!fs::exists(path)) {
        ADD_FAILURE() << where << ": no such file";
        continue;
      }
      if (hash != std::string::npos) {
        EXPECT_TRUE(anchorsOf(path).contains(target.substr(hash + 1))) << where << ": no such heading";
      }
    }
  }
  EXPECT_GT(links, 0);
}

}  // namespace
}  // namespace defgen::test
