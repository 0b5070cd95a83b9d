/*
 * Resolves names against one compiled-in root directory, then writes, compares, lists or removes
 * what lies there, with an environment variable choosing between rewriting and comparing.
 */
#include "tests/unit/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/workbook_writer.h"

namespace defgen::test {

namespace {

std::filesystem::path goldenPath(const std::string& name) { return std::filesystem::path(DEFGEN_GOLDEN_DIR) / name; }

}  // namespace

// Only presence counts: the variable set to "0" still switches rewriting on.
bool updatingGoldens() { return std::getenv("DEFGEN_UPDATE_GOLDEN") != nullptr; }

void expectGolden(const std::string& name, const std::string& actual) {
  const std::filesystem::path path = goldenPath(name);
  // Rewriting falls through to the checks below, so the new file is read back and compared too.
  if (updatingGoldens()) {
    std::filesystem::create_directories(path.parent_path());
    writeText(path.string(), actual);
  }
  // A failed ASSERT leaves only this function; the caller's loop goes on to its next file.
  ASSERT_TRUE(std::filesystem::exists(path)) << "golden file missing: " << path << " (run scripts/update-goldens)";
  EXPECT_EQ(actual, readText(path.string())) << "differs from the golden file " << path;
}

std::string goldenText(const std::string& name) {
  const std::filesystem::path path = goldenPath(name);
  // ASSERT_TRUE needs a void function, so a missing file is recorded here and the read still runs.
  EXPECT_TRUE(std::filesystem::exists(path)) << "golden file missing: " << path;
  return readText(path.string());
}

std::vector<std::string> goldenFiles(const std::string& dir) { return filesUnder(goldenPath(dir).string()); }

void removeGoldenDir(const std::string& dir) { std::filesystem::remove_all(goldenPath(dir)); }

}  // namespace defgen::test
