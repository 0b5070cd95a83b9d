#include "tool/main/conversion_pipeline.h"

#include <chrono>
#include <future>
#include <memory>

#include "base/out_of_memory.h"
#include "base/platform.h"
#include "emit/table/convert.h"
#include "tool/walk/table_file_names.h"

namespace defgen {

namespace {

// Workbook bytes read ahead at most, besides the next workbook in walk
// order, which is always read: the workbooks under way hold their models
// and texts, several times their size.
constexpr uint64_t kBytesAhead = uint64_t(64) << 20;

// Running out of memory in a step is that workbook's error.
template <typename Step>
Error guarded(const std::string& sf, Step step) {
  return unlessOutOfMemory(step, [&sf] { return "out of memory while converting the workbook: " + sf; });
}

bool ready(const std::future<Error>& future) {
  return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class Pipeline {
 public:
  Pipeline(RunContext& run, const std::vector<walk::WalkStep>& steps, const std::string& dst, Workers& workers)
      : run_(run),
        steps_(steps),
        dst_(dst),
        workers_(workers),
        slots_(steps.size()),
        window_(workers.threads() == 0 ? 1 : 2 * workers.threads() + 2) {}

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
      const bool can_claim = !claim_failure && claimed < steps_.size() && claimed < committed + window_;
      // Claiming ahead lets the workers format later table texts while
      // this thread waits for the next one to commit.
      if (can_claim && (claimed == committed || readDone(claimed))) {
        claim_failure = claim(claimed);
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
  };

  bool isWorkbook(size_t i) const { return steps_[i].kind == walk::WalkStep::Kind::Workbook; }

  bool readDone(size_t i) const { return !isWorkbook(i) || (slots_[i].read.valid() && ready(slots_[i].read)); }

  // Reads the workbooks ahead of `committed`, within the window and the
  // byte budget.
  void startReads(size_t committed) {
    for (; started_ < steps_.size() && started_ < committed + window_; ++started_) {
      if (!isWorkbook(started_)) continue;
      Slot& slot = slots_[started_];
      if (!slot.sized) {
        slot.bytes = platform::fileSize(steps_[started_].sf).value_or(0);
        slot.sized = true;
      }
      if (started_ > committed && bytes_ahead_ + slot.bytes > kBytesAhead) return;
      bytes_ahead_ += slot.bytes;
      slot.conversion = std::make_unique<table::Conversion>();
      table::Conversion& c = *slot.conversion;
      c.sf = steps_[started_].sf;
      c.df = steps_[started_].path;
      slot.read = workers_.submit([this, &c] {
        return guarded(c.sf, [&] { return table::readConversion(c, &workers_); });
      });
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
    if (Error e = walk::checkTableFileName(c.sf, std::string_view(c.df).substr(dst_.size()))) return e;
    if (Error e = walk::checkTableFileCase(c.sf, c.df, run_.table_files)) return e;
    if (Error e = workers_.await(slot.read)) return e;
    if (Error e = guarded(c.sf, [&] { return table::claimConversion(run_, c); })) return e;
    run_.table_files.emplace(c.df, c.sf);
    slot.text = workers_.submit([this, &c] {
      return guarded(c.sf, [&] { return table::writeConversionText(run_.settings, &workers_, c); });
    });
    return std::nullopt;
  }

  // The in-order part after it: the mirror directory, or the table file
  // written and the table recorded.
  Error commit(size_t i) {
    const walk::WalkStep& step = steps_[i];
    if (step.kind == walk::WalkStep::Kind::MirrorDirectory) {
      if (Error e = platform::makeDirectory(step.path)) return walk::mirrorDirectoryError(*e, step.path);
      return std::nullopt;
    }
    Slot& slot = slots_[i];
    table::Conversion& c = *slot.conversion;
    if (Error e = workers_.await(slot.text)) return e;
    if (Error e = guarded(c.sf, [&] { return table::commitConversion(run_, c); })) return e;
    // The replaced table file is let go on a worker (see PendingFile).
    workers_.submit([file = std::move(c.file)]() mutable { file = platform::PendingFile(); });
    slot.conversion.reset();
    bytes_ahead_ -= slot.bytes;
    return std::nullopt;
  }

  RunContext& run_;
  const std::vector<walk::WalkStep>& steps_;
  const std::string& dst_;
  Workers& workers_;
  std::vector<Slot> slots_;
  const size_t window_;
  size_t started_ = 0;        // steps whose read is under way
  uint64_t bytes_ahead_ = 0;  // workbook bytes read and not yet committed
};

}  // namespace

Error runWalkSteps(RunContext& run, const std::vector<walk::WalkStep>& steps, const std::string& dst,
                   Workers& workers) {
  return Pipeline(run, steps, dst, workers).run();
}

}  // namespace defgen
