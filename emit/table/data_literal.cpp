#include "emit/table/data_literal.h"

#include "emit/table/compact_rows.h"
#include "emit/table/data_messages.h"
#include "emit/table/row_ranges.h"
#include "emit/table/row_writer.h"
#include "emit/template.h"
#include "schema/type_text.h"

namespace defgen::table {

namespace {

constexpr std::string_view kDeclarations =
    "var _ = strconv.ErrRange\r\n"
    "var mtx$N$ = new(sync.RWMutex)\r\n";

// Without a unique column the records are the collection itself. With one
// they are a list too, and the map is built from it at package
// initialisation: Go compiles a large map literal very slowly.
constexpr std::string_view kListOpen = "var cnf$N$ = []*$N${\r\n";
constexpr std::string_view kRowsOpen = "var $N$_rows = []*$N${\r\n";
constexpr std::string_view kLiteralClose = "}\r\n";

// The keys of a referer column whose records are linked at package
// initialisation, one per record, and the init function that links them
// (once every collection exists).
constexpr std::string_view kLinkKeys = "var $N$_$F$_keys = []int32{$keys$}\r\n";

constexpr std::string_view kLinkInit =
    "func init() {\r\n"
    "\tfor i, itm := range $N$_rows {\r\n"
    "$links$"
    "\t}\r\n"
    "}\r\n";

constexpr std::string_view kLink = "\t\titm.$F$ = cnf$F$[$N$_$F$_keys[i]]\r\n";

constexpr std::string_view kMapBuilder =
    "var cnf$N$ = func() map[int32]*$N$ {\r\n"
    "\tm := make(map[int32]*$N$, len($N$_rows))\r\n"
    "\tfor _, v := range $N$_rows {\r\n"
    "\t\tm[v.$U$] = v\r\n"
    "\t}\r\n"
    "\treturn m\r\n"
    "}()\r\n";

// The hot function's lines end with "\n"; only the two line breaks that open
// a json field block, and its decode slice, are "\r\n". No line end follows
// the last brace, which is the table file's last byte. It prints nothing:
// package initialisation must leave standard output to the server. The
// record's type `t` is declared only for the json field blocks that read it
// (Go refuses an unused variable).
constexpr std::string_view kHotFunction =
    "\n"
    "\tfunc $N$_hot() {\n"
    "\t\tfor _, val := range cnf$N$\t{\n"
    "\t\t\tv := reflect.ValueOf(*val)\n"
    "$type_of$"
    "\t\t\tfor k := 0; k < v.NumField(); k++ {\n"
    "\t\t\t\tif strings.Contains(v.Field(k).Type().String(), \"_Json\") {"
    "$json_fields$"
    "}\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}";

constexpr std::string_view kHotTypeOf = "\t\t\tt := reflect.TypeOf(*val)\n";

// One block per json column of the main sheet; $t$ is the decode variable,
// $E$ the element type.
constexpr std::string_view kHotJsonField =
    "\r\n"
    "if t.Field(k).Name == \"$F$\"\t {\r\n"
    " $t$ := make([]*$E$, 0)\n"
    "\t\t\tif err := json.Unmarshal([]byte(val.$F$.source), &$t$); err == nil {\n"
    "\t\t\t\t\t\tval.$F$.item = $t$\n"
    "\t\t\tcontinue\n"
    "\t\t\t\t\t}\n"
    "\t\t\t}";

class LiteralWriter {
 public:
  LiteralWriter(std::string& out, const std::string& workbook_path, const xlsx::Workbook& workbook,
                const WorkbookSchema& schema, const LateLinkedColumns& linked_later, Workers* workers, uint64_t bound,
                const TextSink* sink, RowSummary& values, std::vector<std::string>* every_error, RecordsForm form)
      : out_(out),
        sink_(form.compact ? nullptr : sink),
        context_{workbook_path,         workbook.sheets(), schema, schema.tableName(),
                 schema.main().columns, linked_later,      bound,  0},
        workbook_(workbook),
        workers_(workers),
        values_(values),
        every_error_(every_error),
        form_(form) {
    context_.every_error = every_error != nullptr;
    context_.compact = form.compact;
  }

  Error write() {
    values_ = RowSummary{};
    emit(out_, kDeclarations, {{"N", context_.table_name}});
    if (!form_.compact) emit(out_, context_.schema.hasUnique() ? kRowsOpen : kListOpen, {{"N", context_.table_name}});
    if (Error e = writeRowRanges(context_, workers_, sink_, out_, values_, link_keys_, every_error_)) return e;
    // The text before the rows and the rows may have gone to the sink
    // already; their size is counted, what follows them is in `out_`.
    const size_t tail_start = out_.size();
    const WorkbookSchema& schema = context_.schema;
    if (form_.compact) {
      writeCompactCollection(out_, schema);
    } else {
      emit(out_, kLiteralClose);
    }
    if (schema.hasUnique()) emit(out_, kMapBuilder, {{"N", context_.table_name}, {"U", schema.uniqueColumn().field}});
    writeLinks();
    writeHotFunction();
    if (form_.compact) {
      writeCompactRecords(out_, workbook_, schema, context_.linked_later, form_.table_file, workers_);
    }
    const uint64_t size = context_.head_size + context_.rows_size + (out_.size() - tail_start);
    if (size > context_.bound) {
      const std::string too_large = tableFileTooLargeMessage(context_.workbook_path, context_.bound);
      if (every_error_ != nullptr) every_error_->push_back(too_large);
      return too_large;
    }
    return std::nullopt;
  }

 private:
  static std::string joinedKeys(const std::vector<int32_t>& link_keys) {
    std::string keys;
    for (int32_t key : link_keys) {
      if (!keys.empty()) keys += ", ";
      appendInt(keys, key);
    }
    return keys;
  }

  void writeLinks() {
    const LateLinkedColumns& linked_later = context_.linked_later;
    if (linked_later.empty()) return;
    // In the compact form the decode function fills the keys.
    if (form_.compact) writeCompactLinkKeys(out_, context_.schema, linked_later);
    link_keys_.resize(context_.columns.size());
    std::string links;
    for (size_t c : linked_later) {
      const std::string& field = context_.columns[c].field;
      if (!form_.compact) {
        emit(out_, kLinkKeys, {{"N", context_.table_name}, {"F", field}, {"keys", joinedKeys(link_keys_[c])}});
      }
      emit(links, kLink, {{"N", context_.table_name}, {"F", field}});
    }
    emit(out_, kLinkInit, {{"N", context_.table_name}, {"links", links}});
  }

  void writeHotFunction() {
    std::string json_fields;
    for (const Column& column : context_.columns) {
      if (!column.named() || column.base != BaseType::Json) continue;
      emit(
          json_fields, kHotJsonField,
          {{"F", column.field}, {"t", jsonDecodeVariable(column.json_type)}, {"E", jsonElementType(column.json_type)}});
    }
    const std::string_view type_of = json_fields.empty() ? "" : kHotTypeOf;
    emit(out_, kHotFunction, {{"N", context_.table_name}, {"type_of", type_of}, {"json_fields", json_fields}});
  }

  std::string& out_;
  const TextSink* sink_;
  LiteralContext context_;
  const xlsx::Workbook& workbook_;
  Workers* workers_;
  RowSummary& values_;
  std::vector<std::string>* every_error_;
  RecordsForm form_;
  std::vector<std::vector<int32_t>> link_keys_;  // per column linked later, its keys
};

}  // namespace

LateLinkedColumns refersToItself(const WorkbookSchema& schema) {
  LateLinkedColumns linked;
  const auto& columns = schema.main().columns;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].named() && columns[c].base == BaseType::Referer && columns[c].field == schema.tableName()) {
      linked.insert(c);
    }
  }
  return linked;
}

Error writeDataLiteral(std::string& out, const std::string& workbook_path, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema, const LateLinkedColumns& linked_later, RowSummary& values) {
  return writeDataLiteral(out, workbook_path, workbook, schema, linked_later, nullptr, kTableFileBound, nullptr, values,
                          nullptr);
}

Error writeDataLiteral(std::string& out, const std::string& workbook_path, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema, const LateLinkedColumns& linked_later, Workers* workers,
                       uint64_t bound, const TextSink* sink, RowSummary& values, std::vector<std::string>* every_error,
                       RecordsForm form) {
  return LiteralWriter(out, workbook_path, workbook, schema, linked_later, workers, bound, sink, values, every_error,
                       form)
      .write();
}

}  // namespace defgen::table
