// Whole-file replacement and the file queries of the output clean-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "base/platform.h"
#include "tests/support/workbook_writer.h"

namespace defgen::platform {
namespace {

namespace fs = std::filesystem;

// Runs the file-writing calls and the clean-up queries against a real directory that the fixture
// makes for each test and removes afterwards. replaceFile writes a path in one call, while a
// PendingFile is opened, appended to and then committed. Most write tests then check text,
// permission bits and the directory listing, because a stray temporary file shows only in the
// listing.
class PlatformFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::makeTempDir() + "/"; }
  void TearDown() override {
    // A test may leave the directory at 0555, where its entries cannot be unlinked, so the write
    // bit must come back before remove_all.
    chmod(dir.c_str(), 0755);
    fs::remove_all(dir);
  }
  // Bare names, sorted so that comparisons do not depend on directory order. Temporary files are
  // listed too.
  std::vector<std::string> entries() const {
    std::vector<std::string> names = listDirectory(dir);
    std::sort(names.begin(), names.end());
    return names;
  }
  // Follows links and drops the file type bits. A path that cannot be read gives 0, which matches
  // none of the modes expected here.
  static mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  std::string dir;
};

TEST_F(PlatformFiles, NewFileGetsTheGeneratorsBitsLessTheUmask) {
  for (mode_t mask : {mode_t(022), mode_t(027), mode_t(0)}) {
    // The umask belongs to the whole process, so it is put back before any check runs. With mask
    // 027 the new file must have 0777 & ~027 = 0750.
    mode_t old = umask(mask);
    EXPECT_EQ(replaceFile(dir + "a.go", "text"), std::nullopt);
    umask(old);
    EXPECT_EQ(modeOf(dir + "a.go"), 0777 & ~mask) << std::oct << mask;
    // Without this the next round would replace an existing file, which keeps its old bits, and
    // the new mask would go untested.
    fs::remove(dir + "a.go");
  }
}

TEST_F(PlatformFiles, ReplacedFileKeepsItsBitsAndNoTemporaryFileStays) {
  test::writeText(dir + "a.go", "old");
  chmod((dir + "a.go").c_str(), 0640);
  EXPECT_EQ(replaceFile(dir + "a.go", "new"), std::nullopt);
  EXPECT_EQ(test::readText(dir + "a.go"), "new");
  EXPECT_EQ(modeOf(dir + "a.go"), 0640u);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.go"});
}

// A link in the output (a cloned repository can hold one that points
// anywhere) is replaced by the new file; what it points to keeps its
// contents and its bits.
TEST_F(PlatformFiles, LinkIsReplacedAndItsTargetKeepsItsContents) {
  const std::string outside = test::makeTempDir() + "/";
  test::writeText(outside + "victim", "precious");
  chmod((outside + "victim").c_str(), 0600);
  fs::create_symlink(outside + "victim", dir + "a.go");
  // A dangling link: writing through it would create "missing" outside, which the listing of that
  // directory below would show.
  fs::create_symlink(outside + "missing", dir + "b.go");
  fs::create_symlink(outside, dir + "c.go");  // a link to a directory
  for (const char* name : {"a.go", "b.go", "c.go"}) {
    SCOPED_TRACE(name);
    PendingFile file;
    ASSERT_EQ(openPendingFile(dir + name, file), std::nullopt);
    ASSERT_EQ(appendPendingFile(file, "new"), std::nullopt);
    EXPECT_EQ(commitPendingFile(file), std::nullopt);
    // Reading the text back is not enough, since a write through the link would give the same
    // text.
    EXPECT_FALSE(fs::is_symlink(dir + name));
    EXPECT_EQ(test::readText(dir + name), "new");
  }
  EXPECT_EQ(replaceFile(dir + "a.go", "again"), std::nullopt);
  EXPECT_EQ(test::readText(outside + "victim"), "precious");
  EXPECT_EQ(modeOf(outside + "victim"), 0600u);
  EXPECT_EQ(listDirectory(outside), std::vector<std::string>{"victim"});
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.go", "b.go", "c.go"}));
  fs::remove_all(outside);
}

TEST_F(PlatformFiles, FifoInThePathsPlaceIsReplacedWithoutWaiting) {
  // Opening a FIFO normally blocks until the other end is opened, so code that opened this path
  // plainly would hang the test.
  ASSERT_EQ(mkfifo((dir + "a.go").c_str(), 0644), 0);
  EXPECT_EQ(replaceFile(dir + "a.go", "new"), std::nullopt);
  EXPECT_EQ(test::readText(dir + "a.go"), "new");
}

TEST_F(PlatformFiles, FailureLeavesThePathAsItWas) {
  fs::create_directories(dir + "a.go");
  EXPECT_EQ(replaceFile(dir + "a.go", "new"), "open " + dir + "a.go: is a directory");
  EXPECT_TRUE(fs::is_directory(dir + "a.go"));
  EXPECT_EQ(replaceFile(dir + "none/a.go", "new"), "open " + dir + "none/a.go: no such file or directory");
  // Neither failure may leave a temporary file beside the directory.
  EXPECT_EQ(entries(), std::vector<std::string>{"a.go"});
}

TEST_F(PlatformFiles, PendingFileIsInPlaceOnlyOnceCommitted) {
  // Written ahead in pieces, the old file stays until the commit; a
  // pending file that is dropped leaves nothing behind.
  test::writeText(dir + "a.go", "old");
  chmod((dir + "a.go").c_str(), 0640);
  PendingFile kept;
  ASSERT_EQ(openPendingFile(dir + "a.go", kept), std::nullopt);
  ASSERT_EQ(appendPendingFile(kept, "n"), std::nullopt);
  {
    PendingFile dropped;
    ASSERT_EQ(openPendingFile(dir + "b.go", dropped), std::nullopt);
    ASSERT_EQ(appendPendingFile(dropped, "never"), std::nullopt);
    EXPECT_EQ(test::readText(dir + "a.go"), "old");
    EXPECT_EQ(entries().size(), 3u);  // a.go and two temporary files
  }
  // The end of the scope removed the temporary file of b.go; a.go and the temporary file of the
  // pending one remain.
  EXPECT_EQ(entries().size(), 2u);
  // The move hands over the half-written file: "n" from before and "ew" from after must join to
  // "new". The moved-from object is still alive at the listing below.
  PendingFile moved = std::move(kept);
  ASSERT_EQ(appendPendingFile(moved, "ew"), std::nullopt);
  EXPECT_EQ(commitPendingFile(moved), std::nullopt);
  EXPECT_EQ(test::readText(dir + "a.go"), "new");
  EXPECT_EQ(modeOf(dir + "a.go"), 0640u);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.go"});

  PendingFile none;
  // A missing parent directory is reported on opening, before any text is appended.
  EXPECT_EQ(openPendingFile(dir + "none/a.go", none), "open " + dir + "none/a.go: no such file or directory");
}

TEST_F(PlatformFiles, TemporaryFileNamesAreToldExactly) {
  PendingFile file;
  ASSERT_EQ(openPendingFile(dir + "item.go", file), std::nullopt);
  // Takes the name from disk, so the parser is tested against what openPendingFile really creates.
  const std::vector<std::string> names = entries();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(temporaryFileTarget(names[0]), "item.go") << names[0];

  // The accepted form is a dot, the target's name, a dot, 16 lowercase hex digits and ".tmp". The
  // target may itself begin with a dot, as in the next case.
  EXPECT_EQ(temporaryFileTarget(".common.go.0123456789abcdef.tmp"), "common.go");
  EXPECT_EQ(temporaryFileTarget("..go.0123456789abcdef.tmp"), ".go");
  // Near misses, each giving "": no leading dot, capitals, 15 or 17 digits, a hyphen for the dot,
  // a trailing "~", a "g" among the digits, or no target name.
  for (const char* other : {"item.go", ".item.go", "item.go.0123456789abcdef.tmp", ".item.go.0123456789ABCDEF.tmp",
                            ".item.go.0123456789abcde.tmp", ".item.go.0123456789abcdef0.tmp",
                            ".item.go-0123456789abcdef.tmp", ".item.go.0123456789abcdef.tmp~",
                            ".item.go.0123456789abcdeg.tmp", "..0123456789abcdef.tmp", ".0123456789abcdef.tmp", ""}) {
    EXPECT_EQ(temporaryFileTarget(other), "") << other;
  }
}

TEST_F(PlatformFiles, FileOrDirectoryWithoutWritePermissionIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
  test::writeText(dir + "a.go", "old");
  // A rename needs write permission on the directory only, so a read-only file is refused just
  // because replaceFile honours the file's own bits.
  chmod((dir + "a.go").c_str(), 0444);
  EXPECT_EQ(replaceFile(dir + "a.go", "new"), "open " + dir + "a.go: permission denied");
  EXPECT_EQ(test::readText(dir + "a.go"), "old");
  // Makes the file writable again, so that the next refusal can come only from the directory.
  chmod((dir + "a.go").c_str(), 0644);
  chmod(dir.c_str(), 0555);
  EXPECT_EQ(replaceFile(dir + "a.go", "new"), "open " + dir + "a.go: permission denied");
  EXPECT_EQ(test::readText(dir + "a.go"), "old");
}

TEST_F(PlatformFiles, QueriesOfTheCleanUp) {
  test::writeText(dir + "a.go", "package def\r\n");
  // The relative target is resolved from the link's own directory, so it names the a.go beside it.
  fs::create_symlink("a.go", dir + "link.go");
  fs::create_directories(dir + "sub");
  ASSERT_EQ(mkfifo((dir + "fifo.go").c_str(), 0644), 0);

  EXPECT_EQ(entryKind(dir + "a.go", Links::Keep), EntryKind::File);
  EXPECT_EQ(entryKind(dir + "link.go", Links::Keep), EntryKind::Link);
  EXPECT_EQ(entryKind(dir + "link.go", Links::Follow), EntryKind::File);
  EXPECT_EQ(entryKind(dir + "sub", Links::Keep), EntryKind::Directory);
  EXPECT_EQ(entryKind(dir + "fifo.go", Links::Follow), EntryKind::Other);
  EXPECT_EQ(entryKind(dir + "none", Links::Follow), EntryKind::None);

  EXPECT_FALSE(fileIdentity(dir + "a.go").empty());
  // Identity follows links, so two paths to one file compare equal; a missing path gives "".
  EXPECT_EQ(fileIdentity(dir + "link.go"), fileIdentity(dir + "a.go"));
  EXPECT_NE(fileIdentity(dir + "sub"), fileIdentity(dir + "a.go"));
  EXPECT_EQ(fileIdentity(dir + "none"), "");

  EXPECT_EQ(readFileStart(dir + "a.go", 7), "package");
  // A limit beyond the end returns the whole file, 13 bytes here, with the line ending unchanged.
  EXPECT_EQ(readFileStart(dir + "a.go", 100), "package def\r\n");
  EXPECT_EQ(readFileStart(dir + "fifo.go", 10), "");  // and does not wait for a writer
  EXPECT_EQ(readFileStart(dir + "none", 10), "");

  EXPECT_EQ(removeFile(dir + "a.go"), std::nullopt);
  EXPECT_FALSE(fs::exists(dir + "a.go"));
  EXPECT_EQ(removeFile(dir + "a.go"), "remove " + dir + "a.go: no such file or directory");
}

}  // namespace
}  // namespace defgen::platform
