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

// " INCLUDE (...)" for the key's index on a server company; "" otherwise.
std::string keyHeldColumns(const TableMeta& meta, const std::string& table, const KeyMeta& key);

}  // namespace db
