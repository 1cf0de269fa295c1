#pragma once
// A bulk read of a few text and whole-number columns of many rows, for a
// snapshot that needs two fields of every row (the job search's job list):
// no record buffer is filled and nothing else of the row is read.
//
//   const auto rows = db::readColumns(JCH1_KEYJOBID, {"JobID", "JobName"}, {{"Active", 1}, {"Closed", 0}});
//   if (!rows) return failed("JCHeader");    // the read failed: no rows is not the answer
//   for (const auto& r : *rows) ...
//
// Rows come in the key's order; each holds the fields' values in the order
// named (texts without trailing blanks). An unknown field or a failed read
// sets the thread's error and answers nothing (nullopt), never an empty
// list. Every read here answers whether it read: the answer must be tested.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/FileDecl.h"
#include "db/Statement.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Value.h"

namespace db {

using ColumnRows = std::vector<std::vector<rt::Value>>;
[[nodiscard]] std::optional<ColumnRows> readColumns(const Key& order, const std::vector<std::string>& fields,
                                                    const std::vector<std::pair<std::string, rt::Value>>& equal);

// One row of eachKeyRow, valid during the call: the named fields by position,
// texts without trailing blanks, whole numbers (a decimal as its stored
// units: rt::Decimal::fromRaw(row.integer(i), scale)).
class ColumnRow {
 public:
  // `at`, when given, holds each named field's column in `st` (the row id
  // then follows the last field); without it field i is column i.
  ColumnRow(Row& st, const std::vector<const FieldMeta*>& fields, bool rowId = false, const int* at = nullptr)
      : st_(st), fields_(fields), at_(at), rowId_(rowId) {}
  // Inline: a pass over a large table reads a few values of every row.
  std::string_view text(int i) const { return rt::clipView(st_.textAt(column(i))); }
  std::int64_t integer(int i) const { return st_.int64At(column(i)); }
  double real(int i) const { return st_.doubleAt(column(i)); }
  // A decimal field's value, whatever its width (wide ones are stored packed).
  rt::Decimal decimal(int i) const;
  // The row's id, which orders rows alike in a key after the key's fields,
  // on both backends: a read as stored orders rows by key in memory with it.
  // -1 where the read does not give it (only db::eachStoredRow does).
  std::int64_t rowId() const;
  // Copies the named fields into `record`, a record of their table; its
  // other fields stay.
  void load(void* record) const;
  // The same for the `count` fields from place `first` (a joined table's,
  // into a record of that table).
  void load(void* record, int first, int count) const;

 private:
  int column(int i) const { return at_ ? at_[i] : i; }

  Row& st_;
  const std::vector<const FieldMeta*>& fields_;
  const int* at_;
  bool rowId_;
};

// Every field of a table by name, in its order: the fields of a read that
// loads whole records (ColumnRow::load).
const std::vector<std::string>& fieldNames(const FileDecl& table);

// Visits, in the key's order, the rows whose first key components equal
// `leading`, compared as the key compares them (texts of a key without case
// alike without case), so the key's index finds them: the range a SET and
// NEXT loop would walk, without filling the record buffer. False (the
// thread's error set) when the read failed.
//
//   if (!db::eachKeyRow(JCC_KEYJOBCODETYPE, {"EntryMask", "CurrentBudget"}, {rt::Value(job)},
//                       [&](const db::ColumnRow& r) { masks.emplace_back(r.text(0)); }))
//     return failed("JCCost");
[[nodiscard]] bool eachKeyRow(const Key& order, const std::vector<std::string>& fields,
                              const std::vector<rt::Value>& leading, const std::function<void(const ColumnRow&)>& visit);

// The row of another table that each row of a read names: the one whose
// `key` (a unique key of one component) equals the row's field `on`, read
// in the same statement. Its `fields` follow the read's own in the row;
// where no row matches they are blank (texts empty, numbers 0).
//
//   ok = db::eachKeyRow(APD_KEYJOBCODETYPE, {"InvoiceID", "Amount"}, {rt::Value(job)},
//                       {API_KEYINVOICEID, "InvoiceID", {"VendorID", "InvoiceNo"}},
//                       [&](const db::ColumnRow& r) { vendors.push_back(r.integer(2)); });
//
// With `many` the key may hold duplicates: each row it matches is a row of
// the read (in the key's order, after the read's own order), and a row of
// the read that names none is left out. With `of` the field `on` is one of
// an earlier join's table (its place among the joins), so a join may follow
// the rows a join found:
//
//   // a job's payables lines, each payment of each, and the invoice payment each names
//   reads.add(APD_KEYJOBCODETYPE, {"DetailID"}, {rt::Value(job)},
//             {{APDP_KEYDETAILID, "DetailID", {"Amount", "InvoicePaymentID"}, -1, true},
//              {APIP_KEYRECORDID, "InvoicePaymentID", {"RecordID", "Amount"}, 0}}, visit);
struct KeyJoin {
  const Key& key;
  std::string on;
  std::vector<std::string> fields;
  int of = -1;  // the join whose row holds `on`; -1: the read's own row
  bool many = false;
};
[[nodiscard]] bool eachKeyRow(const Key& order, const std::vector<std::string>& fields,
                              const std::vector<rt::Value>& leading, const KeyJoin& join,
                              const std::function<void(const ColumnRow&)>& visit);

// A whole-number field (a date, a count) between two values, both included;
// no field names no range.
struct KeyRowRange {
  std::string field;
  std::int64_t low = 0, high = 0;
};

// Whether the key range of `leading` (as eachKeyRow walks it) holds a row
// inside `range` that `match` (when given) takes: the database tests the
// range and the read ends at the first row taken, so a long range costs
// only the rows before it. False (the thread's error set) when the read
// failed.
[[nodiscard]] bool findKeyRow(const Key& order, const std::vector<std::string>& fields,
                              const std::vector<rt::Value>& leading, const KeyRowRange& range,
                              const std::function<bool(const ColumnRow&)>& match, bool& found);

// What eachKeyRow visits for each of several values of one key component,
// in one read: the rows whose first components equal `leading` and whose
// next component equals each value of `values` in turn, in the order given,
// each visit told its value's place in `values`; with a `range` (a
// whole-number field; no field names none) only the rows inside it, tested
// by the database. On a server one statement reads them all (the values
// bound as one array), where a read a value costs a round trip each; a
// company file reads value by value through one kept statement. False (the
// thread's error set) when the read failed.
//
//   db::eachKeyRowOfMany(GLT_KEYSUBSIDIARYDATE, {"Amount"}, {}, lineIds, {"TransDate", from, to},
//                        [&](std::size_t line, const db::ColumnRow& r) { sums[line] += r.decimal(0); });
//
// The rows of each value come in the key's order, or with AnyOrder in the
// order the server finds them (the values still in turn): a pass that only
// sums each value's rows spares the server a sort of every value's rows. A
// company file gives the key's order either way.
enum class RowsOfValue { KeyOrder, AnyOrder };
[[nodiscard]] bool eachKeyRowOfMany(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                                    const std::vector<rt::Value>& values, const KeyRowRange& range,
                                    const std::function<void(std::size_t, const ColumnRow&)>& visit,
                                    RowsOfValue rows = RowsOfValue::KeyOrder);

// Narrow reads sent together: each read as eachKeyRow or eachKeyRowOfMany
// gives it, its rows visited when the batch runs, read after read in the
// order added. On a server every read of a batch goes in one round trip
// (db/ReadBatch.h); a company file runs them one after another. A visit may
// read again; what the reads name (keys, fields, values) is copied when
// added.
//
//   db::KeyReads reads;
//   reads.add(JCC_KEYJOBID, {"CostCode"}, {rt::Value(job)}, [&](const db::ColumnRow& r) { ... });
//   reads.add(POD_KEYJOBID, {"Amount"}, {rt::Value(job)}, [&](const db::ColumnRow& r) { ... });
//   if (!reads.run()) ...;  // reads.failedFile(): PODETAIL when the second failed
class KeyReads {
 public:
  KeyReads();
  ~KeyReads();
  KeyReads(const KeyReads&) = delete;
  KeyReads& operator=(const KeyReads&) = delete;

  void add(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
           std::function<void(const ColumnRow&)> visit);
  // The same with the rows the read's rows name joined (KeyJoin), their
  // fields after the read's, join after join.
  void add(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
           const std::vector<KeyJoin>& joins, std::function<void(const ColumnRow&)> visit);
  void add(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
           const std::vector<rt::Value>& values, const KeyRowRange& range,
           std::function<void(std::size_t, const ColumnRow&)> visit, RowsOfValue rows = RowsOfValue::KeyOrder);
  // Runs the reads added since the last run. False (the thread's error
  // set) at the first read that failed, whose rows and the later reads'
  // are not visited.
  [[nodiscard]] bool run();
  // The place, in the order added, of the read that failed, and its table.
  std::size_t failedRead() const { return failed_; }
  const FileDecl* failedFile() const { return failedFile_; }

 private:
  struct Read;
  std::vector<Read> reads_;
  std::size_t failed_ = 0;
  const FileDecl* failedFile_ = nullptr;
};

// The values of `keys`' first component (as its table stores them, texts
// without trailing blanks) whose rows under `rowKey` (its first component
// equal, compared as that key compares) hold one inside every range: one
// statement for them all, each looked up through `rowKey`'s index and ended
// at the first row inside. A range may name a whole-number field or a
// decimal of no fraction. False (the thread's error set) when the read
// failed.
//
//   if (!db::eachKeyWithRows(JCH_KEYJOBID, GLT_KEYJOBID, {{"TransDate", from, to}},
//                            [&](std::string_view job) { active.emplace(job); }))
//     return failed("GLTrans");
[[nodiscard]] bool eachKeyWithRows(const Key& keys, const Key& rowKey, const std::vector<KeyRowRange>& ranges,
                                   const std::function<void(std::string_view)>& each);

}  // namespace db
