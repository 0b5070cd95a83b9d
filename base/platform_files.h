#pragma once
// Inside the platform layer: the failure text of file operations, and the
// system calls of a pending file, for the steps around them that read the
// same on every system (platform_common.cpp).
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "base/error.h"

namespace defgen::platform {

// "<operation> <path>: <reason>", the failure text of every file operation.
Error failure(const char* operation, const std::string& path, int errnum);

// A fresh name for a temporary file beside `path` (in the directory up to
// the last of `separators`): the file's name after a dot, so that Go never
// compiles one that a crash left behind, and a random tag.
std::string temporaryName(const std::string& path, const char* separators, std::random_device& random);

// Writes all of `data` to the temporary file open as `handle`.
// Failure text: "write <path>: <reason>".
Error writeTemporary(intptr_t handle, std::string_view data, const std::string& path);

// Closes the temporary file open as `handle`. Failure text: "close <path>: <reason>".
Error closeTemporary(intptr_t handle, const std::string& path);

// Renames the closed temporary file over the entry at `path` (a link there
// is replaced, not followed). Failure text: "rename <path>: <reason>".
Error renameTemporary(const std::string& temporary, const std::string& path);

}  // namespace defgen::platform
