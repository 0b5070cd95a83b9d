// defgen (or, with --res, defgen-res) with another row count above which
// tables are written in the compact form, for tests that compare the two
// forms of one table and for the property test:
//   defgen_compact_threshold ROWS [--res] [the program's arguments]
// ROWS "none" writes every table as the composite literal. The programs
// themselves have no such option.
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tool/main/driver.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;  // the threshold and the input directory
  int next = 2;
  const bool res = std::strcmp(argv[next], "--res") == 0;
  if (res) ++next;
  defgen::BuildSettings settings = res ? defgen::defgenResSettings() : defgen::defgenSettings();
  char* end = nullptr;
  const unsigned long rows = std::strtoul(argv[1], &end, 10);
  if (std::strcmp(argv[1], "none") == 0) {
    settings.compact_rows_above = UINT32_MAX;
  } else if (end != argv[1] && *end == '\0' && rows <= UINT32_MAX) {
    settings.compact_rows_above = uint32_t(rows);
  } else {
    return 2;
  }
  std::vector<char*> args = {argv[0]};
  for (int i = next; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  return defgen::runProgram(int(args.size() - 1), args.data(), settings);
}
