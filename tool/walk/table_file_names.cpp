#include "tool/walk/table_file_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii_text.h"
#include "base/go_case_fold.h"
#include "base/path_text.h"

namespace defgen::walk {

namespace {

// Every GOOS and GOARCH that go/build takes from a file name (Go 1.19's
// lists, wasip1 from later releases): "x_ios.go" builds only for iOS.
constexpr std::array<std::string_view, 18> kKnownOs = {
    "aix",   "android", "darwin", "dragonfly", "freebsd", "hurd",    "illumos", "ios",     "js",
    "linux", "nacl",    "netbsd", "openbsd",   "plan9",   "solaris", "wasip1",  "windows", "zos"};
constexpr std::array<std::string_view, 24> kKnownArch = {
    "386",     "amd64",  "amd64p32", "arm",      "armbe",     "arm64",       "arm64be", "loong64",
    "mips",    "mipsle", "mips64",   "mips64le", "mips64p32", "mips64p32le", "ppc",     "ppc64",
    "ppc64le", "riscv",  "riscv64",  "s390",     "s390x",     "sparc",       "sparc64", "wasm"};

bool knownOs(std::string_view s) { return std::find(kKnownOs.begin(), kKnownOs.end(), s) != kKnownOs.end(); }
bool knownArch(std::string_view s) { return std::find(kKnownArch.begin(), kKnownArch.end(), s) != kKnownArch.end(); }

std::string refusal(const std::string& rule, const std::string& workbook_path, std::string_view shown) {
  return rule + "，请重命名配置文件，在文件" + workbook_path + "，表文件为：\"" + std::string(shown) + "\"";
}

std::string directoryRefusal(const std::string& rule, const std::string& workbook_path, std::string_view dir) {
  return rule + "，请重命名目录，在文件" + workbook_path + "，目录名为：\"" + std::string(dir) + "\"";
}

// The names that Windows takes for a device whatever follows them after a
// dot: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 (also with the
// superscripts ¹ ² ³), CONIN$ and CONOUT$, in any case, blanks before the
// dot ignored. A checkout cannot create a file of such a name.
bool isWindowsDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (base.ends_with(' ')) base.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (equalsIgnoringAsciiCase(base, device)) return true;
  if (base.size() < 4) return false;
  const std::string_view prefix = base.substr(0, 3), number = base.substr(3);
  if (!equalsIgnoringAsciiCase(prefix, "COM") && !equalsIgnoringAsciiCase(prefix, "LPT")) return false;
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  return number == "\u00b9" || number == "\u00b2" || number == "\u00b3";
}

// A character that Windows refuses in a file name: <>:"/\|?* and the
// control characters 0 to 31.
bool hasWindowsForbiddenCharacter(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    return (c >= 0 && c < 32) || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
  });
}

// The platform that a file name restricts the build to, as go/build reads
// it: the part before the first ".", from its first "_" on, split at "_";
// a last element "test" is dropped; then the last two elements naming an OS
// and an architecture, or the last one naming either. Empty when there is
// none. `suffix` receives the part of the name that carries it.
std::string platformOf(std::string_view name, std::string& suffix) {
  std::string_view stem = name.substr(0, name.find('.'));
  size_t underscore = stem.find('_');
  if (underscore == std::string_view::npos) return {};
  std::vector<std::string_view> parts;
  for (std::string_view rest = stem.substr(underscore + 1);;) {
    size_t cut = rest.find('_');
    parts.push_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest = rest.substr(cut + 1);
  }
  std::string test;
  if (parts.back() == "test") {
    parts.pop_back();
    test = "_test";
  }
  size_t n = parts.size();
  if (n >= 2 && knownOs(parts[n - 2]) && knownArch(parts[n - 1])) {
    suffix = "_" + std::string(parts[n - 2]) + "_" + std::string(parts[n - 1]) + test;
    return std::string(parts[n - 2]) + "/" + std::string(parts[n - 1]);
  }
  if (n >= 1 && (knownOs(parts[n - 1]) || knownArch(parts[n - 1]))) {
    suffix = "_" + std::string(parts[n - 1]) + test;
    return std::string(parts[n - 1]);
  }
  return {};
}

}  // namespace

Error checkTableFileName(const std::string& workbook_path, std::string_view below) {
  // Mirror directories first: a rename of the directory covers all of its
  // workbooks. (Names with a dot are never entered.)
  for (size_t start = 0, cut; (cut = below.find('/', start)) != std::string_view::npos; start = cut + 1) {
    std::string_view dir = below.substr(start, cut - start);
    if (dir.starts_with("_") || dir == "testdata") {
      return directoryRefusal("配置文件所在的目录名以\"_\"开头或为testdata，Go会忽略输出目录中同名目录里的表文件",
                              workbook_path, dir);
    }
    if (isWindowsDeviceName(dir)) {
      return directoryRefusal(
          "配置文件所在的目录名是Windows的设备名（CON、PRN、AUX、NUL、COM1至COM9、LPT1至LPT9等，"
          "不分大小写，带任何扩展名都一样），Windows上的检出保存不了输出目录中这个名称的目录",
          workbook_path, dir);
    }
    if (hasWindowsForbiddenCharacter(dir) || dir.ends_with(' ')) {
      return directoryRefusal(
          "配置文件所在的目录名含有Windows不允许的字符（<>:\"/\\|?*或控制字符）或以空格结尾，"
          "Windows上的检出保存不了输出目录中这个名称的目录",
          workbook_path, dir);
    }
  }
  // The walk joins the names with "/": a "\\" belongs to the name.
  const std::string_view entry = below.substr(below.rfind('/') + 1);
  if (isWindowsDeviceName(entry)) {
    return refusal(
        "配置文件名是Windows的设备名（CON、PRN、AUX、NUL、COM1至COM9、LPT1至LPT9等，不分大小写，"
        "带任何扩展名都一样），Windows上的检出保存不了它的表文件",
        workbook_path, entry);
  }
  if (hasWindowsForbiddenCharacter(entry)) {
    return refusal("配置文件名含有Windows不允许的字符（<>:\"/\\|?*或控制字符），Windows上的检出保存不了它的表文件",
                   workbook_path, entry);
  }
  const std::string_view name = lastPathElement(below);
  if (name.starts_with("_") || name.starts_with(".")) {
    return refusal("配置文件名不能以\"_\"或\".\"开头，Go会忽略这样的表文件", workbook_path, name);
  }
  // go build refuses an input file whose name starts with an ASCII sign
  // other than "." and "_" ("invalid input file name"): it could read as an
  // option on a command line.
  if (const unsigned char first = name.empty() ? 'x' : name[0];
      first < 0x80 && !(first >= '0' && first <= '9') &&
      !(asciiLower(char(first)) >= 'a' && asciiLower(char(first)) <= 'z')) {
    return refusal(
        "配置文件名不能以\"" + std::string(1, char(first)) + "\"开头，Go只编译以字母、数字或非ASCII字符开头的文件",
        workbook_path, name);
  }
  if (!name.ends_with(".go")) {
    return refusal("配置文件名中的第一个\".xlsx\"换成\".go\"后成为表文件名，它不以\".go\"结尾，Go不会编译它",
                   workbook_path, name);
  }
  if (name.ends_with("_test.go")) {
    return refusal("配置文件名不能以\"_test\"结尾，这样的表文件是Go的测试文件，不会编入包中", workbook_path, name);
  }
  std::string suffix;
  if (std::string platform = platformOf(name, suffix); !platform.empty()) {
    return refusal(
        "配置文件名（第一个\".\"之前的部分）不能以\"" + suffix + "\"结尾，Go只在" + platform + "平台上编译这样的表文件",
        workbook_path, name);
  }
  if (equalsIgnoringAsciiCase(name, "common.go")) {
    return refusal("配置文件不能命名为common.xlsx（不分大小写），它的表文件会与注册表文件common.go重名", workbook_path,
                   name);
  }
  return std::nullopt;
}

Error checkTableFileCase(const std::string& workbook_path, const std::string& table_file_path,
                         const std::map<std::string, std::string>& written) {
  const std::string_view name = lastPathElement(table_file_path);
  for (const auto& [other_df, other_sf] : written) {
    std::string_view other = lastPathElement(other_df);
    // Equal names are the registry's concern: their workbooks share a key.
    if (other == name || goFoldedName(other) != goFoldedName(name)) continue;
    return "表文件名只有大小写不同，Go不能编译这样的包，请重命名其中一个配置文件，在文件" + other_sf + "与文件" +
           workbook_path + "，表文件为：\"" + std::string(other) + "\"与\"" + std::string(name) + "\"";
  }
  return std::nullopt;
}

}  // namespace defgen::walk
