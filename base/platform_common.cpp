// The parts of the platform layer that read the same on every system.
#include <cstdio>
#include <cstring>

#include "base/ascii_text.h"
#include "base/platform.h"
#include "base/platform_files.h"

namespace defgen::platform {

std::string reasonText(int errnum) {
  std::string text = std::strerror(errnum);
  if (!text.empty()) text[0] = asciiLower(text[0]);
  return text;
}

// Drops its own pending file first, then takes over the other's. The source must end up with an
// empty name and handles of -1, or its destructor would close the same handles and delete the
// temporary file now owned here.
PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    drop();
    path_ = std::move(other.path_);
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

Error failure(const char* operation, const std::string& path, int errnum) {
  return std::string(operation) + " " + path + ": " + reasonText(errnum);
}

namespace {

// A temporary file's name: "." + the file's name + "." + kTagDigits
// lower-case hex digits + kTemporaryEnd.
constexpr size_t kTagDigits = 16;
constexpr std::string_view kTemporaryEnd = ".tmp";

}  // namespace

// "out/item.go" becomes "out/.item.go.<16 hex digits>.tmp"; a path without a separator gets the
// dot at its start. temporaryFileTarget must accept what this builds, so change both together.
std::string temporaryName(const std::string& path, const char* separators, std::random_device& random) {
  const size_t cut = path.find_last_of(separators);
  const size_t start = cut == std::string::npos ? 0 : cut + 1;
  char tag[32];
  std::snprintf(tag, sizeof tag, ".%08x%08x", unsigned(random()), unsigned(random()));
  return path.substr(0, start) + "." + path.substr(start) + tag + std::string(kTemporaryEnd);
}

std::string_view temporaryFileTarget(std::string_view name) {
  // 1 + 16 + 4 = 21, so the shortest match has 23 characters: the leading dot, one character of
  // target and the suffix.
  const size_t suffix = 1 + kTagDigits + kTemporaryEnd.size();
  if (name.size() < 2 + suffix || name[0] != '.' || !name.ends_with(kTemporaryEnd)) return {};
  const std::string_view tag = name.substr(name.size() - suffix, 1 + kTagDigits);
  if (tag[0] != '.') return {};
  for (char c : tag.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  // A view into `name`, valid only as long as its text is.
  return name.substr(1, name.size() - 1 - suffix);
}

Error appendPendingFile(PendingFile& file, std::string_view data) {
  return writeTemporary(file.handle_, data, file.path_);
}

Error commitPendingFile(PendingFile& file) {
  const intptr_t handle = file.handle_;
  // Cleared before closing, so that drop() after a failed close does not close the handle again.
  file.handle_ = -1;
  Error error = closeTemporary(handle, file.path_);
  if (!error) error = renameTemporary(file.temporary_, file.path_);
  if (error) {
    file.drop();
    return error;
  }
  // Once renamed, the temporary name must be forgotten, or drop() would try to delete it.
  file.temporary_.clear();
  return std::nullopt;
}

Error replaceFile(const std::string& path, std::string_view data) {
  PendingFile file;
  // An early return destroys `file`, which removes the unfinished temporary file.
  if (Error e = openPendingFile(path, file)) return e;
  if (Error e = appendPendingFile(file, data)) return e;
  return commitPendingFile(file);
}

}  // namespace defgen::platform
