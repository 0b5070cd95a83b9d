/*
 * Collects the first reason why the Go workbook reader would read an archive differently or refuse
 * it. Entry checks go by the archive's directory, XML checks run on whole parts or on bytes
 * passing through a wrapping source, and merge costs add up across sheets. They all end in one
 * stored message, so the order of the calls decides which problem is reported. Nothing here stops
 * the reading itself.
 */
#include "xlsx/reload_check.h"

namespace defgen::xlsx {
namespace {

std::string methodName(uint16_t method) {
  switch (method) {
    case 1: return "shrunk";
    case 6: return "imploded";
    case 9: return "deflate64";
    case 12: return "bzip2";
    case 14: return "LZMA";
    case 93: return "zstd";
    case 95: return "xz";
    default: return "method " + std::to_string(method);
  }
}

// The problem to note when the Go decoder refuses the XML of `part`.
std::string refusedXml(std::string_view part, const GoXmlCheck& xml) {
  // Needs a checker whose feed or finish has already failed, since the message quotes its problem.
  return std::string(part) + ": " + xml.problem() + ", which the loaders' Go workbook reader cannot read";
}

// Passes the bytes on unchanged and checks them on the way; the result is
// noted when the part ends, unless the caller notes it (`later`).
class CheckedSource final : public ByteSource, public PartCheck {
 public:
  CheckedSource(std::unique_ptr<ByteSource> inner, ReloadCheck& check, std::string_view part, XmlRoot root, bool later)
      : inner_(std::move(inner)), check_(check), part_(part), xml_(root), later_(later) {}
  // A source dropped before its end is finished here too, and may then still write to check_,
  // which must outlive it.
  ~CheckedSource() override { finish(); }
  uint64_t sizeHint() const override { return inner_->sizeHint(); }

  Error read(char* out, size_t size, size_t& got) override {
    Error e = inner_->read(out, size, got);
    if (e) return e;
    // A refusal ends only the checking: the bytes still reach the parser, and the problem text is
    // made at the part's end.
    if (got == 0)
      finish();
    else if (!done_)
      done_ = !xml_.feed(std::string_view(out, got));
    return std::nullopt;
  }

  std::string problem() const override { return problem_; }

 private:
  void finish() {
    // The end of the part and the destructor both come here; finished_ makes the second call do
    // nothing. If feed has already refused the part, done_ skips the checker's own finish.
    if (!finished_ && (done_ || !xml_.finish())) {
      problem_ = refusedXml(part_, xml_);
      if (!later_) check_.note(problem_);
    }
    finished_ = done_ = true;
  }

  std::unique_ptr<ByteSource> inner_;
  ReloadCheck& check_;
  std::string part_;
  GoXmlCheck xml_;
  const bool later_;
  std::string problem_;
  bool done_ = false;      // a problem was found (or the part ended)
  bool finished_ = false;  // the result is noted
};

}  // namespace

std::unique_ptr<ByteSource> ReloadCheck::checked(std::string_view name, std::unique_ptr<ByteSource> source,
                                                 XmlRoot root) {
  checkEntry(name);
  return std::make_unique<CheckedSource>(std::move(source), *this, name, root, false);
}

std::unique_ptr<ByteSource> ReloadCheck::checkedForLater(std::string_view name, std::unique_ptr<ByteSource> source,
                                                         XmlRoot root, const PartCheck*& result) {
  checkEntry(name);
  auto checked = std::make_unique<CheckedSource>(std::move(source), *this, name, root, true);
  // Points into the object that the returned pointer owns, so moving that pointer leaves `result`
  // valid.
  result = checked.get();
  return checked;
}

void ReloadCheck::notePart(const PartCheck& part) {
  // Empty until the part has ended, so a call before that notes nothing.
  std::string problem = part.problem();
  if (!problem.empty()) note(std::move(problem));
}

ReloadCheck::ReloadCheck(std::string_view archive_bytes) {
  // Noted before any part is checked, so a listing failure outranks later problems.
  if (Error e = directory_.open(archive_bytes)) note(*e);
}

void ReloadCheck::note(std::string problem) {
  if (problem_.empty()) problem_ = std::move(problem);
}

void ReloadCheck::noteMergeWork(std::string_view part, uint64_t cells, uint64_t merges) {
  const uint64_t room = UINT64_MAX - merge_work_;
  // Dividing the room avoids overflow in the product and the sum; a total that would not fit stays
  // at the maximum. With 1,000,000 cells and 100 merges a sheet adds 100,000,000, under the bound
  // of 134,217,728; a second such sheet passes it and is the one named.
  merge_work_ = merges != 0 && cells > room / merges ? UINT64_MAX : merge_work_ + cells * merges;
  if (merge_work_ > kReloadMergeWork) {
    note(std::string(part) + ": " + std::to_string(cells) + " cells and " + std::to_string(merges) +
         " merged ranges, which the loaders' Go workbook reader compares each with each: more than " +
         std::to_string(kReloadMergeWork) +
         " comparisons in the workbook, a reload of several seconds; unmerge ranges or split the sheet");
  }
}

void ReloadCheck::checkEntry(std::string_view name) {
  if (!problem_.empty()) return;
  const ZipEntry* entry = directory_.find(name);
  if (entry == nullptr) return;
  // The Go zip reader inflates stored and deflated entries only.
  if (entry->method != 0 && entry->method != 8) {
    note(entry->name + ": entry compressed with " + methodName(entry->method) +
         ", which the loaders' Go workbook reader cannot inflate (only stored and deflated entries)");
    return;
  }
  size_t same = 0;
  // The entry found counts itself, so 2 means one duplicate.
  for (const ZipEntry& other : directory_.entries()) same += other.name == entry->name;
  if (same > 1) {
    note(entry->name + ": " + std::to_string(same) +
         " entries of this name; this reader reads the first, the loaders' Go workbook reader the last");
  }
}

void ReloadCheck::checkPart(std::string_view name, std::string_view bytes, XmlRoot root) {
  checkEntry(name);
  if (!problem_.empty()) return;
  GoXmlCheck xml(root);
  if (!xml.feed(bytes) || !xml.finish()) {
    note(refusedXml(name, xml));
  }
}

}  // namespace defgen::xlsx
