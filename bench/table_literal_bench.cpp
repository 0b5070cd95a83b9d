// Time of the static data literal for a large table: 25,000 rows of 20
// columns with a unique column, as the workbook reader delivers them.
#include <benchmark/benchmark.h>

#include <string>

#include "emit/table/data_literal.h"
#include "schema/type_text.h"

namespace {

using defgen::WorkbookSchema;
namespace xlsx = defgen::xlsx;

// Indexed by column: the cases in cellText must yield text that fits the type at the same index,
// so change both together.
constexpr const char* kTypes[20] = {"unique", "int",    "int",    "int",    "int",    "float",  "float",
                                    "string", "string", "string", "string", "bool",   "bool",   "const",
                                    "int",    "float",  "string", "int",    "string", "json,Rewards_Json"};

// The display text of cell `c` of data row `r`.
std::string cellText(uint32_t r, uint32_t c) {
  // Columns not listed (1 to 4, 13 and 17) fall to the default.
  switch (c) {
    // Row 0 gives 1, and no two rows share a key, as the unique column needs.
    case 0: return std::to_string(r + 1);
    case 5: case 6: case 15: return std::to_string(r % 1000) + ".25";
    case 7: case 8: case 9: case 10: case 16: case 18: return "name \"" + std::to_string(r) + "\" of row";
    case 11: case 12: return r % 2 ? "TRUE" : "0";
    // An arithmetic expression instead of a plain number: row 9 gives "2*15+2".
    case 14: return "2*15+" + std::to_string(r % 7);
    case 19: return "[{\"id\":" + std::to_string(r) + "}]";
    // Row 4000 gives 124000 % 100000 = 24000; values repeat only after 100,000 rows.
    default: return std::to_string(r * 31 % 100000);
  }
}

struct LargeTable {
  WorkbookSchema schema;
  xlsx::Workbook workbook;
};

LargeTable makeTable(uint32_t rows) {
  LargeTable t;
  defgen::SheetSchema main;
  main.name = "Item";
  main.unique_column = 1;
  for (uint32_t c = 0; c < 20; ++c) {
    defgen::Column column;
    column.field = "Field" + std::to_string(c);
    column.type_text = kTypes[c];
    // Dereferenced without a test, so each entry of kTypes must have a base type that
    // parseBaseType knows.
    column.base = *defgen::parseBaseType(defgen::baseType(column.type_text));
    column.bare_type = column.type_text == defgen::baseType(column.type_text);
    column.json_type = std::string(defgen::jsonTypeName(column.type_text));
    if (column.base == defgen::BaseType::Json) column.json = defgen::JsonRole::Decoded;
    main.columns.push_back(column);
  }
  t.schema.sheets.push_back(std::move(main));
  t.schema.reference_slots = 20;

  xlsx::Sheet& sheet = t.workbook.addSheet("item");
  // Data rows start at index 4, and the count includes the four before them: 4000 rows fill
  // indices 4 to 4003 of 4004.
  sheet.row_count_ = rows + 4;
  xlsx::SheetBuilder builder(sheet);
  for (uint32_t r = 0; r < rows; ++r) {
    builder.openRow(r + 4);
    for (uint32_t c = 0; c < 20; ++c) builder.addCell(c, t.workbook.texts().store(cellText(r, c)));
    builder.closeRow(20);
  }
  return t;
}

void BM_DataLiteral(benchmark::State& state) {
  // Built ahead of the timed loop, so the cost of making the table stays out of the result.
  const LargeTable table = makeTable(uint32_t(state.range(0)));
  std::string buf;
  // Room for 64 MiB up front: clear() keeps the capacity, so output below that size never times a
  // reallocation.
  buf.reserve(64 * 1024 * 1024);
  for (auto _ : state) {
    buf.clear();
    defgen::table::RowSummary values;
    auto error = defgen::table::writeDataLiteral(buf, "bench/item.xlsx", table.workbook, table.schema, {}, values);
    if (error) state.SkipWithError(error->c_str());
    benchmark::DoNotOptimize(buf.data());
  }
  // Takes the size left by the last pass for every pass, which holds as each one writes the same
  // table.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
  state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_DataLiteral)->Arg(4000)->Arg(25000)->Unit(benchmark::kMillisecond);

}  // namespace
