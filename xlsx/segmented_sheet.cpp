#include "xlsx/segmented_sheet.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "xlsx/sheet_segment.h"

namespace defgen::xlsx {
namespace {

// Cuts are searched for in this many segment sizes at most (and in a few
// KiB at least); a part whose rows are larger than that is read on by one
// parser, without holding it.
constexpr size_t kCutSearch = 64;
constexpr size_t kLeastCutSearch = 4 << 10;

// Bytes of the part, as cut.
struct Bytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  size_t capacity = 0;

  std::string_view view() const { return {data.get(), size}; }
  void reserve(size_t wanted) {
    if (wanted <= capacity) return;
    auto bigger = std::make_unique_for_overwrite<char[]>(wanted);
    if (size > 0) std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
    capacity = wanted;
  }
};

bool endsRowName(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

// Where the last "<row" that the bytes show whole starts, after the first
// byte; npos when there is none.
size_t lastRowStart(std::string_view bytes) {
  if (bytes.size() < 6) return std::string_view::npos;
  for (size_t at = bytes.size() - 5; at >= 1; --at) {
    if (bytes[at] == '<' && bytes.compare(at + 1, 3, "row") == 0 && endsRowName(bytes[at + 4])) return at;
  }
  return std::string_view::npos;
}

// Reads the part and cuts it into segments. As a source it hands out what
// is not cut yet and then the rest of the part, with its error.
class SegmentCutter final : public ByteSource {
 public:
  explicit SegmentCutter(ByteSource& source) : source_(source) {}

  // The next segment: at least `size` bytes (or the rest of the part), up
  // to the last row start tag they show. `found` is false when none shows
  // within the search: the segment holds all that is read so far.
  Bytes cut(size_t size, bool& found) {
    Bytes segment = std::move(rest_);
    rest_ = Bytes();
    if (!spare_.empty()) {
      rest_ = std::move(spare_.back());
      rest_.size = 0;
      spare_.pop_back();
    }
    found = true;
    for (size_t wanted = size;; wanted = std::max(wanted, segment.size) * 2) {
      fill(segment, wanted);
      if (at_end_) return segment;
      const size_t at = lastRowStart(segment.view());
      if (at == std::string_view::npos) {
        found = segment.size < std::max(kCutSearch * size, kLeastCutSearch);
        if (!found) return segment;
        continue;
      }
      rest_.reserve(std::max(size, segment.size - at) + (size >> 4));
      std::memcpy(rest_.data.get(), segment.data.get() + at, segment.size - at);
      rest_.size = segment.size - at;
      segment.size = at;
      return segment;
    }
  }
  // The last cut gave the rest of the part.
  bool atEnd() const { return at_end_ && rest_.size == 0; }
  // Takes back the bytes of a segment that is parsed, to cut the next ones
  // into: fresh memory costs more than the copy.
  void giveBack(Bytes bytes) {
    if (bytes.data) spare_.push_back(std::move(bytes));
  }

  Error read(char* out, size_t size, size_t& got) override {
    got = 0;
    if (handed_ < rest_.size) {
      got = std::min(size, rest_.size - handed_);
      std::memcpy(out, rest_.data.get() + handed_, got);
      handed_ += got;
      return std::nullopt;
    }
    if (at_end_) return error_;
    if (Error e = source_.read(out, size, got)) {
      at_end_ = true;
      error_ = e;
      return e;
    }
    at_end_ = got == 0;
    return std::nullopt;
  }
  uint64_t sizeHint() const override { return source_.sizeHint(); }

 private:
  void fill(Bytes& bytes, size_t wanted) {
    bytes.reserve(wanted);
    while (bytes.size < wanted && !at_end_) {
      size_t got = 0;
      if (Error e = source_.read(bytes.data.get() + bytes.size, wanted - bytes.size, got)) {
        error_ = std::move(e);
        at_end_ = true;
      } else {
        at_end_ = got == 0;
        bytes.size += got;
      }
    }
  }

  ByteSource& source_;
  Bytes rest_;  // read and not cut yet
  std::vector<Bytes> spare_;
  size_t handed_ = 0;  // of rest_, as a source
  bool at_end_ = false;
  Error error_;
};

// Segments held in memory, then what `rest` delivers.
class ChainSource final : public ByteSource {
 public:
  ChainSource(std::vector<std::string_view> held, ByteSource* rest) : held_(std::move(held)), rest_(rest) {}

  Error read(char* out, size_t size, size_t& got) override {
    got = 0;
    while (next_ < held_.size() && held_[next_].empty()) ++next_;
    if (next_ < held_.size()) {
      std::string_view& piece = held_[next_];
      got = std::min(size, piece.size());
      std::memcpy(out, piece.data(), got);
      piece.remove_prefix(got);
      return std::nullopt;
    }
    return rest_ == nullptr ? std::nullopt : rest_->read(out, size, got);
  }
  uint64_t sizeHint() const override {
    uint64_t size = rest_ == nullptr ? 0 : rest_->sizeHint();
    for (std::string_view piece : held_) size += piece.size();
    return size;
  }

 private:
  std::vector<std::string_view> held_;
  size_t next_ = 0;
  ByteSource* rest_;
};

// One segment and what its parse gave: rows and texts of its own.
struct Segment {
  Segment(const std::string& name, const SheetContext& part, Bytes cut, bool holds_end)
      : bytes(std::move(cut)),
        last(holds_end),
        texts(part.shared_strings),
        context{texts,   part.shared_strings, part.styles,    part.date1904, part.check,
                nullptr, part.keep_limit,     part.keep_ratio},
        parser(name, context, sheet) {
    sheet.texts_ = &texts;
  }

  Bytes bytes;  // kept as cut: a reading that takes over reads them again
  const bool last;
  TextTable texts;
  SheetContext context;
  Sheet sheet;
  SheetParser parser;
  Error error;
  std::future<void> parsed;
};

// Scanner windows, passed from one segment's parse to the next.
class WindowPool {
 public:
  ScanWindow take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (windows_.empty()) return {};
    ScanWindow window = std::move(windows_.back());
    windows_.pop_back();
    return window;
  }
  void giveBack(ScanWindow window) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (window.bytes) windows_.push_back(std::move(window));
  }

 private:
  std::mutex mutex_;
  std::vector<ScanWindow> windows_;
};

void parseSegment(Segment& segment, const RowBoundary* start, ByteSource* rest, size_t window, WindowPool& pool) {
  if (start != nullptr) segment.parser.resumeAt(*start, false);
  ChainSource source({segment.bytes.view()}, segment.last ? rest : nullptr);
  ScanWindow reuse = pool.take();
  segment.error = segment.parser.read(source, window, !segment.last, &reuse);
  pool.giveBack(std::move(reuse));
}

// The segments under way, in part order; none goes before its parse is
// done, as its task uses it.
class SegmentQueue {
 public:
  explicit SegmentQueue(Workers& workers) : workers_(workers) {}
  ~SegmentQueue() { waitAll(); }

  std::deque<std::unique_ptr<Segment>>& segments() { return segments_; }
  void waitAll() {
    for (std::unique_ptr<Segment>& segment : segments_) {
      if (!segment->parsed.valid()) continue;
      try {
        workers_.await(segment->parsed);
      } catch (...) {
        // Only the segment that is joined next reports its failure.
      }
    }
  }

 private:
  Workers& workers_;
  std::deque<std::unique_ptr<Segment>> segments_;
};

// Appends the rows and texts of `parts`, in part order, to the sheet.
void append(Sheet& out, const SheetContext& context, const std::vector<std::unique_ptr<Segment>>& parts) {
  // The segments' texts were numbered from the shared strings on; they go
  // after the texts that the table holds by now.
  const uint32_t own = context.shared_strings;
  for (const std::unique_ptr<Segment>& segment : parts) {
    const Sheet& part = segment->sheet;
    if (out.cells_.size() + part.cells_.size() > UINT32_MAX) throw std::length_error("sheet holds too many cells");
    const uint32_t first_cell = uint32_t(out.cells_.size());
    const uint32_t first_column = uint32_t(out.columns_.size());
    const uint32_t shift = uint32_t(context.texts.size() - own);
    for (Sheet::StoredRow row : part.rows_) {
      row.first_cell += first_cell;
      if (row.first_column != Sheet::kDense) row.first_column += first_column;
      out.rows_.push_back(row);
    }
    out.cells_.insert(out.cells_.end(), part.cells_.begin(), part.cells_.end());
    for (auto cell = out.cells_.begin() + first_cell; cell != out.cells_.end(); ++cell) {
      if (!cell->inPlace() && cell->index() >= own) *cell = CellText::reference(cell->index() + shift);
    }
    out.columns_.insert(out.columns_.end(), part.columns_.begin(), part.columns_.end());
    context.texts.join(segment->texts);
  }
}

// The segments taken, put into the sheet in part order on a worker while
// later ones are parsed: the copies and the fresh memory they need cost
// the reading thread nothing.
class Assembly {
 public:
  Assembly(Sheet& out, const SheetContext& context, Workers& workers)
      : out_(out), context_(context), workers_(workers) {}
  ~Assembly() {
    try {
      wait();
    } catch (...) {
      // The run already ends with another failure.
    }
  }

  void add(std::unique_ptr<Segment> segment) {
    waiting_.push_back(std::move(segment));
    if (running_.valid() && running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    wait();
    running_ = workers_.submit([this, parts = std::move(waiting_)] { append(out_, context_, parts); });
    waiting_.clear();
  }
  // Every segment taken is in the sheet.
  void finish() {
    wait();
    append(out_, context_, waiting_);
    waiting_.clear();
  }

 private:
  void wait() {
    if (running_.valid()) workers_.await(running_);
  }

  Sheet& out_;
  const SheetContext& context_;
  Workers& workers_;
  std::vector<std::unique_ptr<Segment>> waiting_;
  std::future<void> running_;
};

// The segments taken so far and what they leave for the rest of the part.
struct Joined {
  explicit Joined(Assembly& sheet) : assembly(sheet) {}

  // What reading the next stretch of the part with `parser` found.
  void add(const SheetParser& parser) {
    RowBoundary at = parser.position();
    if (parser.noRowPlaced()) at.last_row = end.last_row;
    end = std::move(at);
    if (cell_note.empty()) cell_note = parser.cellNote();
    cells.add(parser.cellExtent());
    kept += parser.kept();
    merges.insert(merges.end(), parser.merges().begin(), parser.merges().end());
  }

  Assembly& assembly;
  RowBoundary end;
  std::string cell_note;
  CellExtent cells;
  uint64_t kept = 0;  // bytes kept in rows, cells and texts
  std::vector<CellRange> merges;
};

void take(std::unique_ptr<Segment> segment, Joined& joined, SegmentCutter& cutter) {
  joined.add(segment->parser);
  cutter.giveBack(std::move(segment->bytes));
  joined.assembly.add(std::move(segment));
}

Error finishJoined(const std::string& name, const SheetContext& context, Sheet& out, Joined& joined) {
  joined.assembly.finish();
  notePartRead(context, joined.cell_note);
  return finishSheet(name, context, out, joined.end, joined.cells, joined.merges);
}

// Reads the rest of the part with one parser: `held` and then `rest`, from
// the boundary where the joined segments end.
Error readOnFrom(const std::string& name, const SheetContext& context, Sheet& out, Joined& joined,
                 std::vector<std::string_view> held, ByteSource& rest, size_t window) {
  joined.assembly.finish();
  SheetParser parser(name, context, out);
  parser.resumeAt(joined.end, true);
  parser.keptBefore(joined.kept);
  ChainSource source(std::move(held), &rest);
  if (Error e = parser.read(source, window, false)) return e;
  joined.add(parser);
  return finishJoined(name, context, out, joined);
}

// Reads the part from its start with one parser, as parseSheet does: the
// bytes cut so far, then the rest.
Error readWhole(const std::string& name, const SheetContext& context, Sheet& out, std::string_view cut,
                ByteSource& rest, size_t window) {
  ChainSource source({cut}, &rest);
  return parseSheet(name, source, context, out, window);
}

}  // namespace

Error parseSheetInSegments(const std::string& name, ByteSource& source, const SheetContext& context, Sheet& out,
                           Workers& workers, size_t segment_bytes, size_t window) {
  out.texts_ = &context.texts;
  SegmentCutter cutter(source);
  WindowPool pool;
  bool found = true;
  Bytes head_bytes = cutter.cut(segment_bytes, found);
  if (cutter.atEnd() || !found) {
    return readWhole(name, context, out, head_bytes.view(), cutter, window);
  }

  // The first segment, read here, shows the boundary that every later one
  // starts at.
  Assembly assembly(out, context, workers);
  Joined joined(assembly);
  RowBoundary start;
  {
    auto head = std::make_unique<Segment>(name, context, std::move(head_bytes), false);
    parseSegment(*head, nullptr, nullptr, window, pool);
    if (head->error) return head->error;
    if (!head->parser.endedAtRowBoundary()) {
      return readWhole(name, context, out, head->bytes.view(), cutter, window);
    }
    take(std::move(head), joined, cutter);
    start = joined.end;
  }

  SegmentQueue queue(workers);
  std::deque<std::unique_ptr<Segment>>& segments = queue.segments();
  // Segments cut ahead of the one joined next, each holding its bytes and
  // rows until it is joined: with an inflater that keeps up with the
  // parsers the queue stays full, so more than 6 bought no time and only
  // memory (bench/README.md).
  const size_t ahead = std::clamp<size_t>(workers.threads() + 1, 2, 6);
  for (;;) {
    while (segments.size() < ahead && !cutter.atEnd() && found) {
      Bytes bytes = cutter.cut(segment_bytes, found);
      Segment& segment =
          *segments.emplace_back(std::make_unique<Segment>(name, context, std::move(bytes), cutter.atEnd()));
      // A segment without a cut is left to the reading that takes over.
      if (!found) break;
      segment.parsed = workers.submit(
          [&segment, &start, &cutter, window, &pool] { parseSegment(segment, &start, &cutter, window, pool); });
    }
    Segment& segment = *segments.front();
    const bool parsed = segment.parsed.valid();
    if (parsed) workers.await(segment.parsed);
    const bool same_start = joined.end.open == start.open && joined.end.sameRange(start);
    const std::optional<uint32_t> first_row = segment.parser.firstRow();
    const bool placed = segment.parser.placed() && (!first_row || int64_t(*first_row) > joined.end.last_row);
    if (parsed && same_start && placed) {
      // A reading from the start would have passed the keep limit before
      // the segment's end or failure.
      if (joined.kept + segment.parser.kept() > context.keep_limit) return keptTooMuch(name, context);
      if (segment.error) return segment.error;
      if (segment.last || segment.parser.endedAtRowBoundary()) {
        const bool last = segment.last;
        take(std::move(segments.front()), joined, cutter);
        segments.pop_front();
        if (last) return finishJoined(name, context, out, joined);
        continue;
      }
    }
    // The segment did not start or end as assumed: one parser reads on
    // from its start.
    queue.waitAll();
    std::vector<std::string_view> held;
    for (const std::unique_ptr<Segment>& rest : segments) held.push_back(rest->bytes.view());
    return readOnFrom(name, context, out, joined, std::move(held), cutter, window);
  }
}

}  // namespace defgen::xlsx
