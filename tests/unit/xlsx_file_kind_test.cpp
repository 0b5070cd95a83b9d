// Files mistaken for workbooks: each gives a message that says what the
// file is and what to do, recognised by its first bytes or its parts.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/mistaken_files.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/run_program.h"
#include "tests/support/workbook_writer.h"
#include "tool/main/driver.h"
#include "tool/run/run_context.h"
#include "xlsx/workbook.h"

namespace defgen {
namespace {

const std::string kEncrypted =
    "工作簿已加密（设置了打开密码），无法读取，请在Excel中删除密码后另存为未加密的.xlsx工作簿，在文件";
const std::string kBinaryWorkbook =
    "这是旧版Excel二进制格式（.xls）的工作簿，改扩展名不能使它成为.xlsx工作簿，"
    "请在Excel中打开后另存为.xlsx格式的工作簿，在文件";
const std::string kOtherBinary =
    "这是Office二进制格式（OLE复合文档）的文件，不是.xlsx工作簿，请在Excel中打开后另存为.xlsx格式的工作簿，在文件";
const std::string kOpenDocument =
    "这是OpenDocument格式（.ods）的电子表格，不是.xlsx工作簿，请在表格软件中打开后另存为.xlsx格式的工作簿，在文件";

std::string openError(const std::string& bytes) {
  xlsx::Workbook book;
  Error e = xlsx::openWorkbookFromMemory(bytes, book);
  return e ? *e : "(opened)";
}

// A compound file whose directory's first sector chains to itself.
std::string directoryInALoop() {
  std::string file = test::compoundFile({"Workbook"});
  // The header's first FAT sector is sector 0; the directory is sector 1.
  const size_t fat_entry = 512 + 4 * 1;
  file[fat_entry] = 1;
  file[fat_entry + 1] = file[fat_entry + 2] = file[fat_entry + 3] = 0;
  return file;
}

// One whose header names a directory sector beyond the end of the file.
std::string directoryOutsideTheFile() {
  std::string file = test::compoundFile({"EncryptedPackage"});
  file[48] = '\x7F';
  return file;
}

TEST(XlsxFileKind, MistakenFilesGiveTheirMessage) {
  const std::vector<std::string> encrypted_streams = {"\006DataSpaces", "EncryptionInfo", "EncryptedPackage"};
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"encrypted workbook", test::compoundFile(encrypted_streams), kEncrypted},
      {"encrypted workbook in 4096-byte sectors", test::compoundFile(encrypted_streams, 12), kEncrypted},
      // Past 109 allocation-table sectors the rest are listed in the DIFAT
      // chain: in a large encrypted workbook the link to the directory's
      // second sector, which holds the encryption streams, is found there.
      {"encrypted workbook whose directory only the DIFAT chain follows",
       test::compoundFile({"a", "b", "c", "EncryptionInfo", "EncryptedPackage"}, 9, 109 * 128), kEncrypted},
      {"directory of several sectors", test::compoundFile({"a", "b", "c", "d", "e", "f", "g", "h", "Workbook"}),
       kBinaryWorkbook},
      {"stream names in any case", test::compoundFile({"encryptedpackage"}), kEncrypted},
      {"binary workbook", test::compoundFile({"\005SummaryInformation", "Workbook"}), kBinaryWorkbook},
      {"oldest binary workbook", test::compoundFile({"Book"}), kBinaryWorkbook},
      {"other Office binary file", test::compoundFile({"WordDocument", "1Table"}), kOtherBinary},
      {"compound file cut inside its header", test::compoundFile({"Workbook"}).substr(0, 100), kOtherBinary},
      {"compound file cut before its directory", test::compoundFile({"Workbook"}).substr(0, 1024), kOtherBinary},
      {"directory chained to itself", directoryInALoop(), kBinaryWorkbook},
      {"directory outside the file", directoryOutsideTheFile(), kOtherBinary},
      {"OpenDocument spreadsheet", test::openDocumentSpreadsheet(), kOpenDocument},
      {"OpenDocument spreadsheet with a deflated mimetype", test::openDocumentSpreadsheet(false), kOpenDocument},
  };
  for (const Case& c : cases) EXPECT_EQ(openError(c.bytes), c.message) << c.what;
}

TEST(XlsxFileKind, OtherFilesReadAsBefore) {
  test::RawWorkbook wb;
  wb.sheets.push_back({"s", test::worksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
  std::vector<test::RawPart> parts = test::workbookParts(wb);
  EXPECT_EQ(openError(test::zipArchive(parts)), "(opened)");
  // A workbook package whose first part is named mimetype is still a workbook.
  parts.insert(parts.begin(), {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true});
  EXPECT_EQ(openError(test::zipArchive(parts)), "(opened)");

  std::vector<test::RawPart> text_document = {{"mimetype", "application/vnd.oasis.opendocument.text", true},
                                              {"content.xml", "<x/>"}};
  EXPECT_EQ(openError(test::zipArchive(text_document)).find("OpenDocument"), std::string::npos);
  EXPECT_EQ(openError("\xD0\xCF\x11"), "not a zip archive");
}

// A large file is looked at from its ends first; what it gives must be what
// reading it whole gives.
TEST(XlsxFileKind, LargeFilesGiveTheMessageOfTheWholeFile) {
  const std::string dir = test::makeTempDir() + "/";
  const size_t size = 3 << 20;
  const std::string zeros(size, '\0');
  const std::string end_record("PK\x05\x06", 4);
  std::string zip_in_the_middle = "PK\x03\x04" + zeros;
  zip_in_the_middle.replace(size / 2, 4, end_record);
  std::string end_near_the_end = zeros;
  end_near_the_end.replace(size - 1000, 4, end_record);
  std::string end_at_the_start = zeros;
  end_at_the_start.replace(10, 4, end_record);
  test::RawWorkbook wb;
  wb.sheets.push_back({"s", test::worksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
  std::string workbook_then_zeros = test::zipArchive(test::workbookParts(wb)) + zeros;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"zeros", zeros},
      {"a local header at the start only", "PK\x03\x04" + zeros},
      {"an end record in the middle", zip_in_the_middle},
      {"an end record near the end", end_near_the_end},
      {"an end record at the start", end_at_the_start},
      {"a compound file", test::compoundFile({"Workbook"}) + zeros},
      {"a workbook with more behind it", workbook_then_zeros},
  };
  for (const Case& c : cases) {
    test::writeText(dir + "big.xlsx", c.bytes);
    xlsx::Workbook book;
    const Error from_file = xlsx::openWorkbook(dir + "big.xlsx", book);
    EXPECT_EQ(from_file.value_or("(opened)"), openError(c.bytes)) << c.what;
  }
  std::filesystem::remove_all(dir);
}

// A 1000 MiB file that is no zip archive is refused without reading it
// whole: under a 512 MiB address space the run ends with its message, not
// with running out of memory.
TEST(XlsxFileKind, LargeFileWithoutAZipDirectoryIsNotReadWhole) {
  const std::string dir = test::makeTempDir() + "/";
  test::writeText(dir + "big.xlsx", "");
  std::filesystem::resize_file(dir + "big.xlsx", uint64_t(1000) << 20);  // sparse: takes no disk
  const test::ProgramRun run = test::runProgram(
      "/bin/bash", {"-c", "ulimit -v 524288; exec taskset -c 0 \"$0\" \"$1\"", DEFGEN_BIN, dir});
  EXPECT_EQ(run.output, test::redLine("not a zip archive " + dir + "big.xlsx"));
  std::filesystem::remove_all(dir);
}

// Through the whole run: the message names the workbook, and no table file
// is written for it.
TEST(XlsxFileKind, RunNamesTheMistakenFile) {
  const std::string root = test::makeTempDir() + "/";
  struct Case {
    const char* file;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"protected.xlsx", test::compoundFile({"EncryptionInfo", "EncryptedPackage"}), kEncrypted},
      {"old.xlsx", test::compoundFile({"Workbook"}), kBinaryWorkbook},
      {"calc.xlsx", test::openDocumentSpreadsheet(), kOpenDocument},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    test::writeText(root + c.file, c.bytes);
    RunContext ctx;
    EXPECT_EQ(runGeneration(ctx, root), c.message + " " + root + c.file);
    EXPECT_TRUE(std::filesystem::is_empty(root + "def")) << c.file;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace defgen
