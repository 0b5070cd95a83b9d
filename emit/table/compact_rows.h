#pragma once
// The compact form of a large table's records: instead of a composite
// literal, which Go compiles slowly and with much memory, the records are
// text of one line per record, in raw strings of whole records, that a
// generated decode function reads once, while the package's variables are
// initialised.
//
//   var Item_rows = Item_decode()
//   func Item_decode() []*Item { parts, n := compactParts(`item.go`, 412, Item_text[:]) ... }
//   var Item_text = [...]string{`
//   1001	Iron Sword	1	9.5	1	[{"id":2001}]	&	1	120	plain iron
//   `, `
//   1002	Steel Sword	1	12	1	[]	-	2	150
//   `}
//
// Values are separated by tabs in column order; a sheet column is "-" (no
// record) or "&" followed by the values of the referenced row; texts escape
// \\, tab (\t), line feed (\n), carriage return (\r) and, as \xHH, every other
// byte a Go raw string cannot hold unchanged. A part ends where a record's
// own text says (compact_rows.cpp), so that a changed row is a changed line.
// The reader, compactRows, is in common.go.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/workers.h"
#include "emit/table/data_literal.h"
#include "schema/schema.h"
#include "xlsx/workbook.h"

namespace defgen::table {

// Tables whose main sheet has more data rows than this are written in the
// compact form. Below it the literal builds in about 1.5 s and 250 MiB and
// stays as it was; above it the literal's cost grows by about 0.12 s and
// 20 MiB per 1,000 rows (bench/README.md).
inline constexpr uint32_t kCompactRowsAbove = 10000;

// The largest table file of the compact form. Go builds it in about 6 times
// its size in memory (1.6 GiB and 9 s for the 280 MiB of W1(1,000,000),
// bench/README.md): the bound keeps a build near 6 GiB, below what the
// literal's bound allows (kTableFileBound).
inline constexpr uint64_t kCompactTableFileBound = uint64_t(1) << 30;  // 1 GiB

// Whether the table of `workbook` has more data rows than `above`.
bool writesCompactRows(const xlsx::Workbook& workbook, uint32_t above);

// Appends the collection's declaration, filled by the decode function:
// `cnf<N>` without a unique column, else `<N>_rows`.
void writeCompactCollection(std::string& out, const WorkbookSchema& schema);

// Appends the declarations of the keys of the referer columns linked at
// package initialisation, which the decode function fills.
void writeCompactLinkKeys(std::string& out, const WorkbookSchema& schema, const LateLinkedColumns& linked_later);

// Appends the decode function and the text constant `<N>_text` with the
// records of the main sheet's rows, formatted by `workers` in ranges side
// by side (nullptr: on this thread). `out` holds the table file from its
// start, so that the reader's messages name lines of `table_file`. Every
// value has been checked: the data literal's checks passed.
void writeCompactRecords(std::string& out, const xlsx::Workbook& workbook, const WorkbookSchema& schema,
                         const LateLinkedColumns& linked_later, std::string_view table_file, Workers* workers);

// The text of one value of a text or json column in a record line.
void appendCompactText(std::string& out, std::string_view text);

}  // namespace defgen::table
