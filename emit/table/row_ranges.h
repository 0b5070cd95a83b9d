#pragma once
// The main sheet's rows in ranges, formatted side by side by workers and
// handed to the sink in row order.
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/workers.h"
#include "emit/table/data_literal.h"
#include "emit/table/row_writer.h"

namespace defgen::table {

// The rows' text, appended to `out` (or handed to `sink`, with the text
// before them, as soon as each range is formatted), and what the rows held
// in `values` and, per column linked later, `link_keys`. The outcome is the
// one of formatting the rows in order: the first value that does not
// convert, in row and column order, whichever range holds it; a table file
// past the bound fails only when every value converts. With `every_error`,
// each error is appended to it instead (see writeDataLiteral).
Error writeRowRanges(LiteralContext& context, Workers* workers, const TextSink* sink, std::string& out,
                     RowSummary& values, std::vector<std::vector<int32_t>>& link_keys,
                     std::vector<std::string>* every_error);

}  // namespace defgen::table
