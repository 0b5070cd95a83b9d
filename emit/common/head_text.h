#pragma once
// The text of def/common.go that is not fixed Go of its own (that is in
// emit/common/go): the head, with the imports, package variables and
// update-list records, and the registry's opening and closing. Servers depend
// on this text as it stands, line ends included.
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

inline constexpr std::string_view kRegistryOpen =
    "\r\n"
    "\r\n"
    "func init() {\r\n"
    "\tfunc_map = map[string][]func(string) string{\r\n";

inline constexpr std::string_view kRegistryClose =
    "\t}\r\n"
    "}\r\n";

}  // namespace defgen::common
