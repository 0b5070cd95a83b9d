// Workbook discovery over real directory trees, with a recording conversion.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/workbook_writer.h"
#include "tool/run/run_context.h"
#include "tool/walk/glob.h"
#include "tool/walk/walk.h"

namespace defgen::walk {
namespace {

namespace fs = std::filesystem;

// Stands in for the conversion: it notes the paths it is given and reads no workbook. The function
// from convert() holds a pointer to this object, so the Recorder has to stay in place until walk()
// returns.
struct Recorder {
  std::vector<std::pair<std::string, std::string>> calls;
  std::string fail_on;
  ConvertWorkbook convert() {
    return [this](const std::string& workbook_path, const std::string& table_file_path) -> Error {
      calls.emplace_back(workbook_path, table_file_path);
      // The call is already recorded here, so a failing workbook still shows up in `calls`. Every
      // string ends with an empty suffix, hence the check that fail_on is set.
      if (!fail_on.empty() && workbook_path.ends_with(fail_on)) return "failed " + workbook_path;
      return std::nullopt;
    };
  }
};

// Each test gets its own tree with the output directory inside the source directory, so a walk
// meets its own output. Both paths end in a slash, and names are simply appended to them.
class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::makeTempDir();
    src = root + "/in/";
    dst = src + "def/";
    fs::create_directories(dst);
  }
  void TearDown() override { fs::remove_all(root); }
  void touch(const std::string& rel) {
    fs::create_directories(fs::path(src + rel).parent_path());
    test::writeText(src + rel, "x");
  }
  std::vector<std::string> sources(const Recorder& r) {
    std::vector<std::string> out;
    for (auto& [workbook_path, table_file_path] : r.calls) out.push_back(workbook_path.substr(src.size()));
    return out;
  }
  std::string root, src, dst;
};

// Byte order puts "B" and "Def" before "a", "item.xlsx" before "item_2.xlsx" ('.' is 0x2E, '_' is
// 0x5F) and '~' last. The suffix is case-sensitive, "~$" names are skipped, and so are directories
// named "def" at either depth and those with a dot in their name.
TEST_F(WalkTest, VisitsWorkbooksInByteOrderDepthFirst) {
  for (const char* f : {"a.xlsx", "B.xlsx", "item.xlsx", "item_2.xlsx", "maps/zone.xlsx", "maps/b.xlsx",
                        "item.XLSX", "item.xls", "~$item.xlsx", "~item.xlsx", "README", "a.xlsx.xlsx",
                        "def.xlsx", "old.backup/x.xlsx", "def/inner.xlsx", "sub/def/deep.xlsx"})
    touch(f);
  fs::create_directories(src + "Def");
  touch("Def/d.xlsx");
  Recorder rec;
  ASSERT_EQ(walk(src, dst, "*", rec.convert()), std::nullopt);
  std::vector<std::string> expected = {"B.xlsx",      "Def/d.xlsx",  "a.xlsx",           "a.xlsx.xlsx",
                                       "def.xlsx",    "item.xlsx",   "item_2.xlsx",      "maps/b.xlsx",
                                       "maps/zone.xlsx", "~item.xlsx"};
  EXPECT_EQ(sources(rec), expected);
  // Table file names: the first ".xlsx" becomes ".go", in the mirror directory.
  EXPECT_EQ(rec.calls[3].second, dst + "a.go.xlsx");
  EXPECT_EQ(rec.calls[8].second, dst + "maps/zone.go");
  EXPECT_TRUE(fs::is_directory(dst + "maps"));
  // "sub" holds no workbook outside its "def", yet its mirror is made: directories are mirrored on
  // entry, not when a workbook turns up.
  EXPECT_TRUE(fs::is_directory(dst + "sub"));
  EXPECT_FALSE(fs::exists(dst + "old.backup"));
}

// The pattern is applied to directory names as well: "7days" is neither entered nor mirrored,
// although the workbook in it would match by its own name.
TEST_F(WalkTest, ResPatternSkipsLeadingDigitsAndBraces) {
  for (const char* f : {"1item.xlsx", "{x}.xlsx", "}y.xlsx", "item1.xlsx", "7days/a.xlsx", "days/b.xlsx"}) touch(f);
  Recorder rec;
  ASSERT_EQ(walk(src, dst, defgenResSettings().entry_pattern, rec.convert()), std::nullopt);
  EXPECT_EQ(sources(rec), (std::vector<std::string>{"days/b.xlsx", "item1.xlsx"}));
  EXPECT_FALSE(fs::exists(dst + "7days"));
}

TEST_F(WalkTest, FirstErrorEndsTheWalk) {
  for (const char* f : {"a.xlsx", "b.xlsx", "c.xlsx"}) touch(f);
  Recorder rec;
  rec.fail_on = "b.xlsx";
  EXPECT_EQ(walk(src, dst, "*", rec.convert()), "failed " + src + "b.xlsx");
  EXPECT_EQ(sources(rec), (std::vector<std::string>{"a.xlsx", "b.xlsx"}));
}

// The error has to pass from the walk of "m" up to its parent; otherwise "z.xlsx" would still be
// converted.
TEST_F(WalkTest, ErrorInSubdirectoryStopsEveryLevel) {
  for (const char* f : {"m/a.xlsx", "m/b.xlsx", "z.xlsx"}) touch(f);
  Recorder rec;
  rec.fail_on = "m/a.xlsx";
  EXPECT_TRUE(walk(src, dst, "*", rec.convert()).has_value());
  EXPECT_EQ(sources(rec), (std::vector<std::string>{"m/a.xlsx"}));
}

// Only the one missing level is created, not its parents, so "maps" fails when the output
// directory is gone.
TEST_F(WalkTest, MirrorDirectoryFailureNamesThePath) {
  touch("maps/zone.xlsx");
  fs::remove_all(dst);  // the output directory itself is missing
  Recorder rec;
  Error e = walk(src, dst, "*", rec.convert());
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(*e, "mkdir " + dst + "maps: no such file or directory " + dst + "maps");
}

TEST_F(WalkTest, LinkBackUpTheTreeIsNotFollowedForever) {
  touch("maps/zone.xlsx");
  // The target is resolved from the directory of the link, so "maps/up" leads back to the source
  // directory. Following it would find zone.xlsx again as maps/up/maps/zone.xlsx.
  ASSERT_EQ(symlink("..", (src + "maps/up").c_str()), 0);
  Recorder rec;
  ASSERT_EQ(walk(src, dst, "*", rec.convert()), std::nullopt);
  EXPECT_EQ(sources(rec), (std::vector<std::string>{"maps/zone.xlsx"}));
}

TEST_F(WalkTest, UnreadableDirectoryContributesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  touch("locked/a.xlsx");
  chmod((src + "locked").c_str(), 0);
  Recorder rec;
  EXPECT_EQ(walk(src, dst, "*", rec.convert()), std::nullopt);
  // Permissions come back before the check below, since TearDown could not empty a locked
  // directory.
  chmod((src + "locked").c_str(), 0755);
  EXPECT_TRUE(rec.calls.empty());
}

// Opening anything but a regular file as a workbook can block (a FIFO waits
// for a writer); a directory named like a workbook is never entered. Each
// stops the walk with a line naming it, so that nothing is left out unseen.
// An entry that cannot be queried (a dangling link) goes to the conversion,
// whose reader names it.
TEST_F(WalkTest, OnlyRegularFilesAndLinksToThemAreWorkbooks) {
  touch("a.xlsx");
  ASSERT_EQ(symlink("a.xlsx", (src + "b-link.xlsx").c_str()), 0);
  ASSERT_EQ(symlink("missing.xlsx", (src + "c-dangling.xlsx").c_str()), 0);
  Recorder rec;
  ASSERT_EQ(walk(src, dst, "*", rec.convert()), std::nullopt);
  EXPECT_EQ(sources(rec), (std::vector<std::string>{"a.xlsx", "b-link.xlsx", "c-dangling.xlsx"}));

  const std::string directory = "这是一个名称以.xlsx结尾的目录，不是工作簿，名称中带\".\"的目录不会被进入，"
                                "其中的工作簿不会被转换，请重命名这个目录，在目录 ";
  const std::string not_regular =
      "这不是普通文件（是管道、套接字或设备等），不能作为工作簿读取，请删除它或换成.xlsx工作簿，在文件 ";
  struct Case {
    // `make` creates the odd entry at the path it is given. An ASSERT that fails inside one of
    // these functions leaves just that function, and the loop goes on to the walk.
    std::string name;
    std::function<void(const std::string&)> make;
    std::string message;
  } cases[] = {
      {"old.xlsx", [](const std::string& p) { fs::create_directories(p + "/inner"); }, directory},
      {"fifo.xlsx", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, not_regular},
      {"device.xlsx", [](const std::string& p) { ASSERT_EQ(symlink("/dev/null", p.c_str()), 0); }, not_regular},
      {"socket.xlsx",
       [](const std::string& p) {
         int sock = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The strict comparison leaves room for the terminating zero, which the zeroed address
         // already holds.
         ASSERT_LT(p.size(), sizeof address.sun_path);
         std::copy(p.begin(), p.end(), address.sun_path);
         ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         // bind() created the file, and closing the descriptor does not remove it, so the walk
         // finds a socket entry.
         close(sock);
       },
       not_regular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This removes the output directory too, as it lies inside src. Nothing here needs it: the
    // entries are all at the top level, and the Recorder writes no table files.
    fs::remove_all(src);
    touch("a.xlsx");
    touch("z.xlsx");
    c.make(src + c.name);
    Recorder failing;
    EXPECT_EQ(walk(src, dst, "*", failing.convert()), c.message + src + c.name);
    // "a.xlsx" sorts before each odd entry and "z.xlsx" after it, so this shows that the walk
    // stops exactly there.
    EXPECT_EQ(sources(failing), (std::vector<std::string>{"a.xlsx"}));
  }
}

// A mirror directory that is a link would put table files wherever it
// points; the output directory itself may be one.
TEST_F(WalkTest, MirrorDirectoryThatIsALinkStopsTheWalk) {
  touch("a.xlsx");
  touch("maps/zone.xlsx");
  fs::create_directories(root + "/elsewhere");
  ASSERT_EQ(symlink((root + "/elsewhere").c_str(), (dst + "maps").c_str()), 0);
  Recorder rec;
  EXPECT_EQ(walk(src, dst, "*", rec.convert()),
            "输出目录中的子目录是链接（符号链接或目录联接），表文件会写到它指向的地方，请删除这个链接，"
            "让生成器建立真正的目录，在目录 " +
                dst + "maps");
  EXPECT_EQ(sources(rec), (std::vector<std::string>{"a.xlsx"}));

  // fs::remove takes away the link and leaves its target. The link made below is named without the
  // trailing slash of dst, because a link cannot be created under a name ending in one.
  fs::remove(dst + "maps");
  fs::remove_all(dst);
  fs::create_directories(root + "/out");
  ASSERT_EQ(symlink((root + "/out").c_str(), (src + "def").c_str()), 0);
  Recorder through_link;
  EXPECT_EQ(walk(src, dst, "*", through_link.convert()), std::nullopt);
  EXPECT_EQ(sources(through_link), (std::vector<std::string>{"a.xlsx", "maps/zone.xlsx"}));
  EXPECT_TRUE(fs::is_directory(root + "/out/maps"));
}

// The braces in "[^{0123456789}]" are ordinary members of the negated set, so "}x" fails just as
// "1item.xlsx" does. A set consumes one character, which is why the empty name fails there but
// matches "*".
TEST(Glob, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "", true},
      {"*", "item.xlsx", true},
      {"[^{0123456789}]*", "item.xlsx", true},
      {"[^{0123456789}]*", "1item.xlsx", false},
      {"[^{0123456789}]*", "{x}.xlsx", false},
      {"[^{0123456789}]*", "}x", false},
      {"[^{0123456789}]*", "", false},
      {"a?c", "abc", true},
      {"[a-c]x", "bx", true},
      {"[!a-c]x", "bx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(globMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  // The result is false both for a mismatch and for a broken pattern; the flag tells the two
  // apart.
  bool malformed = false;
  EXPECT_FALSE(globMatch("[abc", "a", &malformed));
  EXPECT_TRUE(malformed);
}

}  // namespace
}  // namespace defgen::walk
