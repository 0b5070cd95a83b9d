#include "xlsx/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace defgen::xlsx {
namespace {

constexpr size_t kReadChunk = 256 << 10;

std::string libzipText(zip_error_t* error) { return zip_error_strerror(error); }

// The first guess at an entry's size: what it declares, but never more than
// what its compressed bytes could inflate to (deflate stays below 1032:1) or
// the cap, so a lying header cannot make us allocate.
size_t initialCapacity(const zip_stat_t& st, size_t cap) {
  size_t guess = 64 << 10;
  if ((st.valid & ZIP_STAT_SIZE) != 0) guess = size_t(std::min<zip_uint64_t>(st.size, cap));
  if ((st.valid & ZIP_STAT_COMP_SIZE) != 0) {
    zip_uint64_t bound = std::min<zip_uint64_t>(st.comp_size, cap) * 1032 + 4096;
    guess = size_t(std::min<zip_uint64_t>(guess, bound));
  }
  return std::min(guess, cap) + 1;
}

}  // namespace

ZipReader::~ZipReader() {
  if (archive_ != nullptr) zip_discard(archive_);
}

Error ZipReader::open(std::string_view bytes) {
  // libzip takes no bytes at all for an empty archive.
  if (bytes.empty()) return "not a zip archive";
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    std::string text = "cannot read the archive (" + libzipText(&error) + ")";
    zip_error_fini(&error);
    return text;
  }
  archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive_ == nullptr) {
    zip_source_free(source);
    int code = zip_error_code_zip(&error);
    std::string detail = libzipText(&error);
    zip_error_fini(&error);
    bool looks_like_zip = bytes.size() >= 4 && std::memcmp(bytes.data(), "PK\x03\x04", 4) == 0;
    if (code == ZIP_ER_NOZIP && !looks_like_zip) return "not a zip archive";
    return "truncated or damaged zip archive (" + detail + ")";
  }
  zip_error_fini(&error);
  return std::nullopt;
}

int64_t ZipReader::locate(std::string_view name) const {
  std::string key(name);
  zip_int64_t index = zip_name_locate(archive_, key.c_str(), 0);
  if (index < 0) index = zip_name_locate(archive_, key.c_str(), ZIP_FL_NOCASE);
  return index;
}

bool ZipReader::contains(std::string_view name) const { return locate(name) >= 0; }

Error ZipReader::read(std::string_view name, PartBuffer& out, size_t cap) {
  cap = std::min(cap, kEntryInflateCap);
  std::string part(name);
  zip_int64_t index = locate(name);
  if (index < 0) return part + ": missing from the archive";
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0) {
    return part + ": damaged entry (" + zip_strerror(archive_) + ")";
  }
  zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
  if (file == nullptr) return part + ": cannot inflate entry (" + zip_strerror(archive_) + ")";

  size_t capacity = initialCapacity(st, cap);  // one byte kept for the final NUL
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  size_t size = 0;
  Error failure;
  char probe[4096];
  for (;;) {
    size_t room = capacity - size - 1;
    // With the buffer full, a small probe tells the end of the entry apart
    // from more data, so an entry of exactly the declared size never grows.
    char* target = room > 0 ? data.get() + size : probe;
    zip_int64_t got = zip_fread(file, target, room > 0 ? std::min(kReadChunk, room) : sizeof probe);
    if (got < 0) {
      failure = part + ": damaged entry (" + zip_file_strerror(file) + ")";
      break;
    }
    if (got == 0) break;
    inflated_total_ += size_t(got);
    if (size + size_t(got) > cap) {
      failure = part + ": entry inflates beyond " + std::to_string(cap >> 20) + " MiB";
      break;
    }
    if (inflated_total_ > kTotalInflateCap) {
      failure = part + ": archive inflates beyond 1 GiB in total";
      break;
    }
    if (target == probe) {
      size_t grown = std::min(std::max(capacity * 2, capacity + sizeof probe), cap + 1);
      auto bigger = std::make_unique_for_overwrite<char[]>(grown);
      std::memcpy(bigger.get(), data.get(), size);
      std::memcpy(bigger.get() + size, probe, size_t(got));
      data = std::move(bigger);
      capacity = grown;
    }
    size += size_t(got);
  }
  zip_fclose(file);
  if (failure) return failure;
  data[size] = '\0';
  out.data = std::move(data);
  out.size = size;
  return std::nullopt;
}

}  // namespace defgen::xlsx
