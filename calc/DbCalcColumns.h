#pragma once
// The columns and SQL pieces of the calculation's reader: which fields each
// read loads, how a key orders, how a row is loaded into a record.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "calc/CalcSource.h"
#include "db/FileDecl.h"

namespace calc::dbread {

// A value bound to a parameter: text (trailing blanks dropped, as the table
// layer stores texts) or a whole number.
struct Bind {
  bool text;
  std::string_view s;
  std::int64_t i;
};

Bind txt(std::string_view s);

Bind num(std::int64_t i);

bool nocaseColumn(const db::TableMeta& m, int field);

// The fields a query loads: all, or the listed ones.
using FieldSet = std::vector<int>;

FieldSet allFields(const db::TableMeta& m);

FieldSet someFields(const db::TableMeta& m, std::initializer_list<const char*> names);

std::string columnList(const db::TableMeta& m, const std::string& alias, const FieldSet& fields);

std::string orderBy(const db::TableMeta& m, const char* keyName, const std::string& alias);

int loadRecord(db::Row& st, int col, const db::TableMeta& m, const FieldSet& fields, void* rec);

// Ledger columns the calculation reads; the rest stay blank.
const FieldSet& ledgerFields();

// Budget-line columns the calculation reads (a caller that wants only the
// figures gets no whole row): the cache's own keys, what the line's
// figures, percent methods and change-order rows read, and what the
// analysis reports print of the lines they take with their figures.
const FieldSet& lineFields();

// The calculation's line columns less those a figures-only pass leaves
// unread when slimLinesServe() says so; a line read so has them zero.
const FieldSet& slimLineFields();

template <class T>
void zero(T& v) {
  v = T();
}

void zeroSlimLeftOut(JCCOST_Record& l);

// Job columns the job calculation reads.
const FieldSet& jobFigureFields();

// The ledger columns a line's calculation reads of its rows (the rows a job
// keeps for its lines): the window tests, the sums and the code they are
// grouped by.
const FieldSet& lineLedgerFields();

// The invoice columns the batch pass reads with a billing row.
const FieldSet& invoiceFields();

// The ledger rows the batch pass counts (the job as ?1, any case) and the
// billing rows among them.
std::string countedRows(const std::string& jobTest);

std::string countedRows();

inline constexpr const char* kBilling = "(rtrim(coalesce(g.\"CostCode\", ''), '0') = '' OR g.\"JobBilling\" <> 0)";

int columnCount(const db::TableMeta& m, const FieldSet& fields);

// A server's array of job ids (`= ANY(?1::text[])`): `id` folded as its
// lower() folds ASCII letters, quoted, after a comma unless first.
void appendFoldedId(std::string& array, std::string_view id);
// Beyond ASCII: a server may fold it otherwise than the reader matches it.
bool beyondAscii(std::string_view id);

// Case-insensitive order of ASCII texts, as SQLite's NOCASE collation sorts.
int nocaseCompare(std::string_view a, std::string_view b);

// Tables the calculation reads; opened and closed together.
const std::vector<const db::FileDecl*>& calcTables();

}  // namespace calc::dbread
