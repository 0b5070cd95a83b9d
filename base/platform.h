#pragma once
// The few operating-system services the generator needs, behind one small
// layer so that the rest of the code stays free of platform conditionals.
// Texts and paths are UTF-8 throughout.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace defgen::platform {

// The program's arguments, argv[0] first. On Windows they come from the
// wide command line, so that names outside the console's code page survive.
std::vector<std::string> commandLine(int argc, char** argv);

// Creates a directory with permission bits 0777. An existing entry counts as
// success. Failure text: "mkdir <path>: <reason>".
Error makeDirectory(const std::string& path);

// True when `path` names an existing directory (links followed).
bool isDirectory(const std::string& path);

// Names of the entries of `dir` ("." and ".." excluded), unsorted. A directory
// that cannot be opened or read gives the names read so far.
std::vector<std::string> listDirectory(const std::string& dir);

// An identity of the file or directory at `path` (links followed) that
// every path leading to it shares, also on a file system that ignores case
// (device and inode); empty when it cannot be queried.
std::string fileIdentity(const std::string& path);

// std::fopen for a UTF-8 path; errno tells why it failed.
std::FILE* openFile(const std::string& path, const char* mode);

// Writes `data` to `path` whole or not at all: the bytes go to a temporary
// file beside it, which is renamed over `path` once it is complete. (It is
// not flushed to the disk first: that doubles the time of a run over many
// workbooks, and output lost to a crash is made again by the next run.)
// A new file gets the permission bits 0777 (less the umask), a replaced one
// keeps its bits; a file that could not be opened for writing is refused as
// before. A link at `path` is replaced by the file, never written through,
// so that what it points to (outside the output, perhaps) keeps its
// contents; the temporary file is created exclusively and never through a
// link either. Links among the directories of `path` are followed. On failure `path` is left as it was and the
// temporary file is removed. Failure text: "open <path>: <reason>", "write <path>: <reason>", "close <path>: <reason>"
// or "rename <path>: <reason>".
Error replaceFile(const std::string& path, std::string_view data);

// replaceFile in steps, so that a file can be written piece by piece, on
// any thread, and put in place later: openPendingFile does the checks and
// creates the temporary file, appendPendingFile writes to it,
// commitPendingFile closes it and renames it over the path. A pending file
// that is never committed is removed when it is dropped. The failure texts
// are those of replaceFile. Where the system allows, the file it replaces
// is held open until the pending file is dropped, so that releasing its
// blocks, the slow part of replacing a file, happens then and not in the
// rename.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(PendingFile&& other) noexcept { *this = std::move(other); }
  PendingFile& operator=(PendingFile&& other) noexcept;
  ~PendingFile();
  bool isOpen() const { return !temporary_.empty(); }

 private:
  friend Error openPendingFile(const std::string& path, PendingFile& out);
  friend Error appendPendingFile(PendingFile& file, std::string_view data);
  friend Error commitPendingFile(PendingFile& file);
  void drop();
  std::string path_;        // the entry to replace
  std::string temporary_;   // empty when there is none (committed or dropped)
  intptr_t handle_ = -1;    // the open temporary file
  intptr_t replaced_ = -1;  // the file it replaces, held open
};

// The name of the file that `name` is a temporary file for, when `name` is
// exactly as a pending file names its temporary file (".item.go.<16 hex
// digits>.tmp" for "item.go"); empty for every other name. A run that is
// killed leaves such files behind.
std::string_view temporaryFileTarget(std::string_view name);

Error openPendingFile(const std::string& path, PendingFile& out);
Error appendPendingFile(PendingFile& file, std::string_view data);
Error commitPendingFile(PendingFile& file);

// What a directory entry is. `None` when it cannot be queried.
enum class EntryKind { None, File, Directory, Link, Other };
enum class Links { Follow, Keep };

// The kind of the entry at `path`; with Links::Keep a link (on Windows any
// reparse point: a symbolic link, a junction) is not followed and counts as
// Link. With Links::Follow the result is never Link.
EntryKind entryKind(const std::string& path, Links links);

// The first `size` bytes of the regular file at `path`, fewer when it is
// shorter; empty when it cannot be read.
std::string readFileStart(const std::string& path, size_t size);

// Removes the file at `path`. Failure text: "remove <path>: <reason>".
Error removeFile(const std::string& path);

// Has every large block (sheet models, table texts) taken from and given
// back to the system on its own, so that what a run has freed does not stay
// in the allocator and the run's peak memory is what it holds at once.
void returnLargeBlocks();

// The number of CPUs this process may run on (its affinity, as taskset
// sets it), at least 1.
size_t usableCpus();

// Size in bytes of the file open as `file`; nullopt when it cannot be told.
std::optional<uint64_t> fileSize(std::FILE* file);
// The same for the file at `path` (links followed).
std::optional<uint64_t> fileSize(const std::string& path);

// The reason text of an errno value in the platform's words, first letter in
// lower case ("no such file or directory").
std::string reasonText(int errnum);

// Blocks the termination signal so that one sent at any later moment stays
// pending until waitForTermination picks it up; call first thing in main.
void holdTermination();

// Waits until the termination signal arrives.
void waitForTermination();

// Prepares standard output for the final line. On a Windows console: UTF-8
// output and ECMA-48 colour sequences shown as colour, both put back as they
// were when the process ends.
void prepareConsole();

// Writes `text` to standard output at once. On a console it shows as text
// (colour sequences as colour on Windows); elsewhere the bytes pass through
// as they are, "\n" included.
void writeOutput(std::string_view text);

}  // namespace defgen::platform
