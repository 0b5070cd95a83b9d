#pragma once
// Whether the generated loaders can reload a workbook as this reader reads
// it. The loaders read workbooks with the Go workbook reader
// (github.com/tealeg/xlsx), which finds parts by fixed names, inflates only
// stored and deflated entries, takes the last of two entries of one name,
// and decodes XML with Go's strict decoder. A workbook that it reads
// differently from this reader, or not at all, gives a table that can never
// be reloaded, so the generator refuses it; this reader itself still reads
// it.
//
// The check collects the first such reason while the workbook is read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xlsx/byte_source.h"
#include "xlsx/go_xml_check.h"
#include "xlsx/zip_directory.h"

namespace defgen::xlsx {

// What the check of one streamed part found (see ReloadCheck::checked).
class PartCheck {
 public:
  virtual ~PartCheck() = default;
  // The problem to note, "part: what"; empty when there is none. Only once
  // the part has been read to its end.
  virtual std::string problem() const = 0;
};

// For every cell element of a sheet's rows the Go reader looks through all
// of the sheet's merged ranges (some 20 ns a range): the comparisons of a
// workbook, summed over its sheets, that a reload makes within seconds. The
// loaders' maxReloadMergeWork is the same bound.
inline constexpr uint64_t kReloadMergeWork = uint64_t(128) << 20;

class ReloadCheck {
 public:
  // Lists the archive's entries; a listing failure is noted as a problem.
  explicit ReloadCheck(std::string_view archive_bytes);

  const ZipDirectory& directory() const { return directory_; }

  // Keeps `problem` when it is the first one.
  void note(std::string problem);
  // Checks the inflated part `name` as the Go reader decodes it: the entry's
  // compression, then its XML.
  void checkPart(std::string_view name, std::string_view bytes, XmlRoot root);
  // Checks only the entry's compression (and that it is the one entry of
  // its name).
  void checkEntry(std::string_view name);
  // Wraps the stream of part `name` so that its bytes are checked as the
  // parser pulls them; the result is noted when the part ends.
  std::unique_ptr<ByteSource> checked(std::string_view name, std::unique_ptr<ByteSource> source, XmlRoot root);
  // The same, but the result is left for the caller to note (notePart):
  // `result` is valid as long as the returned source.
  std::unique_ptr<ByteSource> checkedForLater(std::string_view name, std::unique_ptr<ByteSource> source, XmlRoot root,
                                              const PartCheck*& result);
  void notePart(const PartCheck& part);
  // Counts the Go reader's comparisons of a sheet's `cells` cell elements
  // with its `merges` merged ranges; notes a problem once the workbook's
  // pass kReloadMergeWork.
  void noteMergeWork(std::string_view part, uint64_t cells, uint64_t merges);

  // The first problem, "part: what" (see the messages in the .cpp); empty
  // when the Go reader reads the workbook as this reader does.
  const std::string& problem() const { return problem_; }

 private:
  ZipDirectory directory_;
  std::string problem_;
  uint64_t merge_work_ = 0;
};

}  // namespace defgen::xlsx
