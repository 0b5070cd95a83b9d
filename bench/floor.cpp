// The floor: what reading a workbook costs at all on this machine. It
// inflates every worksheet part and the shared strings part whole into
// memory (zlib through libzip), then makes one tokenizing pass over them
// that visits every tag, every cell's attributes and every value and string
// text. One thread, nothing kept but counts.
//
//   defgen_floor PATH...   each PATH a workbook or a directory of workbooks
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Counts {
  uint64_t tags = 0;
  uint64_t cells = 0;
  uint64_t texts = 0;
  uint64_t text_bytes = 0;
  uint64_t attribute_bytes = 0;
  uint64_t inflated = 0;
};

struct Part {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
};

bool inflate(zip_t* archive, zip_uint64_t index, Part& out) {
  zip_stat_t st;
  if (zip_stat_index(archive, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) return false;
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return false;
  out.size = size_t(st.size);
  out.bytes = std::make_unique_for_overwrite<char[]>(out.size + 1);
  zip_int64_t got = zip_fread(file, out.bytes.get(), out.size);
  zip_fclose(file);
  return got == zip_int64_t(out.size);
}

// One pass: every tag with its attributes, every text between tags.
void tokenize(const char* p, const char* end, Counts& counts) {
  while (p < end) {
    const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
    if (lt == nullptr) break;
    if (lt > p) {
      ++counts.texts;
      counts.text_bytes += uint64_t(lt - p);
    }
    const char* gt = static_cast<const char*>(std::memchr(lt, '>', size_t(end - lt)));
    if (gt == nullptr) break;
    ++counts.tags;
    const char* name = lt + 1;
    if (*name == 'c' && (name[1] == ' ' || name[1] == '>' || name[1] == '/')) ++counts.cells;
    // Attribute values: the text between each pair of quotes.
    for (const char* q = name; q < gt; ++q) {
      if (*q != '"') continue;
      const char* close = static_cast<const char*>(std::memchr(q + 1, '"', size_t(gt - q - 1)));
      if (close == nullptr) break;
      counts.attribute_bytes += uint64_t(close - q - 1);
      q = close;
    }
    p = gt + 1;
  }
}

bool readWorkbook(const std::string& path, Counts& counts) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return false;
  // All parts stay inflated until the pass is done, as a reader that parses
  // whole parts holds them.
  std::vector<Part> parts;
  bool ok = true;
  for (zip_int64_t i = 0; ok && i < zip_get_num_entries(archive, 0); ++i) {
    std::string_view name = zip_get_name(archive, zip_uint64_t(i), 0);
    bool wanted = name == "xl/sharedStrings.xml" ||
                  (name.starts_with("xl/worksheets/") && name.ends_with(".xml"));
    if (!wanted) continue;
    parts.emplace_back();
    ok = inflate(archive, zip_uint64_t(i), parts.back());
    counts.inflated += parts.back().size;
  }
  zip_discard(archive);
  for (const Part& part : parts) tokenize(part.bytes.get(), part.bytes.get() + part.size, counts);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
        if (entry.path().extension() == ".xlsx") files.push_back(entry.path().string());
      }
    } else {
      files.push_back(argv[i]);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "usage: defgen_floor WORKBOOK_OR_DIR...\n");
    return 2;
  }
  Counts counts;
  for (const std::string& file : files) {
    if (!readWorkbook(file, counts)) {
      std::fprintf(stderr, "defgen_floor: cannot read %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("%zu workbooks, %llu MiB inflated, %llu tags, %llu cells, %llu texts (%llu bytes)\n", files.size(),
              (unsigned long long)(counts.inflated >> 20), (unsigned long long)counts.tags,
              (unsigned long long)counts.cells, (unsigned long long)counts.texts,
              (unsigned long long)counts.text_bytes);
  return 0;
}
