// Whole-file replacement and the file queries of the walk and the output
// clean-up, on Windows, through the wide-character API.
#ifdef _WIN32
#include <windows.h>

#include <cerrno>
#include <random>

#include "base/platform.h"
#include "base/platform_files.h"
#include "base/windows_text.h"

namespace defgen::platform {

namespace {

// The errno value of a Windows error, so that failure texts read as they do
// on every other platform.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    default: return EACCES;
  }
}

Error lastFailure(const char* operation, const std::string& path) {
  return failure(operation, path, errnoOf(GetLastError()));
}

// Creates a new temporary file beside `path`: created exclusively, and
// without following a reparse point (a link) that has its name.
HANDLE createTemporary(const std::string& path, std::wstring& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    name = wideText(temporaryName(path, "/\\", random));
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// Opens an existing entry for queries only, links followed.
HANDLE openForQuery(const std::string& path) {
  return CreateFileW(wideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether the reparse point at `path` leads elsewhere: a symbolic link or a
// junction. Other reparse points (the placeholders of a synchronised cloud
// folder, deduplicated files) are the files and directories they seem.
bool isLink(const std::string& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(wideText(path).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return true;
  FindClose(find);
  return data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

}  // namespace

Error writeTemporary(intptr_t handle, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    DWORD chunk = DWORD(data.size() > (1u << 30) ? (1u << 30) : data.size());
    DWORD written = 0;
    if (!WriteFile(HANDLE(handle), data.data(), chunk, &written, nullptr)) return lastFailure("write", path);
    data.remove_prefix(written);
  }
  return std::nullopt;
}

Error closeTemporary(intptr_t handle, const std::string& path) {
  if (!CloseHandle(HANDLE(handle))) return lastFailure("close", path);
  return std::nullopt;
}

Error renameTemporary(const std::string& temporary, const std::string& path) {
  // A link at `path` (a symbolic link to a file) is replaced itself.
  if (!MoveFileExW(wideText(temporary).c_str(), wideText(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return lastFailure("rename", path);
  }
  return std::nullopt;
}

void PendingFile::drop() {
  // The replaced file is not held open here: Windows would refuse the rename.
  if (handle_ != -1) CloseHandle(HANDLE(handle_));
  if (!temporary_.empty()) DeleteFileW(wideText(temporary_).c_str());
  handle_ = -1;
  temporary_.clear();
}

Error openPendingFile(const std::string& path, PendingFile& out) {
  const std::wstring wide = wideText(path);
  // The attributes of the entry itself: a link to a file is replaced by the
  // rename, never written through (a directory link cannot be replaced by
  // a file, and is refused as a directory is).
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A read-only file could not be opened for writing, and a rename would
    // replace it anyway.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return failure("open", path, EACCES);
  } else if (DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    return failure("open", path, errnoOf(error));
  }
  std::wstring temporary;
  HANDLE file = createTemporary(path, temporary);
  if (file == INVALID_HANDLE_VALUE) return lastFailure("open", path);
  out = PendingFile();
  out.path_ = path;
  out.temporary_ = utf8Text(temporary);
  out.handle_ = intptr_t(file);
  return std::nullopt;
}

std::string fileIdentity(const std::string& path) {
  // Volume serial number and file index, the inode of NTFS; links and
  // junctions are followed like the directory queries follow them.
  HANDLE h = openForQuery(path);
  if (h == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return {};
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string((uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

EntryKind entryKind(const std::string& path, Links links) {
  if (links == Links::Keep) {
    DWORD attributes = GetFileAttributesW(wideText(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::None;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && isLink(path)) return EntryKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
  }
  HANDLE file = openForQuery(path);
  if (file == INVALID_HANDLE_VALUE) return EntryKind::None;
  EntryKind kind = EntryKind::Other;
  BY_HANDLE_FILE_INFORMATION info;
  // Devices (a name such as CON.xlsx opens the console) are no disk files.
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info))
    kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
  CloseHandle(file);
  return kind;
}

std::string readFileStart(const std::string& path, size_t size) {
  std::string bytes;
  HANDLE file = CreateFileW(wideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  if (GetFileType(file) == FILE_TYPE_DISK) {
    bytes.resize(size);
    size_t got = 0;
    DWORD n = 0;
    while (got < size && ReadFile(file, bytes.data() + got, DWORD(size - got), &n, nullptr) && n > 0) got += n;
    bytes.resize(got);
  }
  CloseHandle(file);
  return bytes;
}

Error removeFile(const std::string& path) {
  if (DeleteFileW(wideText(path).c_str())) return std::nullopt;
  return lastFailure("remove", path);
}

}  // namespace defgen::platform
#endif
