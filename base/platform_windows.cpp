#ifdef _WIN32
// Windows: paths are UTF-8 inside the program and UTF-16 at every call into
// the system, so that folders and workbooks with any name (Chinese ones, for
// a start) open whatever the console's code page. errno-based failure texts
// keep the wording of the C runtime, which matches the Linux programs'.
// clang-format off: <windows.h> comes first, the headers after it need it.
#include <windows.h>
// clang-format on
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/platform.h"
#include "base/platform_files.h"
#include "base/windows_text.h"

namespace defgen::platform {

std::wstring wideText(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::vector<std::string> commandLine(int argc, char** argv) {
  // The narrow argv is in the ANSI code page, which loses every character
  // outside it; the wide command line has them all.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(utf8Text(wide[i]));
  LocalFree(wide);
  return args;
}

Error makeDirectory(const std::string& path) {
  if (::_wmkdir(wideText(path).c_str()) == 0 || errno == EEXIST) return std::nullopt;
  return failure("mkdir", path, errno);
}

bool isDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(wideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  std::string pattern = dir;
  if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
  pattern += '*';
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW(wideText(pattern).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    names.push_back(utf8Text(name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

std::FILE* openFile(const std::string& path, const char* mode) {
  return ::_wfopen(wideText(path).c_str(), wideText(mode).c_str());
}

namespace {

// Windows has no kill(): the termination signal reaches the process only
// through raise() inside it. Interrupts and closing the console keep their
// default effect, ending the process.
HANDLE terminationEvent = nullptr;
void onTerminate(int) { SetEvent(terminationEvent); }

// The console's settings before the run; the console belongs to the shell
// that started the program too, so they are put back when the process ends.
struct ConsoleState {
  HANDLE out = INVALID_HANDLE_VALUE;
  UINT code_page = 0;
  DWORD mode = 0;
  bool mode_changed = false;
};
ConsoleState console;

void restoreConsole() {
  if (console.code_page != 0) SetConsoleOutputCP(console.code_page);
  if (console.mode_changed) SetConsoleMode(console.out, console.mode);
}

BOOL WINAPI onConsoleEvent(DWORD) {
  restoreConsole();
  return FALSE;  // the next handler, the default one, ends the process
}

}  // namespace

void holdTermination() {
  terminationEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::signal(SIGTERM, onTerminate);
}

void waitForTermination() { WaitForSingleObject(terminationEvent, INFINITE); }

void prepareConsole() {
  console.out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (console.out == INVALID_HANDLE_VALUE || !GetConsoleMode(console.out, &mode)) return;
  // On a console: UTF-8 text, and colour sequences shown as colour.
  UINT code_page = GetConsoleOutputCP();
  if (code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) console.code_page = code_page;
  if (!(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
      SetConsoleMode(console.out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    console.mode = mode;
    console.mode_changed = true;
  }
  std::atexit(restoreConsole);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void writeOutput(std::string_view text) {
  // Past the C runtime, whose text mode would turn "\n" into "\r\n" and
  // whose console output may recode the bytes.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == INVALID_HANDLE_VALUE || out == nullptr) return;
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(out, &mode)) {
    std::wstring wide = wideText(text);
    WriteConsoleW(out, wide.data(), DWORD(wide.size()), &written, nullptr);
    return;
  }
  while (!text.empty() && WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr) && written > 0)
    text.remove_prefix(written);
}

std::optional<uint64_t> fileSize(std::FILE* file) {
  struct _stat64 st;
  if (::_fstat64(::_fileno(file), &st) != 0) return std::nullopt;
  return uint64_t(st.st_size);
}

size_t usableCpus() {
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    size_t count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

void returnLargeBlocks() {
  // The Windows heap gives large blocks back to the system on its own.
}

std::optional<uint64_t> fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(wideText(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace defgen::platform
#endif
