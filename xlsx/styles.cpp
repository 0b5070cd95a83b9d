#include "xlsx/styles.h"

#include <map>
#include <string>

#include "xlsx/cell_ref.h"
#include "xlsx/xml_scanner.h"

namespace defgen::xlsx {
// Styles parts can be large in workbooks with many styles, so they are
// scanned rather than built into a document.
Error readStyles(ZipReader& zip, const std::string& part, CellStyles& out) {
  if (part.empty() || !zip.contains(part)) return std::nullopt;
  std::unique_ptr<ByteSource> source;
  if (Error e = zip.stream(part, source)) return e;
  XmlScanner xml(*source);

  // numFmts and cellXfs are children of the root; their entries one level
  // below. numFmts comes first in the part.
  std::map<uint32_t, std::string> custom;  // copied: the scanner's window moves
  std::vector<uint32_t> xf_formats;
  std::string_view section;
  for (;;) {
    XmlScanner::Event event = xml.next();
    if (event == XmlScanner::Event::End) break;
    if (event == XmlScanner::Event::Failed) return part + ": " + xml.failure();
    if (event == XmlScanner::Event::Close) {
      if (xml.level() == 2) section = {};
      continue;
    }
    std::string_view tag = xml.name();
    if (xml.level() == 2) {
      if (tag == "numFmts" || tag == "cellXfs") section = tag;
      else xml.skip();
    } else if (xml.level() == 3 && section == "numFmts" && tag == "numFmt") {
      uint32_t id = 0;
      if (!parseUnsigned(xml.attribute("numFmtId"), id)) return part + ": bad number format id";
      custom[id].assign(xml.attribute("formatCode"));
      xml.skip();
    } else if (xml.level() == 3 && section == "cellXfs" && tag == "xf") {
      uint32_t id = 0;
      std::string_view id_text = xml.attribute("numFmtId");
      if (!id_text.empty() && !parseUnsigned(id_text, id)) return part + ": bad number format id";
      xf_formats.push_back(id);
      xml.skip();
    } else if (xml.level() >= 2) {
      xml.skip();
    }
  }

  // Each distinct format is compiled once, however many styles share it.
  std::map<uint32_t, NumberFormat> compiled;
  out.formats_.reserve(xf_formats.size());
  for (uint32_t id : xf_formats) {
    auto found = compiled.find(id);
    if (found == compiled.end()) {
      auto code = custom.find(id);
      std::string_view text = code != custom.end() ? code->second : builtInFormatCode(id);
      found = compiled.emplace(id, compileFormat(text)).first;
    }
    out.formats_.push_back(found->second);
  }
  return std::nullopt;
}

}  // namespace defgen::xlsx
