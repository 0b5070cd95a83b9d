/*
 * Opens a read-only libzip archive over bytes in memory, turning failures into message text, and
 * looks up entries in it by name.
 */
#include "xlsx/zip_archive.h"

#include <zip.h>

#include <cstring>

namespace defgen::xlsx {
namespace {

std::string libzipText(zip_error_t* error) { return zip_error_strerror(error); }

}  // namespace

zip_t* openArchive(std::string_view bytes, std::string& text) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip neither copies nor frees it.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    text = "cannot read the archive (" + libzipText(&error) + ")";
    zip_error_fini(&error);
    return nullptr;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    // A successful open takes over the source, so it is freed only here.
    zip_source_free(source);
    int code = zip_error_code_zip(&error);
    std::string detail = libzipText(&error);
    // Bytes "abc" give "not a zip archive"; a file cut off after its PK signature counts as
    // damaged.
    bool looks_like_zip = bytes.size() >= 4 && std::memcmp(bytes.data(), "PK\x03\x04", 4) == 0;
    text = code == ZIP_ER_NOZIP && !looks_like_zip ? "not a zip archive"
                                                   : "truncated or damaged zip archive (" + detail + ")";
  }
  zip_error_fini(&error);
  return archive;
}

int64_t locatePart(zip_t* archive, std::string_view name) {
  // libzip needs a terminated string, which a view may not be.
  std::string key(name);
  zip_int64_t index = zip_name_locate(archive, key.c_str(), 0);
  if (index < 0) index = zip_name_locate(archive, key.c_str(), ZIP_FL_NOCASE);
  return index;
}

}  // namespace defgen::xlsx
