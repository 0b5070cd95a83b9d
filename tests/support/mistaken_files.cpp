/*
 * Builds the bytes of two kinds of non-xlsx file in memory and returns them as strings. A compound
 * file is assembled from fixed-size sectors: the sizes are settled first, then the tables that
 * refer to sectors by number are filled, and the pieces are joined in the order those numbers
 * assume. An OpenDocument package is only a list of parts handed to zipArchive.
 */
#include "tests/support/mistaken_files.h"

#include <cstdint>
#include <cstdlib>

#include "tests/support/raw_xlsx.h"

namespace defgen::test {

namespace {

constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;

// Stores little-endian whatever the host's byte order; b must already reach past at + 1, since
// nothing grows here.
void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

void put32(std::string& b, size_t at, uint32_t v) {
  put16(b, at, uint16_t(v & 0xFFFF));
  put16(b, at + 2, uint16_t(v >> 16));
}

std::string directoryEntry(const std::string& name, uint8_t type) {
  std::string entry(128, '\0');
  // One 16-bit unit per character, so ASCII names only. The name field is 64 bytes with its
  // terminator: more than 31 characters would run into the length at offset 64.
  for (size_t i = 0; i < name.size(); ++i) put16(entry, 2 * i, uint8_t(name[i]));
  // Length in bytes with the terminator: "Root Entry" gives 2 * (10 + 1) = 22.
  put16(entry, 64, uint16_t(2 * (name.size() + 1)));
  entry[66] = char(type);
  entry[67] = 1;  // black
  put32(entry, 68, kFree);
  put32(entry, 72, kFree);
  // The root's child link names entry 1, the first stream.
  put32(entry, 76, type == 5 ? 1 : kFree);
  put32(entry, 116, kEndOfChain);
  return entry;
}

}  // namespace

std::string compoundFile(const std::vector<std::string>& streams, int sector_shift, size_t spare_sectors) {
  const size_t size = size_t(1) << sector_shift;
  const size_t ids = size / 4;
  std::string directory = directoryEntry("Root Entry", 5);
  for (const std::string& name : streams) directory += directoryEntry(name, 2);
  const size_t directory_sectors = (directory.size() + size - 1) / size;
  directory.resize(directory_sectors * size, '\0');

  // FAT and DIFAT sectors count themselves: grow them until they cover all.
  size_t fat = 1, difat = 0;
  // With 512-byte sectors, 127 spare and 1 directory sector, one FAT sector gives a total of 129,
  // which needs 2; the next pass finds 130, still 2, and stops.
  for (;;) {
    size_t total = fat + difat + spare_sectors + directory_sectors;
    size_t need_fat = (total + ids - 1) / ids;
    // The header lists 109 FAT sectors. Each DIFAT sector lists ids - 1 more, its last slot being
    // the chain link: 110 FAT sectors need one, 237 need two.
    size_t need_difat = need_fat > 109 ? (need_fat - 109 + ids - 2) / (ids - 1) : 0;
    if (need_fat == fat && need_difat == difat) break;
    fat = need_fat;
    difat = need_difat;
  }
  // Sector numbers leave out the header, so sector n starts at byte (n + 1) * size.
  const size_t first_directory = fat + difat + spare_sectors;
  const size_t total = first_directory + directory_sectors;

  // Filling with 0xFF makes each entry kFree, which is how the spare sectors stay marked.
  std::string table(fat * size, '\xFF');
  for (size_t i = 0; i < fat; ++i) put32(table, 4 * i, kFatSector);
  for (size_t i = 0; i < difat; ++i) put32(table, 4 * (fat + i), kDifatSector);
  for (size_t i = 0; i < directory_sectors; ++i)
    put32(table, 4 * (first_directory + i),
          i + 1 < directory_sectors ? uint32_t(first_directory + i + 1) : kEndOfChain);

  std::string difat_sectors(difat * size, '\xFF');
  for (size_t d = 0, next = 109; d < difat; ++d) {
    for (size_t i = 0; i + 1 < ids && next < fat; ++i, ++next) put32(difat_sectors, d * size + 4 * i, uint32_t(next));
    put32(difat_sectors, d * size + size - 4, d + 1 < difat ? uint32_t(fat + d + 1) : kEndOfChain);
  }

  // The header takes a whole sector, so version 4 pads it to 4096 bytes.
  std::string header(size, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  put16(header, 24, 0x003E);
  put16(header, 26, sector_shift == 12 ? 4 : 3);
  put16(header, 28, 0xFFFE);
  put16(header, 30, uint16_t(sector_shift));
  put16(header, 32, 6);
  // Version 3 requires zero here; only version 4 counts directory sectors.
  put32(header, 40, sector_shift == 12 ? uint32_t(directory_sectors) : 0);
  put32(header, 44, uint32_t(fat));
  put32(header, 48, uint32_t(first_directory));
  put32(header, 56, 4096);
  put32(header, 60, kEndOfChain);
  put32(header, 68, difat > 0 ? uint32_t(fat) : kEndOfChain);
  put32(header, 72, uint32_t(difat));
  for (size_t i = 0; i < 109; ++i) put32(header, 76 + 4 * i, i < fat ? uint32_t(i) : kFree);

  std::string file = header + table + difat_sectors + std::string(spare_sectors * size, '\0') + directory;
  if (file.size() != (total + 1) * size) std::abort();
  return file;
}

std::string openDocumentSpreadsheet(bool stored_mimetype) {
  const std::string type = "application/vnd.oasis.opendocument.spreadsheet";
  return zipArchive({
      {"mimetype", type, stored_mimetype},
      {"content.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"><office:body><office:spreadsheet/>"
       "</office:body></office:document-content>"},
      {"META-INF/manifest.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
       "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"><manifest:file-entry "
       "manifest:full-path=\"/\" manifest:media-type=\"" +
           type + "\"/></manifest:manifest>"},
  });
}

}  // namespace defgen::test
