// Reading a large workbook: 100,000 rows of 20 columns, half texts (many
// repeated, as configuration tables have them) and half numbers, written
// once with shared strings and once with inline strings.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "xlsx/workbook.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 20;

struct BenchFile {
  std::string path;
  uint64_t file_bytes = 0;
  uint64_t xml_bytes = 0;  // all entries inflated
};

// Adds up the uncompressed sizes the zip records for its entries, without inflating them. An
// archive that cannot be opened gives 0, and an entry without a stat adds nothing.
uint64_t inflatedSize(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return 0;
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0) total += st.size;
  }
  zip_discard(archive);
  return total;
}

BenchFile writeLargeWorkbook(bool inline_strings) {
  BenchFile file;
  file.path = (std::filesystem::temp_directory_path() /
               (inline_strings ? "defgen-bench-inline.xlsx" : "defgen-bench-shared.xlsx")).string();
  lxw_workbook_options options = {};
  // In constant-memory mode libxlsxwriter writes strings inline instead of into a shared table. It
  // also flushes each row once a later one begins, so the cells must be written row by row, as the
  // loops below do.
  options.constant_memory = inline_strings ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(file.path.c_str(), &options);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "data");
  lxw_format* two = workbook_add_format(wb);
  format_set_num_format(two, "0.00");
  char text[64];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // Columns 0, 4, 8, 12 and 16 get a new text on every row; 2, 6, 10, 14 and 18 cycle through
      // 50 texts. Row 10 of column 2 gives (70 + 2) % 50 = 22, so "kind-22".
      if (c % 2 == 0) {
        // Texts: a few repeated per column, some unique per row.
        if (c % 4 == 0) std::snprintf(text, sizeof text, "name-%d-%d", c, r);
        else std::snprintf(text, sizeof text, "kind-%d", (r * 7 + c) % 50);
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text, nullptr);
      } else {
        worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), r * 1.25 + c, c == 3 ? two : nullptr);
      }
    }
  }
  if (workbook_close(wb) != LXW_NO_ERROR) {
    std::fprintf(stderr, "cannot write %s\n", file.path.c_str());
    std::abort();
  }
  // Both sizes are taken after workbook_close(), which is what puts the finished archive on disk.
  file.file_bytes = std::filesystem::file_size(file.path);
  file.xml_bytes = inflatedSize(file.path);
  return file;
}

void readWorkbook(benchmark::State& state, const BenchFile& file) {
  for (auto _ : state) {
    defgen::xlsx::Workbook workbook;
    if (defgen::Error e = defgen::xlsx::openWorkbook(file.path, workbook)) {
      state.SkipWithError(e->c_str());
      return;
    }
    benchmark::DoNotOptimize(workbook.sheets()[0].row(kRows - 1).text(kColumns - 1).size());
  }
  // The invariant rate multiplies by the iteration count before dividing by time: 10 iterations in
  // 5 seconds show 200,000 rows/s.
  state.counters["rows/s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["xml_MB/s"] =
      benchmark::Counter(double(file.xml_bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  // This rate counts the compressed file, unlike xml_MB/s above, which counts inflated bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.file_bytes));
}

void BM_ReadSharedStrings(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles on an
  // iteration count; the workbook is written once, outside the timed loop.
  static const BenchFile file = writeLargeWorkbook(false);
  readWorkbook(state, file);
}

void BM_ReadInlineStrings(benchmark::State& state) {
  static const BenchFile file = writeLargeWorkbook(true);
  readWorkbook(state, file);
}

BENCHMARK(BM_ReadSharedStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInlineStrings)->Unit(benchmark::kMillisecond);

}  // namespace
