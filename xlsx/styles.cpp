#include "xlsx/styles.h"

#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "xlsx/cell_ref.h"
#include "xlsx/reload_check.h"
#include "xlsx/xml_scanner.h"
#include "xlsx/xml_text.h"

namespace defgen::xlsx {
namespace {

// Number format ids below this are built-in; the Go reader ignores the
// workbook's own codes for them.
constexpr uint32_t kFirstCustomId = 164;

// An integer attribute as Go's decoder reads one: empty is 0, blanks
// around it are trimmed; nullopt when Go refuses the text.
std::optional<int64_t> goInt(std::string_view text) {
  if (text.empty()) return 0;
  text = trimGoSpace(text);
  // strconv.ParseInt takes one sign; from_chars takes "-" but not "+".
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct XfIds {
  uint32_t num_fmt = 0;
  std::optional<int64_t> xf_id;
  int64_t border = 0, fill = 0, font = 0;
};

// A table that the Go reader indexes by the count it declares.
struct CountedTable {
  int64_t count = 0;
  int64_t entries = 0;
};

// Why the Go reader fails on style `xf`: an index below a table's declared
// count but past its entries.
std::string xfProblem(const XfIds& xf, bool has_cell_style_xfs, int64_t cell_style_xfs, const CountedTable& borders,
                      const CountedTable& fills, const CountedTable& fonts) {
  if (has_cell_style_xfs && xf.xf_id && (*xf.xf_id < 0 || *xf.xf_id >= cell_style_xfs)) {
    return "xfId " + std::to_string(*xf.xf_id) + " past the " + std::to_string(cell_style_xfs) + " cell style formats";
  }
  struct Use {
    const char* what;
    int64_t index;
    const CountedTable& table;
  } uses[] = {{"borderId", xf.border, borders}, {"fillId", xf.fill, fills}, {"fontId", xf.font, fonts}};
  for (const Use& use : uses) {
    if (use.index > -1 && use.index < use.table.count && use.index >= use.table.entries) {
      return std::string(use.what) + " " + std::to_string(use.index) + " past the " +
             std::to_string(use.table.entries) + " entries (count " + std::to_string(use.table.count) + ")";
    }
  }
  return {};
}

}  // namespace

std::string CellStyles::goProblem(uint32_t index) const {
  if (int64_t(index) > declared_count_ || declared_count_ <= 0) return {};
  if (index >= formats_.size()) {
    return "cell style " + std::to_string(index) + " past the " + std::to_string(formats_.size()) +
           " cell formats (count " + std::to_string(declared_count_) + ")";
  }
  return index < xf_problems_.size() ? xf_problems_[index] : std::string();
}

// Styles parts can be large in workbooks with many styles, so they are
// scanned rather than built into a document.
Error readStyles(ZipReader& zip, const std::string& part, CellStyles& out, ReloadCheck* check) {
  out.declared_count_ = -1;  // without styles no format applies
  if (part.empty() || !zip.contains(part)) return std::nullopt;
  std::unique_ptr<ByteSource> source;
  if (Error e = zip.stream(part, source)) return e;
  if (check != nullptr) source = check->checked(part, std::move(source), {kMainNamespace, "styleSheet"});
  XmlScanner xml(*source);

  // The sections are children of the root; their entries one level below.
  // Texts are copied: the scanner's window moves.
  std::map<uint32_t, std::string> custom;
  std::vector<XfIds> xfs;
  CountedTable borders, fills, fonts;
  int64_t cell_xfs_count = 0, cell_style_xfs = 0;
  bool has_cell_style_xfs = false;
  std::string go_refuses;  // an attribute that the Go decoder cannot read
  auto goNumber = [&](std::string_view name, int64_t& into) {
    std::string_view text = xml.attribute(name);
    if (std::optional<int64_t> value = goInt(text))
      into = *value;
    else if (go_refuses.empty())
      go_refuses = std::string(name) + "=\"" + std::string(text) + "\"";
  };
  std::string section;
  for (;;) {
    XmlScanner::Event event = xml.next();
    if (event == XmlScanner::Event::End) break;
    if (event == XmlScanner::Event::Failed) return part + ": " + xml.failure();
    if (event == XmlScanner::Event::Close) {
      if (xml.level() == 2) section.clear();
      continue;
    }
    std::string_view tag = xml.name();
    if (xml.level() == 2) {
      section.assign(tag);
      if (tag == "cellXfs")
        goNumber("count", cell_xfs_count);
      else if (tag == "borders")
        goNumber("count", borders.count);
      else if (tag == "fills")
        goNumber("count", fills.count);
      else if (tag == "fonts")
        goNumber("count", fonts.count);
      else if (tag == "cellStyleXfs")
        has_cell_style_xfs = true;
      else if (tag != "numFmts")
        xml.skip();
    } else if (xml.level() == 3 && section == "numFmts" && tag == "numFmt") {
      uint32_t id = 0;
      if (!parseUnsigned(xml.attribute("numFmtId"), id)) return part + ": bad number format id";
      if (id >= kFirstCustomId) custom.emplace(id, std::string(xml.attribute("formatCode")));
      xml.skip();
    } else if (xml.level() == 3 && section == "cellXfs" && tag == "xf") {
      XfIds xf;
      std::string_view id_text = xml.attribute("numFmtId");
      if (!id_text.empty() && !parseUnsigned(id_text, xf.num_fmt)) return part + ": bad number format id";
      if (!xml.attribute("xfId").empty()) goNumber("xfId", xf.xf_id.emplace());
      goNumber("borderId", xf.border);
      goNumber("fillId", xf.fill);
      goNumber("fontId", xf.font);
      xfs.push_back(xf);
      xml.skip();
    } else if (xml.level() == 3) {
      if (section == "cellStyleXfs" && tag == "xf")
        ++cell_style_xfs;
      else if (section == "borders" && tag == "border")
        ++borders.entries;
      else if (section == "fills" && tag == "fill")
        ++fills.entries;
      else if (section == "fonts" && tag == "font")
        ++fonts.entries;
      xml.skip();
    } else if (xml.level() >= 2) {
      xml.skip();
    }
  }
  if (check != nullptr && !go_refuses.empty()) {
    check->note(part + ": " + go_refuses + " is not a number that the loaders' Go workbook reader reads");
  }

  // Each distinct format is compiled once, however many styles share it.
  std::map<uint32_t, NumberFormat> compiled;
  out.formats_.reserve(xfs.size());
  for (const XfIds& xf : xfs) {
    auto found = compiled.find(xf.num_fmt);
    if (found == compiled.end()) {
      std::string_view text = builtInFormatCode(xf.num_fmt);
      if (text.empty() && !custom.empty()) {
        auto code = custom.find(xf.num_fmt);
        text = code != custom.end() ? std::string_view(code->second) : std::string_view();
      }
      found = compiled.emplace(xf.num_fmt, compileFormat(text)).first;
    }
    out.formats_.push_back(found->second);
    out.xf_problems_.push_back(xfProblem(xf, has_cell_style_xfs, cell_style_xfs, borders, fills, fonts));
  }
  out.declared_count_ = cell_xfs_count;
  return std::nullopt;
}

}  // namespace defgen::xlsx
