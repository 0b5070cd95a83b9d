// The README shows what `defgen --help` prints, as it prints it: the fenced
// block after the marker "<!-- usage: defgen -->". defgen-res prints the
// same with its own name in the usage lines.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/workbook_writer.h"
#include "tool/main/usage.h"

namespace defgen::test {
namespace {

// The text of the fenced block after `marker`, a line feed after each line.
std::string blockAfter(const std::string& page, const std::string& marker) {
  std::string block;
  bool found = false, inside = false;
  for (const std::string& line : textLines(page)) {
    if (!found) {
      found = line == marker;
      continue;
    }
    if (line.starts_with("```")) {
      if (inside) return block;
      inside = true;
      continue;
    }
    if (inside) block += line + "\n";
  }
  return {};
}

TEST(DocsUsage, TheReadmeShowsTheUsage) {
  const std::string readme = readText(std::string(DEFGEN_SOURCE_DIR) + "/README.md");
  const std::string marker = "<!-- usage: defgen -->";
  EXPECT_EQ(blockAfter(readme, marker), usageText(defgenSettings())) << "README.md, the block after " << marker;
}

}  // namespace
}  // namespace defgen::test
