#include "emit/table/row_ranges.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_set>

#include "emit/table/data_messages.h"
#include "emit/table/key_set.h"
#include "emit/table/value_text.h"

namespace defgen::table {

namespace {

// Rows per range of a large table; a smaller table is one range.
constexpr uint32_t kRowsPerRange = 4096;

// More than the text after the rows needs, but for the link keys.
constexpr size_t kTailRoom = 64 << 10;

bool beforeInSheet(const CellError& a, const CellError& b) {
  return a.row != b.row ? a.row < b.row : a.column < b.column;
}

class RangesWriter {
 public:
  RangesWriter(LiteralContext& context, Workers* workers, const TextSink* sink, std::string& out,
               std::vector<std::string>* every_error)
      : context_(context), workers_(workers), sink_(sink), out_(out), every_error_(every_error) {}

  // The rows in ranges, side by side when there are workers and enough
  // rows, then joined in row order.
  Error write(RowSummary& values, std::vector<std::vector<int32_t>>& link_keys) {
    const uint32_t rows = context_.sheets[0].rowCount();
    std::vector<RowRange> ranges;
    const uint32_t per_range = workers_ != nullptr && workers_->threads() > 0 ? kRowsPerRange : UINT32_MAX;
    for (uint32_t first = 4; first < rows; first = ranges.back().end_row) {
      ranges.emplace_back();
      ranges.back().first_row = first;
      ranges.back().end_row = rows - first > per_range ? first + per_range : rows;
    }
    context_.head_size = out_.size();
    if (ranges.size() == 1) {
      // One range is written in place, after the text before it.
      ranges[0].text.swap(out_);
      writeRowRange(context_, ranges[0]);
      ranges[0].text.swap(out_);
    } else if (!ranges.empty()) {
      writeSideBySide(ranges);
    }

    const Error first = every_error_ != nullptr ? gatherErrors(ranges) : firstError(ranges);
    // Gathering every error, what the rows held is kept all the same.
    if (first && every_error_ == nullptr) return first;

    // Room for the text after the rows too (the links hold a key per
    // record), so that the large text is never copied to grow.
    size_t size = kTailRoom;
    for (const RowRange& range : ranges) {
      size += range.text.size() + range.records * 12 * context_.linked_later.size();
    }
    if (!first && out_.capacity() < out_.size() + size) out_.reserve(out_.size() + size);
    for (RowRange& range : ranges) {
      if (!first) out_ += range.text;
      std::string().swap(range.text);
      if (range.unread_key) values.keys_complete = false;
      values.records += range.records;
      values.keys.insert(values.keys.end(), range.keys.begin(), range.keys.end());
      std::move(range.referer_cells.begin(), range.referer_cells.end(), std::back_inserter(values.referer_cells));
      link_keys.resize(context_.columns.size());
      for (size_t c = 0; c < range.link_keys.size(); ++c) {
        link_keys[c].insert(link_keys[c].end(), range.link_keys[c].begin(), range.link_keys[c].end());
      }
    }
    return first;
  }

 private:
  void writeSideBySide(std::vector<RowRange>& ranges) {
    if (sink_ != nullptr) {
      (*sink_)(out_);
      out_.clear();
    }
    std::mutex flush_mutex;
    size_t flushed = 0;  // ranges handed to the sink, in order
    std::vector<char> formatted(ranges.size(), 0);
    workers_->forEach(ranges.size(), [&](size_t i) {
      writeRowRange(context_, ranges[i]);
      if (sink_ == nullptr) return;
      // Each range goes to the sink once those before it have: the file
      // is written while later ranges are still formatted.
      std::lock_guard<std::mutex> lock(flush_mutex);
      formatted[i] = 1;
      for (; flushed < ranges.size() && formatted[flushed]; ++flushed) {
        RowRange& range = ranges[flushed];
        if (!range.error && !context_.too_large) (*sink_)(range.text);
        std::string().swap(range.text);
      }
    });
  }

  // The first value that does not convert, in row and column order, the
  // duplicates of unique values included; then a table file past the bound.
  Error firstError(const std::vector<RowRange>& ranges) const {
    const RowRange* failed = nullptr;
    for (const RowRange& range : ranges) {
      if (range.error) {
        failed = &range;
        break;
      }
    }
    if (context_.schema.hasUnique()) {
      const uint32_t unique = uint32_t(context_.schema.main().unique_column - 1);
      const auto duplicate = firstDuplicate(ranges, failed != nullptr ? failed->error_row : UINT32_MAX,
                                            failed != nullptr ? failed->error_column : UINT32_MAX, unique);
      if (duplicate) return duplicateMessage(duplicate->row, unique);
    }
    if (failed != nullptr) return failed->error;
    if (context_.too_large) return tableFileTooLargeMessage(context_.workbook_path, context_.bound);
    return std::nullopt;
  }

  // The same for every error, appended to every_error_ in row and column
  // order: the values that do not convert and each duplicate, the message
  // of a referenced sheet's cell once; then a table file past the bound.
  Error gatherErrors(const std::vector<RowRange>& ranges) const {
    std::vector<CellError> cells;
    for (const RowRange& range : ranges) cells.insert(cells.end(), range.errors.begin(), range.errors.end());
    if (context_.schema.hasUnique()) {
      const uint32_t unique = uint32_t(context_.schema.main().unique_column - 1);
      std::vector<CellError> duplicates;
      visitDuplicates(ranges, [&](const Duplicate& d) {
        duplicates.push_back({d.row, unique, *duplicateMessage(d.row, unique)});
        return true;
      });
      std::vector<CellError> merged;
      merged.reserve(cells.size() + duplicates.size());
      std::merge(cells.begin(), cells.end(), duplicates.begin(), duplicates.end(), std::back_inserter(merged),
                 beforeInSheet);
      cells.swap(merged);
    }
    const size_t start = every_error_->size();
    std::unordered_set<std::string> listed;
    for (CellError& cell : cells) {
      if (listed.insert(cell.text).second) every_error_->push_back(std::move(cell.text));
    }
    if (context_.too_large) every_error_->push_back(tableFileTooLargeMessage(context_.workbook_path, context_.bound));
    if (every_error_->size() == start) return std::nullopt;
    return (*every_error_)[start];
  }

  // The message of a unique value that an earlier row holds too, with the
  // cell's value text as the row writer reads it.
  Error duplicateMessage(uint32_t row_no, uint32_t c) const {
    std::string scratch;
    const Column& column = context_.columns[c];
    const std::string_view display = context_.sheets[0].row(row_no - 1).text(c);
    const std::string_view v = valueText(cleanedText(display, scratch), column);
    return mainSheetMessage(kDuplicateMessage, context_.workbook_path, row_no, c + 1, v);
  }

  LiteralContext& context_;
  Workers* workers_;
  const TextSink* sink_;
  std::string& out_;
  std::vector<std::string>* every_error_;
};

}  // namespace

Error writeRowRanges(LiteralContext& context, Workers* workers, const TextSink* sink, std::string& out,
                     RowSummary& values, std::vector<std::vector<int32_t>>& link_keys,
                     std::vector<std::string>* every_error) {
  return RangesWriter(context, workers, sink, out, every_error).write(values, link_keys);
}

}  // namespace defgen::table
