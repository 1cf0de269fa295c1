#pragma once
// Indexes that serve a search rather than an order: a partial index over the
// few rows of a large table whose flag field is set (a job tagged for
// closing), so that finding them is an index lookup instead of a read of the
// whole table; or an index of a key's first field and a range field. They
// are no keys (SET and NEXT never walk them). The schema
// carries them on both backends, and a company made before one was declared
// gains it when the table is first used.
//
//   const bool declared = db::declareFlagIndex("JCHEADER", "TagForClose");  // once, at load
//   db::readColumnsAsStored(JCHEADER_Decl, {"RecordID"}, {{"TagForClose", rt::Value(1)}});
#include <string>
#include <string_view>
#include <vector>

namespace db {

class TableMeta;

// Declares a flag index on a whole-number `field` of `table` (the table's SQL
// name as declared). Answers true, so it can initialise a static.
bool declareFlagIndex(const char* table, const char* field);

// The same index holding the flagged rows in the order of the table's key
// `keyName` (its fields, compared as the key compares them): a search for
// the flagged rows of one key value (one job's ledger rows that name an
// invoice) reads only those.
bool declareFlagIndex(const char* table, const char* field, const char* keyName);

// An index of `table`'s rows by the first field of its key `keyName`
// (compared as the key compares it), then by the whole-number `field`: a
// search for the rows of one key value inside a range of `field` (a job's
// ledger rows dated inside a window, as db::eachKeyWithRows asks) tests the
// range in the index instead of on a table page per row. No key either.
bool declareRangeIndex(const char* table, const char* keyName, const char* field);

// `field` of `table` has a flag index (names compared without case).
bool hasFlagIndex(std::string_view table, std::string_view field);

// The name in the database of the flag index on `field` of `table` in the
// order of the key `keyName` (empty: of the flag alone), for a statement
// that names the index it reads (INDEXED BY on a company file).
std::string flagIndexName(std::string_view table, std::string_view field, std::string_view keyName = {});

struct IndexSql {
  std::string name;  // the index's name in the database
  std::string sql;   // its CREATE INDEX text
};
// The flag and range indexes of `table`, in the current company's dialect.
std::vector<IndexSql> flagIndexSql(const TableMeta& meta, const std::string& table);

}  // namespace db
