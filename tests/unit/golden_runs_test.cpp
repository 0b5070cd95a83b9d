// Whole-file goldens: both programs run on the example workbooks and on
// several fixture sets, and every table file they write under def/ is
// compared with tests/golden/<program>/<set>/. common.go differs from set to
// set only in its registry lines: a set keeps those (registry.txt), and the
// rest of the file is compared with the program's one common.go golden,
// tests/golden/<program>/common.go. Any change of generated text shows up
// here as a diff (scripts/update-goldens rewrites them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/golden.h"

namespace defgen {
namespace {

namespace fs = std::filesystem;

// The fixture sets of the Go tests whose output is kept whole; "examples"
// is the repository's examples/tables directory.
const char* const kSets[] = {"examples",   "common_empty",  "table_types",  "table_list",
                             "go_names",   "loader_reload", "loader_nested"};

void writeWorkbooks(const std::string& set, const std::string& dir) {
  if (std::string(set) == "examples") {
    for (const auto& entry : fs::directory_iterator(DEFGEN_EXAMPLES_DIR)) {
      if (entry.path().extension() == ".xlsx") fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename());
    }
    return;
  }
  const std::string command = std::string("'") + DEFGEN_MAKE_FIXTURES + "' " + set + " '" + dir + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

constexpr std::string_view kOpenRegistry = "\tfunc_map = map[string][]func(string) string{\r\n";
constexpr std::string_view kCloseRegistry = "\t}\r\n}\r\n";

// common.go cut into its registry lines and the rest of the file.
struct CommonFileParts {
  std::string registry;
  std::string rest;
};

CommonFileParts splitRegistry(const std::string& common) {
  const size_t open = common.find(kOpenRegistry);
  if (open == std::string::npos) return {"", common};
  const size_t entries = open + kOpenRegistry.size();
  const size_t close = common.find(kCloseRegistry, entries);
  if (close == std::string::npos) return {"", common};
  return {common.substr(entries, close - entries), common.substr(0, entries) + common.substr(close)};
}

struct GoldenRun {
  const char* program;
  const char* set;
};

class WholeFileGolden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(WholeFileGolden, MatchesCheckedInFiles) {
  const GoldenRun run = GetParam();
  const std::string root = test::makeTempDir();
  const std::string in = root + "/in/";
  fs::create_directories(in);
  writeWorkbooks(run.set, in);

  const test::ProgramRun result = test::runProgram(run.program, {in});
  ASSERT_EQ(result.output, test::greenLine());

  const std::string program = fs::path(run.program).filename().string();
  const std::string dir = program + "/" + run.set;
  if (test::updatingGoldens()) test::removeGoldenDir(dir);
  std::vector<std::string> kept;
  for (const std::string& file : test::filesUnder(in + "def")) {
    const std::string text = test::readText(in + "def/" + file);
    if (file != "common.go") {
      test::expectGolden(dir + "/" + file, text);
      kept.push_back(file);
      continue;
    }
    const CommonFileParts parts = splitRegistry(text);
    test::expectGolden(dir + "/registry.txt", parts.registry);
    kept.push_back("registry.txt");
    // Every set rewrites the one common.go golden with what it reads: sets
    // that disagree leave a diff.
    test::expectGolden(program + "/common.go", parts.rest);
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, test::goldenFiles(dir)) << "the files written differ from the golden files of " << dir;
  fs::remove_all(root);
}

std::vector<GoldenRun> allRuns() {
  std::vector<GoldenRun> runs;
  for (const char* program : {DEFGEN_BIN, DEFGEN_RES_BIN}) {
    for (const char* set : kSets) runs.push_back({program, set});
  }
  return runs;
}

std::string runName(const ::testing::TestParamInfo<GoldenRun>& info) {
  std::string name = fs::path(info.param.program).filename().string() + "_" + info.param.set;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, WholeFileGolden, ::testing::ValuesIn(allRuns()), runName);

}  // namespace
}  // namespace defgen
