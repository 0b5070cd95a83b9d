// property_compact_coverage FIRST COUNT [SEED_FILE]: over the seeds FIRST to
// FIRST+COUNT-1 (and those of SEED_FILE, one a line, # comments), counts
// the tables that the property test has written in the compact form by
// what they hold, the value mutations that a compact table's loader must
// refuse, and the tables at and under a lowered threshold; fails
// when one of the shapes reaches the compact form in none of them, so that
// the seeds that CI runs cannot silently stop judging the compact form.
// (check_seed.sh checks that each table file is written in the form
// foreseen here.)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "tests/property/compact_form.h"
#include "tests/property/seed_sets.h"

using namespace defgen::property;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: property_compact_coverage FIRST COUNT [SEED_FILE]\n");
    return 2;
  }
  std::set<uint64_t> seeds;
  const uint64_t first = std::strtoull(argv[1], nullptr, 10), count = std::strtoull(argv[2], nullptr, 10);
  for (uint64_t s = first; s < first + count; ++s) seeds.insert(s);
  if (argc == 4) {
    std::ifstream in(argv[3]);
    for (std::string line; std::getline(in, line);) {
      line = line.substr(0, line.find('#'));
      if (line.find_first_not_of(" \t") != std::string::npos) seeds.insert(std::strtoull(line.c_str(), nullptr, 10));
    }
  }
  const std::vector<std::string> wanted = {
      "int column", "float column", "bool column", "string column", "const column", "json column",
      "unique column", "sheet column", "referer column", "suffixed column", "unnamed column",
      "referer to its own table", "referer to another table", "referer on a cycle", "referer to the other form",
      "referred to by the other form", "no unique column", "skipped row", "skipped row of blanks",
      "all rows skipped", "escaped text", "refused value change", "threshold 0", "table at the threshold", "table under the threshold"};
  std::map<std::string, int> tally;
  int lowered = 0;
  for (uint64_t seed : seeds) {
    const SeedSets sets = seedSets(seed);
    const WorkbookSet& set = sets.base;
    const std::optional<uint32_t> above = sets.compact_rows_above;
    if (!above) continue;
    ++lowered;
    // The loader of the unmutated package meets the mutated workbook.
    if (sets.mutate && sets.mutation.data_cell) {
      for (const Workbook& book : set.workbooks) {
        if (book.path == sets.mutation.workbook && writesCompact(book, above)) ++tally["refused value change"];
      }
    }
    if (*above == 0) ++tally["threshold 0"];
    for (size_t w = 0; w < set.workbooks.size(); ++w) {
      const uint32_t rows = dataRows(set.workbooks[w].sheets[0]);
      if (rows == *above) ++tally["table at the threshold"];
      if (rows < *above) ++tally["table under the threshold"];
      if (!writesCompact(set.workbooks[w], above)) continue;
      ++tally["compact tables"];
      for (const std::string& shape : tableShapes(set, w, above)) ++tally[shape];
    }
  }
  std::printf("%zu seeds, %d with a lowered threshold:", seeds.size(), lowered);
  for (const auto& [shape, n] : tally) std::printf(" %s %d;", shape.c_str(), n);
  std::printf("\n");
  int missing = 0;
  for (const std::string& shape : wanted) {
    if (tally.count(shape)) continue;
    std::printf("no seed writes a compact table with: %s\n", shape.c_str());
    ++missing;
  }
  return missing ? 1 : 0;
}
