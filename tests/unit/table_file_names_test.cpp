// Go's file-name rules applied to table files: names Go ignores, builds
// only for some platforms, or takes for common.go, and names that differ
// only in case.
#include "tool/walk/table_file_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "tests/support/workbook_writer.h"

namespace defgen::walk {
namespace {

// The workbook path passed to each name check. It must be the same one that refusal() and the
// directory message put into the expected text.
const std::string kSf = "cfg/x.xlsx";

// The complete message expected for a refused file. `table_file` is the last path component alone:
// for "maps/_zone.go" the message quotes "_zone.go".
std::string refusal(const std::string& rule, const std::string& table_file) {
  return rule + "，请重命名配置文件，在文件" + kSf + "，表文件为：\"" + table_file + "\"";
}

// The rule text to hand to refusal(). The two arguments differ in form when a name ends in a pair:
// the suffix is "_linux_amd64" and the platform "linux/amd64".
std::string platformRule(const std::string& suffix, const std::string& platform) {
  return "配置文件名（第一个\".\"之前的部分）不能以\"" + suffix + "\"结尾，Go只在" + platform +
         "平台上编译这样的表文件";
}

// A platform counts only as a last element behind an underscore, so "ios.go" and
// "x_linux_arm64_v2.go" pass. "unix" is a build tag but no file-name suffix in Go. Directory names
// are not held to the suffix rule, as "maps_ios/zone.go" shows.
TEST(TableFileNames, AcceptsWhatGoBuildsEverywhere) {
  for (const char* below : {"item.go", "item - Copy.go", "item_2.go", "maps/zone.go", "a/b/c.go", "ios.go", "linux.go",
                            "x_unix.go", "x_iosx.go", "x_test1.go", "x_testing.go", "test.go", "x_.go", "装备.go",
                            "x_linux_arm64_v2.go", "commons.go", "Def/item.go", "maps_ios/zone.go"}) {
    EXPECT_EQ(checkTableFileName(kSf, below), std::nullopt) << below;
  }
}

// Whole messages are compared, which also fixes the rule that wins when two could apply:
// "skill_linux_test.go" is refused as a test file, not for its platform. "pay_ios_test.v2.go" does
// not end in "_test.go", so it is no test file, but Go drops the "_test" before it looks for a
// platform and finds "ios".
TEST(TableFileNames, RefusesWhatGoLeavesOut) {
  const std::string ignored = "配置文件名不能以\"_\"或\".\"开头，Go会忽略这样的表文件";
  const std::string not_go = "配置文件名中的第一个\".xlsx\"换成\".go\"后成为表文件名，它不以\".go\"结尾，Go不会编译它";
  const std::string test_file = "配置文件名不能以\"_test\"结尾，这样的表文件是Go的测试文件，不会编入包中";
  const std::string common = "配置文件不能命名为common.xlsx（不分大小写），它的表文件会与注册表文件common.go重名";
  // Unlike the other messages this one names a directory and no table file, so it does not go
  // through refusal(); each case appends the quoted directory name.
  const std::string directory =
      "配置文件所在的目录名以\"_\"开头或为testdata，Go会忽略输出目录中同名目录里的表文件，请重命名目录，在文件" + kSf +
      "，目录名为：";
  struct Case {
    const char* below;
    std::string message;
  } cases[] = {
      {"_item.go", refusal(ignored, "_item.go")},
      {".item.go", refusal(ignored, ".item.go")},
      {".go", refusal(ignored, ".go")},
      {"maps/_zone.go", refusal(ignored, "_zone.go")},
      {"a.go.xlsx", refusal(not_go, "a.go.xlsx")},
      {"a.gob.xlsx", refusal(not_go, "a.gob.xlsx")},
      {"skill_test.go", refusal(test_file, "skill_test.go")},
      {"skill_linux_test.go", refusal(test_file, "skill_linux_test.go")},
      {"pay_ios.go", refusal(platformRule("_ios", "ios"), "pay_ios.go")},
      {"map_js.go", refusal(platformRule("_js", "js"), "map_js.go")},
      {"hero_windows.go", refusal(platformRule("_windows", "windows"), "hero_windows.go")},
      {"hero_amd64.go", refusal(platformRule("_amd64", "amd64"), "hero_amd64.go")},
      {"hero_linux_amd64.go", refusal(platformRule("_linux_amd64", "linux/amd64"), "hero_linux_amd64.go")},
      {"a_b_darwin_arm64.go", refusal(platformRule("_darwin_arm64", "darwin/arm64"), "a_b_darwin_arm64.go")},
      // go/build reads only the part before the first dot.
      {"pay_ios.v2.go", refusal(platformRule("_ios", "ios"), "pay_ios.v2.go")},
      {"pay_ios_test.v2.go", refusal(platformRule("_ios_test", "ios"), "pay_ios_test.v2.go")},
      {"common.go", refusal(common, "common.go")},
      {"Common.go", refusal(common, "Common.go")},
      {"maps/common.go", refusal(common, "common.go")},
      {"_old/item.go", directory + "\"_old\""},
      {"maps/testdata/item.go", directory + "\"testdata\""},
  };
  for (const Case& c : cases) EXPECT_EQ(checkTableFileName(kSf, c.below), c.message) << c.below;
}

// Go's own lists, read from the installed toolchain, so that no GOOS or
// GOARCH it knows is missed.
std::vector<std::string> goList(const std::string& syslist, const std::string& var) {
  std::vector<std::string> names;
  size_t start = syslist.find("var " + var + " = map[string]bool{");
  // When the variable is not found, `start` is npos and this search gives npos as well. The
  // entries hold no brace of their own, so the first one closes the map.
  size_t end = syslist.find('}', start);
  // An empty list makes the size assertions of the caller fail, so a changed layout of Go's source
  // cannot pass unnoticed.
  if (start == std::string::npos || end == std::string::npos) return names;
  std::string block = syslist.substr(start, end - start);
  // The capture holds the name without its quotes. The blanks after the colon vary because gofmt
  // aligns the values.
  std::regex entry("\"([a-z0-9]+)\":\\s*true");
  for (auto it = std::sregex_iterator(block.begin(), block.end(), entry); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

// Returns an empty string when the go command is missing or prints nothing; the test then skips
// itself.
std::string goRoot() {
  std::string root;
  if (FILE* pipe = popen("go env GOROOT 2>/dev/null", "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) root.append(chunk, n);
    pclose(pipe);
  }
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  // The line end is gone by now; left in place it would become part of the path the caller builds
  // from this.
  return root;
}

TEST(TableFileNames, RefusesEveryPlatformGoKnows) {
  const std::string root = goRoot();
  if (root.empty()) GTEST_SKIP() << "no Go toolchain";
  const std::string syslist = test::readText(root + "/src/go/build/syslist.go");
  const std::vector<std::string> os = goList(syslist, "knownOS"), arch = goList(syslist, "knownArch");
  // Without these minimums the loops below could run over empty lists and pass without checking a
  // name. They also guarantee that arch[0] exists.
  ASSERT_GE(os.size(), 17u);
  ASSERT_GE(arch.size(), 24u);
  for (const std::string& o : os) {
    EXPECT_NE(checkTableFileName(kSf, "x_" + o + ".go"), std::nullopt) << o;
    // Pairs each GOOS with a single GOARCH; the loop below covers the remaining GOARCH names on
    // their own.
    EXPECT_NE(checkTableFileName(kSf, "x_" + o + "_" + arch[0] + ".go"), std::nullopt) << o;
  }
  for (const std::string& a : arch) EXPECT_NE(checkTableFileName(kSf, "x_" + a + ".go"), std::nullopt) << a;
}

TEST(TableFileNames, RefusesNamesThatDifferOnlyInCase) {
  // Maps each table file already written to the workbook it came from. The check needs both, since
  // its message names the two workbooks, the earlier one first, and then the two file names.
  const std::map<std::string, std::string> written = {{"in/def/Item.go", "in/Item.xlsx"},
                                                      {"in/def/maps/zone.go", "in/maps/zone.xlsx"}};
  EXPECT_EQ(checkTableFileCase("in/item.xlsx", "in/def/item.go", written),
            "表文件名只有大小写不同，Go不能编译这样的包，请重命名其中一个配置文件，在文件in/Item.xlsx与文件in/item.xlsx"
            "，表文件为：\"Item.go\"与\"item.go\"");
  // Table files of mirror directories join the package.
  EXPECT_NE(checkTableFileCase("in/b/ZONE.xlsx", "in/def/b/ZONE.go", written), std::nullopt);
  // Equal names are left to the registry, which names them better.
  EXPECT_EQ(checkTableFileCase("in/b/zone.xlsx", "in/def/b/zone.go", written), std::nullopt);
  // A name that matches no written file in any case is accepted.
  EXPECT_EQ(checkTableFileCase("in/shop.xlsx", "in/def/shop.go", written), std::nullopt);
}

}  // namespace
}  // namespace defgen::walk
