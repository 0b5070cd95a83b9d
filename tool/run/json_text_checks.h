#pragma once
// Once every workbook is converted: the types that json columns name, and
// those that the Go declarations of their row 4 use, must be declared
// somewhere in the package, which only the whole run knows (a type that
// one workbook's row 4 declares may serve the json columns of another).
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "tool/run/run_checks.h"
#include "tool/run/run_context.h"

namespace defgen::table {

// Every such error of the run, in conversion order, then sheet and column
// order: per column its json type <T> (the type names it uses), the element
// type of a main-sheet json column, then the declarations of its row 4 (the
// type names a type uses, a method's receiver type). A name counts as
// declared when a table file or common.go declares it, or when it is one of
// Go's predeclared types; a qualified name when its file imports the package.
std::vector<RunError> jsonTypeErrors(const RunContext& ctx);

// Whether `name` is a local name of a generated function whose body names
// a json column's element type (the loader, the hot function): such an
// element type would be hidden there.
bool isGeneratedLocalName(std::string_view name);

// The first of jsonTypeErrors.
Error checkJsonTypes(const RunContext& ctx);

}  // namespace defgen::table
