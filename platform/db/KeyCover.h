#pragma once
// Fields a key's index also holds on a server company, so that a read of
// just those fields in the key's order is answered from the index alone.
// Rows of one key value lie scattered over a large table (a ledger row is
// written when posted, not with its budget line's other rows): without them
// the server reads a table page for nearly every row. Each held field widens
// every entry of the index, so only reads over many rows that name few
// fields deserve it. A folded (NOCASE) key's text columns are held too, as
// the server needs them to answer from the index. The file's indexes stay as
// they are; a server company made before a declaration gains the wider index
// when the table is next used.
//
//   const bool held = db::declareKeyHolds("GLTRANS", "KEYSUBSIDIARYDATE", {"Amount", "CreditDebit"});
#include <string>
#include <vector>

namespace db {

class TableMeta;
struct KeyMeta;

// Declares that on a server the index of `keyName` of `table` (the table's
// SQL name as declared) also holds `fields`. Answers true, so it can
// initialise a static.
bool declareKeyHolds(const char* table, const char* keyName, std::vector<std::string> fields);

// The same for a unique key, on a company file too. A file's index holds no
// columns beyond its key, so there a second index holds the key's columns
// and then `fields`: a unique key orders its rows by its columns alone, so
// the wider index gives the key's order, and a read of only those fields
// parses no table row (a wide row is decoded up to each column read).
//
//   const bool held = db::declareUniqueKeyHolds("JCHEADER", "KEYJOBID", {"JobName", "Retained"});
bool declareUniqueKeyHolds(const char* table, const char* keyName, std::vector<std::string> fields);

// " INCLUDE (...)" for the key's index on a server company; "" otherwise.
std::string keyHeldColumns(const TableMeta& meta, const std::string& table, const KeyMeta& key);

struct HeldKeyIndex {
  std::string name, sql;  // the index's name in the database, its CREATE INDEX text
};
// The second indexes of `table`'s unique keys that hold fields on a company
// file; none on a server.
std::vector<HeldKeyIndex> heldKeyIndexes(const TableMeta& meta, const std::string& table);

}  // namespace db
