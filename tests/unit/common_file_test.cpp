// The common file def/common.go: its exact text, where registry entries land,
// and its write.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "emit/common/common_file.h"
#include "tests/support/run_program.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/golden.h"
#include "tool/run/common_file.h"
#include "xlsx/reload_check.h"

namespace defgen {
namespace {

// The line that opens the registry literal and the lines that close it and init. Their CR LF
// endings are part of the expected text, and the tests below use both as landmarks for finding the
// entries and the tail.
constexpr std::string_view kOpenRegistry = "\tfunc_map = map[string][]func(string) string{\r\n";
constexpr std::string_view kCloseRegistry = "\t}\r\n}\r\n";

std::string golden() { return test::goldenText("defgen/common.go"); }

class CommonFile : public ::testing::Test {
 protected:
  void SetUp() override { root = test::makeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(root); }

  // The common file as the run writes it, with the registry `entries` of
  // the table conversions.
  std::string generate(const std::string& entries = {}) {
    const std::string table_file_path = root + "/common.go";
    Error e = common::writeCommonFile(table_file_path, BuildSettings{}, entries);
    EXPECT_FALSE(e) << *e;
    std::string written = test::readText(table_file_path);
    EXPECT_EQ(written, common::commonFileText(BuildSettings{}, entries)) << "the file is the whole text";
    return written;
  }

  std::string root;
};

TEST_F(CommonFile, EmptyRunMatchesGolden) { test::expectGolden("defgen/common.go", generate()); }

// Both programs write the same common file; a second run over the same
// directory replaces it with identical bytes.
TEST_F(CommonFile, ProgramRunsMatchGolden) {
  for (const char* program : {DEFGEN_BIN, DEFGEN_RES_BIN}) {
    // Each program gets an input directory named after its binary, so the second one does not
    // start from the first one's output. The trailing slash lets "def/common.go" be appended
    // directly.
    const std::string in = root + "/" + std::filesystem::path(program).filename().string() + "/";
    std::filesystem::create_directory(in);
    for (int run = 1; run <= 2; ++run) {
      test::ProgramRun result = test::runProgram(program, {in});
      // Stops at the first failed run, since the file left by an earlier run could otherwise still
      // match.
      ASSERT_EQ(result.output, test::greenLine()) << program << " run " << run;
      EXPECT_EQ(test::readText(in + "def/common.go"), golden()) << program << " run " << run;
    }
  }
}

// The generator refuses what the loaders would: one bound of the Go reader's
// comparisons of cells with merged ranges on both sides.
TEST_F(CommonFile, MergeBoundIsTheGenerators) {
  static_assert(xlsx::kReloadMergeWork == uint64_t(128) << 20);
  EXPECT_NE(generate().find("\tmaxReloadMergeWork = 128 << 20\n"), std::string::npos);
}

TEST_F(CommonFile, RegistryEntriesLandInsideTheLiteral) {
  const std::string entries =
      "\t\t`item.xlsx`: { LoadItem, SetItemVersion, GetItemVersion },\r\n"
      "\t\t`hero.xlsx`: { LoadHero, SetHeroVersion, GetHeroVersion },\r\n";
  std::string expected = golden();
  const size_t open = expected.find(kOpenRegistry);
  ASSERT_NE(open, std::string::npos);
  const size_t entries_at = open + kOpenRegistry.size();
  // Makes sure the golden registry is empty at this spot, so the insertion below lands between the
  // opening line and the closing lines.
  ASSERT_EQ(expected.compare(entries_at, kCloseRegistry.size(), kCloseRegistry), 0);
  expected.insert(entries_at, entries);
  // Whole texts are compared, so the entries must appear unchanged and in the given order, and the
  // head and tail must not depend on them.
  EXPECT_EQ(generate(entries), expected);
}

TEST_F(CommonFile, FailedWriteReturnsItsError) {
  const std::string table_file_path = root + "/missing/common.go";
  Error e = common::writeCommonFile(table_file_path, BuildSettings{}, "");
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, "open " + table_file_path + ": " + platform::reasonText(ENOENT));
  EXPECT_FALSE(test::fileExists(table_file_path));
}

}  // namespace
}  // namespace defgen
