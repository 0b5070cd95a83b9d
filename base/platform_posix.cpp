/*
 * Wraps POSIX calls for arguments, directories, output, sizes, CPU count and the termination
 * signal, turning their results into plain values or Error texts. The functions share no
 * variables, but the two signal functions depend on each other through the thread's signal mask.
 * holdTermination must run before other threads start, since they inherit the mask, and before
 * waitForTermination, which collects the pending signal.
 */
#ifndef _WIN32
#include <dirent.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/platform.h"
#include "base/platform_files.h"

namespace defgen::platform {

std::vector<std::string> commandLine(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

Error makeDirectory(const std::string& path) {
  // EEXIST says only that the name is taken, so a plain file at `path` counts as success too.
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return std::nullopt;
  return failure("mkdir", path, errno);
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (struct dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // The name is copied because the next readdir may overwrite the entry.
    names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void holdTermination() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void waitForTermination() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  int sig = 0;
  // sigwait returns an error number instead of setting errno, so anything but a clean SIGTERM
  // waits again.
  while (sigwait(&set, &sig) != 0 || sig != SIGTERM) {
  }
}

void prepareConsole() {}

void writeOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Without the flush, text sent to a pipe or file could sit in the buffer while the process goes
  // on.
  std::fflush(stdout);
}

std::optional<uint64_t> fileSize(std::FILE* file) {
  struct stat st;
  if (::fstat(::fileno(file), &st) != 0) return std::nullopt;
  return uint64_t(st.st_size);
}

size_t usableCpus() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // sysconf gives -1 when the count is unknown, which the maximum turns into 1.
  return std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
}

void returnLargeBlocks() {
#if defined(__GLIBC__)
  // A fixed threshold: by default glibc raises it to the size of each large
  // block freed, after which blocks of that size stay in its heaps.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

std::optional<uint64_t> fileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return uint64_t(st.st_size);
}

}  // namespace defgen::platform
#endif
