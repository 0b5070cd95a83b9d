#include "tool/walk/walk.h"

#include <algorithm>
#include <set>

#include "base/platform.h"
#include "tool/walk/glob.h"

namespace defgen::walk {

namespace {

// The text from the last "." to the end, the dot included; empty without one.
std::string_view extensionOf(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string tableFileName(std::string name) {
  size_t at = name.find(".xlsx");
  if (at != std::string::npos) name.replace(at, 5, ".go");
  return name;
}

struct Walker {
  const std::string& pattern;
  const ConvertWorkbook& convert;
  // Directories on the current descent path, so that a link back up the tree
  // is not entered again.
  std::set<std::string> active;

  Error visit(const std::string& src, const std::string& dst) {
    std::string identity = platform::fileIdentity(src);
    if (!identity.empty() && !active.insert(identity).second) return std::nullopt;
    Error result = visitEntries(src, dst);
    if (!identity.empty()) active.erase(identity);
    return result;
  }

  Error visitEntries(const std::string& src, const std::string& dst) {
    std::vector<std::string> names;
    bool malformed = false;
    for (std::string& name : platform::listDirectory(src))
      if (globMatch(pattern, name, &malformed)) names.push_back(std::move(name));
    if (malformed) return "syntax error in pattern " + src;
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
      std::string_view ext = extensionOf(name);
      if (!ext.empty() || name == "def") {
        // Only a regular file (or a link to one) is read as a workbook:
        // opening a FIFO or a device can wait for ever.
        if (ext == ".xlsx" && name.rfind("~$", 0) != 0 &&
            platform::entryKind(src + name, platform::Links::Follow) == platform::EntryKind::File) {
          if (Error e = convert(src + name, dst + tableFileName(name))) return e;
        }
        continue;
      }
      if (!platform::isDirectory(src + name)) continue;
      std::string mirror = dst + name;
      if (Error e = platform::makeDirectory(mirror)) return *e + " " + mirror;
      if (Error e = visit(src + name + "/", mirror + "/")) return e;
    }
    return std::nullopt;
  }
};

}  // namespace

Error walk(const std::string& src, const std::string& dst, const std::string& entry_pattern,
           const ConvertWorkbook& convert) {
  Walker walker{entry_pattern, convert, {}};
  return walker.visit(src, dst);
}

}  // namespace defgen::walk
