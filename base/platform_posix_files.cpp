// Whole-file replacement and the file queries of the walk and the output
// clean-up, on POSIX systems.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "base/platform.h"
#include "base/platform_files.h"

namespace defgen::platform {

namespace {

// Creates a new temporary file beside `path`: created exclusively, so that
// an entry already there (a link above all) is never opened.
int createTemporary(const std::string& path, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    name = temporaryName(path, "/", random);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0777);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

Error writeTemporary(intptr_t handle, std::string_view data, const std::string& path) {
  // One write may take only part of the data: if 4096 of 10000 bytes are accepted, the next round
  // sends the remaining 5904. Empty data makes no call and succeeds.
  while (!data.empty()) {
    ssize_t n = ::write(int(handle), data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("write", path, errno);
    }
    data.remove_prefix(size_t(n));
  }
  return std::nullopt;
}

Error closeTemporary(intptr_t handle, const std::string& path) {
  // Some file systems report a failed write only at close, so this result decides whether the
  // rename may go ahead.
  if (::close(int(handle)) != 0) return failure("close", path, errno);
  return std::nullopt;
}

Error renameTemporary(const std::string& temporary, const std::string& path) {
  if (::rename(temporary.c_str(), path.c_str()) != 0) return failure("rename", path, errno);
  return std::nullopt;
}

// Resetting the fields makes a second call harmless, as when the destructor follows an explicit
// drop. After a commit only replaced_ is left to close.
void PendingFile::drop() {
  if (handle_ >= 0) ::close(int(handle_));
  if (replaced_ >= 0) ::close(int(replaced_));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  handle_ = replaced_ = -1;
  temporary_.clear();
}

Error openPendingFile(const std::string& path, PendingFile& out) {
  // The entry at `path` is replaced, never written through: a link there
  // (a cloned repository can hold one that points anywhere) gives way to
  // the new file, and what it points to is not touched.
  struct stat st;
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return failure("open", path, errno);
  if (exists && S_ISDIR(st.st_mode)) return failure("open", path, EISDIR);
  const bool replacing_file = exists && S_ISREG(st.st_mode);
  if (replacing_file && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return failure("open", path, errno);
  }
  std::string temporary;
  int fd = createTemporary(path, temporary);
  if (fd < 0) return failure("open", path, errno);
  out = PendingFile();
  out.path_ = path;
  out.temporary_ = std::move(temporary);
  out.handle_ = fd;
  if (replacing_file) out.replaced_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A replaced file keeps its bits; a new file, or one that replaces a
  // link, gets the generator's.
  if (replacing_file && ::fchmod(fd, st.st_mode & 0777) != 0) {
    Error error = failure("write", path, errno);
    out.drop();
    return error;
  }
  return std::nullopt;
}

std::string fileIdentity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  // The colon keeps pairs apart: device 1 with inode 23 and device 12 with inode 3 would otherwise
  // both read "123".
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

EntryKind entryKind(const std::string& path, Links links) {
  struct stat st;
  int rc = links == Links::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0) return EntryKind::None;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  return EntryKind::Other;
}

std::string readFileStart(const std::string& path, size_t size) {
  std::string bytes;
  // Non-blocking, so that an entry swapped for a FIFO cannot stall the run.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st;
  // The check uses the open descriptor, so it concerns the very file that is read, even if the
  // path has since changed.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.resize(size);
    size_t got = 0;
    while (got < size) {
      ssize_t n = ::read(fd, bytes.data() + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      // End of file and read errors both stop the loop, keeping what has arrived. With size 8 and
      // a file of 5 bytes, got ends at 5 and the buffer is cut to that.
      if (n <= 0) break;
      got += size_t(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  return bytes;
}

Error removeFile(const std::string& path) {
  // unlink removes a link itself and leaves its target alone.
  if (::unlink(path.c_str()) == 0) return std::nullopt;
  return failure("remove", path, errno);
}

}  // namespace defgen::platform
#endif
