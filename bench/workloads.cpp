// Writes the benchmark workloads: seeded, byte-for-byte reproducible
// workbooks in the form spreadsheet editors save (shared strings, row spans,
// a dimension, a reference on every cell), all valid generator input.
//
//   defgen_workloads w1 ROWS DIR   DIR/item.xlsx, one table of ROWS data rows
//   defgen_workloads w2 DIR        DIR/tab_001.xlsx ... tab_300.xlsx, 200 rows each
//
// A table has 20 columns: a unique key, 5 ints (negative values and zeros),
// 3 floats, 2 bools, 7 strings of 3 to 40 characters (about 30 % distinct,
// some in Chinese), 2 consts with a few definitions; the first int column
// carries a filter mark.
#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// splitmix64: the same sequence from the same seed on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi].
  int64_t range(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
  bool chance(int percent) { return range(0, 99) < percent; }

 private:
  uint64_t state_;
};

struct Column {
  const char* comment;
  const char* name;
  const char* type;
  const char* parameter;
};

constexpr int kColumns = 20;
constexpr Column kLayout[kColumns] = {
    {"编号", "id", "unique", ""},
    {"等级", "level", "int", "filter"},
    {"攻击", "attack", "int", ""},
    {"防御", "defense", "int", ""},
    {"价格", "price", "int", ""},
    {"偏移", "delta", "int", ""},
    {"速度", "speed", "float", ""},
    {"重量", "weight", "float", ""},
    {"比率", "rate", "float", ""},
    {"可交易", "tradable", "bool", ""},
    {"隐藏", "hidden", "bool", ""},
    {"名字", "name", "string", ""},
    {"称号", "title", "string", ""},
    {"描述", "desc", "string", ""},
    {"图标", "icon", "string", ""},
    {"标签", "tag", "string", ""},
    {"分组", "group_name", "string", ""},
    {"备注", "note", "string", ""},
    {"种类", "kind", "const", "kind_weapon = 1\nkind_armor = 2\nkind_potion = 3\nkind_gem = 4"},
    {"品质", "quality", "const", "quality_white = 0\nquality_green = 1\nquality_blue = 2 // rare\nquality_gold = 3"},
};
constexpr int kFirstString = 11;
constexpr int kStringColumns = 7;

const char* const kWords[] = {"iron", "fire", "storm", "moon", "stone", "wolf", "gold",
                              "frost", "ash", "dawn", "blade", "oak", "sky", "ember"};
const char* const kHanzi[] = {"铁", "火", "风", "月", "石", "狼", "金", "霜", "灰", "晨",
                              "剑", "盾", "龙", "之", "王", "山", "水", "天", "雷", "影"};

// A text of 3 to 40 characters without quotes, backslashes or line breaks
// (the data literal copies string cells unescaped).
std::string makeText(Random& random) {
  size_t target = size_t(random.range(3, 40));
  std::string text;
  size_t chars = 0;
  bool chinese = random.chance(25);
  while (chars < target) {
    if (chinese) {
      text += kHanzi[random.range(0, 19)];
      ++chars;
    } else {
      std::string word = kWords[random.range(0, 13)];
      if (chars > 0) word = (random.chance(50) ? " " : "-") + word;
      text += word;
      chars += word.size();
    }
  }
  if (!chinese) text.resize(target);
  if (text.back() == ' ' || text.back() == '-') text.back() = 'x';
  return text;
}

// About 30 % of a column's values are new; the rest repeat earlier ones.
class TextColumn {
 public:
  const std::string& next(Random& random) {
    if (pool_.empty() || random.chance(30)) {
      pool_.push_back(makeText(random));
      return pool_.back();
    }
    return pool_[size_t(random.range(0, int64_t(pool_.size()) - 1))];
  }

 private:
  std::vector<std::string> pool_;
};

void check(lxw_error error, const std::string& path) {
  if (error == LXW_NO_ERROR) return;
  std::fprintf(stderr, "defgen_workloads: cannot write %s: %s\n", path.c_str(), lxw_strerror(error));
  std::exit(1);
}

void writeTable(const std::string& path, const std::string& sheet_name, long rows, uint64_t seed) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) check(LXW_ERROR_CREATING_TMPFILE, path);
  // A fixed creation time keeps the file the same from run to run.
  lxw_doc_properties properties = {};
  properties.created = 1700000000;
  check(workbook_set_properties(wb, &properties), path);
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheet_name.c_str());
  for (int c = 0; c < kColumns; ++c) {
    const Column& col = kLayout[c];
    worksheet_write_string(ws, 0, lxw_col_t(c), col.comment, nullptr);
    worksheet_write_string(ws, 1, lxw_col_t(c), col.name, nullptr);
    worksheet_write_string(ws, 2, lxw_col_t(c), col.type, nullptr);
    if (*col.parameter != '\0') worksheet_write_string(ws, 3, lxw_col_t(c), col.parameter, nullptr);
  }
  Random random(seed);
  std::vector<TextColumn> texts(kStringColumns);
  for (long r = 0; r < rows; ++r) {
    lxw_row_t row = lxw_row_t(4 + r);
    auto number = [&](int c, double value) { worksheet_write_number(ws, row, lxw_col_t(c), value, nullptr); };
    number(0, double(1000 + r));
    number(1, double(random.range(1, 100)));
    number(2, random.chance(10) ? 0.0 : double(random.range(-500, 5000)));
    number(3, random.chance(30) ? 0.0 : double(random.range(1, 999)));
    number(4, double(random.range(-1000000, 1000000)));
    number(5, double(random.range(-50, 50)));
    number(6, double(random.range(-10000, 10000)) / 100.0);
    number(7, double(random.range(0, 1000000)) / 1000.0);
    number(8, double(random.range(0, 999999)) / 1e6);
    worksheet_write_boolean(ws, row, 9, random.chance(50), nullptr);
    worksheet_write_boolean(ws, row, 10, random.chance(10), nullptr);
    for (int s = 0; s < kStringColumns; ++s) {
      worksheet_write_string(ws, row, lxw_col_t(kFirstString + s), texts[size_t(s)].next(random).c_str(), nullptr);
    }
    number(18, double(random.range(1, 4)));
    number(19, double(random.range(0, 3)));
  }
  check(workbook_close(wb), path);
}

int usage() {
  std::fprintf(stderr, "usage: defgen_workloads w1 ROWS DIR | defgen_workloads w2 DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string kind = argv[1];
  if (kind == "w1" && argc == 4) {
    long rows = std::atol(argv[2]);
    if (rows <= 0) return usage();
    std::filesystem::create_directories(argv[3]);
    writeTable(std::string(argv[3]) + "/item.xlsx", "item", rows, 13);
    return 0;
  }
  if (kind == "w2" && argc == 3) {
    std::filesystem::create_directories(argv[2]);
    for (int i = 1; i <= 300; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "tab_%03d", i);
      writeTable(std::string(argv[2]) + "/" + name + ".xlsx", name, 200, 1000 + uint64_t(i));
    }
    return 0;
  }
  return usage();
}
