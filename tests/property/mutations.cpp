/*
 * Makes one random change to a workbook set and records what was changed and where. mutateSet
 * hands a Mutator a copy of the set; the Mutator draws a kind of change, gathers the places it
 * fits, picks one and edits it, mostly through put or rename, which also fill in the record. A
 * kind that finds no place returns false, its copy is dropped and another draw is made, so the
 * caller's set and record change only on success. Cells are edited but the ColumnInfo list is not,
 * so it goes on describing the columns as they were before the change.
 */
#include "tests/property/mutations.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "tests/property/set_generator.h"

namespace defgen::property {
namespace {

// All four are indices from 0; record() turns them into numbers from 1.
struct Place {
  size_t workbook, sheet, row, column;
};

// "a/b.xlsx" gives {"a", "b.xlsx"}. There is at least one part even for an empty path, which
// baseName relies on when it takes the last.
std::vector<std::string> pathParts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(path.substr(start, slash - start));
  }
  parts.push_back(path.substr(start));
  return parts;
}

std::string baseName(const std::string& path) { return pathParts(path).back(); }
// Keeps the trailing slash and is empty for a path without one, so a new path is just
// dirName(path) + name.
std::string dirName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Grows the sheet to reach the cell, since stored rows may be shorter than the column list.
// Growing can move rows and cells, so references taken earlier into the sheet may no longer hold.
Cell& cellAt(Sheet& sheet, size_t row, size_t column) {
  if (sheet.rows.size() <= row) sheet.rows.resize(row + 1);
  if (sheet.rows[row].size() <= column) sheet.rows[row].resize(column + 1);
  return sheet.rows[row][column];
}


// The row number a sheet cell names, or 0 for "-".
size_t referencedRow(const Cell& cell) {
  // An empty cell counts as "-". Other text must be a number, as stoll throws otherwise; so this
  // is for cells that have not been mutated.
  if (cell.value == "-" || cell.value.empty()) return 0;
  return size_t(std::stoll(cell.value));
}

class Mutator {
 public:
  Mutator(Random& random, WorkbookSet& set, Mutation& mutation) : random_(random), set_(set), m_(mutation) {}

  bool run() {
    // value() stands twice in the list and so has 2 chances in 16. The order and number of entries
    // decide which kind a given draw selects: adding or moving one changes what existing seeds
    // produce.
    std::vector<std::function<bool()>> kinds = {
        [&] { return value(); },     [&] { return value(); },       [&] { return referencedValue(); },
        [&] { return key(); },       [&] { return headerType(); },  [&] { return fieldName(); },
        [&] { return secondUnique(); }, [&] { return sheetNumber(); }, [&] { return constLine(); },
        [&] { return constClash(); }, [&] { return refererOutsideMain(); }, [&] { return declaration(); },
        [&] { return sheetName(); }, [&] { return stylesAlike(); },  [&] { return fileName(); },
        [&] { return knownNames(); },
    };
    return kinds[random_.below(kinds.size())]();
  }

 private:
  // Cells of main sheets' kept rows whose column has one of `bases`.
  std::vector<Place> dataCells(const std::set<std::string>& bases) {
    std::vector<Place> places;
    for (size_t w = 0; w < set_.workbooks.size(); ++w) {
      const Workbook& book = set_.workbooks[w];
      if (book.res_skips) continue;
      const Sheet& main = book.sheets[0];
      for (size_t r = 4; r < main.rows.size(); ++r) {
        if (!keptRow(main.rows[r])) continue;
        // Column 0 is left out; in main sheets key() is what changes data cells there. The loop
        // follows the column list and not the row's length, so a place may lie past the end of a
        // short row, where put creates the cell.
        for (size_t c = 1; c < main.columns.size(); ++c) {
          if (bases.count(main.columns[c].base)) places.push_back({w, 0, r, c});
        }
      }
    }
    return places;
  }

  // Named columns of every sheet of the workbooks that both programs read.
  std::vector<Place> namedColumns(bool main_only = false) {
    std::vector<Place> places;
    for (size_t w = 0; w < set_.workbooks.size(); ++w) {
      const Workbook& book = set_.workbooks[w];
      if (book.res_skips) continue;
      for (size_t s = 0; s < (main_only ? 1 : book.sheets.size()); ++s) {
        for (size_t c = 0; c < book.sheets[s].columns.size(); ++c) {
          // Row index 1 holds the field names, so a place can be written to as it is to change a
          // name. Callers after the type set the row to 2, those after the parameter to 3.
          if (!book.sheets[s].columns[c].base.empty()) places.push_back({w, s, 1, c});
        }
      }
    }
    return places;
  }

  Sheet& sheetOf(const Place& p) { return set_.workbooks[p.workbook].sheets[p.sheet]; }

  // Leaves `known` alone, but overwrites `what`: callers that word their own text must set it
  // after this has run. It reads the workbook's path as it is now, so a new workbook must already
  // be in the set.
  void record(const std::string& category, const Place& p, const std::string& what, bool data_cell) {
    m_.category = category;
    m_.workbook = set_.workbooks[p.workbook].path;
    m_.sheet = int(p.sheet + 1);
    m_.row = int(p.row + 1);
    m_.column = int(p.column + 1);
    m_.what = what;
    m_.data_cell = data_cell;
  }

  void put(const Place& p, Cell cell, const std::string& category, bool data_cell) {
    Cell& target = cellAt(sheetOf(p), p.row, p.column);
    const std::string before = target.empty() ? "(empty)" : "\"" + target.value + "\"";
    const std::string after = cell.empty() ? "(empty)" : "\"" + cell.value + "\"" +
                                                             (cell.format.empty() ? "" : " as " + cell.format);
    // The type comes from the column list and not from the type cell, so a change to the type cell
    // itself is still described by the old type, as in: int cell "int" -> "integer".
    const std::string base = sheetOf(p).columns[p.column].base;
    target = cell;
    record(category, p, base + " cell " + before + " -> " + after, data_cell);
  }

  bool value() {
    const std::vector<Place> places = dataCells({"int", "const", "bool", "float", "unique", "sheet", "referer"});
    if (places.empty()) return false;
    const Place p = random_.pick(places);
    const ColumnInfo& info = sheetOf(p).columns[p.column];
    Cell bad;
    // 2147483648 and -2147483649 are each one step outside the 32-bit signed range; the other
    // texts are not plain decimal integers.
    if (info.base == "int" || info.base == "const") {
      bad = random_.percent(15) ? formatted("yyyy-mm-dd", "45413")
                                : text(random_.pick<std::string>({"abc", "1.5", "2147483648", "1 + 2", "16|32",
                                                                  "-2147483649", "0x10", "1e3", "12a"}));
    } else if (info.base == "bool") {
      // The empty cell is drawn only for columns not marked `exact`; for marked ones it is always
      // one of the texts. Float columns below follow the same rule.
      bad = !info.exact && random_.percent(40) ? Cell{} : text(random_.pick<std::string>({"yes", "2", "on", "真", "TRUE "}));
    } else if (info.base == "float") {
      // 1e39 lies beyond the largest 32-bit float, about 3.4e38, though a double can hold it.
      bad = !info.exact && random_.percent(40) ? Cell{}
            : random_.percent(15)
                ? formatted("0%", "0.25")
                : text(random_.pick<std::string>({"x1", "1e39", "inf", "nan", "0x10", "1,5", "-1e39", "Infinity"}));
    } else if (info.base == "unique") {
      bad = text(random_.pick<std::string>({"-1", "abc", "1.5", "2147483648"}));
    } else if (info.base == "sheet") {
      const Sheet& main = sheetOf(p);
      // The parameter row names the referenced sheet, counted from 1. With "2" and nine rows in
      // sheets[1], `last` is 9 and the draw may be "10", one row past the end; "4" names that
      // sheet's parameter row, and not a data row.
      const std::string param = main.rows[3][p.column].value;
      const size_t last = set_.workbooks[p.workbook].sheets[std::stoul(param) - 1].rows.size();
      bad = random_.percent(20) ? Cell{}
                                : text(random_.pick<std::string>({"4", std::to_string(last + 1), "x", "0", "5.0"}));
    } else {
      // Referer cells get only an empty cell or text that is no integer here; a well-formed key
      // that no table has is left to key().
      bad = random_.percent(20) ? Cell{} : text(random_.pick<std::string>({"abc", "1.5", "x1"}));
    }
    put(p, bad, "value", true);
    return true;
  }

  // A referenced row's int, bool or float cell, in a row a kept row names.
  bool referencedValue() {
    std::vector<Place> places;
    for (const Place& p : dataCells({"sheet"})) {
      const Sheet& main = sheetOf(p);
      // A row too short to reach the column counts as an empty cell and is passed over.
      const size_t row = referencedRow(main.rows[p.row].size() > p.column ? main.rows[p.row][p.column] : Cell{});
      if (row == 0) continue;
      const size_t s = std::stoul(main.rows[3][p.column].value) - 1;
      const Sheet& ref = set_.workbooks[p.workbook].sheets[s];
      for (size_t c = 0; c < ref.columns.size(); ++c) {
        const std::string& base = ref.columns[c].base;
        // Row numbers in cells count from 1: "7" under parameter "2" gives sheet index 1, row
        // index 6. A row named by several kept rows is added once for each, and so is likelier to
        // be drawn.
        if (base == "int" || base == "bool" || base == "float") places.push_back({p.workbook, s, row - 1, c});
      }
    }
    if (places.empty()) return false;
    const Place p = random_.pick(places);
    const std::string base = sheetOf(p).columns[p.column].base;
    put(p, text(base == "int" ? "1.5" : base == "bool" ? "yes" : "abc"), "value", true);
    return true;
  }

  // A duplicate unique key, or a referer to a key the table lacks.
  bool key() {
    if (random_.percent(50)) {
      std::vector<std::pair<Place, Place>> pairs;
      for (size_t w = 0; w < set_.workbooks.size(); ++w) {
        const Sheet& main = set_.workbooks[w].sheets[0];
        if (set_.workbooks[w].res_skips || main.columns[0].base != "unique") continue;
        std::vector<size_t> rows;
        for (size_t r = 4; r < main.rows.size(); ++r) {
          if (keptRow(main.rows[r])) rows.push_back(r);
        }
        // Pairs each kept row with the kept row before it, passing over skipped rows between them;
        // fewer than two kept rows give no pair.
        for (size_t i = 1; i < rows.size(); ++i) pairs.push_back({{w, 0, rows[i - 1], 0}, {w, 0, rows[i], 0}});
      }
      if (pairs.empty()) return false;
      const auto [first, second] = random_.pick(pairs);
      Cell copy = sheetOf(first).rows[first.row][0];
      // A key 12 becomes "012": another text, but the same number.
      if (random_.percent(30)) copy = text("0" + std::to_string(std::stoll(copy.value)));
      put(second, copy, "key", true);
      return true;
    }
    const std::vector<Place> places = dataCells({"referer"});
    if (places.empty()) return false;
    const Place p = random_.pick(places);
    // The greatest key of every table, and more: a key no table has.
    int64_t missing = 0;
    for (const Workbook& book : set_.workbooks) {
      for (size_t r = 4; r < book.sheets[0].rows.size(); ++r) {
        const Row& row = book.sheets[0].rows[r];
        if (book.sheets[0].columns[0].base == "unique" && keptRow(row)) {
          missing = std::max(missing, int64_t(std::stoll(row[0].value)));
        }
      }
    }
    // With a greatest key of 40 this writes "1040". From 2147483000 on, adding 1000 could leave
    // the 32-bit range, so a number just below that is used, and such a number may already be a
    // key.
    put(p, text(std::to_string(missing >= 2147483000 ? 2147482999 - random_.between(0, 99) : missing + 1000)), "key",
        true);
    // The key may by chance exist in the target; then nothing breaks.
    return !keyExists(p);
  }

  // Compares as numbers, so "012" equals 12. It looks in every table with a unique first column
  // and not just in the referer's target: a match in some other table also makes key() give up the
  // attempt, although the cell has been written by then.
  bool keyExists(const Place& p) {
    const Cell& cell = sheetOf(p).rows[p.row][p.column];
    for (const Workbook& book : set_.workbooks) {
      const Sheet& main = book.sheets[0];
      if (main.columns[0].base != "unique") continue;
      for (size_t r = 4; r < main.rows.size(); ++r) {
        if (keptRow(main.rows[r]) && std::stoll(main.rows[r][0].value) == std::stoll(cell.value)) return true;
      }
    }
    return false;
  }

  bool headerType() {
    const std::vector<Place> places = namedColumns();
    if (places.empty()) return false;
    Place p = random_.pick(places);
    // Moves from the name row to the type row of the same column.
    p.row = 2;
    put(p, text(random_.pick<std::string>({"Int", "int,a,b", "integer", "STRING", "json,a,b", "refer"})), "header",
        false);
    return true;
  }

  bool fieldName() {
    const std::vector<Place> places = namedColumns();
    if (places.empty()) return false;
    put(random_.pick(places), text(random_.pick<std::string>({"ITEM", "123", "物品", "A_B", "_9_"})), "header", false);
    return true;
  }

  bool secondUnique() {
    std::vector<Place> places;
    for (const Place& p : namedColumns()) {
      const Sheet& sheet = sheetOf(p);
      // Only sheets that already have a unique column qualify; in others the change would give
      // them their first one and not a second.
      const bool has = std::any_of(sheet.columns.begin(), sheet.columns.end(),
                                   [](const ColumnInfo& c) { return c.base == "unique"; });
      if (has && sheet.columns[p.column].base != "unique") places.push_back({p.workbook, p.sheet, 2, p.column});
    }
    if (places.empty()) return false;
    put(random_.pick(places), text("unique"), "header", false);
    return true;
  }

  bool sheetNumber() {
    std::vector<Place> places;
    for (const Place& p : namedColumns(true)) {
      if (sheetOf(p).columns[p.column].base == "sheet") places.push_back({p.workbook, 0, 3, p.column});
    }
    if (places.empty()) return false;
    const Place p = random_.pick(places);
    const size_t count = set_.workbooks[p.workbook].sheets.size();
    // Sheets count from 1, so "1" is the main sheet itself, and in a workbook of three sheets the
    // drawn "4" is one past the last.
    put(p, text(random_.pick<std::string>({"1", std::to_string(count + 1), "x", " 2", "2.0"})), "header", false);
    return true;
  }

  // The first const column of each styled name in walk order: the one
  // whose definitions count.
  std::map<std::string, Place> constClaims(std::vector<Place>* later = nullptr) {
    std::map<std::string, Place> claims;
    // Walk order decides which column claims a name, so going through the set in index order could
    // pick another claimant.
    for (size_t w : walkOrder(set_)) {
      const Workbook& book = set_.workbooks[w];
      for (size_t s = 0; s < book.sheets.size(); ++s) {
        const Sheet& sheet = book.sheets[s];
        for (size_t c = 0; c < sheet.columns.size(); ++c) {
          if (sheet.columns[c].base != "const") continue;
          const std::string name = styled(nameOf(sheet.rows[1][c].value));
          // emplace does the claiming and must stay first in the condition: it fails when the name
          // is taken. `later` then gets the column only if the claimant sits in another workbook.
          // Workbooks with res_skips still claim names, but are not put in `later`.
          if (!claims.emplace(name, Place{w, s, 3, c}).second && later && !book.res_skips &&
              claims[name].workbook != w) {
            later->push_back({w, s, 3, c});
          }
        }
      }
    }
    return claims;
  }

  // Strips blanks and underscores at both ends and keeps the inner ones: " _max_level_ " gives
  // "max_level". A cell of nothing else gives an empty name.
  static std::string nameOf(const std::string& cell) {
    const size_t start = cell.find_first_not_of(" _\t\r\n");
    if (start == std::string::npos) return {};
    return cell.substr(start, cell.find_last_not_of(" _\t\r\n") - start + 1);
  }

  bool constLine() {
    std::vector<Place> places;
    for (const auto& [name, p] : constClaims()) {
      // Filtered here and not in constClaims, so that a name claimed by a workbook with res_skips
      // stays claimed and no later column is taken for the one that counts.
      if (!set_.workbooks[p.workbook].res_skips) places.push_back(p);
    }
    if (places.empty()) return false;
    const Place p = random_.pick(places);
    const std::string before = sheetOf(p).rows[3][p.column].value;
    const std::string line = random_.pick<std::string>({"max_level", "= 5", "a = b", "a = 5 extra text", "10 = max",
                                                      "a = 08", "b = 1|09"});
    put(p, text(before + "\n" + line), "header", false);
    // Replaces the text put has just recorded, which would hold the whole cell before and after.
    m_.what = "const definitions gain the line \"" + line + "\"";
    return true;
  }

  bool constClash() {
    std::vector<Place> later;
    constClaims(&later);
    if (later.empty()) return false;
    const Place p = random_.pick(later);
    put(p, text(sheetOf(p).rows[3][p.column].value + "\nextra = 99"), "header", false);
    m_.what = "a later const column of a name gets other definitions (\"extra = 99\")";
    m_.known = "const-clash";
    return true;
  }

  bool refererOutsideMain() {
    std::vector<Place> places;
    for (const Place& p : namedColumns()) {
      // Index 0 is the main sheet; the type cell is changed in the other sheets only.
      if (p.sheet > 0) places.push_back({p.workbook, p.sheet, 2, p.column});
    }
    if (places.empty()) return false;
    put(random_.pick(places), text(random_.percent(50) ? "referer" : "sheet"), "header", false);
    return true;
  }

  bool declaration() {
    // Splits the json columns of main sheets by whether their parameter cell starts with "type ".
    // Only the first group can be broken; the second may receive a repeated declaration.
    std::vector<Place> declared, others;
    for (const Place& p : namedColumns(true)) {
      const Sheet& sheet = sheetOf(p);
      if (sheet.columns[p.column].base != "json") continue;
      const Cell& param = sheet.rows[3][p.column];
      (param.value.find("type ") == 0 ? declared : others).push_back({p.workbook, 0, 3, p.column});
    }
    if (declared.empty()) return false;
    const Place p = random_.pick(declared);
    std::string decl = sheetOf(p).rows[3][p.column].value;
    // Takes what follows the first comma of the type cell: "json,Items" gives "Items".
    const std::string json_type = sheetOf(p).rows[2][p.column].value.substr(sheetOf(p).rows[2][p.column].value.find(',') + 1);
    // Holds for all five cases and can be set before put, since record() does not touch `known`.
    m_.known = "json-decl";
    switch (random_.below(5)) {
      case 0: {
        // Removes the line break and brace of the first "\n}\n" and keeps the second line break.
        // The text must contain that sequence, as erase throws when find returns npos.
        decl.erase(decl.find("\n}\n"), 2);
        put(p, text(decl), "declaration", false);
        m_.what = "json declaration misses a closing brace";
        return true;
      }
      case 1: {
        // Without a json column that lacks a declaration, the repeat goes into the same cell as
        // the first one.
        const Place other = others.empty() ? p : random_.pick(others);
        Cell& cell = cellAt(sheetOf(other), 3, other.column);
        const std::string now = cell.value.empty() ? "" : cell.value + "\n\n";
        put(other, text(now + jsonDeclaration(json_type)), "declaration", false);
        m_.what = "json declaration of " + json_type + " made twice";
        return true;
      }
      case 2: {
        // Cuts everything before the declaration of json_type itself, so declarations that stand
        // ahead of it are lost.
        put(p, text(decl.substr(decl.find("type " + json_type))), "declaration", false);
        m_.what = "json declaration lacks its element type";
        return true;
      }
      case 3: {
        // Drops the last five characters of the type name in the type row and leaves the
        // declaration as it was. The name must be longer than that: with fewer than five the size
        // wraps and substr returns it whole.
        put({p.workbook, 0, 2, p.column}, text("json," + json_type.substr(0, json_type.size() - 5)), "declaration",
            false);
        m_.what = "json type row names a type that no declaration has";
        return true;
      }
      default: {
        const std::string table = random_.pick(set_.workbooks).table;
        put(p, text(decl + "\n\ntype " + table + " struct{}"), "declaration", false);
        m_.what = "json declaration declares the table type " + table;
        return true;
      }
    }
  }

  bool sheetName() {
    std::vector<Place> places;
    for (size_t w = 0; w < set_.workbooks.size(); ++w) {
      if (set_.workbooks[w].res_skips) continue;
      for (size_t s = 0; s < set_.workbooks[w].sheets.size(); ++s) {
        if (!set_.workbooks[w].sheets[s].notes) places.push_back({w, s, 0, 0});
      }
    }
    const Place p = random_.pick(places);
    const std::string name =
        random_.pick<std::string>({"ITEM", "中文", "123", "update", "http_config", "load_all", "get_md5", "eg-name",
                                   "2nd_item"});
    Sheet& sheet = sheetOf(p);
    record("name", p, "sheet name \"" + sheet.name + "\" -> \"" + name + "\"", false);
    // A sheet name belongs to no cell, so row and column are set to 0, while the sheet number from
    // record() stays. The name is replaced last because the recorded text quotes the old one.
    m_.row = m_.column = 0;
    sheet.name = name;
    return true;
  }

  // A second name that styles like one already there: two fields of a
  // sheet, or two tables.
  bool stylesAlike() {
    if (random_.percent(50)) {
      std::vector<std::pair<Place, Place>> pairs;
      for (const Place& p : namedColumns()) {
        if (p.column > 0) pairs.push_back({{p.workbook, p.sheet, 1, p.column - 1}, p});
      }
      // The pairs were built for every named column with a left neighbour; those whose neighbour
      // has no name are dropped, as there is nothing to imitate.
      std::erase_if(pairs, [&](const auto& pair) { return sheetOf(pair.first).columns[pair.first.column].base.empty(); });
      if (pairs.empty()) return false;
      const auto [first, second] = random_.pick(pairs);
      const std::string name = nameOf(sheetOf(first).rows[1][first.column].value);
      put(second, text(alike(name)), "name", false);
      m_.what = "field name styled like its neighbour's: \"" + alike(name) + "\" beside \"" + name + "\"";
      return true;
    }
    std::vector<size_t> books;
    for (size_t w = 0; w < set_.workbooks.size(); ++w) {
      if (!set_.workbooks[w].res_skips) books.push_back(w);
    }
    if (books.size() < 2) return false;
    random_.shuffle(books);
    // After the shuffle books[0] is the model and books[1] the one renamed, which makes them two
    // different workbooks.
    Sheet& sheet = set_.workbooks[books[1]].sheets[0];
    const std::string name = alike(set_.workbooks[books[0]].sheets[0].name);
    record("name", {books[1], 0, 0, 0}, "table name \"" + sheet.name + "\" -> \"" + name + "\", styled like " +
                                            set_.workbooks[books[0]].path + "'s",
           false);
    m_.row = m_.column = 0;
    sheet.name = name;
    return true;
  }

  // A different spelling of `name` with the same styled form.
  static std::string alike(const std::string& name) {
    // "max_level" becomes "maxLevel": underscores go and a lower-case letter after one is raised.
    // A name without underscores gets one at its end, "level" becoming "level_".
    if (name.find('_') != std::string::npos) {
      std::string out;
      bool up = false;
      for (char c : name) {
        if (c == '_') up = true;
        else out += up && c >= 'a' && c <= 'z' ? char(c - 32) : c, up = false;
      }
      if (out != name) return out;
    }
    return name + "_";
  }

  // Needs at least one workbook without res_skips; unlike the kinds above, it has no way to report
  // that there is none.
  size_t someWorkbook() {
    std::vector<size_t> books;
    for (size_t w = 0; w < set_.workbooks.size(); ++w) {
      if (!set_.workbooks[w].res_skips) books.push_back(w);
    }
    return random_.pick(books);
  }

  // For changes to a whole file, so sheet, row and column become 0. record() must run before the
  // path is replaced to quote the old one; afterwards the workbook is recorded under its new path.
  void rename(size_t w, const std::string& path, const std::string& what, const std::string& known = {}) {
    Workbook& book = set_.workbooks[w];
    record("name", {w, 0, 0, 0}, what + ": \"" + book.path + "\" -> \"" + path + "\"", false);
    m_.sheet = m_.row = m_.column = 0;
    m_.known = known;
    book.path = path;
    m_.workbook = path;
  }

  bool fileName() {
    const size_t w = someWorkbook();
    const std::string path = set_.workbooks[w].path;
    // The 5 is the length of ".xlsx": "a/item.xlsx" gives the stem "item".
    const std::string stem = baseName(path).substr(0, baseName(path).size() - 5);
    const std::string dir = dirName(path);
    switch (random_.below(5)) {
      case 0:
        // Go keeps _test files out of the package proper, reads endings such as _windows and
        // _amd64 as build constraints, and ignores files that begin with an underscore.
        rename(w, dir + random_.pick<std::string>({stem + "_test", "common", stem + "_ios", stem + "_windows",
                                                   stem + "_amd64", "_" + stem, stem + ".xlsx"}) +
                      ".xlsx",
               "a file name Go leaves out of the package");
        return true;
      case 1:
        rename(w, random_.pick<std::string>({"testdata/", "_old/"}) + baseName(path), "a directory Go skips");
        return true;
      // Reached by three of the five draws.
      default: {
        // Two workbooks of one name but for letter case, or in two directories.
        std::vector<size_t> others;
        for (size_t o = 0; o < set_.workbooks.size(); ++o) {
          if (o != w && !set_.workbooks[o].res_skips) others.push_back(o);
        }
        if (others.empty()) return false;
        const std::string other_path = set_.workbooks[random_.pick(others)].path;
        const std::string other = baseName(other_path);
        std::string name = other;
        if (random_.percent(50)) {
          // Flips the case of the first letter, "item.xlsx" to "Item.xlsx". The new path keeps w's
          // own directory, so the two files need not lie side by side.
          name[0] = name[0] >= 'a' && name[0] <= 'z' ? char(name[0] - 32) : char(name[0] | 32);
          rename(w, dir + name, "a file name that differs from another only in letter case");
        } else {
          // A file at the top is matched by one in "other/", and a file in a directory by one at
          // the top, so the directories differ either way.
          rename(w, (dirName(other_path).empty() ? "other/" : "") + name, "a file name that another directory has too");
        }
        return true;
      }
    }
  }

  // Names whose refusal is being built now.
  bool knownNames() {
    const size_t w = someWorkbook();
    const std::string path = set_.workbooks[w].path;
    switch (random_.below(3)) {
      case 0: {
        // Adds a workbook and renames none. The copy must be in the set before record() looks it
        // up by index.
        Workbook copy = set_.workbooks[w];
        copy.path = "old.xlsx/" + baseName(path);
        set_.workbooks.push_back(copy);
        record("name", {set_.workbooks.size() - 1, 0, 0, 0}, "a directory named old.xlsx holds a workbook", false);
        m_.sheet = m_.row = m_.column = 0;
        // The directory is recorded and not the workbook's path; main.cpp compares with exactly
        // this name to add it to mutated_paths.
        m_.workbook = "old.xlsx";
        m_.known = "dir-xlsx";
        return true;
      }
      case 1: {
        std::vector<size_t> others;
        for (size_t o = 0; o < set_.workbooks.size(); ++o) {
          if (o != w && !set_.workbooks[o].res_skips) others.push_back(o);
        }
        if (others.empty()) return false;
        // Two workbooks are renamed, both into w's directory so that the names meet there; the
        // record mentions only w.
        set_.workbooks[random_.pick(others)].path = dirName(path) + "ärger.xlsx";
        rename(w, dirName(path) + "Ärger.xlsx", "two file names that differ only in non-ASCII case", "nonascii-case");
        return true;
      }
      default:
        // Windows reserves these device names with an extension too, so "con.xlsx" is affected
        // like "con".
        rename(w, dirName(path) + random_.pick<std::string>({"con", "aux", "nul", "prn", "com1", "lpt1"}) + ".xlsx",
               "a name Windows reserves", "reserved-name");
        return true;
    }
  }

  Random& random_;
  WorkbookSet& set_;
  Mutation& m_;
};

}  // namespace

// Sorts indices by path parts and leaves the set as it is. Whole strings would sort differently:
// '-' comes before '/', so "a-b/x" would precede "a/x", while by parts "a" precedes "a-b".
std::vector<size_t> walkOrder(const WorkbookSet& set) {
  std::vector<size_t> order(set.workbooks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return pathParts(set.workbooks[a].path) < pathParts(set.workbooks[b].path);
  });
  return order;
}

bool mutateSet(Random& random, WorkbookSet& set, Mutation& mutation) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Each attempt needs a fresh copy, because a kind may return false after it has already edited
    // the set, as key() can.
    WorkbookSet copy = set;
    Mutation m;
    if (Mutator(random, copy, m).run()) {
      set = std::move(copy);
      mutation = m;
      return true;
    }
  }
  // After 20 failed attempts set and mutation are untouched, but the random source has moved on.
  return false;
}

}  // namespace defgen::property
