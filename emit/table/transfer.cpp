#include "emit/table/transfer.h"

#include "base/platform.h"
#include "emit/table/accessors.h"
#include "emit/table/data_literal.h"
#include "emit/table/loader.h"
#include "emit/table/run_checks.h"
#include "schema/header_pass.h"
#include "xlsx/workbook.h"

namespace defgen::table {

namespace {

// The workbook's file name: the last element of its path.
std::string fileName(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

Error claimRegistryKey(RunContext& ctx, const std::string& sf, const std::string& key) {
  auto [it, fresh] = ctx.registered.emplace(key, sf);
  if (fresh) return std::nullopt;
  return "配置文件重名，注册表中的文件名必须唯一，在文件" + it->second + "与文件" + sf + "，文件名为：\"" + key + "\"";
}

}  // namespace

Error transfer(RunContext& ctx, const std::string& sf, const std::string& df) {
  xlsx::Workbook workbook;
  if (Error e = xlsx::openWorkbook(sf, workbook)) return *e + " " + sf;

  WorkbookSchema schema;
  std::string hot;
  if (Error e = headerPass(ctx, sf, workbook, schema, hot)) return e;

  const std::string B = fileName(sf);
  if (Error e = claimRegistryKey(ctx, sf, B)) return e;
  if (Error e = claimTopLevelNames(ctx, sf, schema)) return e;

  const std::string& N = schema.names[0];
  const bool has_unique = schema.uniqs[0] > 0;
  std::string& buf = ctx.buf;

  // The sections after the per-sheet declarations, in file order.
  // A table that decodes json but has no filter column gets the init
  // function too, so that its json fields are decoded at start-up.
  if (!hot.empty() || decodesJson(schema)) initFilter2(N, buf, hot);
  if (has_unique) primaryReferer(buf, N);
  buf.append(ctx.buf_cst);
  writeVersionFunctions(buf, N);
  writeRegistryEntry(ctx.buf_int, B, N);
  writeTableGetter(buf, N, has_unique);
  writeFieldGetters(buf, schema);
  writeLoader(buf, schema, B, hot, ctx.settings.loader);
  if (Error e = writeDataLiteral(buf, sf, workbook, schema)) return e;

  if (Error e = platform::writeFile(df, buf)) return *e + " " + sf;
  recordTable(ctx, sf, workbook, schema);
  return std::nullopt;
}

}  // namespace defgen::table
