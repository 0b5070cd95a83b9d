#pragma once
// What a server reads a table through: the filter indexes, the init function
// that builds them, the lookup by primary key, the version functions, the
// table getter and the field getters; and the table's registry entry in the
// common file.
#include <string>
#include <string_view>

#include "schema/schema.h"

namespace defgen::table {

// The lines that rebuild the main sheet's filter indexes from its records,
// one "\tpre<F><S>()" per distinct filter field. The init function runs
// them at start-up and the loader after it publishes new records.
std::string filterRebuildCalls(const SheetSchema& main);

// Index, rebuild function and filter function of each distinct filter field
// of the main sheet.
void writeFilterIndexes(std::string& out, const SheetSchema& main);

// The init function: rebuilds the filter indexes, then runs the hot
// function. Written when the table has a filter index or a json column.
void writeInitFunction(std::string& out, std::string_view table_name, std::string_view rebuild_calls);

// Get<N>ByPk.
void writePrimaryKeyLookup(std::string& out, std::string_view table_name);

// Set<N>Version and Get<N>Version.
void writeVersionFunctions(std::string& out, std::string_view table_name);

// The registry line for the workbook's `file_name` into the common file's
// text; the key is a raw literal unless the name cannot stand in one.
void writeRegistryEntry(std::string& common_file, std::string_view file_name, std::string_view table_name);

// Get<N>, in list or map form.
void writeTableGetter(std::string& out, std::string_view table_name, bool has_unique);

// get<F> for every named column from the second on, in every sheet.
void writeFieldGetters(std::string& out, const WorkbookSchema& schema);

}  // namespace defgen::table
