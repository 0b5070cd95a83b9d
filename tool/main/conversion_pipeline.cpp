#include "tool/main/conversion_pipeline.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <utility>

#include "base/out_of_memory.h"
#include "base/platform.h"
#include "schema/styling.h"
#include "tool/run/convert.h"
#include "tool/walk/table_file_names.h"

namespace defgen {

namespace {

// Workbook bytes read ahead at most, besides the next workbook in walk
// order, which is always read: the workbooks under way hold their models
// and texts, several times their size.
constexpr uint64_t kBytesAhead = uint64_t(64) << 20;

// Running out of memory in a step is that workbook's error.
template <typename Step>
Error guarded(const std::string& workbook_path, Step step) {
  return unlessOutOfMemory(
      step, [&workbook_path] { return "out of memory while converting the workbook: " + workbook_path; });
}

bool ready(const std::future<Error>& future) {
  return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class Pipeline {
 public:
  Pipeline(RunContext& run, const std::vector<walk::WalkStep>& steps, const std::string& dst, Workers& workers,
           WalkCheck* check)
      : run_(run),
        steps_(steps),
        dst_(dst),
        workers_(workers),
        slots_(steps.size()),
        steps_ahead_(workers.threads() == 0 ? 1 : 2 * workers.threads() + 2),
        check_(check) {}

  // A failure ends the run while later workbooks may still be under way on
  // the workers; they use the slots.
  ~Pipeline() {
    for (Slot& slot : slots_) {
      if (slot.read.valid()) slot.read.wait();
      if (slot.text.valid()) slot.text.wait();
    }
  }

  Error run() {
    size_t claimed = 0, committed = 0;
    Error claim_failure;  // waits until every step before it is committed
    while (committed < steps_.size()) {
      startReads(committed);
      const bool can_claim = !claim_failure && claimed < steps_.size() && claimed < committed + steps_ahead_;
      // Claiming ahead lets the workers format later table texts while
      // this thread waits for the next one to commit.
      if (can_claim && (claimed == committed || readDone(claimed))) {
        claim_failure = claim(claimed);
        // A check keeps the error for the workbook's place in the listing.
        if (claim_failure && check_ != nullptr) slots_[claimed].failure = std::exchange(claim_failure, Error());
        if (!claim_failure) ++claimed;
        continue;
      }
      if (committed == claimed) return claim_failure;
      if (Error e = commit(committed)) return e;
      ++committed;
    }
    return std::nullopt;
  }

 private:
  struct Slot {
    std::unique_ptr<table::Conversion> conversion;
    uint64_t bytes = 0;  // the workbook file's size
    bool sized = false;
    std::future<Error> read;
    std::future<Error> text;
    Error failure;                    // a check's: the step's error before the text
    std::vector<std::string> errors;  // a check's: every value error of the rows
  };

  bool isWorkbook(size_t i) const { return steps_[i].kind == walk::WalkStep::Kind::Workbook; }

  bool readDone(size_t i) const { return !isWorkbook(i) || (slots_[i].read.valid() && ready(slots_[i].read)); }

  // Reads the workbooks ahead of `committed`, within the window and the
  // byte budget.
  void startReads(size_t committed) {
    for (; started_ < steps_.size() && started_ < committed + steps_ahead_; ++started_) {
      if (!isWorkbook(started_)) continue;
      Slot& slot = slots_[started_];
      if (!slot.sized) {
        slot.bytes = platform::fileSize(steps_[started_].workbook_path).value_or(0);
        slot.sized = true;
      }
      if (started_ > committed && bytes_ahead_ + slot.bytes > kBytesAhead) return;
      bytes_ahead_ += slot.bytes;
      slot.conversion = std::make_unique<table::Conversion>();
      table::Conversion& c = *slot.conversion;
      c.workbook_path = steps_[started_].workbook_path;
      c.table_file_path = steps_[started_].path;
      slot.read = workers_.submit(
          [this, &c] { return guarded(c.workbook_path, [&] { return table::readConversion(c, &workers_); }); });
    }
  }

  // The in-order part before the table text: the checks of the table file
  // name, the header pass and the claims, then the text on a worker.
  Error claim(size_t i) {
    const walk::WalkStep& step = steps_[i];
    if (step.kind == walk::WalkStep::Kind::Failure) return step.path;
    if (step.kind == walk::WalkStep::Kind::MirrorDirectory) return std::nullopt;
    Slot& slot = slots_[i];
    table::Conversion& c = *slot.conversion;
    // A table file that Go would not build is refused before it is read.
    if (Error e = walk::checkTableFileName(c.workbook_path, std::string_view(c.table_file_path).substr(dst_.size())))
      return unrecorded(e);
    if (Error e = walk::checkTableFileCase(c.workbook_path, c.table_file_path, run_.table_files)) return unrecorded(e);
    if (Error e = workers_.await(slot.read)) return unrecorded(e);
    if (check_ == nullptr) {
      if (Error e = guarded(c.workbook_path, [&] { return table::claimConversion(run_, c); })) return e;
    } else if (Error e = claimForCheck(c)) {
      return e;
    }
    run_.table_files.emplace(c.table_file_path, c.workbook_path);
    slot.text = workers_.submit([this, &c, &slot] {
      return guarded(c.workbook_path, [&] {
        if (check_ != nullptr) return table::checkConversionText(run_.settings, &workers_, c, slot.errors);
        return table::writeConversionText(run_.settings, &workers_, c);
      });
    });
    return std::nullopt;
  }

  // The error of a workbook refused before its header pass: a check no
  // longer knows every table name of the run.
  Error unrecorded(Error e) {
    if (check_ != nullptr) check_->unrecorded.unknown = true;
    return e;
  }

  // A check's claim: the header pass, whose error is the workbook's, then
  // the run-wide names, whose clashes are listed after the walk.
  Error claimForCheck(table::Conversion& c) {
    if (Error e = guarded(c.workbook_path, [&] { return table::passConversionHeader(run_, c); })) {
      const auto& sheets = c.workbook.sheets();
      if (sheets.empty()) {
        check_->unrecorded.unknown = true;
      } else {
        check_->unrecorded.names.insert(camelStyleName(sheets[0].name()));
      }
      return e;
    }
    std::vector<std::string> clashes;
    const Error e = guarded(c.workbook_path, [&] { return table::claimConversionNames(run_, c, &clashes); });
    if (e && std::find(clashes.begin(), clashes.end(), *e) == clashes.end()) clashes.push_back(*e);
    for (std::string& text : clashes) check_->name_errors.push_back({c.workbook_path, std::move(text)});
    return std::nullopt;
  }

  // The in-order part after it: the mirror directory, or the table file
  // written and the table recorded.
  Error commit(size_t i) {
    if (check_ != nullptr) {
      commitForCheck(i);
      return std::nullopt;
    }
    const walk::WalkStep& step = steps_[i];
    if (step.kind == walk::WalkStep::Kind::MirrorDirectory) {
      if (Error e = platform::makeDirectory(step.path)) return walk::mirrorDirectoryError(*e, step.path);
      return std::nullopt;
    }
    Slot& slot = slots_[i];
    table::Conversion& c = *slot.conversion;
    if (Error e = workers_.await(slot.text)) return e;
    if (Error e = guarded(c.workbook_path, [&] { return table::commitConversion(run_, c); })) return e;
    // The replaced table file is let go on a worker (see PendingFile).
    workers_.submit([file = std::move(c.file)]() mutable { file = platform::PendingFile(); });
    slot.conversion.reset();
    bytes_ahead_ -= slot.bytes;
    return std::nullopt;
  }

  // A check's commit: the step's errors listed, the table recorded for the
  // checks after the walk; nothing is written.
  void commitForCheck(size_t i) {
    const walk::WalkStep& step = steps_[i];
    Slot& slot = slots_[i];
    if (slot.failure) check_->listing.add(step.workbook_path, *slot.failure);
    if (step.kind != walk::WalkStep::Kind::Workbook) return;
    if (!slot.failure) {
      table::Conversion& c = *slot.conversion;
      // Only running out of memory fails without a value error.
      if (Error e = workers_.await(slot.text); e && slot.errors.empty()) slot.errors.push_back(*e);
      for (const std::string& text : slot.errors) check_->listing.add(c.workbook_path, text);
      // A table name that an earlier table has is that table's (and the
      // clash listed).
      if (!run_.tables.contains(c.schema.tableName())) {
        table::recordTable(run_, c.workbook_path, c.table_file_path, c.schema, std::move(c.values), c.linked_later);
      }
    } else if (slot.read.valid()) {
      workers_.await(slot.read);  // the read still uses the conversion
    }
    slot.conversion.reset();
    bytes_ahead_ -= slot.bytes;
  }

  RunContext& run_;
  const std::vector<walk::WalkStep>& steps_;
  const std::string& dst_;
  Workers& workers_;
  std::vector<Slot> slots_;
  const size_t steps_ahead_;  // steps under way at most beyond the last committed
  size_t started_ = 0;        // steps whose read is under way
  uint64_t bytes_ahead_ = 0;  // workbook bytes read and not yet committed
  WalkCheck* check_;
};

}  // namespace

Error runWalkSteps(RunContext& run, const std::vector<walk::WalkStep>& steps, const std::string& dst, Workers& workers,
                   WalkCheck* check) {
  return Pipeline(run, steps, dst, workers, check).run();
}

}  // namespace defgen
