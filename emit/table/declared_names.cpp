#include "emit/table/declared_names.h"

#include <algorithm>
#include <array>

#include "emit/template.h"

namespace defgen::table {

namespace {

// Declared by the head and the tail of common.go.
constexpr std::array<std::string_view, 62> kCommonNames = {
    "re_num",
    "errInvalidInt",
    "func_map",
    "Update",
    "HttpConfig",
    "getInt",
    "LoadAll",
    "LoadFile",
    "LoadDiff",
    "getCurrentPath",
    "PathExists",
    "DelFile",
    "LoadHttpConfig",
    "GetFiles",
    "SetMd5",
    "GetMd5",
    "maxWorkbookBytes",
    "maxReloadPartBytes",
    "maxReloadUnits",
    "maxReloadMergeWork",
    "openForReload",
    "reloadTooLarge",
    "partBytes",
    "listedSheets",
    "decodePart",
    "partUnits",
    "xmlAttr",
    "maxOf",
    "minOf",
    // The reload lock of every table.
    "reloadTurn",
    "reloadTurnsLock",
    "reloadTurns",
    "reloadTurnOf",
    // The functions through which the loaders read workbooks.
    "cellText",
    "cellTextKind",
    "cellTextDecimal",
    "cellTextQuote",
    "cellTextDate1904",
    "cellTextDate",
    "sheetRow",
    "cellAt",
    "rowText",
    "valueText",
    "styledName",
    "headerMismatch",
    "checkHeader",
    "checkSheet",
    "unsigned",
    "decimalInt32",
    "cellKey",
    "cellInt",
    "cellFloat",
    // The functions through which LoadDiff updates one workbook.
    "updateWorkbook",
    "downloadWorkbook",
    "copyDownload",
    "removeStaleDownloads",
    "installDownload",
    "loadDiffTime",
    "downloadTime",
    "readUpdateFile",
    "noticeLine",
    "printable",
};

// Imported by common.go (all of them) and by table files (the first nine,
// and json where the main sheet has a json column); xlsx is the workbook
// reader's package name whatever its import path.
constexpr std::array<std::string_view, 23> kImportedNames = {
    "fmt",    "os",   "strconv", "strings", "sync", "xlsx", "reflect", "exec", "filepath", "json", "errors", "io",
    "ioutil", "http", "regexp",  "zip",     "xml",  "md5",  "math",    "utf8", "syscall",  "time", "url",
};
constexpr size_t kTableFileImports = 9;

}  // namespace

std::vector<TopLevelName> topLevelNames(const WorkbookSchema& schema) {
  std::vector<TopLevelName> names;
  const auto add = [&names](std::string name, int sheet) { names.push_back({std::move(name), sheet}); };
  for (size_t s = 0; s < schema.sheets.size(); ++s) {
    const SheetSchema& sheet = schema.sheets[s];
    if (sheet.notes) continue;
    const int number = int(s + 1);
    add(sheet.name, number);
    add(sheet.name + "Version", number);
    add(sheet.name + "Class", number);
    add(sheet.name + "instance", number);
    add(sheet.name + "Instance", number);
  }
  if (schema.sheets.empty()) return names;

  const std::string& table_name = schema.tableName();
  // Filter declarations exist for the main sheet only, once per field.
  for (const FilterEntry& entry : distinctFilters(schema.main().filters)) {
    add("f" + entry.field + table_name, 1);
    add("pre" + entry.field + table_name, 1);
    add("Filter" + table_name + "By" + entry.field, 1);
  }
  if (schema.hasUnique()) {
    add("Get" + table_name + "ByPk", 1);
    add(table_name + "_rows", 1);
  }
  for (std::string_view pattern :
       {"Set$N$Version", "Get$N$Version", "Get$N$", "Load$N$", "mtx$N$", "cnf$N$", "$N$_hot"}) {
    std::string name;
    emit(name, pattern, {{"N", table_name}});
    add(std::move(name), 1);
  }
  for (const DeclaredConstant& constant : schema.constants) add(constant.name, constant.sheet);
  return names;
}

std::span<const std::string_view> commonFileNames() { return kCommonNames; }

std::span<const std::string_view> importedPackageNames() { return kImportedNames; }

bool importedByTableFile(std::string_view package, bool with_json) {
  const auto end = kImportedNames.begin() + kTableFileImports;
  return std::find(kImportedNames.begin(), end, package) != end || (with_json && package == "json");
}

}  // namespace defgen::table
