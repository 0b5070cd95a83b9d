// property_set SEED DIR: writes the workbook set of SEED into DIR/base, its
// mutated copy (when the seed draws one) into DIR/mutated, and DIR/set.txt,
// which says what was mutated and where and which row threshold of the
// compact form the programs run with, for scripts/property-test.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/property/compact_form.h"
#include "tests/property/seed_sets.h"
#include "tests/property/set_writer.h"

using namespace defgen::property;

namespace {

std::string paths(const WorkbookSet& set) {
  std::string out;
  for (const Workbook& book : set.workbooks) out += (out.empty() ? "" : " ") + book.path;
  return out;
}

std::string skippedByRes(const WorkbookSet& set) {
  std::string out;
  for (const Workbook& book : set.workbooks) {
    if (book.res_skips) out += (out.empty() ? "" : " ") + book.path;
  }
  return out;
}

// The classes of input whose handling is being built now that the set holds.
std::string knownClasses(const WorkbookSet& set) {
  std::string out;
  for (const std::string& name : set.known) out += (out.empty() ? "" : ",") + name;
  return out;
}

// What the programs must say of the unmutated set: red where it holds what
// the loaders' reader cannot read (cells without r in a sheet without a
// dimension range) or a json column's row 4 that is no Go declaration.
std::string expected(const WorkbookSet& set) {
  bool red = set.refused;
  for (const Workbook& book : set.workbooks) red |= book.cells_without_r;
  return red ? "red" : "green";
}

// Shapes of input that once broke the pipeline, so that the seeds that
// hold them can be found again: a table whose rows are all skipped.
std::string features(const WorkbookSet& set) {
  std::string out;
  for (const Workbook& book : set.workbooks) {
    const Sheet& main = book.sheets[0];
    bool kept = false;
    for (size_t r = 4; r < main.rows.size(); ++r) kept |= keptRow(main.rows[r]);
    if (!kept && main.columns[0].base != "unique") {
      out = "all-rows-skipped";
      break;
    }
  }
  return out;
}

// The workbooks written in the compact form with threshold `above`.
std::string compactPaths(const WorkbookSet& set, std::optional<uint32_t> above) {
  std::string out;
  for (const Workbook& book : set.workbooks) {
    if (writesCompact(book, above)) out += (out.empty() ? "" : " ") + book.path;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: property_set SEED DIR\n");
    return 2;
  }
  const uint64_t seed = std::strtoull(argv[1], nullptr, 10);
  const std::string dir = argv[2];
  const SeedSets sets = seedSets(seed);
  const WorkbookSet& base = sets.base;
  const WorkbookSet& mutated = sets.mutated;
  const Mutation& mutation = sets.mutation;
  const std::optional<uint32_t> above = sets.compact_rows_above;
  std::filesystem::create_directories(dir + "/base");
  writeSet(base, dir + "/base");
  std::ofstream info(dir + "/set.txt");
  info << "seed=" << seed << "\n"
       << "base_paths=" << paths(base) << "\n"
       << "res_skips=" << skippedByRes(base) << "\n"
       << "base_known=" << knownClasses(base) << "\n"
       << "base_expect=" << expected(base) << "\n"
       << "features=" << features(base) << "\n"
       << "compact_rows_above=" << (above ? std::to_string(*above) : "") << "\n"
       << "compact_paths=" << compactPaths(base, above) << "\n";
  if (sets.mutate) {
    std::filesystem::create_directories(dir + "/mutated");
    writeSet(mutated, dir + "/mutated");
    std::string names = paths(mutated);
    if (mutation.workbook == "old.xlsx") names += " old.xlsx";
    std::string known = knownClasses(mutated);
    if (!mutation.known.empty()) known += (known.empty() ? "" : ",") + mutation.known;
    info << "mutation=" << mutation.category << "\n"
         << "mutated_paths=" << names << "\n"
         << "mutated_workbook=" << mutation.workbook << "\n"
         << "data_cell=" << (mutation.data_cell ? 1 : 0) << "\n"
         << "mutated_known=" << known << "\n"
         << "where=sheet " << mutation.sheet << " row " << mutation.row << " column " << mutation.column << "\n"
         << "what=" << mutation.what << "\n";
  }
  return info ? 0 : 1;
}
