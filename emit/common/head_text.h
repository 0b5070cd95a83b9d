#pragma once
// The head of def/common.go: imports, package variables, the update-list
// records, the integer-expression evaluator and the opening of the registry.
// Servers depend on this text as it stands, line ends included.
#include <string_view>

namespace defgen::common {

// Every import is used by getInt or the tail; Go rejects the file otherwise.
// Packages added later follow the first twelve, which servers know as they
// stand; the workbook reader is imported through the xlsx_import setting.
inline constexpr std::string_view kImports =
    "package def\n"
    "\n"
    "import (\n"
    "\t\"encoding/json\"\n"
    "\t\"errors\"\n"
    "\t\"fmt\"\n"
    "\t\"io\"\n"
    "\t\"io/ioutil\"\n"
    "\t\"net/http\"\n"
    "\t\"os\"\n"
    "\t\"os/exec\"\n"
    "\t\"path/filepath\"\n"
    "\t\"regexp\"\n"
    "\t\"strconv\"\n"
    "\t\"strings\"\n"
    "\t\"archive/zip\"\n"
    "\t\"encoding/xml\"\n"
    "\t\"crypto/md5\"\n"
    "\t\"math\"\n"
    "\t\"unicode/utf8\"\n"
    "\t\"net/url\"\n"
    "\t\"sync\"\n"
    "\t\"syscall\"\n"
    "\t\"time\"\n"
    "\n"
    "\t\"$xlsx_import$\"\n"
    ")\n"
    "\n";

inline constexpr std::string_view kVariables =
    "var (\r\n"
    "\tre_num, _ = regexp.Compile(`[\\|\\+\\-\\*\\/\\^\\&]`)\n"
    "    errInvalidInt = errors.New(\"int格式不正确！\")\n"
    "\tfunc_map map[string][]func(string) string\n"
    ")";

// "Full" keeps its capital letter in the update list.
inline constexpr std::string_view kRecords =
    "\n"
    "type Update struct {\n"
    "\tName string `json:\"name\"`\n"
    "\tPath string `json:\"path\"`\n"
    "\tFull string `json:\"Full\"`\n"
    "\tMd5 string `json:\"md5\"`\n"
    "}\n"
    "type HttpConfig struct {\n"
    "\tHttp string `json:\"http\"`\n"
    "}";

// Left to right without precedence; a negative number stands only alone.
inline constexpr std::string_view kGetInt =
    "\n"
    "func getInt(s string) (int32, error) {\n"
    "\tif len(s) > 1 && s[0] == '-' {\n"
    "\t\tv, err := strconv.ParseInt(s, 10, 64)\n"
    "\t\tif err != nil {\n"
    "\t\t\treturn 0, errInvalidInt\n"
    "\t\t}\n"
    "\t\treturn int32(v), nil\n"
    "\t}\n"
    "\tvar v int64\n"
    "\tn := 0\n"
    "\tfor i, t := range re_num.Split(s, -1) {\n"
    "\t\tif t == \"\" {\n"
    "\t\t\treturn 0, errInvalidInt\n"
    "\t\t}\n"
    "\t\tx, err := strconv.ParseInt(t, 10, 64)\n"
    "\t\tif err != nil {\n"
    "\t\t\treturn int32(v), err\n"
    "\t\t}\n"
    "\t\tif i == 0 {\n"
    "\t\t\tv = x\n"
    "\t\t} else {\n"
    "\t\t\tswitch s[n] {\n"
    "\t\t\tcase '|':\n"
    "\t\t\t\tv |= x\n"
    "\t\t\tcase '+':\n"
    "\t\t\t\tv += x\n"
    "\t\t\tcase '-':\n"
    "\t\t\t\tv -= x\n"
    "\t\t\tcase '*':\n"
    "\t\t\t\tv *= x\n"
    "\t\t\tcase '/':\n"
    "\t\t\t\tif x == 0 {\n"
    "\t\t\t\t\treturn 0, errInvalidInt\n"
    "\t\t\t\t}\n"
    "\t\t\t\tv /= x\n"
    "\t\t\tcase '^':\n"
    "\t\t\t\tv ^= x\n"
    "\t\t\tcase '&':\n"
    "\t\t\t\tv &= x\n"
    "\t\t\t}\n"
    "\t\t\tn++\n"
    "\t\t}\n"
    "\t\tn += len(t)\n"
    "\t}\n"
    "\treturn int32(v), nil\n"
    "}";

inline constexpr std::string_view kRegistryOpen =
    "\r\n"
    "\r\n"
    "func init() {\r\n"
    "\tfunc_map = map[string][]func(string) string{\r\n";

}  // namespace defgen::common
