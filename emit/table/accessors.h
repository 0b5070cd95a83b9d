#pragma once
// Filter indexes, the init function, the primary-key lookup, the version
// functions with the registry entry, the table getter and the field getters.
#include <string>
#include <string_view>
#include <vector>

#include "schema/schema.h"

namespace defgen::table {

// Filter index, pre-function and filter function of column `F` of sheet `S`.
void filterData(std::string& buf, std::string_view S, std::string_view F, std::string_view V);

// One pre-call line per filter key of sheet `S` into `hot`; a key listed
// more than once gets one line.
void initFilter1(std::string& hot, std::string_view S, const std::vector<std::string>& flt_keys);

// The init function that runs the pre-calls and the hot function.
void initFilter2(std::string_view N, std::string& buf, std::string_view hot);

// Get<N>ByPk.
void primaryReferer(std::string& buf, std::string_view N);

// Set<N>Version and Get<N>Version.
void writeVersionFunctions(std::string& buf, std::string_view N);

// The registry line for workbook file name `B` into the common buffer; the
// key is a raw literal unless the name cannot stand in one.
void writeRegistryEntry(std::string& buf_int, std::string_view B, std::string_view N);

// Get<N>, in list or map form.
void writeTableGetter(std::string& buf, std::string_view N, bool has_unique);

// get<F> for every named column from the second on, in every sheet.
void writeFieldGetters(std::string& buf, const WorkbookSchema& schema);

}  // namespace defgen::table
