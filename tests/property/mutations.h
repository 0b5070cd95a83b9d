#pragma once
// Mutations of a valid workbook set that break exactly one thing: a value,
// a key, a header cell, a json declaration or a name.
#include "tests/property/random.h"
#include "tests/property/set_model.h"

namespace defgen::property {

// Changes `set` and describes the change in `mutation`; false when the set
// offers nothing to break of the kind drawn.
bool mutateSet(Random& random, WorkbookSet& set, Mutation& mutation);

// The workbooks in the order in which the walk converts them: names in
// byte order within a directory, a subdirectory at the place of its name.
std::vector<size_t> walkOrder(const WorkbookSet& set);

}  // namespace defgen::property
