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
  std::vector<WalkStep> steps;
  // Directories on the current descent path, so that a link back up the tree
  // is not entered again.
  std::set<std::string> active;

  // False once a step fails: the walk ends there.
  bool visit(const std::string& src, const std::string& dst) {
    std::string identity = platform::fileIdentity(src);
    if (!identity.empty() && !active.insert(identity).second) return true;
    bool result = visitEntries(src, dst);
    if (!identity.empty()) active.erase(identity);
    return result;
  }

  bool visitEntries(const std::string& src, const std::string& dst) {
    std::vector<std::string> names;
    bool malformed = false;
    for (std::string& name : platform::listDirectory(src))
      if (globMatch(pattern, name, &malformed)) names.push_back(std::move(name));
    if (malformed) {
      steps.push_back({WalkStep::Kind::Failure, {}, "syntax error in pattern " + src});
      return false;
    }
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
      std::string_view ext = extensionOf(name);
      if (!ext.empty() || name == "def") {
        // Only a regular file (or a link to one) is read as a workbook:
        // opening a FIFO or a device can wait for ever.
        if (ext == ".xlsx" && name.rfind("~$", 0) != 0 &&
            platform::entryKind(src + name, platform::Links::Follow) == platform::EntryKind::File) {
          steps.push_back({WalkStep::Kind::Workbook, src + name, dst + tableFileName(name)});
        }
        continue;
      }
      if (!platform::isDirectory(src + name)) continue;
      std::string mirror = dst + name;
      steps.push_back({WalkStep::Kind::MirrorDirectory, {}, mirror});
      if (!visit(src + name + "/", mirror + "/")) return false;
    }
    return true;
  }
};

}  // namespace

std::vector<WalkStep> planWalk(const std::string& src, const std::string& dst, const std::string& entry_pattern) {
  Walker walker{entry_pattern, {}, {}};
  walker.visit(src, dst);
  return std::move(walker.steps);
}

std::string mirrorDirectoryError(const std::string& failure, const std::string& mirror) {
  return failure + " " + mirror;
}

Error walk(const std::string& src, const std::string& dst, const std::string& entry_pattern,
           const ConvertWorkbook& convert) {
  for (const WalkStep& step : planWalk(src, dst, entry_pattern)) {
    switch (step.kind) {
      case WalkStep::Kind::Failure:
        return step.path;
      case WalkStep::Kind::MirrorDirectory:
        if (Error e = platform::makeDirectory(step.path)) return mirrorDirectoryError(*e, step.path);
        break;
      case WalkStep::Kind::Workbook:
        if (Error e = convert(step.sf, step.path)) return e;
        break;
    }
  }
  return std::nullopt;
}

}  // namespace defgen::walk
