// The parts of the platform layer that read the same on every system.
#include <cstring>

#include "base/platform.h"

namespace defgen::platform {

std::string reasonText(int errnum) {
  std::string text = std::strerror(errnum);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
  return text;
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    drop();
    path_ = std::move(other.path_);
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    handle_ = other.handle_;
    replaced_ = other.replaced_;
    other.temporary_.clear();
    other.handle_ = -1;
    other.replaced_ = -1;
  }
  return *this;
}

PendingFile::~PendingFile() { drop(); }

Error replaceFile(const std::string& path, std::string_view data) {
  PendingFile file;
  if (Error e = openPendingFile(path, file)) return e;
  if (Error e = appendPendingFile(file, data)) return e;
  return commitPendingFile(file);
}

}  // namespace defgen::platform
