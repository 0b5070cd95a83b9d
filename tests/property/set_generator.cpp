/*
 * Builds a random workbook set in two passes: the tables are planned first, with names, paths, key
 * texts and reference targets, and then each plan is turned into a workbook. Planning comes first
 * because a cell may refer to the keys of a workbook that is built later. Within a workbook the
 * other sheets are built before the main one, whose cells hold row numbers in them. Each column
 * keeps the text written in the header beside the meaning that its values follow. Const blocks,
 * json declarations and sheet words are remembered across workbooks, and changing the number or
 * order of draws changes what a seed gives.
 */
#include "tests/property/set_generator.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace defgen::property {
namespace {

// Ways of writing one name that all style alike.
std::string spelling(Random& random, const std::string& word) {
  // Half of the draws, 4 to 7, keep the word as it is. All results still give the same styled
  // name: daily_task, _daily_task, daily_task__ and dailyTask all become DailyTask.
  switch (random.below(8)) {
    case 0: return "_" + word;
    case 1: return word + "__";
    case 2: {  // camel case: max_hp -> maxHp
      std::string out;
      bool up = false;
      for (char c : word) {
        if (c == '_') up = true;
        else out += up ? char(c - 32) : c, up = false;
      }
      return out;
    }
    // Only a word of one part gets the capital here: item becomes Item, while max_hp stays as it
    // is.
    case 3: return styled(word).size() > 1 && word.find('_') == std::string::npos ? styled(word) : word;
    default: return word;
  }
}

// Field names: blanks and underscores around them are trimmed away.
std::string fieldSpelling(Random& random, const std::string& word) {
  // The blank form is not one that styled() would undo, so duplicates must be looked for by the
  // plain word and not by this result.
  if (random.percent(10)) return " " + word;
  if (random.percent(10)) return "__" + word + "__";
  return spelling(random, word);
}

const std::vector<std::string> kTables = {"item", "hero", "shop", "quest", "drop", "monster", "skill",
                                          "buff", "zone", "task", "npc", "mail", "guild", "pet",
                                          "daily_task", "gift_box", "boss_stage"};
const std::vector<std::string> kSheets = {"talent", "attr", "detail", "stage", "level_info", "reward_pool",
                                          "bonus", "slot", "rune", "aura"};
const std::vector<std::string> kExtras = {"misc", "extra", "spare", "draft_rows"};
// Each name must end in "s_Json", because jsonDeclaration cuts exactly these six characters to
// name the element type.
const std::vector<std::string> kJsonTypes = {"Rewards_Json", "Effects_Json", "Costs_Json", "Prizes_Json",
                                             "Gifts_Json"};

// No word stands under two bases, so columns of different bases never clash by name. Sheet and
// referer are absent: their columns are named after sheets and tables, and looking them up with
// at() would throw.
const std::map<std::string, std::vector<std::string>> kFields = {
    {"int", {"level", "count", "power", "score", "cost", "hp", "max_hp", "speed_up", "rank", "sort_no"}},
    {"float", {"rate", "speed", "chance", "ratio", "scale"}},
    {"bool", {"enabled", "visible", "ok", "locked", "is_new"}},
    {"string", {"name", "title", "desc", "icon", "motto", "tag"}},
    {"const", {"kind", "job", "grade", "color", "state"}},
    {"json", {"rewards", "effects", "costs", "prizes", "gifts"}},
    {"unique", {"id", "key", "no"}},
};

// An empty entry leaves the comment cell empty in headerRows. Other entries hold comment marks, so
// header comments are not limited to harmless words.
const std::vector<std::string> kComments = {"编号", "名字", "", "", "等级 说明", "策划备注", "注释 // x", "*/ 结束",
                                            "rate (0-1)"};

std::string decimal(int64_t value) { return std::to_string(value); }

// An integer expression evaluated from left to right, within 32 bits.
std::string expression(Random& random) {
  // The first operand is a single digit, which is why the next line can read its value from
  // text[0].
  std::string text = std::to_string(random.between(1, 9));
  int64_t value = text[0] - '0';
  const std::string ops = "|+-*/^&";
  // Operands start at 1, so a division never meets zero. The largest result is 9*40*40*40 =
  // 576000, well within 32 bits.
  for (int n = random.between(1, 3); n > 0; --n) {
    const char op = ops[random.below(ops.size())];
    const int operand = random.between(1, 40);
    int64_t next = value;
    // The running value takes each operator in turn, without precedence: 2+3*4 counts as 20 here,
    // not 14.
    switch (op) {
      case '|': next = value | operand; break;
      case '+': next = value + operand; break;
      case '-': next = value - operand; break;
      case '*': next = value * operand; break;
      case '/': next = value / operand; break;
      case '^': next = value ^ operand; break;
      case '&': next = value & operand; break;
    }
    if (next > 1000000 || next < -1000000) break;
    value = next;
    text += op + std::to_string(operand);
  }
  return text;
}

Cell intCell(Random& random, bool allow_empty) {
  // Case 9 can be drawn only when empty cells are allowed; draws 4 to 8 fall to the plain decimal
  // text.
  switch (random.below(allow_empty ? 10 : 9)) {
    case 0: return text(expression(random), random.percent(30));
    case 1: return number(decimal(random.between(-500, 500)));
    // Stored numbers with a fraction, such as 3.7 under the format "0", are part of a valid set
    // for int columns too.
    case 2: return formatted(random.percent(50) ? "0" : "#,##0", random.pick<std::string>({"3.7", "-3.9", "12345", "0.25"}));
    case 3: return text(random.pick<std::string>({"007", "+5", "-0", "2147483647", "-2147483648", "00"}));
    case 9: return {};
    default: return text(decimal(random.between(-1000, 100000)), random.percent(30));
  }
}

Cell boolCell(Random& random, bool allow_empty) {
  // Case 4, the empty cell, is within range only when `allow_empty` is set. valueOf passes
  // `info.exact`, so a bool column with a suffix in its type always gets a value.
  switch (random.below(allow_empty ? 5 : 4)) {
    case 0: return boolean(random.percent(50));
    case 1: return number(random.percent(50) ? "1" : "0");
    case 4: return {};
    default:
      return text(random.pick<std::string>({"1", "t", "T", "TRUE", "true", "True", "0", "f", "F", "FALSE", "false",
                                            "False"}),
                  random.percent(30));
  }
}

Cell floatCell(Random& random, bool allow_empty) {
  // Works as in boolCell: case 5, the empty cell, needs `allow_empty`, which valueOf withholds
  // from a float column with a suffix.
  switch (random.below(allow_empty ? 6 : 5)) {
    case 0: return number(random.pick<std::string>({"0.1", "1234.5678", "-0.125", "1E-7", "3", "10.220000000000001"}));
    case 1: return formatted("0.00", random.pick<std::string>({"1.5", "2.675", "-0.125", "7"}));
    case 5: return {};
    default:
      return text(random.pick<std::string>({"1.5", "-0.25", "1e3", "3", "0.1", "2.5e-3", ".5", "5.", "+2.5", "1E+2",
                                            "3.4028234e38", "-0", "0.30000000000000004", "1.17549435e-38"}),
                  random.percent(30));
  }
}

Cell stringCell(Random& random) {
  switch (random.below(9)) {
    case 0: return {};
    case 1:
      // Format and number are drawn independently, so each format can meet each number: 0.5 reads
      // as 12:00:00 under "h:mm:ss" and as 50% under "0%".
      return formatted(random.pick<std::string>({"yyyy-mm-dd", "h:mm:ss", "yyyy-mm-dd hh:mm", "0%", "0.00%", "0.00",
                                                 "#,##0", "0.00E+00", "@", "mm:ss", "[h]:mm:ss", "d-mmm-yy",
                                                 "#,##0 ;(#,##0)"}),
                       random.pick<std::string>({"45413", "45366.75", "0.5", "1462", "-1234.5", "0.125"}));
    case 2: return number(random.pick<std::string>({"0.1", "1E+22", "12", "-7.5", "123456789012"}));
    case 3: return boolean(random.percent(50));
    case 4:
      // Quotes, backslashes, backticks, line ends, format directives and comment marks: texts that
      // need care when they are copied into source code or data files.
      return text(random.pick<std::string>({"a\"b", "back\\slash", "line\nbreak", "tab\there", "`tick`", "x \t\r\ny",
                                            "cr\r\nlf", "%d %s", "{", "}", "$(x)", "/* c */", "// c", "\\n"}),
                  random.percent(40));
    default:
      return text(random.pick<std::string>({"Arthur", "Go! ", " lead", "中文名字", "007", "2.5", "TRUE", "- ", "Rise",
                                            "Shield Wall", "emoji 🐉", "a,b;c", "x", "名 字"}),
                  random.percent(40));
  }
}

Cell jsonCell(Random& random) {
  if (random.percent(15)) return {};
  // Objects, null and text that is no JSON at all are drawn as well, and none of them marks the
  // set as refused.
  return text(random.pick<std::string>({R"([{"id":1,"count":2}])", "[]", R"([{"id":3}])", R"({"id":1})", "not json",
                                        R"([{"id":1,"count":2},{"id":2,"count":5}])", R"([{"id":7,"name":"a`b"}])",
                                        R"([ {"count": 4} ])", "null"}),
              random.percent(40));
}

// A column of a sheet as the header rows state it and its values.
struct Column {
  std::string name;     // row 2 as written
  // May carry a suffix or blanks around it, such as " int,note ", while `info.base` keeps the bare
  // "int" by which valueOf chooses a value.
  std::string type;     // row 3 as written
  ColumnInfo info;
  Cell param;           // row 4
  std::string comment;  // row 1
  int ref_sheet = -1;   // sheet column: index of the sheet it reads
  int target = -1;      // referer column: index of the table it refers to
  std::vector<std::string> const_values;
};

struct TablePlan {
  // `word` comes from kTables, `sheet_name` is one spelling of it and `table` is the styled form:
  // daily_task, _daily_task and DailyTask, for example.
  std::string word, sheet_name, table;
  std::string path;
  bool unique = false, draft = false;
  // For a table without unique keys these are empty strings, and only their number counts: one
  // kept row each.
  std::vector<std::string> keys;  // key texts of the kept rows
  std::vector<int> targets;       // tables its referer columns refer to
};

class Builder {
 public:
  // Both sources are held by reference and must outlive the builder.
  Builder(Random& random, Random& side) : random_(random), side_(side) {}

  // Meant to run once per builder, since plans and workbooks are appended to members that are not
  // cleared.
  WorkbookSet build() {
    planTables();
    // Workbooks are built in plan order, and what one claims binds those after it: a json type is
    // declared by the first workbook that draws it.
    for (size_t t = 0; t < plans_.size(); ++t) set_.workbooks.push_back(workbook(int(t)));
    if (random_.percent(5)) set_.directories.push_back("empty");
    return set_;
  }

 private:
  void planTables() {
    // Shuffling and then taking words from the front gives every table a different name.
    std::vector<std::string> words = kTables;
    random_.shuffle(words);
    const int count = random_.between(1, 4) + (random_.percent(10) ? 1 : 0);
    for (int t = 0; t < count; ++t) {
      TablePlan plan;
      plan.word = words[t];
      plan.sheet_name = spelling(random_, plan.word);
      plan.table = styled(plan.sheet_name);
      // Only the last of several tables can be a draft, so every set keeps at least one workbook
      // that is not.
      plan.draft = t == count - 1 && count > 1 && random_.percent(30);
      // A draft never has unique keys, which also keeps it from being the target of a referer
      // column.
      plan.unique = !plan.draft && random_.percent(75);
      // The file name varies apart from the sheet name, so the table name cannot be derived from
      // the path: hero may lie in hero-list.xlsx.
      std::string file = random_.percent(15) ? styled(plan.word) : plan.word;
      if (random_.percent(5)) file = plan.word + "-list";
      // Replaces whatever name was drawn above: a draft's file name starts with a digit, and no
      // other does.
      if (plan.draft) file = (random_.percent(50) ? "0" : "9") + plan.word;
      const std::string dir = random_.percent(20) ? random_.pick<std::string>({"maps/", "data/", "sub/"}) : "";
      plan.path = dir + file + ".xlsx";
      if (plan.unique) {
        // Duplicates are found by number, before zeros or a sign are added, so 7 and 007 cannot
        // both become keys. The first key always goes in, so a unique table has at least one.
        std::set<int64_t> used;
        for (int k = random_.between(1, 6); k > 0; --k) {
          // One key in ten lies within three of 2147483647, the largest signed 32-bit value.
          int64_t key = random_.percent(10) ? 2147483647 - random_.between(0, 3) : random_.between(0, 300);
          if (!used.insert(key).second) continue;
          std::string text = decimal(key);
          if (random_.percent(10)) text = "00" + text;
          // Both prefixes can apply, turning 7 into "+007", which still parses as 7.
          if (random_.percent(5)) text = "+" + text;
          plan.keys.push_back(text);
        }
      } else {
        const int k = random_.between(0, 5);
        for (int i = 0; i < k; ++i) plan.keys.push_back({});
      }
      plans_.push_back(plan);
    }
    // A second pass, because a table may refer to one planned after it or to itself. At most two
    // targets are kept, each with unique keys to draw from.
    for (TablePlan& plan : plans_) {
      if (plan.draft) continue;
      for (size_t t = 0; t < plans_.size() && plan.targets.size() < 2; ++t) {
        if (plans_[t].unique && !plans_[t].draft && random_.percent(30)) plan.targets.push_back(int(t));
      }
    }
  }

  std::string constDefinitions() {
    std::vector<std::string> lines = {"first = 1 // 第一种", "second = 2", "third = 3 // third_one", "all = 1|2|4",
                                      "flag = 1<<3", "max_level=10", "big = 2147483647", "  spaced = 5  ", "oct = 010 // 八",
                                      "done = 4 //"};
    // The loop below takes lines[n] down to lines[1], so the shuffle is what gives every line a
    // chance and keeps the one to three lines distinct.
    random_.shuffle(lines);
    std::string text;
    for (int n = random_.between(1, 3); n > 0; --n) text += lines[n] + "\n";
    if (random_.percent(40)) text += "filter\n";
    if (random_.percent(20)) text = "\n" + text;
    // Sometimes the block ends without a line break. At least one definition was added, so there
    // is always a character to remove.
    if (random_.percent(50)) text.pop_back();
    return text;
  }

  // A named column of `base` on a sheet whose styled field names are `taken`.
  bool namedColumn(std::string base, std::set<std::string>& taken, bool main, Column& column) {
    // A draft, which defgen-res leaves out, claims no const block and
    // declares no json type that another workbook could rely on.
    if (draft_ && (base == "const" || base == "json")) base = "int";
    const std::string word = random_.pick(kFields.at(base));
    column.name = fieldSpelling(random_, word);
    // Compared by the plain word, so max_hp and maxHp count as the same field. On false the column
    // is only partly filled and callers must drop it.
    if (!taken.insert(styled(word)).second) return false;
    column.info.base = base;
    column.type = base;
    // Only main sheets get suffixes. Clearing `exact` keeps valueOf from leaving bool and float
    // cells empty and trimShort from cutting them off.
    if (main && base != "const" && base != "json" && random_.percent(12)) {
      column.type = base + "," + random_.pick<std::string>({"abc", "note", "filter", ""});
      column.info.suffixed = true;
      column.info.exact = false;
    }
    if (random_.percent(8)) column.type = " " + column.type + " ";
    column.comment = random_.pick(kComments);
    if (random_.percent(2)) column.comment = "多行\n注释";
    if ((base == "int" || base == "float" || base == "string") && random_.percent(30)) {
      column.param = text(random_.percent(80) ? "filter" : " filter ");
    } else if (base == "const") {
      // Definitions belong to the field and not to the column: a second workbook with the field
      // Kind repeats the block that the first one drew.
      const std::string field = styled(word);
      auto [it, fresh] = const_defs_.emplace(field, std::string());
      if (fresh) it->second = constDefinitions();
      column.param = text(it->second);
      // Offered whatever lines the block received: 7 matches "all = 1|2|4" and 8 matches "flag =
      // 1<<3", but either may stand in a cell without its definition.
      for (const std::string& value : {"1", "2", "3", "7", "8", "10"}) column.const_values.push_back(value);
    } else if (base == "json") {
      const std::string json_type = random_.pick(kJsonTypes);
      // Replaces the type set above, along with any blanks around it. Only the first column of a
      // json type carries the declaration in row 4; later ones leave that cell empty.
      column.type = "json," + json_type;
      if (json_declared_.insert(json_type).second) column.param = text(jsonDeclaration(json_type));
    } else if (random_.percent(20) && base != "string") {
      column.param = text("说明");
    }
    return true;
  }

  Column unnamedColumn() {
    Column column;
    // Every choice consists of blanks and underscores only. `info.base` stays empty, so valueOf
    // may fill the cells with anything, whatever the type says.
    column.name = random_.pick<std::string>({"", "__", " ", "_ _"});
    column.type = random_.pick<std::string>({"note", "int", "whatever", "", "json", "string,x"});
    if (random_.percent(40)) {
      column.param = text("备注");
      // Row 4 of a json column is read as Go declarations, named or not: a
      // note there is refused (in a draft, which defgen-res skips, none).
      if (column.type == "json" && draft_) column.param = {};
      else if (column.type == "json") {
        // An empty name cell is not stored, so the column would end before
        // it at the end of the name row: a stored name makes it a column.
        if (column.name.empty()) column.name = "__";
        // One such note marks the whole set, as generateSet copies the flag into the result.
        refused_ = true;
      }
    }
    column.comment = random_.pick(kComments);
    return column;
  }

  Cell valueOf(const Column& column, const std::vector<Sheet>& sheets) {
    const ColumnInfo& info = column.info;
    if (info.base.empty()) {
      return random_.percent(50) ? Cell{} : text(random_.pick<std::string>({"abc", "-1", "x y", "1.5"}));
    }
    if (info.base == "int") return intCell(random_, true);
    if (info.base == "const") {
      // About 15 in 100 const cells are empty. Of the others 70% take a listed value and the rest
      // any integer form, but not an empty one.
      if (random_.percent(15)) return {};
      return random_.percent(70) ? text(random_.pick(column.const_values)) : intCell(random_, false);
    }
    if (info.base == "bool") return boolCell(random_, info.exact);
    if (info.base == "float") return floatCell(random_, info.exact);
    if (info.base == "string") return stringCell(random_);
    if (info.base == "json") return jsonCell(random_);
    if (info.base == "sheet") {
      // Rows count from 1 and the first four are the header, so a sheet with three data rows has
      // size 7 and offers rows 5 to 7. A referenced sheet has at least one data row, which keeps
      // the range valid.
      const int last = int(sheets[column.ref_sheet].rows.size());
      if (random_.percent(20)) return text("-");
      const int row = random_.between(5, last);
      return random_.percent(30) ? number(decimal(row)) : text(decimal(row));
    }
    if (info.base == "referer") {
      const std::vector<std::string>& keys = plans_[column.target].keys;
      const std::string& key = random_.pick(keys);
      // The numeric form goes through stoll, so the key "+007" is referred to by the number 7.
      return random_.percent(30) ? number(decimal(std::stoll(key))) : text(key);
    }
    // Unique columns end here: their callers write the keys themselves.
    return {};
  }

  // A sheet that sheet columns read: int, bool, float and string columns.
  Sheet referencedSheet(const std::string& word) {
    Sheet sheet;
    sheet.name = spelling(random_, word);
    sheet.referenced = true;
    std::vector<Column> columns;
    std::set<std::string> taken;
    for (int n = random_.between(1, 4); n > 0; --n) {
      Column column;
      const std::string base = random_.pick<std::string>({"int", "bool", "float", "string"});
      // A clash of names just uses up the attempt, so a sheet may have fewer columns than drawn.
      if (!namedColumn(base, taken, false, column)) continue;
      columns.push_back(column);
    }
    if (random_.percent(20)) columns.insert(columns.begin() + random_.below(columns.size() + 1), unnamedColumn());
    // When the last column has no name, one more int column is tried after it; it is dropped if
    // its word is already taken.
    if (columns.empty() || columns.back().info.base.empty()) {
      Column column;
      if (namedColumn("int", taken, false, column)) columns.push_back(column);
    }
    sheet.rows = headerRows(columns, sheet);
    const int rows = random_.between(1, 4);
    for (int r = 0; r < rows; ++r) {
      Row row;
      // The last row is always stored, so the sheet really reaches the highest row number that a
      // sheet column can draw.
      if (r + 1 < rows && random_.percent(8)) {
        sheet.rows.push_back(row);  // a row the file does not store
        continue;
      }
      for (const Column& column : columns) row.push_back(valueOf(column, {}));
      if (random_.percent(15)) row.resize(random_.below(row.size()) + 1);  // a short row
      // A row needs a stored cell to exist, and "1" is a valid value for int, bool, float and
      // string alike.
      if (std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.empty(); })) row[0] = text("1");
      sheet.rows.push_back(row);
    }
    return sheet;
  }

  Sheet notesSheet() {
    Sheet sheet;
    sheet.name = "注释页";
    sheet.notes = true;
    for (int n = random_.between(1, 3); n > 0; --n) {
      // Some of these notes are words that would name a type in a header row, though this sheet
      // has no columns.
      sheet.rows.push_back({text(random_.pick<std::string>({"说明：本页是注释页", "第1行：注释", "int", "unique"}))});
    }
    return sheet;
  }

  // A sheet that no column reads: any type but sheet and referer.
  Sheet extraSheet(const std::string& word) {
    Sheet sheet;
    sheet.name = spelling(random_, word);
    std::vector<Column> columns;
    std::set<std::string> taken;
    Column first;
    if (namedColumn("string", taken, false, first)) {
      // Replaces a "filter" that namedColumn may have put there, and gives row 4 a stored cell.
      first.param = text("备注");
      columns.push_back(first);
    }
    for (int n = random_.between(0, 3); n > 0; --n) {
      Column column;
      if (namedColumn(random_.pick<std::string>({"int", "bool", "unique", "const", "string"}), taken, false, column)) {
        // A second unique column is dropped, so the sheet has one at most; its word stays taken.
        if (column.info.base == "unique" && std::any_of(columns.begin(), columns.end(), [](const Column& c) {
              return c.info.base == "unique";
            })) {
          continue;
        }
        columns.push_back(column);
      }
    }
    sheet.rows = headerRows(columns, sheet);
    for (int r = random_.between(0, 3), key = 1; r > 0; --r, ++key) {
      Row row;
      for (const Column& column : columns) {
        // Unique cells count up from 1 with the rows, which rules out duplicates; valueOf would
        // leave them empty.
        row.push_back(column.info.base == "unique" ? text(decimal(key)) : valueOf(column, {}));
      }
      sheet.rows.push_back(row);
    }
    return sheet;
  }

  std::vector<Row> headerRows(const std::vector<Column>& columns, Sheet& sheet) {
    // rows[0] to rows[3] are sheet rows 1 to 4: comment, name, type and parameter. The same pass
    // fills `sheet.columns`, so its indexes match the cells.
    std::vector<Row> rows(4);
    for (const Column& column : columns) {
      rows[0].push_back(column.comment.empty() ? Cell{} : text(column.comment));
      rows[1].push_back(column.name.empty() ? Cell{} : text(column.name));
      rows[2].push_back(column.type.empty() ? Cell{} : text(column.type, random_.percent(20)));
      rows[3].push_back(column.param);
      ColumnInfo info = column.info;
      // Blanks and underscores are trimmed from names, so such a column counts as unnamed even if
      // a base was set.
      if (column.name.find_first_not_of(" _") == std::string::npos) info.base.clear();
      sheet.columns.push_back(info);
    }
    // Every sheet keeps its fourth row: a note where no parameter stands.
    if (std::all_of(rows[3].begin(), rows[3].end(), [](const Cell& c) { return c.empty(); })) {
      for (size_t c = 0; c < columns.size(); ++c) {
        const std::string& base = columns[c].info.base;
        // A prefix test, so that both "json" and "json,Rewards_Json" count: row 4 of such a column
        // is read as declarations and cannot hold a note.
        const bool json = columns[c].type.rfind("json", 0) == 0;
        if (base == "bool" || base == "unique" || base == "referer" || (base.empty() && !json)) {
          rows[3][c] = text("备注");
          break;
        }
      }
    }
    return rows;
  }

  Workbook workbook(int t) {
    TablePlan& plan = plans_[t];
    Workbook book;
    book.path = plan.path;
    book.table = plan.table;
    book.raw = random_.percent(40);
    book.res_skips = plan.draft;
    // Must be set before any column or row is made, since namedColumn, unnamedColumn and
    // skippedRow read these two members.
    draft_ = plan.draft;
    raw_ = book.raw;
    // The other sheets first: the main sheet's sheet columns read them.
    std::vector<Sheet> others;
    std::vector<std::string> words = kSheets;
    random_.shuffle(words);
    size_t next_word = 0;
    auto sheetWord = [&](const std::vector<std::string>& pool) {
      // Goes on from where the last call stopped and passes over words that earlier workbooks
      // used. The result is empty once the pool has run out.
      for (; next_word < pool.size(); ++next_word) {
        if (used_sheet_words_.insert(styled(pool[next_word])).second) return pool[next_word++];
      }
      return std::string();
    };
    const int referenced = plan.draft ? 0 : random_.percent(30) ? random_.between(1, 2) : 0;
    for (int n = 0; n < referenced; ++n) {
      const std::string word = sheetWord(words);
      if (!word.empty()) others.push_back(referencedSheet(word));
    }
    if (random_.percent(25)) others.push_back(notesSheet());
    if (random_.percent(10)) {
      for (const std::string& word : kExtras) {
        if (used_sheet_words_.insert(styled(word)).second) {
          others.push_back(extraSheet(word));
          break;
        }
      }
    }
    random_.shuffle(others);
    // Holds place 0 for the main sheet, so the indexes of the others are final before any column
    // refers to them.
    book.sheets.push_back({});
    book.sheets.insert(book.sheets.end(), others.begin(), others.end());

    std::vector<Column> columns;
    std::set<std::string> taken;
    Column first;
    if (plan.unique) namedColumn("unique", taken, true, first);
    else namedColumn(random_.percent(50) ? "int" : "string", taken, true, first);
    // Undoes a suffix or blanks that namedColumn may have drawn: the first column decides which
    // rows are kept and has to be of the plain type.
    first.info.suffixed = false;
    first.info.exact = true;
    first.type = first.info.base;
    if (first.info.base == "string" && first.param.empty()) first.param = text("说明");
    std::vector<Column> rest;
    const std::vector<std::string> bases = {"int", "int", "bool", "float", "string", "string", "const", "json"};
    for (int n = random_.between(1, 5); n > 0; --n) {
      Column column;
      if (namedColumn(random_.pick(bases), taken, true, column)) rest.push_back(column);
    }
    for (int target : plan.targets) {
      Column column;
      column.info.base = "referer";
      column.type = "referer";
      column.name = spelling(random_, plans_[target].word);
      column.target = target;
      column.info.target = target;
      column.comment = random_.pick(kComments);
      // A name clash drops the column, so a planned target is not certain to get one.
      if (taken.insert(plans_[target].table).second) rest.push_back(column);
    }
    for (size_t s = 1; s < book.sheets.size(); ++s) {
      if (!book.sheets[s].referenced) continue;
      Column column;
      column.info.base = "sheet";
      column.type = "sheet";
      column.name = spelling(random_, book.sheets[s].name);
      column.ref_sheet = int(s);
      // The parameter is the sheet's position counted from 1: index 1 in `book.sheets` is written
      // as 2.
      column.param = random_.percent(30) ? number(decimal(int64_t(s + 1))) : text(decimal(int64_t(s + 1)));
      column.comment = random_.pick(kComments);
      if (taken.insert(styled(book.sheets[s].name)).second) rest.push_back(column);
    }
    if (random_.percent(15)) rest.push_back(unnamedColumn());
    random_.shuffle(rest);
    // Added after the shuffle so that it stays at column 0, where keys are written and where an
    // empty cell makes a row skipped.
    columns.push_back(first);
    columns.insert(columns.end(), rest.begin(), rest.end());

    Sheet& main = book.sheets[0];
    main.name = plan.sheet_name;
    main.rows = headerRows(columns, main);
    // One kept row per key, with unstored and skipped rows strewn between them, so a key's index
    // does not give its row number.
    for (size_t k = 0; k < plan.keys.size(); ++k) {
      if (random_.percent(10)) main.rows.push_back({});  // a row the file does not store
      if (random_.percent(15)) main.rows.push_back(skippedRow(columns, book.sheets));
      Row row;
      for (const Column& column : columns) row.push_back(valueOf(column, book.sheets));
      // Replaces the empty cell from valueOf. Written as a number, the key loses its sign and
      // leading zeros.
      if (plan.unique) row[0] = random_.percent(20) ? number(decimal(std::stoll(plan.keys[k]))) : text(plan.keys[k]);
      else if (row[0].empty()) row[0] = text("1");
      trimShort(row, columns);
      if (random_.percent(5)) {
        // Brings a trimmed row back to full width first, so that the added cell lands right of the
        // last column and not under one.
        row.resize(columns.size());
        row.push_back(text("beyond the names"));
      }
      main.rows.push_back(row);
    }
    // A table without keys may have only its header so far; a skipped row gives it data rows
    // without a kept one.
    if (main.rows.size() == 4) main.rows.push_back(skippedRow(columns, book.sheets));
    if (book.raw && random_.percent(4)) main.height_rows = random_.between(1, 3);
    if (book.raw && !plan.draft && random_.percent(3)) book.cells_without_r = true;
    return book;
  }

  // A row whose first cell is empty, or in a workbook written part by part
  // holds only the sequence " \t\r\n" that every cell's text loses (the
  // library writes the carriage return as such, and XML reads it as a line
  // end): skipped whatever the others hold.
  Row skippedRow(const std::vector<Column>& columns, const std::vector<Sheet>& sheets) {
    Row row;
    for (const Column& column : columns) {
      // "not a value" would fail in a number column if the row were read, so skipping has to come
      // before parsing.
      row.push_back(random_.percent(50) ? valueOf(column, sheets) : text("not a value"));
    }
    row[0] = {};
    // Drawn from `side_`, so these choices leave the main stream, and with it the rest of the set,
    // as it was.
    if (raw_ && side_.percent(40)) row[0] = text(side_.percent(70) ? " \t\r\n" : " \t\r\n \t\r\n", side_.percent(40));
    // A row must store a cell to be a row; right of the names when there is
    // no other column.
    if (std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.empty(); })) {
      if (row.size() == 1) row.push_back(text("x"));
      else row.back() = text("x");
    }
    return row;
  }

  // Cuts a row after its last cell that must hold a value, now and then.
  void trimShort(Row& row, const std::vector<Column>& columns) {
    if (!random_.percent(15)) return;
    // The first cell always stays, as without it the row would be skipped.
    size_t keep = 1;
    for (size_t c = 0; c < columns.size(); ++c) {
      const ColumnInfo& info = columns[c].info;
      if (info.base == "unique" || info.base == "sheet" || info.base == "referer" ||
          ((info.base == "bool" || info.base == "float") && !info.exact)) {
        keep = c + 1;
      }
    }
    // The new length lies between `keep` and the full width: with six columns and the last
    // required one at index 2, a row keeps three to six cells. The row must come in at full width.
    row.resize(keep + random_.below(row.size() - keep + 1));
  }

  Random& random_;
  Random& side_;  // draws added later, apart so that earlier seeds keep their sets
  WorkbookSet set_;
  std::vector<TablePlan> plans_;
  std::map<std::string, std::string> const_defs_;  // styled field name -> its definitions
  // Types that already have their declaration in an earlier column.
  std::set<std::string> json_declared_;
  // Styled words, shared by all workbooks, so referenced and extra sheets never repeat a name
  // within the set.
  std::set<std::string> used_sheet_words_;
  bool draft_ = false;
  bool raw_ = false;  // the workbook being built is written part by part

 public:
  std::set<std::string> known_;  // in-flight classes of input the set holds
  bool refused_ = false;         // input that the programs refuse
};

}  // namespace

std::string jsonDeclaration(const std::string& json_type) {
  // Rewards_Json without its last six characters gives Reward. A name without the "s_Json" ending
  // would give a wrong element name.
  const std::string element = json_type.substr(0, json_type.size() - 6);
  return "type " + element +
         " struct {\n"
         "\tId    int32 `json:\"id\"`\n"
         "\tCount int32 `json:\"count\"`\n"
         "}\n"
         "\n"
         "type " + json_type +
         " struct {\n"
         "\tsource string\n"
         "\titem   []*" + element +
         "\n"
         "}\n"
         "\n"
         "func (r " + json_type + ") Items() []*" + element + " { return r.item }";
}

WorkbookSet generateSet(Random& random, Random& side) {
  // A new builder for each set, so no claimed words, const blocks or declarations carry over from
  // one seed to the next.
  Builder builder(random, side);
  WorkbookSet set = builder.build();
  set.known.assign(builder.known_.begin(), builder.known_.end());
  // Read only after build(), since the flag is raised while columns are being made.
  set.refused = builder.refused_;
  return set;
}

}  // namespace defgen::property
