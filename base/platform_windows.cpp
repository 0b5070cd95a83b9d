#ifdef _WIN32
#include <windows.h>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>

#include "base/platform.h"

namespace defgen::platform {

Error makeDirectory(const std::string& path) {
  if (::_mkdir(path.c_str()) == 0 || errno == EEXIST) return std::nullopt;
  return "mkdir " + path + ": " + reasonText(errno);
}

bool isDirectory(const std::string& path) {
  struct _stat64 st;
  return ::_stat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR);
}

std::vector<std::string> listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

std::string directoryIdentity(const std::string& path) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  return ec ? std::string() : canonical.string();
}

Error writeFile(const std::string& path, std::string_view data) {
  int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return "open " + path + ": " + reasonText(errno);
  while (!data.empty()) {
    int n = ::_write(fd, data.data(), unsigned(data.size() > 1u << 30 ? 1u << 30 : data.size()));
    if (n < 0) {
      int err = errno;
      ::_close(fd);
      return "write " + path + ": " + reasonText(err);
    }
    data.remove_prefix(size_t(n));
  }
  if (::_close(fd) != 0) return "close " + path + ": " + reasonText(errno);
  return std::nullopt;
}

namespace {
std::atomic<bool> terminated{false};
HANDLE terminationEvent = nullptr;
void onTerminate(int) {
  terminated = true;
  if (terminationEvent) SetEvent(terminationEvent);
}
}  // namespace

void holdTermination() {
  terminationEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::signal(SIGTERM, onTerminate);
}

void waitForTermination() {
  while (!terminated) WaitForSingleObject(terminationEvent, INFINITE);
}

void enableConsoleColour() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode))
    SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace defgen::platform
#endif
