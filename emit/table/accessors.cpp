#include "emit/table/accessors.h"

#include <algorithm>

#include "emit/go_literal.h"
#include "emit/template.h"
#include "schema/type_text.h"

namespace defgen::table {

namespace {

constexpr std::string_view kFilterIndex =
    "var f$F$$S$ = make(map[$V$][]*$S$)\r\n"
    "\r\n"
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
    "}\r\n"
    "func Filter$S$By$F$(id $V$) []*$S$ {\r\n"
    "\tmtx$S$.RLock()\r\n"
    "\tarr, _ := f$F$$S$[id]\r\n"
    "\tmtx$S$.RUnlock()\r\n"
    "\treturn arr\r\n"
    "}\r\n"
    "\r\n";

constexpr std::string_view kPreCall = "\tpre$F$$S$()\r\n";

// The pre-calls come in between; the hot-function call ends with "\n" alone.
constexpr std::string_view kInitOpen = "func init() {\r\n";
constexpr std::string_view kInitClose =
    "$N$_hot()\n"
    "}\r\n"
    "\r\n";

constexpr std::string_view kPrimaryLookup =
    "func Get$N$ByPk(id int32) (itm *$N$, ok bool) {\r\n"
    "\tmtx$N$.RLock()\r\n"
    "\titm, ok = cnf$N$[id]\r\n"
    "\tmtx$N$.RUnlock()\r\n"
    "\treturn\r\n"
    "}\r\n"
    "\r\n";

// The setter's closing brace is indented by one tab.
constexpr std::string_view kVersionFunctions =
    "func Set$N$Version(md5 string) string {\r\n"
    "\t$N$Instance().md5 = md5\r\n"
    "\treturn ``\r\n"
    "\t}\r\n"
    "func Get$N$Version(md5 string) string {\r\n"
    "\treturn $N$Instance().md5\r\n"
    "}\r\n";

constexpr std::string_view kRegistryEntry = "\t\t$key$: { Load$N$, Set$N$Version, Get$N$Version },\r\n";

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

void filterData(std::string& buf, std::string_view S, std::string_view F, std::string_view V) {
  emit(buf, kFilterIndex, {{"F", F}, {"S", S}, {"V", V}});
}

void initFilter1(std::string& hot, std::string_view S, const std::vector<std::string>& flt_keys) {
  // A const column with several filter lines lists its field several times;
  // its index is declared once, so it is rebuilt once.
  for (size_t i = 0; i < flt_keys.size(); ++i) {
    const auto first = flt_keys.begin() + std::ptrdiff_t(i);
    if (std::find(flt_keys.begin(), first, flt_keys[i]) != first) continue;
    emit(hot, kPreCall, {{"F", flt_keys[i]}, {"S", S}});
  }
}

void initFilter2(std::string_view N, std::string& buf, std::string_view hot) {
  emit(buf, kInitOpen);
  buf.append(hot);
  emit(buf, kInitClose, {{"N", N}});
}

void primaryReferer(std::string& buf, std::string_view N) { emit(buf, kPrimaryLookup, {{"N", N}}); }

void writeVersionFunctions(std::string& buf, std::string_view N) { emit(buf, kVersionFunctions, {{"N", N}}); }

void writeRegistryEntry(std::string& buf_int, std::string_view B, std::string_view N) {
  emit(buf_int, kRegistryEntry, {{"key", goRawOrQuoted(B)}, {"N", N}});
}

void writeTableGetter(std::string& buf, std::string_view N, bool has_unique) {
  emit(buf, kTableGetter, {{"N", N}, {"collection", has_unique ? " map[int32]" : " []"}});
}

void writeFieldGetters(std::string& buf, const WorkbookSchema& schema) {
  for (size_t s = 0; s < schema.names.size() && s < schema.keys.size(); ++s) {
    const std::string& S = schema.names[s];
    if (S.empty()) continue;  // a notes sheet
    const auto& keys = schema.keys[s];
    for (size_t j = 1; j < keys.size() && j < schema.types[s].size(); ++j) {
      const std::string& F = keys[j];
      if (F.empty()) continue;
      const std::string R = goFieldType(F, schema.types[s][j]);
      if (R.empty()) continue;  // no field was declared for it
      emit(buf, kFieldGetter, {{"S", S}, {"F", F}, {"R", R}});
    }
  }
}

}  // namespace defgen::table
