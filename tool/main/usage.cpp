/*
 * Builds the --help and --version texts from the build settings, so both programs share one table
 * of lines. The loader location decides the program name, which the usage text takes in through a
 * placeholder and the version text puts in front. Nothing is printed here: the caller writes the
 * returned strings.
 */
#include "tool/main/usage.h"

#include <string_view>

#include "emit/template.h"

namespace defgen {

namespace {

// The build sets it from the CMake project version.
#ifndef DEFGEN_VERSION
#define DEFGEN_VERSION "unknown"
#endif

// $program$ is the program's name.
constexpr std::string_view kUsageLines[] = {
    "usage: $program$ [--check | --no-wait] [DIR]",
    "       $program$ --help | --version",
    "Turns the Excel workbooks (.xlsx) in DIR into the Go package def.",
    "DIR is the directory of the workbooks, the working directory by default.",
    "The output goes to DIR/def/: one table file per workbook and common.go.",
    "One line goes to standard output: the success line in green or the first error in red.",
    "Without options the program then waits until it receives SIGTERM, and exits with status 0.",
    "  --check    read and check every workbook, write nothing, list every error in red; never waits",
    "  --no-wait  the run without options, then exit at once after the final line",
    "  --help     print this text",
    "  --version  print the version",
    "Exit status with --check or --no-wait: 0 after the green line, 1 after a red one, 2 for an unknown option.",
    "An option is read as one only before DIR and when no directory of its name exists.",
    "The loaders that defgen writes look for workbooks beside the server executable, those of",
    "defgen-res in its res/ subdirectory; defgen-res skips entries whose name starts with a digit, { or }.",
};

constexpr std::string_view kDefgen = "defgen";
constexpr std::string_view kDefgenRes = "defgen-res";

}  // namespace

// Every loader location other than ResSubdirectory gives defgen.
std::string programName(const BuildSettings& settings) {
  return std::string(settings.loader == LoaderLocation::ResSubdirectory ? kDefgenRes : kDefgen);
}

std::string usageText(const BuildSettings& settings) {
  const std::string program = programName(settings);
  std::string out;
  for (std::string_view line : kUsageLines) {
    // Only the first two lines hold the placeholder; the last two spell out both names, so they
    // read the same in either program.
    emit(out, line, {{"program", program}});
    out += '\n';
  }
  return out;
}

// DEFGEN_VERSION has to be a string literal, since it is joined to its neighbours at compile time;
// with the fallback, defgen gives "defgen unknown" and a line feed.
std::string versionText(const BuildSettings& settings) { return programName(settings) + " " DEFGEN_VERSION "\n"; }

}  // namespace defgen
