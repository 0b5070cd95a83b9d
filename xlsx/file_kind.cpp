#include "xlsx/file_kind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ascii_text.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {

namespace {

constexpr std::string_view kEncrypted =
    "工作簿已加密（设置了打开密码），无法读取，请在Excel中删除密码后另存为未加密的.xlsx工作簿，在文件";
constexpr std::string_view kBinaryWorkbook =
    "这是旧版Excel二进制格式（.xls）的工作簿，改扩展名不能使它成为.xlsx工作簿，"
    "请在Excel中打开后另存为.xlsx格式的工作簿，在文件";
constexpr std::string_view kOtherBinary =
    "这是Office二进制格式（OLE复合文档）的文件，不是.xlsx工作簿，请在Excel中打开后另存为.xlsx格式的工作簿，在文件";
constexpr std::string_view kOpenDocument =
    "这是OpenDocument格式（.ods）的电子表格，不是.xlsx工作簿，请在表格软件中打开后另存为.xlsx格式的工作簿，在文件";

constexpr std::string_view kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr size_t kHeaderSize = 512;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr size_t kHeaderFatIds = 109;
constexpr size_t kDirectoryEntrySize = 128;

uint16_t le16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

uint32_t le32(std::string_view b, size_t at) { return uint32_t(le16(b, at)) | uint32_t(le16(b, at + 2)) << 16; }

// A compound file (the container of the Office binary formats): a header,
// then sectors chained through the sector allocation table (FAT), whose own
// sectors are listed in the header and in a chain of DIFAT sectors.
class CompoundFile {
 public:
  explicit CompoundFile(std::string_view file) : file_(file) {
    uint16_t shift = le16(file, 30);
    if (shift != 9 && shift != 12) return;
    sector_size_ = size_t(1) << shift;
    sector_count_ = (file.size() - 1) / sector_size_;
    readFat();
  }

  // Calls `visit` with the name of every storage and stream in the
  // directory chain. Each sector is read at most once, whatever the chains
  // claim, so the work stays within the size of the file.
  template <typename Visit>
  void forEachEntryName(Visit visit) const {
    if (sector_size_ == 0) return;
    std::vector<bool> seen(sector_count_);
    for (uint32_t id = le32(file_, 48); id < sector_count_ && !seen[id];
         id = id < fat_.size() ? fat_[id] : kEndOfChain) {
      seen[id] = true;
      std::string_view s = sector(id);
      for (size_t at = 0; at + kDirectoryEntrySize <= s.size(); at += kDirectoryEntrySize) {
        if (auto name = entryName(s.substr(at, kDirectoryEntrySize))) visit(*name);
      }
    }
  }

 private:
  // Sector `id`, cut short at the end of the file.
  std::string_view sector(uint32_t id) const {
    uint64_t at = (uint64_t(id) + 1) * sector_size_;
    if (at >= file_.size()) return {};
    return file_.substr(size_t(at), sector_size_);
  }

  void readFat() {
    const size_t ids_per_sector = sector_size_ / 4;
    // No valid chain reaches beyond the sectors that the file holds.
    const uint64_t needed = sector_count_ / ids_per_sector + 1;
    const uint64_t declared = le32(file_, 44);
    const uint64_t wanted = declared < needed ? declared : needed;
    std::vector<uint32_t> fat_sectors;
    for (size_t i = 0; i < kHeaderFatIds && fat_sectors.size() < wanted; ++i)
      fat_sectors.push_back(le32(file_, 76 + 4 * i));
    uint32_t difat = le32(file_, 68);
    for (uint64_t step = 0; fat_sectors.size() < wanted && difat < sector_count_ && step < sector_count_; ++step) {
      std::string_view s = sector(difat);
      if (s.size() < sector_size_) break;
      for (size_t i = 0; i + 1 < ids_per_sector && fat_sectors.size() < wanted; ++i)
        fat_sectors.push_back(le32(s, 4 * i));
      difat = le32(s, sector_size_ - 4);
    }
    // A sector cut short by the end of the file still counts whole, so that
    // the ids of the sectors after it keep their places.
    for (uint32_t id : fat_sectors) {
      std::string_view s = sector(id);
      for (size_t at = 0; at < sector_size_; at += 4) fat_.push_back(at + 4 <= s.size() ? le32(s, at) : kEndOfChain);
    }
  }

  // The name of a storage, stream or root entry; its length field counts
  // bytes of UTF-16 with the terminating NUL. Non-ASCII units read as "?".
  static std::optional<std::string> entryName(std::string_view entry) {
    uint8_t type = uint8_t(entry[66]);
    uint16_t length = le16(entry, 64);
    if ((type != 1 && type != 2 && type != 5) || length < 2 || length > 64) return std::nullopt;
    std::string name;
    for (size_t at = 0; at + 2 < length; at += 2) {
      uint16_t unit = le16(entry, at);
      name.push_back(unit < 0x80 ? char(unit) : '?');
    }
    return name;
  }

  std::string_view file_;
  size_t sector_size_ = 0;
  uint64_t sector_count_ = 0;
  std::vector<uint32_t> fat_;
};

std::string_view compoundKind(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return kOtherBinary;
  // An encrypted workbook keeps the package in EncryptedPackage and the key
  // data in EncryptionInfo; a binary workbook keeps its records in Workbook
  // (Book in the oldest versions).
  bool encrypted = false, binary_workbook = false;
  // Entry names in compound files compare without regard to case.
  CompoundFile(bytes).forEachEntryName([&](std::string_view name) {
    encrypted = encrypted || equalsIgnoringAsciiCase(name, "EncryptedPackage") ||
                equalsIgnoringAsciiCase(name, "EncryptionInfo");
    binary_workbook =
        binary_workbook || equalsIgnoringAsciiCase(name, "Workbook") || equalsIgnoringAsciiCase(name, "Book");
  });
  if (encrypted) return kEncrypted;
  if (binary_workbook) return kBinaryWorkbook;
  return kOtherBinary;
}

// An OpenDocument package starts with its "mimetype" entry (stored, as the
// format asks; a deflated one is recognised too) and, unlike a workbook
// package, has no content types part.
bool startsWithMimetypeEntry(std::string_view bytes) {
  return bytes.size() >= 38 && bytes.starts_with("PK\x03\x04") && le16(bytes, 26) == 8 &&
         bytes.substr(30, 8) == "mimetype";
}

bool isOpenDocumentSpreadsheet(std::string_view bytes) {
  ZipReader zip;
  if (zip.open(bytes) || zip.contains("[Content_Types].xml")) return false;
  PartBuffer part;
  if (zip.read("mimetype", part, size_t(1) << 20)) return false;
  return std::string_view(part.data.get(), part.size).starts_with("application/vnd.oasis.opendocument.spreadsheet");
}

}  // namespace

bool surelyNoZipArchive(std::string_view start, std::string_view end) {
  constexpr std::string_view kEndOfDirectory("PK\x05\x06", 4);
  return !start.starts_with(kCompoundSignature) && start.find(kEndOfDirectory) == std::string_view::npos &&
         end.find(kEndOfDirectory) == std::string_view::npos;
}

Error refuseOtherFileKinds(std::string_view bytes) {
  if (bytes.starts_with(kCompoundSignature)) return std::string(compoundKind(bytes));
  if (startsWithMimetypeEntry(bytes) && isOpenDocumentSpreadsheet(bytes)) return std::string(kOpenDocument);
  return std::nullopt;
}

}  // namespace defgen::xlsx
