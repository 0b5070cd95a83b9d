#include "xlsx/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "xlsx/deflate_stream.h"
#include "xlsx/read_ahead.h"
#include "xlsx/zip_archive.h"

namespace defgen::xlsx {
namespace {

constexpr size_t kReadChunk = 256 << 10;

// "16 GiB", "8 MiB", "1000 bytes".
std::string sizeText(uint64_t bytes) {
  if (bytes >= (uint64_t(1) << 30) && bytes % (uint64_t(1) << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  if (bytes >= (uint64_t(1) << 20) && bytes % (uint64_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// An entry being inflated, with the ratio guard applied as the bytes come.
// It inflates in blocks of a fixed size, whatever its reader asks for, so
// that what it hands out before an error (a damaged stream, a guard) is the
// same however it is read: whole blocks, up to the one that failed.
class EntryStream final : public ByteSource {
 public:
  static constexpr size_t kBlock = 64 << 10;

  // `deflate` set: `file` is opened raw and inflates through it.
  EntryStream(zip_t* own_archive, zip_file_t* file, std::unique_ptr<DeflateStream> deflate, uint64_t compressed,
              uint64_t declared, uint64_t ratio_floor, uint64_t max_ratio)
      : own_archive_(own_archive),
        file_(file),
        deflate_(std::move(deflate)),
        compressed_(compressed),
        declared_(declared),
        ratio_floor_(ratio_floor),
        max_ratio_(max_ratio) {}
  ~EntryStream() override {
    deflate_.reset();
    zip_fclose(file_);
    if (own_archive_ != nullptr) zip_discard(own_archive_);
  }

  Error read(char* out, size_t size, size_t& got) override {
    got = 0;
    if (offset_ == filled_) {
      if (pending_) return std::exchange(pending_, std::nullopt);
      // Room for whole blocks: they inflate in place, saving a copy.
      if (size >= kBlock) return inflateInPlace(out, size, got);
      offset_ = filled_ = 0;
      if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kBlock);
      if (Error e = inflateBlock(block_.get(), filled_)) return e;
      if (filled_ == 0) return std::nullopt;
    }
    got = std::min(size, filled_ - offset_);
    std::memcpy(out, block_.get() + offset_, got);
    offset_ += got;
    return std::nullopt;
  }

  uint64_t sizeHint() const override { return declared_; }

 private:
  // Whole blocks into `out` while they fit; the error of a block after
  // others comes at the next read, after their bytes.
  Error inflateInPlace(char* out, size_t size, size_t& got) {
    while (size - got >= kBlock) {
      size_t n = 0;
      if (Error e = inflateBlock(out + got, n)) {
        if (got == 0) return e;
        pending_ = std::move(e);
        return std::nullopt;
      }
      got += n;
      if (n < kBlock) break;  // the entry's end
    }
    return std::nullopt;
  }

  // One block into `dest` (kBlock bytes of room); fewer only at the end.
  Error inflateBlock(char* dest, size_t& size) {
    size = 0;
    while (size < kBlock) {
      size_t n = 0;
      if (deflate_) {
        if (Error e = deflate_->read(dest + size, kBlock - size, n)) return "damaged entry (" + *e + ")";
      } else {
        zip_int64_t read = zip_fread(file_, dest + size, kBlock - size);
        if (read < 0) return "damaged entry (" + std::string(zip_file_strerror(file_)) + ")";
        n = size_t(read);
      }
      if (n == 0) break;
      size += n;
    }
    inflated_ += size;
    if (inflated_ > ratio_floor_ && inflated_ > max_ratio_ * compressed_) {
      return "inflates to more than " + std::to_string(max_ratio_) +
             " times its compressed size, which looks like a damaged or hostile file:";
    }
    return std::nullopt;
  }

  zip_t* own_archive_;
  zip_file_t* file_;
  std::unique_ptr<DeflateStream> deflate_;
  uint64_t compressed_;
  uint64_t declared_;
  uint64_t ratio_floor_;
  uint64_t max_ratio_;
  uint64_t inflated_ = 0;
  std::unique_ptr<char[]> block_;
  size_t filled_ = 0;
  size_t offset_ = 0;
  Error pending_;
};

// The total guard, counted where the parts are read, one after the other,
// so that which part passes the total does not depend on which inflated
// first. It hands out bytes up to the total exactly.
class TotalGuard final : public ByteSource {
 public:
  TotalGuard(std::unique_ptr<ByteSource> inner, uint64_t limit, std::shared_ptr<std::atomic<uint64_t>> total)
      : inner_(std::move(inner)), limit_(limit), total_(std::move(total)) {}

  Error read(char* out, size_t size, size_t& got) override {
    got = 0;
    uint64_t used = total_->load();
    if (used >= limit_) {
      // One byte more is past the total; the end of the part is not.
      char probe;
      size_t more = 0;
      if (Error e = inner_->read(&probe, 1, more)) return e;
      if (more == 0) return std::nullopt;
      return "the archive inflates beyond " + sizeText(limit_) +
             " in total, which looks like a damaged or hostile file:";
    }
    if (Error e = inner_->read(out, size_t(std::min<uint64_t>(size, limit_ - used)), got)) return e;
    total_->fetch_add(got);
    return std::nullopt;
  }
  uint64_t sizeHint() const override { return inner_->sizeHint(); }

 private:
  std::unique_ptr<ByteSource> inner_;
  uint64_t limit_;
  std::shared_ptr<std::atomic<uint64_t>> total_;
};

}  // namespace

ZipReader::~ZipReader() {
  if (archive_ != nullptr) zip_discard(archive_);
}

Error ZipReader::open(std::string_view bytes) {
  // libzip takes no bytes at all for an empty archive.
  if (bytes.empty()) return "not a zip archive";
  std::string text;
  archive_ = openArchive(bytes, text);
  if (archive_ == nullptr) return text;
  bytes_ = bytes;
  return std::nullopt;
}

bool ZipReader::contains(std::string_view name) const { return locatePart(archive_, name) >= 0; }

uint64_t ZipReader::keepLimit(std::string_view name) const {
  zip_int64_t index = locatePart(archive_, name);
  zip_stat_t st;
  zip_stat_init(&st);
  uint64_t compressed = bytes_.size();  // as stream() counts an entry that does not say
  if (index >= 0 && zip_stat_index(archive_, zip_uint64_t(index), 0, &st) == 0 &&
      (st.valid & ZIP_STAT_COMP_SIZE) != 0) {
    compressed = st.comp_size;
  }
  return std::max(limits_.ratio_floor, limits_.kept_ratio * compressed);
}

Error ZipReader::stream(std::string_view name, std::unique_ptr<ByteSource>& out, uint64_t read_ahead_from,
                        uint64_t head_start, bool worksheet) {
  std::string part(name);
  zip_int64_t index = locatePart(archive_, name);
  if (index < 0) return part + ": missing from the archive";
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0) {
    return part + ": damaged entry (" + zip_strerror(archive_) + ")";
  }
  uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) != 0 ? st.comp_size : bytes_.size();
  const bool own_archive = compressed >= read_ahead_from;
  zip_t* archive = archive_;
  if (own_archive) {
    std::string text;
    archive = openArchive(bytes_, text);
    if (archive == nullptr) return part + ": " + text;
  }
  // A deflated entry is read raw and inflated here (its CRC and size
  // checked here too); stored and other entries libzip inflates itself.
  const bool deflated = (st.valid & ZIP_STAT_COMP_METHOD) != 0 && st.comp_method == ZIP_CM_DEFLATE;
  const bool plain = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method == ZIP_EM_NONE;
  const bool raw = inflatesWithIsal() && deflated && plain && (st.valid & ZIP_STAT_CRC) != 0;
  zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), raw ? ZIP_FL_COMPRESSED : 0);
  if (file == nullptr) {
    std::string text = part + ": cannot inflate entry (" + zip_strerror(archive) + ")";
    if (own_archive) zip_discard(archive);
    return text;
  }
  const uint64_t declared = (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0;
  std::unique_ptr<DeflateStream> deflate;
  if (raw) deflate = std::make_unique<DeflateStream>(file, st.crc, st.size, (st.valid & ZIP_STAT_SIZE) != 0);
  out = std::make_unique<EntryStream>(own_archive ? archive : nullptr, file, std::move(deflate), compressed, declared,
                                      limits_.ratio_floor, worksheet ? limits_.max_sheet_ratio : limits_.max_ratio);
  if (own_archive) {
    std::unique_ptr<ByteSource> direct = std::move(out);
    try {
      out = std::make_unique<ReadAheadSource>(direct, ReadAheadSource::kChunk,
                                              size_t(head_start / ReadAheadSource::kChunk));
    } catch (const std::system_error&) {
      out = std::move(direct);  // no thread to be had: inflated as it is read
    }
  }
  out = std::make_unique<TotalGuard>(std::move(out), limits_.total, inflated_total_);
  return std::nullopt;
}

Error ZipReader::read(std::string_view name, PartBuffer& out, size_t cap) {
  std::unique_ptr<ByteSource> source;
  if (Error e = stream(name, source)) return e;
  std::string part(name);
  // Grown as the bytes come, so that a declared size is never trusted.
  size_t capacity = std::min<size_t>(kReadChunk, cap) + 1;  // one byte kept for the final NUL
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  size_t size = 0;
  for (;;) {
    if (size + 1 == capacity) {
      size_t grown = std::min(capacity * 2, cap + 2);
      auto bigger = std::make_unique_for_overwrite<char[]>(grown);
      std::memcpy(bigger.get(), data.get(), size);
      data = std::move(bigger);
      capacity = grown;
    }
    size_t got = 0;
    if (Error e = source->read(data.get() + size, capacity - size - 1, got)) return part + ": " + *e;
    if (got == 0) break;
    size += got;
    if (size > cap) return part + ": entry inflates beyond " + std::to_string(cap >> 20) + " MiB";
  }
  data[size] = '\0';
  out.data = std::move(data);
  out.size = size;
  return std::nullopt;
}

}  // namespace defgen::xlsx
