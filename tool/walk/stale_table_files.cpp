#include "tool/walk/stale_table_files.h"

#include <algorithm>
#include <set>

#include "base/platform.h"

namespace defgen::walk {

namespace {

struct Sweep {
  const std::vector<std::string>& heads;
  // By path and by identity, so that a file system that ignores case cannot
  // make a file just written look like another one.
  std::set<std::string> written_paths;
  std::set<std::string> written;
  size_t longest_head = 0;

  bool wasWritten(const std::string& path) const {
    return written_paths.contains(path) || written.contains(platform::fileIdentity(path));
  }

  // A temporary file of a table file or common.go that a killed run left:
  // its name is exactly one that a pending file gives them (it may hold a
  // part of a table file, or none, so its text cannot tell).
  static bool isLeftover(const std::string& name) { return platform::temporaryFileTarget(name).ends_with(".go"); }

  bool isTableFile(const std::string& path) const {
    std::string start = platform::readFileStart(path, longest_head);
    // An empty head would match every file, so each head must hold text.
    return std::any_of(heads.begin(), heads.end(), [&](const std::string& h) { return start.starts_with(h); });
  }

  Error visit(const std::string& dir) {
    std::vector<std::string> names = platform::listDirectory(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = dir + name;
      switch (platform::entryKind(path, platform::Links::Keep)) {
        case platform::EntryKind::Directory:
          if (name.find('.') == std::string::npos && name != "def") {
            if (Error e = visit(path + "/")) return e;
          }
          break;
        case platform::EntryKind::File:
          if ((name.ends_with(".go") && !wasWritten(path) && isTableFile(path)) || isLeftover(name)) {
            if (Error e = platform::removeFile(path)) return e;
          }
          break;
        default: break;
      }
    }
    return std::nullopt;
  }
};

}  // namespace

Error removeStaleTableFiles(const std::string& dst, const std::vector<std::string>& heads,
                            const std::vector<std::string>& written) {
  Sweep sweep{heads, {written.begin(), written.end()}, {}, 0};
  for (const std::string& head : heads) sweep.longest_head = std::max(sweep.longest_head, head.size());
  for (const std::string& path : written) {
    std::string identity = platform::fileIdentity(path);
    // An empty identity stored here would make wasWritten true for every file whose identity is
    // also empty.
    if (!identity.empty()) sweep.written.insert(identity);
  }
  return sweep.visit(dst);
}

}  // namespace defgen::walk
