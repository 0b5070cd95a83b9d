// Workbook discovery over real directory trees, with a recording conversion.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "emit/run_context.h"
#include "tests/support/workbook_writer.h"
#include "tool/walk/glob.h"
#include "tool/walk/walk.h"

namespace defgen::walk {
namespace {

namespace fs = std::filesystem;

// Stands in for the conversion: it notes each source and table path in the order of the calls and
// can be told to fail for one workbook.
struct Recorder {
  std::vector<std::pair<std::string, std::string>> calls;
  // The end of the source path that is to fail; empty means that no call fails.
  std::string fail_on;
  // The returned function holds a pointer to this Recorder, which therefore must stay in place
  // until the walk is over.
  ConvertWorkbook convert() {
    return [this](const std::string& sf, const std::string& df) -> Error {
      // Noted before the failure is decided, so the failing workbook is the last one in `calls`.
      calls.emplace_back(sf, df);
      if (!fail_on.empty() && sf.ends_with(fail_on)) return "failed " + sf;
      return std::nullopt;
    };
  }
};

// Gives each test a new temporary tree. The output directory lies inside the input directory, as
// "def", so a walk has to leave out its own output.
class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::makeTempDir();
    // Both paths end in a slash, because the tests append relative names to them directly.
    src = root + "/in/";
    dst = src + "def/";
    fs::create_directories(dst);
  }
  void TearDown() override { fs::remove_all(root); }
  // The content is no workbook; that is enough because the Recorder never opens a file.
  void touch(const std::string& rel) {
    fs::create_directories(fs::path(src + rel).parent_path());
    test::writeText(src + rel, "x");
  }
  std::vector<std::string> sources(const Recorder& r) {
    std::vector<std::string> out;
    for (auto& [sf, df] : r.calls) out.push_back(sf.substr(src.size()));
    return out;
  }
  std::string root, src, dst;
};

// Capitals sort before small letters and "~" after them; "item.xlsx" precedes "item_2.xlsx"
// because a point sorts before an underscore. Left out are "~$" files, other spellings of the
// extension, directories with a point in their name and those called "def" at either level. "Def"
// is entered, as the comparison respects case.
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
  // Index 8 is "maps/zone.xlsx" in the expected order above.
  EXPECT_EQ(rec.calls[8].second, dst + "maps/zone.go");
  EXPECT_TRUE(fs::is_directory(dst + "maps"));
  // The mirror directory is made on entering "sub", even though no workbook in it is converted.
  EXPECT_TRUE(fs::is_directory(dst + "sub"));
  EXPECT_FALSE(fs::exists(dst + "old.backup"));
}

// The pattern applies to directory names as well: "7days" is not entered and gets no mirror
// directory, although the "a.xlsx" in it would match.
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

// "z.xlsx" comes after "m" in the outer directory, so its absence shows that the error also ended
// the level above.
TEST_F(WalkTest, ErrorInSubdirectoryStopsEveryLevel) {
  for (const char* f : {"m/a.xlsx", "m/b.xlsx", "z.xlsx"}) touch(f);
  Recorder rec;
  rec.fail_on = "m/a.xlsx";
  EXPECT_TRUE(walk(src, dst, "*", rec.convert()).has_value());
  EXPECT_EQ(sources(rec), (std::vector<std::string>{"m/a.xlsx"}));
}

TEST_F(WalkTest, MirrorDirectoryFailureNamesThePath) {
  touch("maps/zone.xlsx");
  // The mirror directory is made without its parents, so the missing "def" makes it fail.
  fs::remove_all(dst);  // the output directory itself is missing
  Recorder rec;
  Error e = walk(src, dst, "*", rec.convert());
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(*e, "mkdir " + dst + "maps: no such file or directory " + dst + "maps");
}

// The link leads from "maps" to the input directory. Followed, it would yield the same workbook
// again as "maps/up/maps/zone.xlsx", and so on.
TEST_F(WalkTest, LinkBackUpTheTreeIsNotFollowedForever) {
  touch("maps/zone.xlsx");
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
  // The permissions come back before TearDown, which otherwise could not delete the file inside.
  chmod((src + "locked").c_str(), 0755);
  EXPECT_TRUE(rec.calls.empty());
}

// Opening anything but a regular file as a workbook can block (a FIFO waits
// for a writer) or fail for no reason a user would see; such entries are
// skipped like entries that cannot be queried.
TEST_F(WalkTest, OnlyRegularFilesAndLinksToThemAreWorkbooks) {
  touch("item.xlsx");
  ASSERT_EQ(mkfifo((src + "fifo.xlsx").c_str(), 0644), 0);
  fs::create_directories(src + "folder.xlsx");
  ASSERT_EQ(symlink("item.xlsx", (src + "link.xlsx").c_str()), 0);
  ASSERT_EQ(symlink("missing.xlsx", (src + "dangling.xlsx").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (src + "device.xlsx").c_str()), 0);
  // A link is judged by what it leads to, so this one is skipped while "link.xlsx" is taken.
  ASSERT_EQ(symlink("fifo.xlsx", (src + "to-fifo.xlsx").c_str()), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = src + "socket.xlsx";
  // The path must be shorter than sun_path to leave room for the closing zero byte, which the
  // zeroed `address` already holds. A long temporary directory would fail here.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  Recorder rec;
  ASSERT_EQ(walk(src, dst, "*", rec.convert()), std::nullopt);
  // Closing does not remove the socket file; TearDown deletes it with the tree.
  close(sock);
  EXPECT_EQ(sources(rec), (std::vector<std::string>{"item.xlsx", "link.xlsx"}));
}

// A bracket class takes exactly one character, so the pattern of the res settings does not match
// an empty name. Both "^" and "!" negate a class.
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
  bool malformed = false;
  // An unclosed bracket matches nothing and sets the flag, which callers may leave out as the loop
  // above does.
  EXPECT_FALSE(globMatch("[abc", "a", &malformed));
  EXPECT_TRUE(malformed);
}

}  // namespace
}  // namespace defgen::walk
