/*
 * Works out which archive entries the Go reader would take the workbook, its relationships, the
 * shared strings, the styles and the sheets from, and notes where that differs from the layout.
 * The fixed parts are compared first; then goListedSheets() rebuilds the Go reader's sheet list
 * from the raw relationships and the archive's names, and that list is walked beside the layout's
 * until the first difference. Parts are compared as directory entries rather than as names, so a
 * difference in spelling matters only where it leads to another entry.
 */
#include "xlsx/go_package_view.h"

#include <algorithm>
#include <map>

#include "base/utf8_text.h"
#include "xlsx/xml_document.h"

namespace defgen::xlsx {
namespace {

constexpr std::string_view kGoWorkbook = "xl/workbook.xml";
constexpr std::string_view kGoWorkbookRels = "xl/_rels/workbook.xml.rels";
constexpr std::string_view kGoSharedStrings = "xl/sharedStrings.xml";
constexpr std::string_view kGoStyles = "xl/styles.xml";
constexpr std::string_view kGoReader = "the loaders' Go workbook reader";

struct ListedSheet {
  std::string name;
  const ZipEntry* entry;  // nullptr: not found
};

// The namespace that `prefix` stands for at `node`.
std::string_view namespaceOf(pugi::xml_node node, std::string_view prefix) {
  std::string declaration = "xmlns:" + std::string(prefix);
  // Goes from the node up through its ancestors; the nearest element that declares the prefix
  // decides, so an inner declaration hides an outer one.
  for (; node; node = node.parent()) {
    std::string_view found;
    // Kept apart from found, because a declaration with an empty value also ends the search.
    bool declared = false;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      if (declaration == a.name()) found = a.value(), declared = true;
    }
    if (declared) return found;
  }
  return prefix;  // Go keeps an undeclared prefix as the namespace
}

// The last attribute with local name `local` (any prefix), as Go's decoder
// fills a field; with a namespace, only attributes in that namespace.
std::string_view goAttribute(pugi::xml_node node, std::string_view local, std::string_view ns = {}) {
  // Stays empty both for a missing attribute and for an empty one; callers cannot tell them apart.
  std::string_view value;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view qualified = a.name();
    size_t colon = qualified.find(':');
    std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
    // "r:id" has its colon at 1 and gives the local name "id"; a name without a colon is compared
    // whole.
    if (qualified.substr(colon == std::string_view::npos ? 0 : colon + 1) != local) continue;
    // An attribute without a prefix is in no namespace, so a plain id never passes for r:id.
    if (!ns.empty() && (prefix.empty() || namespaceOf(node, prefix) != ns)) continue;
    value = a.value();
  }
  return value;
}

// The sheets the Go reader lists, in workbook order, with their entries.
std::vector<ListedSheet> goListedSheets(pugi::xml_node workbook, const std::vector<RawRelationship>& rels,
                                        const ZipDirectory& directory) {
  std::map<std::string, std::string> targets;  // relationship id -> worksheet key
  for (const RawRelationship& rel : rels) {
    if (rel.type != kWorksheetRelationship || !rel.target.ends_with(".xml")) continue;
    // "worksheets/sheet1.xml" becomes "sheet1.xml" here and "sheet1" after the next line. The
    // extension is sure to be found there, as the target ends in it, but the first ".xml" is the
    // one cut: "a.xml.xml" gives "a.xml".
    std::string file = rel.target.substr(rel.target.rfind('/') + 1);  // npos + 1 == 0
    file.erase(file.find(".xml"), 4);
    // Of two relationships with one id, the later one counts.
    targets[rel.id] = file;
  }
  std::map<std::string, const ZipEntry*> worksheets;
  for (const ZipEntry& entry : directory.entries()) {
    const std::string& n = entry.name;
    // Cuts the 14 characters of "xl/worksheets/" and the last four, whatever they are:
    // "xl/worksheets/sheet1.xml" has 24 characters, so 6 are kept from position 14, "sheet1". The
    // length test keeps the subtraction from wrapping below zero.
    if (n.size() > 17 && n.compare(0, 13, "xl/worksheets") == 0) worksheets[n.substr(14, n.size() - 18)] = &entry;
  }
  std::vector<ListedSheet> listed;
  for (pugi::xml_node sheets = workbook.first_child(); sheets; sheets = sheets.next_sibling()) {
    if (sheets.type() != pugi::node_element || localName(sheets.name()) != "sheets") continue;
    for (pugi::xml_node sheet = sheets.first_child(); sheet; sheet = sheet.next_sibling()) {
      if (sheet.type() != pugi::node_element || localName(sheet.name()) != "sheet") continue;
      std::string id(goAttribute(sheet, "id", kRelationshipsNamespace));
      std::string sheet_id(goAttribute(sheet, "sheetId"));
      auto target = targets.find(id);
      // A chart sheet's relationship is not in targets, so with sheetId 3 its key is "sheet3",
      // which may be the key of a real worksheet. Without a sheetId the relationship id takes its
      // place, as in "sheetrId3".
      std::string key = target != targets.end() ? target->second : "sheet" + (sheet_id.empty() ? id : sheet_id);
      auto entry = worksheets.find(key);
      // A sheet without an entry leaves no gap in the list, so those after it move up one
      // position. Each listed entry is therefore non-null.
      if (entry != worksheets.end()) listed.push_back({std::string(goAttribute(sheet, "name")), entry->second});
    }
  }
  return listed;
}

// Why the Go reader does not find `part`, which this reader reads from
// `entry`.
std::string notFoundReason(std::string_view part, const ZipEntry* entry) {
  // An entry found under a name other than the one asked for differs from it only in case.
  if (entry != nullptr && entry->name != part) {
    return "; the archive names it " + entry->name + ", which differs in case from the name the relationships give";
  }
  return {};
}

// A fixed part: the Go reader reads `go_name` exactly, this reader `ours`.
void compareFixedPart(const ZipDirectory& directory, std::string_view go_name, const std::string& ours,
                      std::string_view what, bool required, ReloadCheck& check) {
  const ZipEntry* go_entry = directory.findExact(go_name);
  const ZipEntry* our_entry = ours.empty() ? nullptr : directory.find(ours);
  // Agreement means the same entry on both sides. Absence from both is accepted for an optional
  // part, but is noted for a required one.
  if (go_entry == our_entry && (go_entry != nullptr || !required)) return;
  std::string text =
      std::string(go_name) + ": " + std::string(kGoReader) + " reads the " + std::string(what) + " only from this part";
  if (our_entry != nullptr) {
    text += ", but this workbook's is " + our_entry->name;
    if (our_entry->name != ours) text += " (named " + ours + " by the relationships, which differs in case)";
  } else if (go_entry != nullptr) {
    text += ", which the relationships do not name";
  }
  check.note(text);
}

}  // namespace

void compareGoPackageView(const PackageLayout& layout, pugi::xml_node workbook,
                          const std::vector<RawRelationship>& rels, ReloadCheck& check) {
  const ZipDirectory& directory = check.directory();
  // Two entries of one name or a compression that Go cannot inflate come
  // first: they explain any difference below.
  for (std::string_view part : {kGoWorkbook, kGoWorkbookRels, kGoSharedStrings, kGoStyles}) check.checkEntry(part);
  for (const SheetEntry& sheet : layout.sheets) check.checkEntry(sheet.part);
  compareFixedPart(directory, kGoWorkbook, layout.workbook_part, "workbook", true, check);
  compareFixedPart(directory, kGoWorkbookRels, layout.workbook_rels_part, "workbook's relationships", true, check);
  compareFixedPart(directory, kGoSharedStrings, layout.shared_strings_part, "shared strings", false, check);
  compareFixedPart(directory, kGoStyles, layout.styles_part, "styles", false, check);

  std::vector<ListedSheet> go = goListedSheets(workbook, rels, directory);
  const std::vector<SheetEntry>& ours = layout.sheets;
  const std::string where = layout.workbook_part + ": ";
  // Runs to the longer list's end, so that surplus sheets at the end of either are seen too. It
  // stops at the first difference, since a missing or extra sheet shifts all positions after it.
  for (size_t i = 0; i < std::max(go.size(), ours.size()); ++i) {
    const ZipEntry* our_entry = i < ours.size() ? directory.find(ours[i].part) : nullptr;
    if (i < go.size() && i < ours.size() && go[i].name == ours[i].name && go[i].entry == our_entry) continue;
    // The names agree but the entries do not, so the sheet exists for both readers and only its
    // source differs.
    if (i < ours.size() && i < go.size() && go[i].name == ours[i].name) {
      check.note(where + "sheet \"" + escapeInvalidUtf8(ours[i].name) + "\" is read from " + ours[i].part +
                 " here, but " + std::string(kGoReader) + " reads it from " + go[i].entry->name);
      return;
    }
    bool go_extra = i < go.size();
    // Sheets before i have already matched, so only the rest is searched. With ours A, B and Go's
    // A, Chart, B, "Chart" is not found and is extra. With ours A, B, C and Go's A, C, "C" is
    // found further on, so B is the one left out.
    for (size_t k = i; go_extra && k < ours.size(); ++k) go_extra = ours[k].name != go[i].name;
    if (go_extra) {
      check.note(where + "sheet \"" + escapeInvalidUtf8(go[i].name) + "\" is not a worksheet, but " +
                 std::string(kGoReader) + " reads it as one, from " + go[i].entry->name +
                 " (the part that its sheetId names); make the chart sheet anew or move its chart into a worksheet");
    } else {
      // ours[i] exists here: either Go's list has ended and ours is the longer, or the search
      // above found a match at i or later.
      check.note(
          where + "sheet \"" + escapeInvalidUtf8(ours[i].name) + "\" (part " + ours[i].part +
          "): " + std::string(kGoReader) +
          " does not find its part; it reads worksheets only from xl/worksheets/, through relationships of type " +
          std::string(kWorksheetRelationship) + notFoundReason(ours[i].part, our_entry));
    }
    return;
  }
}

}  // namespace defgen::xlsx
