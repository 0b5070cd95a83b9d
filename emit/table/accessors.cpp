#include "emit/table/accessors.h"

#include "emit/go_literal.h"
#include "emit/table/go_types.h"
#include "emit/template.h"

namespace defgen::table {

namespace {

// A filter index is its map, the function that fills it and the lookup.
constexpr std::string_view kFilterMap =
    "var f$F$$S$ = make(map[$V$][]*$S$)\r\n"
    "\r\n";

// Starts from a new map, so groups of removed records vanish and slices handed out earlier stay
// unchanged. Field values 3, 3 and 5 give two records under 3 and one under 5. The slice is stored
// again after append, since the map would otherwise keep the old length. The range works for both
// list and map tables; from a map, the order within a group is not fixed. The function takes no
// lock itself.
constexpr std::string_view kFilterRebuild =
    "func pre$F$$S$() {\r\n"
    "\tf$F$$S$ = make(map[$V$][]*$S$)\r\n"
    "\tfor _, val := range cnf$S$\t{\r\n"
    "\t\tarr, ok := f$F$$S$[val.$F$]\r\n"
    "\t\tif !ok {\r\n"
    "\t\t\tarr = make([]*$S$, 8)\r\n"
    "\t\t\tarr = arr[0:0]\r\n"
    "\t\t\tf$F$$S$[val.$F$] = arr\r\n"
    "\t\t}\r\n"
    "\t\tarr = append(arr, val)\r\n"
    "\t\tf$F$$S$[val.$F$] = arr\r\n"
    "\t}\r\n"
    "}\r\n";

// An unknown value gives a nil slice. The result is the index's own slice, not a copy, so callers
// must not modify it.
constexpr std::string_view kFilterLookup =
    "func Filter$S$By$F$(id $V$) []*$S$ {\r\n"
    "\tmtx$S$.RLock()\r\n"
    "\tarr, _ := f$F$$S$[id]\r\n"
    "\tmtx$S$.RUnlock()\r\n"
    "\treturn arr\r\n"
    "}\r\n"
    "\r\n";

constexpr std::string_view kRebuildCall = "\tpre$F$$S$()\r\n";

// The hot-function call ends with "\n" alone.
constexpr std::string_view kInitFunction =
    "func init() {\r\n"
    "$rebuild_calls$"
    "$N$_hot()\n"
    "}\r\n"
    "\r\n";

// The two-value index compiles only when cnf is a map, so this belongs to tables with a unique
// column. A missing id gives nil and false.
constexpr std::string_view kPrimaryKeyLookup =
    "func Get$N$ByPk(id int32) (itm *$N$, ok bool) {\r\n"
    "\tmtx$N$.RLock()\r\n"
    "\titm, ok = cnf$N$[id]\r\n"
    "\tmtx$N$.RUnlock()\r\n"
    "\treturn\r\n"
    "}\r\n"
    "\r\n";

// The setter's closing brace is indented by one tab.
constexpr std::string_view kSetVersion =
    "func Set$N$Version(md5 string) string {\r\n"
    "\t$N$Instance().md5 = md5\r\n"
    "\treturn ``\r\n"
    "\t}\r\n";

// The parameter is unused; it gives the function the type that func_map requires.
constexpr std::string_view kGetVersion =
    "func Get$N$Version(md5 string) string {\r\n"
    "\treturn $N$Instance().md5\r\n"
    "}\r\n";

// The order is fixed by position: LoadAll and LoadFile call the first function, SetMd5 the second
// and GetMd5 the third.
constexpr std::string_view kRegistryEntry = "\t\t$key$: { Load$N$, Set$N$Version, Get$N$Version },\r\n";

// The lock covers only the copy of the map or slice reference; the caller then shares the records
// with the table.
constexpr std::string_view kTableGetter =
    "func Get$N$()$collection$*$N${\r\n"
    "\tmtx$N$.RLock()\r\n"
    "\tcnf := cnf$N$\r\n"
    "\tmtx$N$.RUnlock()\r\n"
    "\treturn cnf\r\n"
    "}\r\n"
    "\r\n";

// A blank stands between the field name and the line end.
constexpr std::string_view kFieldGetter =
    "func (this *$S$) get$F$() $R$ {\r\n"
    "\treturn this.$F$ \r\n"
    "}\r\n"
    "\r\n";

}  // namespace

// Gives an empty string when the sheet has no filters.
std::string filterRebuildCalls(const SheetSchema& main) {
  std::string calls;
  for (const FilterEntry& entry : distinctFilters(main.filters)) {
    emit(calls, kRebuildCall, {{"F", entry.field}, {"S", main.name}});
  }
  return calls;
}

void writeFilterIndexes(std::string& out, const SheetSchema& main) {
  // A repeated field would declare the same Go map and functions twice, which the compiler
  // rejects.
  for (const FilterEntry& entry : distinctFilters(main.filters)) {
    const TemplateVars vars = {{"F", entry.field}, {"S", main.name}, {"V", filterValueType(entry.base)}};
    for (std::string_view part : {kFilterMap, kFilterRebuild, kFilterLookup}) emit(out, part, vars);
  }
}

void writeInitFunction(std::string& out, std::string_view table_name, std::string_view rebuild_calls) {
  emit(out, kInitFunction, {{"N", table_name}, {"rebuild_calls", rebuild_calls}});
}

void writePrimaryKeyLookup(std::string& out, std::string_view table_name) {
  emit(out, kPrimaryKeyLookup, {{"N", table_name}});
}

void writeVersionFunctions(std::string& out, std::string_view table_name) {
  emit(out, kSetVersion, {{"N", table_name}});
  emit(out, kGetVersion, {{"N", table_name}});
}

void writeRegistryEntry(std::string& common_file, std::string_view file_name, std::string_view table_name) {
  emit(common_file, kRegistryEntry, {{"key", goRawOrQuoted(file_name)}, {"N", table_name}});
}

void writeTableGetter(std::string& out, std::string_view table_name, bool has_unique) {
  emit(out, kTableGetter, {{"N", table_name}, {"collection", has_unique ? " map[int32]" : " []"}});
}

void writeFieldGetters(std::string& out, const WorkbookSchema& schema) {
  for (const SheetSchema& sheet : schema.sheets) {
    if (sheet.notes) continue;
    for (size_t j = 1; j < sheet.columns.size(); ++j) {  // the first column never gets one
      const Column& column = sheet.columns[j];
      if (!column.named()) continue;
      emit(out, kFieldGetter, {{"S", sheet.name}, {"F", column.field}, {"R", goFieldType(column)}});
    }
  }
}

}  // namespace defgen::table
