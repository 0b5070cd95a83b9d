#pragma once
// What --help and --version print.
#include <string>

#include "tool/run/run_context.h"

namespace defgen {

// The program's name: the two programs differ only in their settings.
std::string programName(const BuildSettings& settings);

// The usage, one line feed after each line.
std::string usageText(const BuildSettings& settings);

// "<program> <version>" and a line feed.
std::string versionText(const BuildSettings& settings);

}  // namespace defgen
