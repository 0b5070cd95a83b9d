// Deflated entries are inflated with ISA-L from the raw bytes libzip hands
// out, and checked as libzip's own inflating reader checks them: the same
// bytes, and the same failures for a wrong CRC-32 and data that is no
// deflate stream. A size that differs from the one the archive records is
// refused too, as the loaders' Go zip reader refuses it (libzip does not
// check it).
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/raw_xlsx.h"
#include "xlsx/zip_reader.h"

namespace defgen {
namespace {

// Text that compresses about as a worksheet does.
std::string partText() {
  std::string text;
  for (uint32_t i = 0; text.size() < (3u << 20); ++i) {
    text += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 2654435761u) + "</v></c></row>";
  }
  return text;
}

// The entry inflated whole through the reader, or its error.
std::string readWhole(const std::string& archive) {
  xlsx::ZipReader zip;
  if (Error e = zip.open(archive)) return "open: " + *e;
  xlsx::PartBuffer part;
  if (Error e = zip.read("p.xml", part, size_t(16) << 20)) return "error: " + *e;
  return std::string(part.begin(), part.size);
}

// The bytes the stream hands out in reads of `piece` bytes, then its error.
std::string readPieces(const std::string& archive, size_t piece) {
  xlsx::ZipReader zip;
  if (Error e = zip.open(archive)) return "open: " + *e;
  std::unique_ptr<xlsx::ByteSource> source;
  if (Error e = zip.stream("p.xml", source)) return "error: " + *e;
  std::string out;
  std::unique_ptr<char[]> buffer(new char[piece]);
  for (;;) {
    size_t got = 0;
    if (Error e = source->read(buffer.get(), piece, got)) return out + "|error: " + *e;
    if (got == 0) return out;
    out.append(buffer.get(), got);
  }
}

// What libzip's own inflating reader makes of the entry.
std::string readWithLibzip(const std::string& archive) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (zip == nullptr) return "open";
  zip_file_t* file = zip_fopen(zip, "p.xml", 0);
  std::string out;
  char buffer[65536];
  zip_int64_t n;
  while (file != nullptr && (n = zip_fread(file, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  if (file != nullptr && n < 0) out = "error: p.xml: damaged entry (" + std::string(zip_file_strerror(file)) + ")";
  if (file != nullptr) zip_fclose(file);
  zip_discard(zip);
  return out;
}

// Sets the 32-bit field at `offset` of every local and central header.
void patchHeaders(std::string& archive, size_t local_offset, size_t central_offset, uint32_t value) {
  for (size_t at = 0; (at = archive.find("PK", at)) != std::string::npos; at += 2) {
    if (archive.compare(at, 4, "PK\x03\x04") == 0) std::memcpy(&archive[at + local_offset], &value, 4);
    if (archive.compare(at, 4, "PK\x01\x02") == 0) std::memcpy(&archive[at + central_offset], &value, 4);
  }
}

TEST(XlsxInflate, IsalReadsAsLibzipReads) {
  const std::string text = partText();
  const std::string good = test::zipArchive({{"p.xml", text}});
  std::string wrong_crc = good;
  uint32_t crc = 0;
  std::memcpy(&crc, &good[good.find("PK\x01\x02") + 16], 4);
  patchHeaders(wrong_crc, 14, 16, crc ^ 1);
  std::string wrong_size = good;
  patchHeaders(wrong_size, 22, 24, uint32_t(text.size() - 1));
  std::string bad_data = good;
  const size_t data = bad_data.find("p.xml") + 5;
  for (size_t i = data + 1000; i < data + 1064; ++i) bad_data[i] = char(bad_data[i] ^ 0xA5);
  struct Case {
    const char* what;
    const std::string& archive;
    std::string result;  // empty: the text
    bool libzip_checks;
  } cases[] = {
      {"intact", good, "", true},
      {"wrong CRC-32", wrong_crc, "error: p.xml: damaged entry (CRC error)", true},
      {"wrong size", wrong_size, "error: p.xml: damaged entry (Zip archive inconsistent)", false},
  };
  for (const Case& c : cases) {
    const std::string want = c.result.empty() ? text : c.result;
    EXPECT_TRUE(readWithLibzip(c.archive) == (c.libzip_checks ? want : text)) << c.what << ": libzip";
    EXPECT_TRUE(readWhole(c.archive) == want) << c.what << ": whole: " << readWhole(c.archive).substr(0, 200);
    // Streamed, the error comes after the bytes of the blocks before it.
    const std::string streamed = readPieces(c.archive, 7919);
    EXPECT_TRUE(c.result.empty() ? streamed == text : streamed.ends_with("|error: " + c.result.substr(14))) << c.what;
  }
  // libzip names the fault of a damaged stream in zlib's words.
  EXPECT_EQ(readWithLibzip(bad_data).rfind("error: p.xml: damaged entry (", 0), 0u);
  EXPECT_EQ(readWhole(bad_data), "error: p.xml: damaged entry (Compressed data invalid)");
  // Read in small pieces or in large ones (whole blocks inflated in place),
  // the same bytes come before the same error.
  for (const std::string& archive : {good, wrong_crc, bad_data}) {
    EXPECT_TRUE(readPieces(archive, 7919) == readPieces(archive, size_t(1) << 20));
    EXPECT_TRUE(readPieces(archive, 100) == readPieces(archive, 65536 * 3 + 5));
  }
}

// A stored entry libzip reads itself, and checks as the loaders' Go zip
// reader does: a wrong CRC-32 or size is a damaged entry.
TEST(XlsxInflate, StoredEntriesAreChecked) {
  const std::string text = partText();
  const std::string good = test::zipArchive({{.name = "p.xml", .data = text, .stored = true}});
  uint32_t crc = 0;
  std::memcpy(&crc, &good[good.find("PK\x01\x02") + 16], 4);
  std::string wrong_crc = good, longer = good, shorter = good;
  patchHeaders(wrong_crc, 14, 16, crc ^ 1);
  patchHeaders(longer, 22, 24, uint32_t(text.size() + 1));
  patchHeaders(shorter, 22, 24, uint32_t(text.size() - 1));
  EXPECT_TRUE(readWhole(good) == text);
  EXPECT_TRUE(readPieces(good, 7919) == text);
  for (const std::string* archive : {&wrong_crc, &longer, &shorter}) {
    const std::string whole = readWhole(*archive);
    EXPECT_TRUE(whole.starts_with("error: p.xml: damaged entry (")) << whole.substr(0, 200);
    EXPECT_NE(readPieces(*archive, 7919).find("|error: damaged entry ("), std::string::npos);
  }
  EXPECT_EQ(readWhole(wrong_crc), "error: p.xml: damaged entry (CRC error)");
}

}  // namespace
}  // namespace defgen
