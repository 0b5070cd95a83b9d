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

// A directory named like a workbook is never entered (its name holds a
// dot): the walk says so rather than leave its workbooks out unseen.
std::string directoryNamedLikeAWorkbook(const std::string& path) {
  return "这是一个名称以.xlsx结尾的目录，不是工作簿，名称中带\".\"的目录不会被进入，其中的工作簿不会被转换，"
         "请重命名这个目录，在目录 " +
         path;
}

// Opening a FIFO, a socket or a device as a workbook can wait for ever.
std::string notARegularFile(const std::string& path) {
  return "这不是普通文件（是管道、套接字或设备等），不能作为工作簿读取，请删除它或换成.xlsx工作簿，在文件 " + path;
}

// A mirror directory that is a link would put the table files wherever it
// points (a cloned repository can hold one that points anywhere); only the
// output directory itself may be a link, the user's choice of where the
// package goes.
std::string mirrorDirectoryIsALink(const std::string& mirror) {
  return "输出目录中的子目录是链接（符号链接或目录联接），表文件会写到它指向的地方，请删除这个链接，让生成器建立真正的"
         "目录，在目录 " +
         mirror;
}

std::string tableFileName(std::string name) {
  size_t at = name.find(".xlsx");
  if (at != std::string::npos) name.replace(at, 5, ".go");
  return name;
}

struct Walker {
  const std::string& pattern;
  bool past_failures;  // a failing entry ends nothing (for a check)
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

  // Only a regular file (or a link to one) is read as a workbook. An entry
  // that cannot be queried (a dangling link) goes to the reader, which
  // names it.
  bool visitWorkbook(const std::string& workbook_path, const std::string& table_file_path) {
    switch (platform::entryKind(workbook_path, platform::Links::Follow)) {
      case platform::EntryKind::File:
      case platform::EntryKind::None:
        steps.push_back({WalkStep::Kind::Workbook, workbook_path, table_file_path});
        return true;
      case platform::EntryKind::Directory:
        steps.push_back({WalkStep::Kind::Failure, {}, directoryNamedLikeAWorkbook(workbook_path)});
        return past_failures;
      default: steps.push_back({WalkStep::Kind::Failure, {}, notARegularFile(workbook_path)}); return past_failures;
    }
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
        if (ext == ".xlsx" && name.rfind("~$", 0) != 0 && !visitWorkbook(src + name, dst + tableFileName(name)))
          return false;
        continue;
      }
      if (!platform::isDirectory(src + name)) continue;
      std::string mirror = dst + name;
      if (platform::entryKind(mirror, platform::Links::Keep) == platform::EntryKind::Link) {
        steps.push_back({WalkStep::Kind::Failure, {}, mirrorDirectoryIsALink(mirror)});
        if (!past_failures) return false;
      }
      steps.push_back({WalkStep::Kind::MirrorDirectory, {}, mirror});
      if (!visit(src + name + "/", mirror + "/")) return false;
    }
    return true;
  }
};

}  // namespace

std::vector<WalkStep> planWalk(const std::string& src, const std::string& dst, const std::string& entry_pattern,
                               bool past_failures) {
  Walker walker{entry_pattern, past_failures, {}, {}};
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
      case WalkStep::Kind::Failure: return step.path;
      case WalkStep::Kind::MirrorDirectory:
        if (Error e = platform::makeDirectory(step.path)) return mirrorDirectoryError(*e, step.path);
        break;
      case WalkStep::Kind::Workbook:
        if (Error e = convert(step.workbook_path, step.path)) return e;
        break;
    }
  }
  return std::nullopt;
}

}  // namespace defgen::walk
