#pragma once
// Which tables of a seed's set the programs write in the compact form. For
// one seed in three the property test runs them with a low row threshold
// (tests/tools/defgen_compact_threshold), chosen from the set's tables so
// that some have more data rows than it and some as many or fewer, so that
// the compact form is judged like the literal on small sets.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/property/set_model.h"

namespace defgen::property {

// The data rows of a main sheet as the programs count them: rows 5 to the
// last row that stores a cell, skipped ones too.
uint32_t dataRows(const Sheet& main);

// The row count above which the programs write a table of the seed's set
// `set` in the compact form; none for the programs' own threshold, which
// no generated table reaches.
std::optional<uint32_t> compactRowsAbove(uint64_t seed, const WorkbookSet& set);

// Whether `book` is written in the compact form with threshold `above`.
bool writesCompact(const Workbook& book, std::optional<uint32_t> above);

// What a workbook of the set brings to the form it is written in: its
// column types, referers (to itself, to other tables, on a cycle, to and
// from a table of the other form), sheet columns, skipped rows, a table
// whose rows are all skipped, no unique column, escaped texts.
std::vector<std::string> tableShapes(const WorkbookSet& set, size_t workbook, std::optional<uint32_t> above);

}  // namespace defgen::property
