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

// The workbook path passed to each checkTableFileName call. The tests below show it quoted in the
// messages, while the verdict follows from the table file path in the second argument.
const std::string kSf = "cfg/x.xlsx";

// Builds the full message for a refused file name. table_file is the last path part alone, so
// "maps/_zone.go" is reported as "_zone.go". Refused directories have a message of their own.
std::string refusal(const std::string& rule, const std::string& table_file) {
  return rule + "，请重命名配置文件，在文件" + kSf + "，表文件为：\"" + table_file + "\"";
}

// Suffix and platform are separate because one does not follow from the other by dropping the
// underscore: "_linux_amd64" belongs to linux/amd64, and "_ios_test" to ios.
std::string platformRule(const std::string& suffix, const std::string& platform) {
  return "配置文件名（第一个\".\"之前的部分）不能以\"" + suffix + "\"结尾，Go只在" + platform +
         "平台上编译这样的表文件";
}

// For a first character that is ASCII but neither a letter nor a digit. Names starting with an
// underscore or a dot get the "ignored" message instead.
std::string sign(const std::string& first) {
  return "配置文件名不能以\"" + first + "\"开头，Go只编译以字母、数字或非ASCII字符开头的文件";
}

TEST(TableFileNames, AcceptsWhatGoBuildsEverywhere) {
  // Near misses of the rules tested below. "ios.go" has no underscore before the platform,
  // "x_linux_arm64_v2.go" does not end in one, and in "maps_ios/zone.go" the suffix belongs to a
  // directory. "com10.go" and "lpt0.go" lie just outside the device numbers 1 to 9.
  for (const char* below : {"item.go", "item - Copy.go", "item_2.go", "maps/zone.go", "a/b/c.go", "ios.go", "linux.go",
                            "x_unix.go", "x_iosx.go", "x_test1.go", "x_testing.go", "test.go", "x_.go", "装备.go",
                            "x_linux_arm64_v2.go", "commons.go", "Def/item.go", "maps_ios/zone.go",
                            // Only the part before the first dot names a device.
                            "auxiliary.go", "con1.go", "com10.go", "lpt0.go", "x.aux.go", "nul_2.go", "maps/console/a.go",
                            "com/a.go", "a b/c.go", "a#b%c.go", "9item.go"}) {
    // An empty optional means that the name is accepted.
    EXPECT_EQ(checkTableFileName(kSf, below), std::nullopt) << below;
  }
}

TEST(TableFileNames, WindowsRulesCoverEveryDeviceName) {
  for (std::string device : {"CON", "PRN", "AUX", "NUL"}) {
    // The same device name is refused as a file and as a directory.
    EXPECT_NE(checkTableFileName(kSf, device + ".go"), std::nullopt) << device;
    EXPECT_NE(checkTableFileName(kSf, device + "/a.go"), std::nullopt) << device;
  }
  for (std::string prefix : {"COM", "LPT", "com", "Lpt"}) {
    for (char digit = '1'; digit <= '9'; ++digit) {
      // prefix is a std::string, so adding digit appends the character: COM and '1' give
      // "COM1.go". The line after it adds a second extension, since a device name counts up to the
      // first dot.
      EXPECT_NE(checkTableFileName(kSf, prefix + digit + ".go"), std::nullopt) << prefix << digit;
      EXPECT_NE(checkTableFileName(kSf, prefix + digit + ".x.go"), std::nullopt) << prefix << digit;
    }
  }
  // Covers the control characters 1 to 31. Zero is tested further down with an explicit length,
  // and 32 is the blank, which is allowed inside a name, as "item - Copy.go" shows.
  for (int c = 1; c < 32; ++c) {
    EXPECT_NE(checkTableFileName(kSf, "a" + std::string(1, char(c)) + ".go"), std::nullopt) << c;
  }
}

TEST(TableFileNames, RefusesWhatGoLeavesOut) {
  // The five texts are full sentences compared exactly, so rewording a message in the checker
  // means changing it here as well.
  const std::string ignored = "配置文件名不能以\"_\"或\".\"开头，Go会忽略这样的表文件";
  const std::string not_go = "配置文件名中的第一个\".xlsx\"换成\".go\"后成为表文件名，它不以\".go\"结尾，Go不会编译它";
  const std::string test_file = "配置文件名不能以\"_test\"结尾，这样的表文件是Go的测试文件，不会编入包中";
  const std::string common = "配置文件不能命名为common.xlsx（不分大小写），它的表文件会与注册表文件common.go重名";
  const std::string directory =
      "配置文件所在的目录名以\"_\"开头或为testdata，Go会忽略输出目录中同名目录里的表文件，请重命名目录，在文件" + kSf +
      "，目录名为：";
  // The rows also show which rule wins. "skill_linux_test.go" is reported as a test file, not as a
  // linux file. "pay_ios_test.v2.go" does not end in "_test.go", so it is no test file; the part
  // before the first dot is "pay_ios_test", where the platform still counts in front of _test. For
  // a directory the message quotes the offending path part, such as "testdata" in
  // "maps/testdata/item.go".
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
      // go build takes no file that starts with another ASCII sign.
      {"{old}.go", refusal(sign("{"), "{old}.go")},
      {"~item.go", refusal(sign("~"), "~item.go")},
      {"-x.go", refusal(sign("-"), "-x.go")},
      {" item.go", refusal(sign(" "), " item.go")},
      {"maps/(1).go", refusal(sign("("), "(1).go")},
      {"_old/item.go", directory + "\"_old\""},
      {"maps/testdata/item.go", directory + "\"testdata\""},
  };
  for (const Case& c : cases) EXPECT_EQ(checkTableFileName(kSf, c.below), c.message) << c.below;
}

TEST(TableFileNames, RefusesWhatAWindowsCheckoutCannotHold) {
  // Four messages follow: device name or forbidden character, each for a file and for a directory.
  // The directory texts already include the path and end where the quoted directory name is added.
  const std::string device =
      "配置文件名是Windows的设备名（CON、PRN、AUX、NUL、COM1至COM9、LPT1至LPT9等，不分大小写，带任何扩展名都一样），"
      "Windows上的检出保存不了它的表文件";
  const std::string characters =
      "配置文件名含有Windows不允许的字符（<>:\"/\\|?*或控制字符），Windows上的检出保存不了它的表文件";
  const std::string directory_device =
      "配置文件所在的目录名是Windows的设备名（CON、PRN、AUX、NUL、COM1至COM9、LPT1至LPT9等，不分大小写，"
      "带任何扩展名都一样），Windows上的检出保存不了输出目录中这个名称的目录，请重命名目录，在文件" +
      kSf + "，目录名为：";
  const std::string directory_characters =
      "配置文件所在的目录名含有Windows不允许的字符（<>:\"/\\|?*或控制字符）或以空格结尾，Windows上的检出保存不了"
      "输出目录中这个名称的目录，请重命名目录，在文件" +
      kSf + "，目录名为：";
  struct Case {
    // A std::string rather than a char pointer, because one row holds a zero byte. That row passes
    // the length 6 for a, zero, b, dot, g and o; read as a C string it would end after the a.
    std::string below;
    std::string message;
  } cases[] = {
      {"aux.go", refusal(device, "aux.go")},
      {"CON.go", refusal(device, "CON.go")},
      {"nul.go", refusal(device, "nul.go")},
      {"Prn.go", refusal(device, "Prn.go")},
      {"com1.go", refusal(device, "com1.go")},
      {"COM9.go", refusal(device, "COM9.go")},
      {"lPt5.go", refusal(device, "lPt5.go")},
      {"com\u00b9.go", refusal(device, "com\u00b9.go")},
      {"LPT\u00b3.go", refusal(device, "LPT\u00b3.go")},
      {"conin$.go", refusal(device, "conin$.go")},
      {"CONOUT$.go", refusal(device, "CONOUT$.go")},
      {"aux.old.go", refusal(device, "aux.old.go")},
      {"aux  .go", refusal(device, "aux  .go")},
      {"maps/nul.go", refusal(device, "nul.go")},
      {"a:b.go", refusal(characters, "a:b.go")},
      {"a<b.go", refusal(characters, "a<b.go")},
      {"a>b.go", refusal(characters, "a>b.go")},
      {"a\"b.go", refusal(characters, "a\"b.go")},
      {"a\\b.go", refusal(characters, "a\\b.go")},
      {"a|b.go", refusal(characters, "a|b.go")},
      {"what?.go", refusal(characters, "what?.go")},
      {"a*.go", refusal(characters, "a*.go")},
      {"a\tb.go", refusal(characters, "a\tb.go")},
      {"a\nb.go", refusal(characters, "a\nb.go")},
      {std::string("a\0b.go", 6), refusal(characters, std::string("a\0b.go", 6))},
      {"a\x1f.go", refusal(characters, "a\x1f.go")},
      {"aux/item.go", directory_device + "\"aux\""},
      {"maps/Com3/item.go", directory_device + "\"Com3\""},
      {"con /item.go", directory_device + "\"con \""},
      {"a:b/item.go", directory_characters + "\"a:b\""},
      {"maps /item.go", directory_characters + "\"maps \""},
      {"x/what?/item.go", directory_characters + "\"what?\""},
  };
  // Blanks before the dot do not hide a device: "aux  .go" is still refused as one, and so is the
  // directory "con ". The directory "maps " is no device but is refused for its trailing blank.
  // The superscript digits in com¹ and LPT³ count like ordinary ones.
  for (const Case& c : cases) EXPECT_EQ(checkTableFileName(kSf, c.below), c.message) << c.below;
}

// Go's own lists, read from the installed toolchain, so that no GOOS or
// GOARCH it knows is missed.
std::vector<std::string> goList(const std::string& syslist, const std::string& var) {
  // Stays empty when the map is not found; the size checks in the calling test turn that into a
  // failure.
  std::vector<std::string> names;
  size_t start = syslist.find("var " + var + " = map[string]bool{");
  // The map literal holds no nested braces, so the first closing brace ends it. If start was not
  // found, this search finds nothing either, and the next line covers both.
  size_t end = syslist.find('}', start);
  if (start == std::string::npos || end == std::string::npos) return names;
  std::string block = syslist.substr(start, end - start);
  std::regex entry("\"([a-z0-9]+)\":\\s*true");
  // The iterators point into block and entry, so both must be named variables that outlive the
  // loop. Group 1 is the name without its quotes, copied into the list.
  for (auto it = std::sregex_iterator(block.begin(), block.end(), entry); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

// Asks the go command for its root directory. The result is empty when the command cannot be
// started or prints nothing, and its error output is discarded.
std::string goRoot() {
  std::string root;
  // The output is read to its end before the pipe is closed. The exit status is not looked at: an
  // empty text is the sign of failure.
  if (FILE* pipe = popen("go env GOROOT 2>/dev/null", "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) root.append(chunk, n);
    pclose(pipe);
  }
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  return root;
}

TEST(TableFileNames, RefusesEveryPlatformGoKnows) {
  const std::string root = goRoot();
  // A machine without Go skips this test instead of failing it; the fixed tables above still cover
  // the common platforms.
  if (root.empty()) GTEST_SKIP() << "no Go toolchain";
  const std::string syslist = test::readText(root + "/src/go/build/syslist.go");
  const std::vector<std::string> os = goList(syslist, "knownOS"), arch = goList(syslist, "knownArch");
  // These lower bounds must come before the loops. With an empty list the loops would check
  // nothing and still pass, and arch[0] would read past the end.
  ASSERT_GE(os.size(), 17u);
  ASSERT_GE(arch.size(), 24u);
  for (const std::string& o : os) {
    EXPECT_NE(checkTableFileName(kSf, "x_" + o + ".go"), std::nullopt) << o;
    // One architecture is enough to test the pair form with every system; the loop below tests
    // each architecture on its own.
    EXPECT_NE(checkTableFileName(kSf, "x_" + o + "_" + arch[0] + ".go"), std::nullopt) << o;
  }
  for (const std::string& a : arch) EXPECT_NE(checkTableFileName(kSf, "x_" + a + ".go"), std::nullopt) << a;
}

TEST(TableFileNames, RefusesNamesThatGoFoldsAlike) {
  // Maps each table file already written to the workbook it came from, the form in which
  // checkTableFileCase takes the earlier files.
  const std::map<std::string, std::string> written = {{"in/def/\u00c4rmel.go", "in/\u00c4rmel.xlsx"},
                                                      {"in/def/\u0414.go", "in/\u0414.xlsx"},
                                                      {"in/def/\u212a.go", "in/\u212a.xlsx"},
                                                      {"in/def/\u017fa.go", "in/\u017fa.xlsx"},
                                                      {"in/def/\u01c5.go", "in/\u01c5.xlsx"},
                                                      {"in/def/\u1e9e.go", "in/\u1e9e.xlsx"},
                                                      {"in/def/\u0130.go", "in/\u0130.xlsx"}};
  // Each name equals an entry above once case is folded: k and K match the Kelvin sign U+212A,
  // "sa" matches the long s in U+017F, U+01C4 and U+01C6 match the title-case U+01C5, and ß
  // matches the capital U+1E9E. Folding ASCII letters alone would miss these.
  for (const char* name : {"\u00e4rmel", "\u0434", "k", "K", "sa", "SA", "\u01c4", "\u01c6", "\u00df"}) {
    const std::string table_file_path = std::string("in/def/") + name + ".go",
                      workbook_path = std::string("in/") + name + ".xlsx";
    EXPECT_NE(checkTableFileCase(workbook_path, table_file_path, written), std::nullopt) << name;
  }
  // Go folds by simple folding only: İ is no I, ß no "ss", a digit no superscript.
  for (const char* name : {"i", "I", "ss", "\u0131", "\u00b9", "armel"}) {
    const std::string table_file_path = std::string("in/def/") + name + ".go",
                      workbook_path = std::string("in/") + name + ".xlsx";
    // The accepted side keeps the folding from growing too wide: "ss" must not match U+1E9E, as it
    // would under full folding, and "armel" must not match a name with an umlaut.
    EXPECT_EQ(checkTableFileCase(workbook_path, table_file_path, written), std::nullopt) << name;
  }
}

TEST(TableFileNames, RefusesNamesThatDifferOnlyInCase) {
  const std::map<std::string, std::string> written = {{"in/def/Item.go", "in/Item.xlsx"},
                                                      {"in/def/maps/zone.go", "in/maps/zone.xlsx"}};
  // The message names the earlier workbook first and the new one second, then the two table file
  // names without their directories.
  EXPECT_EQ(checkTableFileCase("in/item.xlsx", "in/def/item.go", written),
            "表文件名只有大小写不同，Go不能编译这样的包，请重命名其中一个配置文件，在文件in/Item.xlsx与文件in/item.xlsx"
            "，表文件为：\"Item.go\"与\"item.go\"");
  // Table files of mirror directories join the package.
  EXPECT_NE(checkTableFileCase("in/b/ZONE.xlsx", "in/def/b/ZONE.go", written), std::nullopt);
  // Equal names are left to the registry, which names them better.
  EXPECT_EQ(checkTableFileCase("in/b/zone.xlsx", "in/def/b/zone.go", written), std::nullopt);
  // A name with no counterpart in any case passes.
  EXPECT_EQ(checkTableFileCase("in/shop.xlsx", "in/def/shop.go", written), std::nullopt);
}

}  // namespace
}  // namespace defgen::walk
