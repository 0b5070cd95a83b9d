/*
 * Builds xlsx packages in memory from XML that the caller supplies, and reads sheets back as plain
 * texts. The small XML helpers make single parts, workbookParts joins them with the relationships
 * that tie them together, and zipArchive packs the result, which openRawWorkbook passes to the
 * reader. Both archive functions go through buildArchive, which owns the libzip handles and aborts
 * the process on an error it detects. Only xmlEscaped and inlineRow escape texts; the other
 * helpers insert what they are given unchanged.
 */
#include "tests/support/raw_xlsx.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace defgen::test {
namespace {

[[noreturn]] void die(const char* what, zip_error_t* error) {
  std::fprintf(stderr, "raw_xlsx: %s: %s\n", what, error ? zip_error_strerror(error) : "");
  std::abort();
}

// Builds an archive in memory; `add` adds the entries.
template <typename Add>
std::string buildArchive(Add add) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) die("buffer", &error);
  // zip_close drops the archive's reference to the buffer; this extra one keeps the written bytes
  // readable afterwards, until zip_source_free below.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) die("open", &error);
  add(archive);
  // libzip reads and compresses the added sources only here, so whatever `add` pointed them at
  // must still exist at this point.
  if (zip_close(archive) != 0) die("close", zip_get_error(archive));
  std::string bytes;
  if (zip_source_open(buffer) != 0) die("reopen", zip_source_error(buffer));
  char chunk[1 << 16];
  zip_int64_t got;
  while ((got = zip_source_read(buffer, chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(got));
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

// Progress of the generated entry: `size` bytes in total, `produced` of them handed out since the
// last open.
struct ZeroSource {
  size_t size;
  size_t produced = 0;
};

// Answers libzip's requests for the entry's data. With a size of 10 and reads of 4 bytes it
// returns 4, 4, 2 and then 0, which marks the end. Opening resets the count, so a second pass
// yields the full size again.
zip_int64_t zeroCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* zero = static_cast<ZeroSource*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN: zero->produced = 0; return 0;
    case ZIP_SOURCE_READ: {
      size_t n = std::min<size_t>(len, zero->size - zero->produced);
      std::memset(data, 0, n);
      zero->produced += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      // Gives the size ahead of reading; the valid bit tells libzip that the field is filled in.
      st->size = zero->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    // Nothing to release: the state belongs to zeroBombArchive.
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
      // Lists the commands handled above, ended by -1. Seeking is not among them, so libzip has to
      // read the source from start to end.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

// A target without a leading slash is resolved against the folder of xl/workbook.xml, so index 0
// gives "worksheets/sheet1.xml" for the part xl/worksheets/sheet1.xml. A custom part name is
// counted from the package root and needs the slash. Must name the same part as sheetPartName.
std::string sheetRelationshipTarget(const RawSheet& sheet, size_t index) {
  if (!sheet.part.empty()) return "/" + sheet.part;
  return "worksheets/sheet" + std::to_string(index + 1) + ".xml";
}

// The archive entry's name, which carries no leading slash, unlike an absolute relationship
// target.
std::string sheetPartName(const RawSheet& sheet, size_t index) {
  if (!sheet.part.empty()) return sheet.part;
  return "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml";
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

std::string zipArchive(const std::vector<RawPart>& parts) {
  return buildArchive([&](zip_t* archive) {
    for (const RawPart& part : parts) {
      // The final 0 leaves ownership with the caller and the bytes are not copied; `parts`
      // outlives the buildArchive call, which is what this needs.
      zip_source_t* source = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
      zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8);
      if (index < 0) die("add", zip_get_error(archive));
      // `stored` wins over `method`; with neither set, the entry keeps libzip's default
      // compression.
      if (part.stored) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
      else if (part.method >= 0 && zip_set_file_compression(archive, zip_uint64_t(index), part.method, 0) != 0) {
        die("compression", zip_get_error(archive));
      }
    }
  });
}

std::string zeroBombArchive(const std::vector<RawPart>& parts, const std::string& name, size_t size) {
  // Lives on this stack frame, which is enough because the callback last runs inside buildArchive.
  ZeroSource zero{size};
  return buildArchive([&](zip_t* archive) {
    for (const RawPart& part : parts) {
      zip_source_t* source = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
      if (source == nullptr || zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        die("add", zip_get_error(archive));
      }
    }
    zip_source_t* source = zip_source_function(archive, zeroCallback, &zero);
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
    if (source == nullptr || index < 0) die("add", zip_get_error(archive));
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
  });
}

std::vector<RawPart> workbookParts(const RawWorkbook& wb) {
  std::vector<RawPart> parts;
  // Types are given by extension alone, so worksheets, strings and styles all count as generic XML
  // and only the relationships tell their roles.
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
  parts.push_back({"[Content_Types].xml", types});
  parts.push_back({"_rels/.rels",
                   std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\"") +
                       kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
  std::string workbook = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kMain +
                         "\" xmlns:r=\"" + kRel + "\">";
  if (!wb.workbook_pr.empty()) workbook += "<workbookPr " + wb.workbook_pr + "/>";
  workbook += "<sheets>";
  std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    const RawSheet& sheet = wb.sheets[i];
    // Relationship ids in reverse order, so that nothing can rely on the
    // id or part name matching the sheet's position.
    std::string id = "rIdS" + std::to_string(wb.sheets.size() - i);
    const std::string sheet_id = sheet.sheet_id.empty() ? std::to_string(i + 1) : sheet.sheet_id;
    workbook += "<sheet name=\"" + sheet.name + "\" sheetId=\"" + sheet_id + "\"";
    if (!sheet.state.empty()) workbook += " state=\"" + sheet.state + "\"";
    workbook += " r:id=\"" + id + "\"/>";
    // The same id goes into the sheet element and the relationship; this pair is the only link
    // from a sheet's name to its part.
    rels += "<Relationship Id=\"" + id + "\" Type=\"" + kRel + "/" + (sheet.kind.empty() ? "worksheet" : sheet.kind) +
            "\" Target=\"" +
            sheetRelationshipTarget(sheet, i) + "\"/>";
  }
  workbook += "</sheets></workbook>";
  if (!wb.shared_strings.empty()) {
    rels += std::string("<Relationship Id=\"rIdSst\" Type=\"") + kRel +
            "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  }
  if (!wb.styles.empty()) {
    rels += std::string("<Relationship Id=\"rIdSty\" Type=\"") + kRel + "/styles\" Target=\"styles.xml\"/>";
  }
  rels += "</Relationships>";
  parts.push_back({"xl/workbook.xml", workbook});
  parts.push_back({"xl/_rels/workbook.xml.rels", rels});
  for (size_t i = 0; i < wb.sheets.size(); ++i) parts.push_back({sheetPartName(wb.sheets[i], i), wb.sheets[i].xml});
  // These two conditions must match those that wrote the relationships above, or a relationship
  // would point to an absent part.
  if (!wb.shared_strings.empty()) parts.push_back({"xl/sharedStrings.xml", wb.shared_strings});
  if (!wb.styles.empty()) parts.push_back({"xl/styles.xml", wb.styles});
  return parts;
}

// The r prefix is declared so that elements in `before` and `after` can carry relationship ids.
std::string worksheetXml(const std::string& sheet_data, const std::string& before, const std::string& after) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMain + "\" xmlns:r=\"" +
         kRel + "\">" + before + "<sheetData>" + sheet_data + "</sheetData>" + after + "</worksheet>";
}

std::string inlineRow(int r, const std::vector<std::string>& texts, const std::string& attributes) {
  std::string xml = "<row r=\"" + std::to_string(r) + "\"" + (attributes.empty() ? "" : " " + attributes) + ">";
  // The reference has a single column letter, so texts past column Z are left out. For r = 3 and
  // the texts "" and "b", the row holds just the cell B3.
  for (size_t c = 0; c < texts.size() && c < 26; ++c) {
    if (texts[c].empty()) continue;
    xml += "<c r=\"" + std::string(1, char('A' + c)) + std::to_string(r) + "\" t=\"inlineStr\"><is><t>" +
           xmlEscaped(texts[c]) + "</t></is></c>";
  }
  return xml + "</row>";
}

// An item's position from 0 is the index that a cell of type "s" stores, so the order of `items`
// matters.
std::string sharedStringsXml(const std::vector<std::string>& items) {
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMain + "\">";
  for (const std::string& item : items) xml += "<si>" + item + "</si>";
  return xml + "</sst>";
}

// A cell's s attribute is a position in `xf_formats`, not a numFmtId: with {0, 164}, s="1" selects
// format 164. The numFmts element has to precede cellXfs in the schema's order.
std::string stylesXml(const std::vector<int>& xf_formats, const std::string& custom) {
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"") + kMain + "\">";
  if (!custom.empty()) xml += "<numFmts>" + custom + "</numFmts>";
  xml += "<cellXfs count=\"" + std::to_string(xf_formats.size()) + "\">";
  for (int id : xf_formats) xml += "<xf numFmtId=\"" + std::to_string(id) + "\" fontId=\"0\" applyNumberFormat=\"1\"/>";
  return xml + "</cellXfs></styleSheet>";
}

// Works in one pass, so the & of an inserted reference is not escaped again: "a<b&c" becomes
// "a&lt;b&amp;c". Apostrophes stay, so attribute values need double quotes.
std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

Error openRawWorkbook(const RawWorkbook& workbook, xlsx::Workbook& out) {
  return xlsx::openWorkbookFromMemory(zipArchive(workbookParts(workbook)), out);
}

std::vector<std::vector<std::string>> sheetTexts(const xlsx::Sheet& sheet) {
  std::vector<std::vector<std::string>> rows;
  for (uint32_t r = 0; r < sheet.rowCount(); ++r) {
    xlsx::Row row = sheet.row(r);
    std::vector<std::string> texts;
    // Copies each text into a string of its own; rows can differ in length, as each follows its
    // own size().
    for (uint32_t c = 0; c < row.size(); ++c) texts.emplace_back(row.text(c));
    rows.push_back(std::move(texts));
  }
  return rows;
}

}  // namespace defgen::test
