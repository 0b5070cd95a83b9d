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

constexpr std::string_view kOpenRegistry = "\tfunc_map = map[string][]func(string) string{\r\n";
constexpr std::string_view kCloseRegistry = "\t}\r\n}\r\n";

std::string golden() { return test::goldenText("sections/common_empty.go"); }

class CommonFile : public ::testing::Test {
 protected:
  void SetUp() override { root = test::makeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(root); }

  // The common file as the run writes it, with the registry `entries` of
  // the table conversions.
  std::string generate(const std::string& entries = {}) {
    const std::string df = root + "/common.go";
    Error e = common::writeCommonFile(df, BuildSettings{}, entries);
    EXPECT_FALSE(e) << *e;
    std::string written = test::readText(df);
    EXPECT_EQ(written, common::commonFileText(BuildSettings{}, entries)) << "the file is the whole text";
    return written;
  }

  std::string root;
};

TEST_F(CommonFile, EmptyRunMatchesGolden) { test::expectGolden("sections/common_empty.go", generate()); }

// Both programs write the same common file; a second run over the same
// directory replaces it with identical bytes.
TEST_F(CommonFile, ProgramRunsMatchGolden) {
  for (const char* program : {DEFGEN_BIN, DEFGEN_RES_BIN}) {
    const std::string in = root + "/" + std::filesystem::path(program).filename().string() + "/";
    std::filesystem::create_directory(in);
    for (int run = 1; run <= 2; ++run) {
      test::ProgramRun result = test::runProgram(program, {in});
      ASSERT_EQ(result.output, test::greenLine()) << program << " run " << run;
      EXPECT_EQ(test::readText(in + "def/common.go"), golden()) << program << " run " << run;
    }
  }
}

// The fixed parts of the head, independent of the golden file.
TEST_F(CommonFile, HeadLayout) {
  const std::string text = generate();
  constexpr std::string_view kBeforeGetInt =
      "package def\n\nimport (\n"
      "\t\"encoding/json\"\n\t\"errors\"\n\t\"fmt\"\n\t\"io\"\n\t\"io/ioutil\"\n\t\"net/http\"\n"
      "\t\"os\"\n\t\"os/exec\"\n\t\"path/filepath\"\n\t\"regexp\"\n\t\"strconv\"\n\t\"strings\"\n"
      "\t\"archive/zip\"\n\t\"encoding/xml\"\n\t\"crypto/md5\"\n\t\"math\"\n\t\"unicode/utf8\"\n"
      "\t\"net/url\"\n\t\"sync\"\n\t\"syscall\"\n\t\"time\"\n"
      "\n\t\"github.com/tealeg/xlsx\"\n"
      ")\n\n"
      "var (\r\n"
      "\tre_num, _ = regexp.Compile(`[\\|\\+\\-\\*\\/\\^\\&]`)\n"
      "    errInvalidInt = errors.New(\"int格式不正确！\")\n"
      "\tfunc_map map[string][]func(string) string\n)"
      "\ntype Update struct {\n"
      "\tName string `json:\"name\"`\n\tPath string `json:\"path\"`\n"
      "\tFull string `json:\"Full\"`\n\tMd5 string `json:\"md5\"`\n}\n"
      "type HttpConfig struct {\n\tHttp string `json:\"http\"`\n}"
      "\nfunc getInt(s string) (int32, error) {\n";
  ASSERT_TRUE(text.starts_with(kBeforeGetInt));

  const std::string init = "}\r\n\r\nfunc init() {\r\n" + std::string(kOpenRegistry) + std::string(kCloseRegistry);
  const size_t init_at = text.find(init);
  ASSERT_NE(init_at, std::string::npos);
  const std::string get_int = text.substr(kBeforeGetInt.size(), init_at - kBeforeGetInt.size());
  EXPECT_EQ(get_int.find('\r'), std::string::npos) << "getInt lines end with \\n alone";
  EXPECT_EQ(get_int.find("\n "), std::string::npos) << "getInt is indented with tabs";
}

// The generator refuses what the loaders would: one bound of the Go reader's
// comparisons of cells with merged ranges on both sides.
TEST_F(CommonFile, MergeBoundIsTheGenerators) {
  static_assert(xlsx::kReloadMergeWork == uint64_t(128) << 20);
  EXPECT_NE(generate().find("\tmaxReloadMergeWork = 128 << 20\n"), std::string::npos);
}

TEST_F(CommonFile, TailFunctionsInOrder) {
  const std::string text = generate();
  const size_t tail_at = text.find(kCloseRegistry);
  ASSERT_NE(tail_at, std::string::npos);
  const std::string tail = text.substr(tail_at + kCloseRegistry.size());
  EXPECT_EQ(tail.find('\r'), std::string::npos) << "tail lines end with \\n alone";
  EXPECT_EQ(tail.find("\n "), std::string::npos) << "the tail is indented with tabs";
  EXPECT_TRUE(tail.ends_with("}\n"));

  const char* signatures[] = {
      "\nfunc LoadAll() []string {\n",
      "\nfunc LoadFile(file string) string {\n",
      "\nfunc LoadDiff() {\n",
      "\nfunc getCurrentPath() (string, error) {\n",
      "\nfunc PathExists(path string) (bool, error) {\n",
      "\nfunc DelFile(file string) error {\n",
      "\nfunc LoadHttpConfig(dir string) *HttpConfig {\n",
      "\nfunc GetFiles(dir string) ([]*Update, error) {\n",
      "\nfunc SetMd5(file string, md5 string) {\n",
      "\nfunc GetMd5(file string) string {\n",
      "\nfunc updateWorkbook(client *http.Client, base string, res string, u *Update) string {\n",
      "\nfunc installDownload(load func(string) string, tmp string, file string, u *Update) string {\n",
      "\nfunc downloadWorkbook(client *http.Client, url string, file string, u *Update) (string, string) {\n",
      "\nfunc copyDownload(tmp *os.File, resp *http.Response, u *Update) string {\n",
      "\nfunc removeStaleDownloads(res string) {\n",
      "\nfunc readUpdateFile(path string, v interface{}) (bool, string) {\n",
      "\nfunc noticeLine(texts ...interface{}) string {\n",
      "\nfunc printable(s string) string {\n",
      "\nfunc openForReload(sf string) (*xlsx.File, error) {\n",
      "\nfunc reloadTooLarge(z *zip.Reader) string {\n",
      "\nfunc partBytes(list []*zip.File) uint64 {\n",
      "\nfunc listedSheets(parts map[string]*zip.File, sheets map[string]*zip.File) []*zip.File {\n",
      "\nfunc decodePart(f *zip.File, v interface{}) bool {\n",
      "\nfunc partUnits(f *zip.File, limit uint64) (uint64, uint64) {\n",
      "\nfunc xmlAttr(t xml.StartElement, name string) string {\n",
      "\nfunc maxOf(a, b int) int {\n",
      "\nfunc minOf(a, b int) int {\n",
      "\nfunc reloadTurnOf(name string) *reloadTurn {\n",
      "\nfunc (turn *reloadTurn) install(sf string) string {\n",
  };
  size_t at = 0;
  for (const char* signature : signatures) {
    size_t found = tail.find(signature, at);
    EXPECT_NE(found, std::string::npos) << signature << " missing or out of order";
    if (found != std::string::npos) at = found;
  }
}

TEST_F(CommonFile, RegistryEntriesLandInsideTheLiteral) {
  const std::string entries =
      "\t\t`item.xlsx`: { LoadItem, SetItemVersion, GetItemVersion },\r\n"
      "\t\t`hero.xlsx`: { LoadHero, SetHeroVersion, GetHeroVersion },\r\n";
  std::string expected = golden();
  const size_t open = expected.find(kOpenRegistry);
  ASSERT_NE(open, std::string::npos);
  const size_t entries_at = open + kOpenRegistry.size();
  ASSERT_EQ(expected.compare(entries_at, kCloseRegistry.size(), kCloseRegistry), 0);
  expected.insert(entries_at, entries);
  EXPECT_EQ(generate(entries), expected);
}

TEST_F(CommonFile, FailedWriteReturnsItsError) {
  const std::string df = root + "/missing/common.go";
  Error e = common::writeCommonFile(df, BuildSettings{}, "");
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, "open " + df + ": " + platform::reasonText(ENOENT));
  EXPECT_FALSE(test::fileExists(df));
}

}  // namespace
}  // namespace defgen
