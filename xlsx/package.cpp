#include "xlsx/package.h"

#include <map>
#include <set>

#include "base/ascii_text.h"
#include "base/utf8_text.h"
#include "xlsx/go_package_view.h"
#include "xlsx/xml_document.h"
#include "xlsx/xml_scanner.h"
#include "xlsx/xml_text.h"

namespace defgen::xlsx {
namespace {

constexpr std::string_view kDefaultWorkbook = "xl/workbook.xml";

struct Relationship {
  std::string type;
  std::string target;  // resolved part name
};

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The directory of a part with its final slash; empty for a part at the root.
std::string_view directoryOf(std::string_view part) {
  size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
}

std::string relationshipsPart(std::string_view part) {
  std::string_view dir = directoryOf(part);
  return std::string(dir) + "_rels/" + std::string(part.substr(dir.size())) + ".rels";
}

// Reads and parses a part; one that the Go reader decodes too (`check` set)
// has its bytes checked first, as parsing changes them.
Error loadCheckedPart(ZipReader& zip, const std::string& part, XmlRoot root, XmlPart& xml, ReloadCheck* check) {
  if (Error e = zip.read(part, xml.bytes, kDocumentPartCap)) return e;
  if (check != nullptr) check->checkPart(part, std::string_view(xml.bytes.begin(), xml.bytes.size), root);
  return parseXmlPart(part, xml);
}

// Reads the relationships of `source`, keyed by id; external targets are
// left out. `raw` receives every relationship as written. A missing
// relationships part gives none.
Error readRelationships(ZipReader& zip, const std::string& source, std::map<std::string, Relationship>& out,
                        std::vector<RawRelationship>& raw, ReloadCheck* check) {
  std::string part = relationshipsPart(source);
  if (!zip.contains(part)) return std::nullopt;
  XmlPart xml;
  if (Error e = loadCheckedPart(zip, part, {kPackageRelationshipsNamespace, "Relationships"}, xml, check)) return e;
  for (pugi::xml_node rel = xml.doc.document_element().first_child(); rel; rel = rel.next_sibling()) {
    if (rel.type() != pugi::node_element || localName(rel.name()) != "Relationship") continue;
    const RawRelationship& written = raw.emplace_back(RawRelationship{std::string(attributeValue(rel, "Id")),
                                                                      std::string(attributeValue(rel, "Type")),
                                                                      std::string(attributeValue(rel, "Target"))});
    if (attributeValue(rel, "TargetMode") == "External") continue;
    out.emplace(written.id, Relationship{written.type, resolveTarget(source, written.target)});
  }
  return std::nullopt;
}

std::string findByType(const std::map<std::string, Relationship>& rels, std::string_view type_suffix) {
  for (const auto& [id, rel] : rels) {
    if (endsWith(rel.type, type_suffix)) return rel.target;
  }
  return {};
}

// A boolean attribute as Go's decoder reads one: empty is false, else
// strconv.ParseBool after trimming blanks, so that blanks alone are refused;
// nullopt for any text that Go refuses.
std::optional<bool> goBool(std::string_view value) {
  if (value.empty()) return false;
  value = trimGoSpace(value);
  for (std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (value == yes) return true;
  }
  for (std::string_view no : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (value == no) return false;
  }
  return std::nullopt;
}

// The Go reader also decodes the theme; it must be XML that Go reads.
void checkTheme(ZipReader& zip, ReloadCheck& check) {
  const std::string part = "xl/theme/theme1.xml";
  if (check.directory().findExact(part) == nullptr) return;
  PartBuffer bytes;
  if (Error e = zip.read(part, bytes, kDocumentPartCap)) {
    check.note(*e + ", and the loaders' Go workbook reader reads this part");
    return;
  }
  check.checkPart(part, std::string_view(bytes.begin(), bytes.size), {});
  MemorySource source(std::string_view(bytes.begin(), bytes.size));
  XmlScanner xml(source);
  for (XmlScanner::Event event = xml.next(); event != XmlScanner::Event::End; event = xml.next()) {
    if (event == XmlScanner::Event::Failed) {
      check.note(part + ": " + xml.failure() + ", and the loaders' Go workbook reader reads this part");
      return;
    }
  }
}

std::string lowerAscii(std::string text) {
  for (char& c : text) c = asciiLower(c);
  return text;
}

}  // namespace

std::string resolveTarget(std::string_view source, std::string_view target) {
  std::string path(target);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::string joined;
  if (!path.empty() && path[0] == '/') {
    joined = path.substr(1);
  } else {
    joined = std::string(directoryOf(source)) + path;
  }
  // Drop "." segments and let ".." remove the segment before it.
  std::vector<std::string_view> segments;
  std::string_view rest(joined);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  std::string resolved;
  for (std::string_view segment : segments) {
    if (!resolved.empty()) resolved += '/';
    resolved += segment;
  }
  return resolved;
}

Error readPackage(ZipReader& zip, PackageLayout& out, ReloadCheck& check) {
  std::map<std::string, Relationship> package_rels;
  std::vector<RawRelationship> raw_package_rels;
  // The Go reader does not read the package relationships.
  if (Error e = readRelationships(zip, "", package_rels, raw_package_rels, nullptr)) return e;
  out.workbook_part = findByType(package_rels, "/officeDocument");
  if (out.workbook_part.empty()) out.workbook_part = kDefaultWorkbook;

  std::map<std::string, Relationship> rels;
  std::vector<RawRelationship> raw_rels;
  if (Error e = readRelationships(zip, out.workbook_part, rels, raw_rels, &check)) return e;
  if (zip.contains(relationshipsPart(out.workbook_part))) out.workbook_rels_part = relationshipsPart(out.workbook_part);
  out.shared_strings_part = findByType(rels, "/sharedStrings");
  out.styles_part = findByType(rels, "/styles");
  // Some writers leave these two out of the relationships; their usual
  // names are then the only way to find them.
  if (out.shared_strings_part.empty() && zip.contains("xl/sharedStrings.xml"))
    out.shared_strings_part = "xl/sharedStrings.xml";
  if (out.styles_part.empty() && zip.contains("xl/styles.xml")) out.styles_part = "xl/styles.xml";

  XmlPart xml;
  if (Error e = loadCheckedPart(zip, out.workbook_part, {kMainNamespace, "workbook"}, xml, &check)) return e;
  pugi::xml_node workbook = xml.doc.document_element();
  std::string_view date1904 = attributeValue(childElement(workbook, "workbookPr"), "date1904");
  std::optional<bool> is1904 = goBool(date1904);
  if (!is1904) {
    check.note(out.workbook_part + ": date1904=\"" + std::string(date1904) +
               "\" is not a boolean that the loaders' Go workbook reader reads");
  }
  out.date1904 = is1904.value_or(false);

  std::set<std::string> parts_seen;
  pugi::xml_node sheets = childElement(workbook, "sheets");
  for (pugi::xml_node sheet = sheets.first_child(); sheet; sheet = sheet.next_sibling()) {
    if (sheet.type() != pugi::node_element || localName(sheet.name()) != "sheet") continue;
    std::string name(attributeValue(sheet, "name"));
    // The relationship id is the attribute "id" of the relationships
    // namespace, written with a prefix ("r:id").
    std::string id;
    for (pugi::xml_attribute a = sheet.first_attribute(); a; a = a.next_attribute()) {
      std::string_view qualified = a.name();
      if (localName(a.name()) == "id" && qualified.find(':') != std::string_view::npos) id = a.value();
    }
    auto rel = rels.find(id);
    if (rel == rels.end() || rel->second.target.empty()) {
      return out.workbook_part + ": sheet \"" + escapeInvalidUtf8(name) + "\" has no relationship to its part";
    }
    // Chart, dialog and macro sheets hold no cells of a table.
    if (!endsWith(rel->second.type, "/worksheet")) continue;
    // Each sheet has its own part; a part named twice is a damaged workbook
    // (and would let a tiny file make us read one part again and again).
    if (!parts_seen.insert(lowerAscii(rel->second.target)).second) {
      return out.workbook_part + ": two sheets name the same part " + rel->second.target;
    }
    out.sheets.push_back({std::move(name), rel->second.target});
  }

  compareGoPackageView(out, workbook, raw_rels, check);
  checkTheme(zip, check);
  return std::nullopt;
}

}  // namespace defgen::xlsx
