/*
 * Builds a fixed list of xlsx archives in memory, each paired with the text that the reader's
 * reload problem must contain, or with an empty text where it must have none. Most cases start
 * from one small base workbook: its parts are made, an edit changes them, and the result is
 * zipped. The helpers return either such an edit, which can be chained with others on the same
 * parts, or a finished function that makes an archive. Cases about styles and chart sheets build
 * their own workbook instead. Archives are made when a test calls the case's function, while the
 * list itself is made once and shared.
 */
#include "tests/unit/xlsx_reload_cases.h"

#include <zip.h>

#include "tests/support/raw_xlsx.h"

namespace defgen::test {
namespace {

// Used to write root elements by hand, and also as search text: root_namespace_strict looks for
// exactly this string in the first sheet. If it differed from what worksheetXml writes, that edit
// would change nothing.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook of two sheets with shared strings and styles; `edit` changes
// its parts before they are zipped.
std::string edited(const std::function<void(std::vector<RawPart>&)>& edit) {
  // The base for every case that goes through this function. Neither sheet is given a dimension
  // here, so cases that need a recorded range add one themselves.
  RawWorkbook wb;
  // Other cases find these cells by their literal text, such as the value 0.25 or the name
  // attribute "first". Reformatting the markup here would turn those edits into no-ops, because
  // replaceIn ignores a text it doesn't find.
  wb.sheets.push_back({"first", worksheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                             "<c r=\"B1\" s=\"1\"><v>0.25</v></c></row>")});
  // One cell, A1 with 2, and no shared string or style, so a case can rewrite this sheet without
  // touching the other tables. rows_without_cells_only replaces this whole row by its exact text.
  wb.sheets.push_back({"second", worksheetXml("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")});
  wb.shared_strings = sharedStringsXml({"<t>name</t>"});
  // Two cell formats, so that s="1" on B1 of the first sheet points at the second entry, index 1,
  // and lies within the table.
  wb.styles = stylesXml({0, 9});
  std::vector<RawPart> parts = workbookParts(wb);
  // The edit runs after the relationships have been written as parts of their own. Renaming a part
  // therefore doesn't update what points to it; a case that wants a consistent archive must change
  // both.
  edit(parts);
  return zipArchive(parts);
}

// Returns the first part of that name, or appends an empty one, so a misspelled name yields an
// extra empty part and no failure. The reference points into the vector and is invalidated when a
// later push_back reallocates it; use it before adding parts.
RawPart& part(std::vector<RawPart>& parts, const std::string& name) {
  for (RawPart& p : parts) {
    if (p.name == name) return p;
  }
  parts.push_back({name, ""});
  return parts.back();
}

// Replaces the first occurrence and leaves later ones alone. A text that isn't found leaves the
// part unchanged without any signal, so a case that expects no problem could pass without having
// been edited at all.
void replaceIn(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// The workbook with `item` (raw XML) as its shared string.
std::function<std::string()> sharedStringFor(const std::string& item) {
  // The item is copied, since the returned function is stored in the case list and runs long after
  // the argument is gone. The inner edit can capture by reference because edited calls it before
  // returning.
  return [item] {
    return edited([&](std::vector<RawPart>& parts) { part(parts, "xl/sharedStrings.xml").data = sharedStringsXml({item}); });
  };
}

// An edit that puts `head` before the first sheet's root element.
std::function<void(std::vector<RawPart>&)> sheetHead(const std::string& head) {
  return [head](std::vector<RawPart>& parts) {
    std::string& xml = part(parts, "xl/worksheets/sheet1.xml").data;
    // Everything before the root is dropped, including an XML declaration, so that head can bring
    // its own: a declaration has to stand at the very start of the document. If the part had no
    // unprefixed worksheet root, find would give npos and substr would throw.
    xml = head + xml.substr(xml.find("<worksheet"));
  };
}

// Makes a reusable edit out of part and replaceIn, holding copies of all three strings. It can be
// passed to edited as it is or called at once on a list of parts, as root_other_name does twice.
std::function<void(std::vector<RawPart>&)> inPart(const std::string& name, const std::string& from,
                                                  const std::string& to) {
  return [=](std::vector<RawPart>& parts) { replaceIn(part(parts, name).data, from, to); };
}

// Two entries of one name: the archive is written with a placeholder name of
// the same length, which is then renamed in the stored headers.
std::string duplicateEntry() {
  // The extra sheet gets no relationship and no entry in the workbook's sheet list. Its cell holds
  // 9 where the real second sheet holds 2, so the two entries differ in content.
  std::string archive = edited([](std::vector<RawPart>& parts) {
    parts.push_back({"xl/worksheets/sheetZ.xml", worksheetXml("<row r=\"1\"><c r=\"A1\"><v>9</v></c></row>")});
  });
  // A zip archive stores an entry's name in its local header and again in the central directory,
  // so both places have to be renamed. Old and new name are 10 bytes long, which keeps all stored
  // offsets and lengths right, and the entry checksums cover the contents, not the names.
  // Searching on from the same position ends, since the replaced text no longer matches.
  for (size_t at = archive.find("sheetZ.xml"); at != std::string::npos; at = archive.find("sheetZ.xml", at)) {
    archive.replace(at, 10, "sheet2.xml");
  }
  return archive;
}

// Places a chart sheet between two worksheets, with its sheetId chosen by the caller. With "2" the
// id matches the part sheet2.xml, which belongs to "more", and a problem is expected; with "5" no
// worksheet part has that number and none is.
std::string chartSheet(const std::string& chart_sheet_id) {
  RawWorkbook wb;
  wb.sheets.push_back({"data", worksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), "", "", "", "1"});
  wb.sheets.push_back({"chart", std::string("<chartsheet xmlns=\"") + kMain + "\"/>", "", "xl/chartsheets/sheet1.xml",
                       "chartsheet", chart_sheet_id});
  // The id is 3 while the part is sheet2.xml. This mismatch leaves the number 2 free for the chart
  // sheet, so that its id can point at a part that isn't its own.
  wb.sheets.push_back({"more", worksheetXml("<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>"), "",
                       "xl/worksheets/sheet2.xml", "", "3"});
  return zipArchive(workbookParts(wb));
}

// A one-sheet workbook whose style sheet is written out by hand. The caller spells both the count
// attribute and the entries, so the two can disagree, which is what the style cases vary.
std::string styles(const std::string& cell_xfs, const std::string& cell, const std::string& extra = {}) {
  RawWorkbook wb;
  wb.sheets.push_back({"s", worksheetXml("<row r=\"1\">" + cell + "</row>")});
  // The extra tables come before cellXfs because the schema puts borders and cellStyleXfs ahead of
  // it.
  wb.styles = std::string("<styleSheet xmlns=\"") + kMain + "\">" + extra + cell_xfs + "</styleSheet>";
  return zipArchive(workbookParts(wb));
}

// The workbook with its second sheet's part made of `data` (the content of
// sheetData) and the elements `before` and `after` it.
std::function<std::string()> secondSheet(const std::string& data, const std::string& before = {},
                                         const std::string& after = {}) {
  // Copies the three strings, as the function runs after the arguments are gone. The whole part is
  // replaced, so nothing of the base sheet's A1 remains; the workbook's sheet list still names it
  // "second".
  return [=] {
    return edited(
        [&](std::vector<RawPart>& parts) { part(parts, "xl/worksheets/sheet2.xml").data = worksheetXml(data, before, after); });
  };
}

// A cell without a type attribute, hence a number. An empty ref leaves out the r attribute
// altogether, which is how the cases get cells whose column follows from their position: two such
// cells fill A and B, so a following B1 counts as a repeat.
std::string num(const std::string& ref, const std::string& value) {
  return (ref.empty() ? "<c>" : "<c r=\"" + ref + "\">") + "<v>" + value + "</v></c>";
}

// Each entry is a name, a function that makes the archive, and a part of the expected problem.
// Names have to be unique, as they also serve as file names. GeneratorRefusesTheWorkbook picks
// "bzip2_sheet" by its name, so renaming that case would leave its test without a workbook.
std::vector<ReloadCase> makeCases() {
  // The base workbook without edits, expected to have no problem. If this case fails, the cases
  // built on the same base can't be judged either.
  auto plain = [] { return edited([](std::vector<RawPart>&) {}); };
  return {
      {"plain", plain, ""},
      // Compression: the Go zip reader inflates stored and deflated entries.
      {"stored_entries", [] { return edited([](auto& parts) { for (RawPart& p : parts) p.stored = true; }); }, ""},
      {"bzip2_sheet", [] { return edited([](auto& parts) { part(parts, "xl/worksheets/sheet1.xml").method = ZIP_CM_BZIP2; }); },
       "xl/worksheets/sheet1.xml: entry compressed with bzip2"},
      {"bzip2_styles", [] { return edited([](auto& parts) { part(parts, "xl/styles.xml").method = ZIP_CM_BZIP2; }); },
       "xl/styles.xml: entry compressed with bzip2"},
      {"bzip2_unread_part",
       [] { return edited([](auto& parts) { parts.push_back({.name = "docProps/app.xml", .data = "<Properties/>", .method = ZIP_CM_BZIP2}); }); }, ""},
      // One name, two contents.
      {"duplicate_sheet_entry", duplicateEntry, "xl/worksheets/sheet2.xml: 2 entries of this name"},
      // Part names that differ from the relationships only in case.
      {"sheet_part_case", [] { return edited(inPart("xl/_rels/workbook.xml.rels", "worksheets/sheet1.xml", "worksheets/Sheet1.xml")); },
       "differs in case"},
      {"workbook_part_case",
       [] {
         return edited([](auto& parts) {
           part(parts, "xl/workbook.xml").name = "xl/Workbook.xml";
           // The package format names a part's relationships file after the part, so it is renamed
           // along with it. Together with the changed target in the root relationships, the
           // workbook stays reachable under its new name. Each part is looked up by its old name
           // once; a second lookup after the rename would append an empty part.
           part(parts, "xl/_rels/workbook.xml.rels").name = "xl/_rels/Workbook.xml.rels";
           replaceIn(part(parts, "_rels/.rels").data, "xl/workbook.xml", "xl/Workbook.xml");
         });
       },
       "xl/workbook.xml: the loaders' Go workbook reader reads the workbook only from this part, but this workbook's is xl/Workbook.xml"},
      {"shared_strings_elsewhere",
       [] {
         return edited([](auto& parts) {
           // The part and the relationship that leads to it change together, so a reader that
           // follows relationships still finds the strings. The expected problem comes from the
           // fixed name alone.
           part(parts, "xl/sharedStrings.xml").name = "xl/strings.xml";
           replaceIn(part(parts, "xl/_rels/workbook.xml.rels").data, "sharedStrings.xml", "strings.xml");
         });
       },
       "xl/sharedStrings.xml: the loaders' Go workbook reader reads the shared strings only from this part"},
      {"sheet_outside_worksheets",
       [] {
         return edited([](auto& parts) {
           part(parts, "xl/worksheets/sheet2.xml").name = "xl/sheets/sheet2.xml";
           // Relationship targets are relative to the folder xl, which is why the prefix is
           // missing here but present in the part name above.
           replaceIn(part(parts, "xl/_rels/workbook.xml.rels").data, "worksheets/sheet2.xml", "sheets/sheet2.xml");
         });
       },
       "sheet \"second\" (part xl/sheets/sheet2.xml): the loaders' Go workbook reader does not find its part"},
      // Chart sheets: the Go reader lists one whose sheetId names a worksheet part.
      {"chart_sheet", [] { return chartSheet("5"); }, ""},
      {"chart_sheet_id_names_a_worksheet", [] { return chartSheet("2"); },
       "sheet \"chart\" is not a worksheet, but the loaders' Go workbook reader reads it as one, from xl/worksheets/sheet2.xml"},
      // References.
      {"predefined_and_numeric_references", sharedStringFor("<t>&lt;&gt;&amp;&apos;&quot;&#65;&#x4E2D;&#x1F600;&#9;</t>"), ""},
      {"unknown_entity", sharedStringFor("<t>a&nbsp;b</t>"), "xl/sharedStrings.xml: entity reference &nbsp;"},
      {"unknown_entity_in_attribute", [] { return edited(inPart("xl/workbook.xml", "name=\"first\"", "name=\"fi&shy;rst\"")); },
       "xl/workbook.xml: entity reference &shy;"},
      {"declared_entity",
       [] { return edited(sheetHead("<!DOCTYPE worksheet [<!ENTITY e \"x\">]>")); }, ""},
      {"declared_entity_used",
       [] {
         return edited([](auto& parts) {
           sheetHead("<!DOCTYPE worksheet [<!ENTITY e \"x\">]>")(parts);
           replaceIn(part(parts, "xl/worksheets/sheet1.xml").data, "<v>2</v>", "<v>&e;</v>");
           // Puts the reference where B1 held 0.25. A declaration by itself is the case before
           // this one and has no problem; using the entity is reported even though the DOCTYPE
           // declares it.
           replaceIn(part(parts, "xl/worksheets/sheet1.xml").data, "<v>0.25</v>", "<v>&e;</v>");
         });
       },
       "xl/worksheets/sheet1.xml: entity reference &e;"},
      {"reference_to_nul", sharedStringFor("<t>&#0;</t>"), "character reference &#0;"},
      {"reference_to_surrogate", sharedStringFor("<t>&#xD800;</t>"), "character reference &#xD800;"},
      {"reference_to_control", sharedStringFor("<t>&#1;</t>"), "character reference &#1;"},
      {"reference_beyond_unicode", sharedStringFor("<t>&#x110000;</t>"), "character reference &#x110000;"},
      {"reference_without_semicolon", sharedStringFor("<t>&#65 x</t>"), "starts no reference"},
      {"bare_ampersand", sharedStringFor("<t>a & b</t>"), "starts no reference"},
      {"uppercase_hex_marker", sharedStringFor("<t>&#X41;</t>"), "character reference &#X41;"},
      {"long_numeric_reference", sharedStringFor("<t>&#00000000065;</t>"), "starts no reference"},
      // Bytes and characters.
      {"utf8_text", sharedStringFor("<t>\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xEF\xBF\xBD</t>"), ""},
      {"invalid_utf8_shared_string", sharedStringFor("<t>caf\xE9</t>"), "xl/sharedStrings.xml: invalid UTF-8"},
      {"invalid_utf8_sheet_name", [] { return edited(inPart("xl/workbook.xml", "name=\"first\"", "name=\"f\xC3\x28irst\"")); },
       "xl/workbook.xml: invalid UTF-8"},
      {"overlong_utf8", sharedStringFor("<t>\xC0\xAF</t>"), "invalid UTF-8"},
      {"encoded_surrogate", sharedStringFor("<t>\xED\xA0\x80</t>"), "invalid UTF-8"},
      {"truncated_utf8_in_sheet", [] { return edited(inPart("xl/worksheets/sheet1.xml", "<v>0.25</v>", "<v>0.25\xE4\xB8</v>")); },
       "xl/worksheets/sheet1.xml: invalid UTF-8"},
      {"control_character", sharedStringFor("<t>a\x01" "b</t>"), "control character U+0001"},
      {"noncharacter", sharedStringFor("<t>\xEF\xBF\xBE</t>"), "character U+FFFE"},
      {"utf8_bom", [] { return edited(sheetHead("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>")); }, ""},
      // Markup.
      {"cdata_comment_doctype",
       [] {
         return edited([](auto& parts) {
           // Accepted spellings gathered in one prologue: single quotes, a lower-case encoding
           // name, a DOCTYPE without declarations, and a comment with single hyphens. The double
           // hyphen has its own case below.
           sheetHead("<?xml version='1.0' encoding='utf-8' standalone='yes'?><!DOCTYPE worksheet><!-- a - b -->")(parts);
           // Inside CDATA the ampersand and the angle brackets are plain characters. The same bare
           // ampersand in ordinary text is a problem in the case bare_ampersand.
           part(parts, "xl/sharedStrings.xml").data = sharedStringsXml({"<t><![CDATA[a & <b>]]></t>"});
         });
       },
       ""},
      {"cdata_end_in_text", sharedStringFor("<t>a]]>b</t>"), "\"]]>\" outside a CDATA section"},
      {"double_hyphen_in_comment", [] { return edited(sheetHead("<!-- a -- b -->")); }, "\"--\" inside a comment"},
      {"declared_encoding", [] { return edited(sheetHead("<?xml version=\"1.0\" encoding=\"windows-1252\"?>")); },
       "XML declared in encoding \"windows-1252\""},
      {"declared_version", [] { return edited(sheetHead("<?xml version=\"1.1\"?>")); }, "XML version \"1.1\""},
      {"root_namespace_strict",
       [] {
         // Changes the first occurrence, the declaration on the root. The element names stay as
         // they were, so the namespace alone causes the problem.
         return edited(inPart("xl/worksheets/sheet1.xml", kMain, "http://purl.oclc.org/ooxml/spreadsheetml/main"));
       },
       "root element <worksheet> in namespace \"http://purl.oclc.org/ooxml/spreadsheetml/main\""},
      {"root_prefixed",
       [] {
         return edited([](auto& parts) {
           // All elements carry a prefix bound to the usual namespace. The prefix makes no
           // difference as long as the namespace is the expected one, in contrast to the case
           // before.
           part(parts, "xl/worksheets/sheet2.xml").data =
               std::string("<x:worksheet xmlns:x=\"") + kMain +
               "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>2</x:v></x:c></x:row></x:sheetData></x:worksheet>";
         });
       },
       ""},
      {"root_other_name",
       [] {
         return edited([](auto& parts) {
           // The start and end tags are renamed in two steps, since each replacement changes one
           // occurrence. With just one of them done the XML would be malformed, and the root's
           // name would no longer be what is tested.
           inPart("xl/sharedStrings.xml", "<sst ", "<strings ")(parts);
           inPart("xl/sharedStrings.xml", "</sst>", "</strings>")(parts);
         });
       },
       "xl/sharedStrings.xml: root element <strings>"},
      // The workbook's date system is a boolean that Go parses.
      {"date1904_true_upper", [] { return edited(inPart("xl/workbook.xml", "<sheets>", "<workbookPr date1904=\"TRUE\"/><sheets>")); }, ""},
      {"date1904_yes", [] { return edited(inPart("xl/workbook.xml", "<sheets>", "<workbookPr date1904=\"yes\"/><sheets>")); },
       "date1904=\"yes\""},
      {"date1904_padded", [] { return edited(inPart("xl/workbook.xml", "<sheets>", "<workbookPr date1904=\" 1 \"/><sheets>")); }, ""},
      {"date1904_empty", [] { return edited(inPart("xl/workbook.xml", "<sheets>", "<workbookPr date1904=\"\"/><sheets>")); }, ""},
      {"date1904_blanks", [] { return edited(inPart("xl/workbook.xml", "<sheets>", "<workbookPr date1904=\"  \"/><sheets>")); },
       "date1904=\"  \""},
      // Styles indexed past their tables.
      {"style_within_count", [] { return styles("<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"10\"/></cellXfs>", "<c r=\"A1\" s=\"1\"><v>0.5</v></c>"); }, ""},
      {"style_past_count", [] { return styles("<cellXfs count=\"1\"><xf numFmtId=\"0\"/><xf numFmtId=\"10\"/><xf numFmtId=\"10\"/></cellXfs>", "<c r=\"A1\" s=\"2\"><v>0.5</v></c>"); }, ""},
      {"style_past_entries", [] { return styles("<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"10\"/></cellXfs>", "<c r=\"A1\" s=\"2\"><v>0.5</v></c>"); },
       "cell style 2 past the 2 cell formats (count 3)"},
      {"style_without_count", [] { return styles("<cellXfs><xf numFmtId=\"10\"/><xf numFmtId=\"10\"/></cellXfs>", "<c r=\"A1\" s=\"1\"><v>0.5</v></c><c r=\"B1\"><v>0.5</v></c>"); }, ""},
      {"style_border_past_entries",
       [] {
         // Indexes count from 0, so the single border has index 0. borderId 1 is below the
         // declared count of 2 but has no entry behind it.
         return styles("<cellXfs count=\"1\"><xf numFmtId=\"0\" borderId=\"1\"/></cellXfs>", "<c r=\"A1\"><v>1</v></c>",
                       "<borders count=\"2\"><border/></borders>");
       },
       "borderId 1 past the 1 entries (count 2)"},
      {"style_xf_id_past_entries",
       [] {
         // Here the count agrees with the entries, 1 and 1, and xfId 1 is still past the end, so
         // the expected text mentions no count.
         return styles("<cellXfs count=\"1\"><xf numFmtId=\"0\" xfId=\"1\"/></cellXfs>", "<c r=\"A1\"><v>1</v></c>",
                       "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs>");
       },
       "xfId 1 past the 1 cell style formats"},
      {"style_number_go_refuses",
       [] { return styles("<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"1.5\"/></cellXfs>", "<c r=\"A1\"><v>1</v></c>"); },
       "fontId=\"1.5\" is not a number"},
      {"style_number_plus",
       [] { return styles("<cellXfs count=\"+1\"><xf numFmtId=\"0\" fontId=\"+0\"/></cellXfs>", "<c r=\"A1\"><v>1</v></c>"); },
       ""},
      {"style_number_two_signs",
       [] { return styles("<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"+-0\"/></cellXfs>", "<c r=\"A1\"><v>1</v></c>"); },
       "fontId=\"+-0\" is not a number"},
      // Of a merged range this reader keeps the first cell's value only.
      {"merged_range_values",
       [] {
         // Both A1 and B1 of the base sheet hold values, so merging them leaves B1 with a value
         // that would be lost.
         return edited(inPart("xl/worksheets/sheet1.xml", "</sheetData>",
                              "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>"));
       },
       "xl/worksheets/sheet1.xml: cell B1 lies in the merged range A1:B1 but holds a value"},
      {"merged_range_empty_cells",
       [] {
         // The range runs down column A, where just A1 has a cell. B1 lies outside it and keeps
         // its value without a problem.
         return edited(inPart("xl/worksheets/sheet1.xml", "</sheetData>",
                              "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:A3\"/></mergeCells>"));
       },
       ""},
      // Without a recorded range the Go reader ends a sheet at the furthest
      // row a cell names, and needs every cell's reference to find it.
      {"rows_after_the_last_cell",
       [] {
         // The furthest row named by a cell is 2, through A2 and the empty C2. Row 9 carries a
         // height but no cell and so doesn't extend the sheet.
         return edited(inPart("xl/worksheets/sheet1.xml", "</sheetData>",
                              "<row r=\"2\"><c r=\"A2\"><v>5</v></c><c r=\"C2\" s=\"1\"/></row>"
                              "<row r=\"9\" ht=\"24\" customHeight=\"1\"/></sheetData>"));
       },
       ""},
      {"rows_without_cells_only",
       [] {
         // Takes away the sheet's one cell, so that no reference is left to mark a last row.
         return edited(inPart("xl/worksheets/sheet2.xml", "<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>",
                              "<row r=\"3\" ht=\"24\" customHeight=\"1\"/><row r=\"9\" ht=\"24\"/>"));
       },
       ""},
      {"row_placed_past_the_cells",
       [] {
         // The cells name other rows than the ones they stand in: A2 in row 4 and B8 in row 6. The
         // furthest row a cell names is thus 8, beyond the last row element.
         return edited(inPart("xl/worksheets/sheet2.xml", "</sheetData>",
                              "<row r=\"4\"><c r=\"A2\"><v>7</v></c></row><row r=\"6\"><c r=\"B8\"><v>8</v></c></row>"
                              "</sheetData>"));
       },
       ""},
      {"cells_without_reference",
       [] { return edited(inPart("xl/worksheets/sheet2.xml", "<c r=\"A1\">", "<c>")); },
       "xl/worksheets/sheet2.xml: sheet \"second\" has cells without a reference (no r attribute) and records no "
       "dimension range"},
      {"cells_without_reference_in_a_recorded_range",
       [] {
         // The range goes ahead of sheetData, and the cell loses its reference in the same
         // replacement. With A1:B2 recorded, the end of the sheet doesn't have to be found from
         // the cells, so the missing reference is no problem.
         return edited(inPart("xl/worksheets/sheet2.xml", "<sheetData><row r=\"1\"><c r=\"A1\">",
                              "<dimension ref=\"A1:B2\"/><sheetData><row r=\"1\"><c>"));
       },
       ""},
      {"cells_without_reference_in_a_single_cell_dimension",
       [] {
         // The same edit with a dimension of one cell, written without a colon. It doesn't count
         // as a recorded range, so the problem is the one of a sheet with no dimension.
         return edited(inPart("xl/worksheets/sheet2.xml", "<sheetData><row r=\"1\"><c r=\"A1\">",
                              "<dimension ref=\"A1\"/><sheetData><row r=\"1\"><c>"));
       },
       "has cells without a reference"},
      // Where the Go reader puts a row's cells: at the column a cell names,
      // or the next one when that does not lie beyond the previous cell's,
      // beginning at the first column of the dimension range; without a
      // span, the row ends at the rightmost column named.
      {"cells_out_of_order", secondSheet("<row r=\"1\">" + num("C1", "3") + num("A1", "1") + "</row>"),
       "xl/worksheets/sheet2.xml: row 1 of sheet \"second\" holds a cell of column A after one of column C (cells out "
       "of order or repeated), which the loaders' Go workbook reader puts at other columns or leaves out; open the "
       "workbook in Excel and save it again"},
      {"cell_repeated_without_value",
       secondSheet("<row r=\"1\">" + num("A1", "1") + num("B1", "2") + "<c r=\"B1\" s=\"1\"/></row>"),
       "row 1 of sheet \"second\" holds a cell of column B after one of column B"},
      {"cells_out_of_order_then_beyond",
       secondSheet("<row r=\"1\">" + num("C1", "3") + num("A1", "1") + num("E1", "5") + "</row>"), ""},
      {"cells_out_of_order_within_a_span",
       secondSheet("<row r=\"1\" spans=\"1:4\">" + num("C1", "3") + num("A1", "1") + "</row>"), ""},
      {"cells_out_of_order_past_a_span",
       secondSheet("<row r=\"1\" spans=\"1:3\">" + num("C1", "3") + num("A1", "1") + "</row>"), ""},
      {"referenced_cell_after_unreferenced_ones",
       secondSheet("<row r=\"1\">" + num("", "1") + num("", "2") + num("B1", "3") + "</row>", "<dimension ref=\"A1:C1\"/>"),
       "row 1 of sheet \"second\" holds a cell of column B after one of column B"},
      {"cells_out_of_order_in_a_late_row",
       secondSheet("<row r=\"1\">" + num("A1", "1") + "</row><row r=\"2\">" + num("A2", "1") + "</row><row r=\"7\">" +
                   num("B7", "2") + num("A7", "1") + "</row>"),
       "row 7 of sheet \"second\" holds a cell of column A after one of column B"},
      {"cells_out_of_order_past_the_dimension",
       secondSheet("<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\">" + num("B3", "2") + num("A3", "1") + "</row>",
                   "<dimension ref=\"A1:B2\"/>"),
       ""},
      {"cell_left_of_the_dimension",
       secondSheet("<row r=\"1\">" + num("A1", "1") + num("B1", "2") + "</row>", "<dimension ref=\"B1:C2\"/>"),
       "xl/worksheets/sheet2.xml: row 1 of sheet \"second\" begins with a cell of column A, left of column B where the "
       "sheet's dimension range begins, which the loaders' Go workbook reader puts at other columns or leaves out"},
      {"cell_left_of_the_dimension_within_a_span",
       secondSheet("<row r=\"2\" spans=\"1:3\">" + num("A2", "1") + num("C2", "3") + "</row>", "<dimension ref=\"B1:C2\"/>"),
       "row 2 of sheet \"second\" begins with a cell of column A, left of column B"},
      {"unreferenced_cell_left_of_the_dimension",
       secondSheet("<row r=\"1\">" + num("", "1") + "</row>", "<dimension ref=\"C1:C1\"/>"),
       "row 1 of sheet \"second\" begins with a cell without reference, left of column C"},
      {"cell_without_value_left_of_the_dimension",
       secondSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"/>" + num("C1", "3") + "</row>", "<dimension ref=\"B1:C1\"/>"), ""},
      {"dimension_written_last_corner_first",
       secondSheet("<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\">" + num("B3", "3") + "</row>",
                   "<dimension ref=\"A3:B1\"/>"),
       ""},
      {"dimension_corrected_by_a_single_cell",
       secondSheet("<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\">" + num("B3", "3") + "</row>",
                   "<dimension ref=\"B1:B2\"/><dimension ref=\"A1\"/>"),
       ""},
      {"span_end_with_sign_and_zeros",
       secondSheet("<row r=\"1\" spans=\"x:+03\">" + num("A1", "1") + "</row><row r=\"2\" spans=\"1:00\">" +
                   num("A2", "2") + "</row>"),
       ""},
      // The Go reader applies the last dimension element to all rows.
      {"dimension_after_the_rows",
       [] {
         // The late range begins at column B while the sheet's cell stands in A1, so applying it
         // to the rows already written would affect that cell.
         return edited(inPart("xl/worksheets/sheet2.xml", "</sheetData>", "</sheetData><dimension ref=\"B1:B1\"/>"));
       },
       "xl/worksheets/sheet2.xml: sheet \"second\" records a dimension range after its rows, which the loaders' Go "
       "workbook reader applies to every row; open the workbook in Excel and save it again"},
      {"dimension_after_the_rows_that_ends_them",
       [] {
         // This late range begins at column A, where the cells are, and stops at row 2 although
         // row 3 follows. It is no problem, unlike the one starting at column B above, or A1:A5
         // below, which reaches past the A1:A1 recorded first.
         return edited(inPart("xl/worksheets/sheet2.xml", "</sheetData>",
                              "<row r=\"3\">" + num("A3", "3") + "</row></sheetData><dimension ref=\"A1:A2\"/>"));
       },
       ""},
      {"dimension_after_the_rows_that_extends_the_range",
       secondSheet("<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\">" + num("A3", "3") + "</row>",
                   "<dimension ref=\"A1:A1\"/>", "<dimension ref=\"A1:A5\"/>"),
       "sheet \"second\" records a dimension range after its rows"},
      // The theme is read by the Go reader alone.
      {"theme_malformed", [] { return edited([](auto& parts) { parts.push_back({"xl/theme/theme1.xml", "<a:theme><a:x></a:theme>"}); }); },
       "xl/theme/theme1.xml: malformed XML"},
      {"theme_well_formed",
       [] {
         return edited([](auto& parts) {
           // The part is added under its usual name without a relationship to it. The malformed
           // twin above is added the same way and is reported, so the name in the archive is
           // enough for it to be checked.
           parts.push_back({"xl/theme/theme1.xml",
                            "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements/></a:theme>"});
         });
       },
       ""},
  };
}

}  // namespace

const std::vector<ReloadCase>& reloadCases() {
  // Built on the first call and kept until the program ends, so callers may hold on to references
  // into it. The archives aren't stored: each call of a case's function zips its workbook anew.
  static const std::vector<ReloadCase> cases = makeCases();
  return cases;
}

}  // namespace defgen::test
