#pragma once
// The few operating-system services the generator needs, behind one small
// layer so that the rest of the code stays free of platform conditionals.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace defgen::platform {

// Creates a directory with permission bits 0777. An existing entry counts as
// success. Failure text: "mkdir <path>: <reason>".
Error makeDirectory(const std::string& path);

// True when `path` names an existing directory (links followed).
bool isDirectory(const std::string& path);

// Names of the entries of `dir` ("." and ".." excluded), unsorted. A directory
// that cannot be opened or read gives the names read so far.
std::vector<std::string> listDirectory(const std::string& dir);

// An identity of the directory that is stable across the different paths
// that lead to it (device and inode); empty when it cannot be queried.
std::string directoryIdentity(const std::string& path);

// Writes `data` to `path` in one piece, creating the file with permission
// bits 0777 or replacing its content. Failure text: "open <path>: <reason>"
// or "write <path>: <reason>".
Error writeFile(const std::string& path, std::string_view data);

// The reason text of an errno value in the platform's words, first letter in
// lower case ("no such file or directory").
std::string reasonText(int errnum);

// Blocks the termination signal so that one sent at any later moment stays
// pending until waitForTermination picks it up; call first thing in main.
void holdTermination();

// Waits until the termination signal arrives.
void waitForTermination();

// Lets the console show ECMA-48 colour sequences as colour (Windows);
// elsewhere the sequences pass through as they are.
void enableConsoleColour();

}  // namespace defgen::platform
