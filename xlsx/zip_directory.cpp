/*
 * Copies the entry list once in open and answers lookups from that copy. Positions in the list
 * equal libzip's entry indexes, so the index locatePart returns selects an element directly.
 */
#include "xlsx/zip_directory.h"

#include <zip.h>

#include "xlsx/zip_archive.h"

namespace defgen::xlsx {

ZipDirectory::~ZipDirectory() {
  if (archive_ != nullptr) zip_discard(archive_);
}

Error ZipDirectory::open(std::string_view bytes) {
  std::string failure;
  if (!bytes.empty()) archive_ = openArchive(bytes, failure);
  if (archive_ == nullptr) return "cannot list the archive's entries";
  zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    ZipEntry entry;
    if (const char* name = zip_get_name(archive_, zip_uint64_t(i), ZIP_FL_ENC_RAW)) entry.name = name;
    if (zip_stat_index(archive_, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) == 0 && (st.valid & ZIP_STAT_COMP_METHOD) != 0) {
      entry.method = st.comp_method;
    }
    // Added even when the name or method could not be read, since skipping an entry would shift
    // the later positions that find relies on.
    entries_.push_back(std::move(entry));
  }
  return std::nullopt;
}

const ZipEntry* ZipDirectory::find(std::string_view name) const {
  int64_t index = locatePart(archive_, name);
  if (index < 0 || size_t(index) >= entries_.size()) return nullptr;
  return &entries_[size_t(index)];
}

const ZipEntry* ZipDirectory::findExact(std::string_view name) const {
  const ZipEntry* found = nullptr;
  for (const ZipEntry& entry : entries_) {
    // The loop runs on after a match: with equal names at 1 and 4, the result is 4.
    if (entry.name == name) found = &entry;
  }
  return found;
}

}  // namespace defgen::xlsx
