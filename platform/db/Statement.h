#pragma once
// Prepared statements of the table layer, the same for every backend (the
// embedded company file and the database server). Internal to platform/db
// and the code that reads a company through it.
//
//   db::Stmt* st = conn->prepare("SELECT a, b FROM t WHERE c = ?1");
//   st->bindText(1, "x", 1);
//   while (st->step() == db::Stmt::Row) use(st->int64At(0), st->textAt(1));
//   st->reset();
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/ReadFailure.h"
#include "db/ReadSnapshot.h"

namespace db {

enum class ValType : std::uint8_t { Null, Int, Real, Text, Blob };

// Where parameter values go (1-based indexes).
class Params {
 public:
  virtual ~Params() = default;
  virtual void bindInt64(int i, std::int64_t v) = 0;
  virtual void bindDouble(int i, double v) = 0;
  // A text's bytes must stay valid until the statement is stepped (a blob's
  // are copied).
  virtual void bindText(int i, const char* p, std::size_t n) = 0;
  virtual void bindBlob(int i, const void* p, std::size_t n) = 0;
  virtual void bindNull(int i) = 0;
  void bindText(int i, std::string_view s) { bindText(i, s.data(), s.size()); }
};

// The current result row (0-based columns).
class Row {
 public:
  virtual ~Row() = default;
  virtual ValType typeAt(int c) = 0;
  virtual std::int64_t int64At(int c) = 0;
  virtual double doubleAt(int c) = 0;
  // Valid until the next step or reset.
  virtual std::string_view textAt(int c) = 0;
  virtual std::string_view blobAt(int c) = 0;
};

class Stmt : public Params, public Row {
 public:
  enum Result { Row = 1, Done = 0, Error = -1 };
  // Runs the statement on its first step; Error leaves the thread's error set
  // (40 duplicate key, 32 locked, 5 read-only, 90 other). A read that fails
  // is noted on the thread (db/ReadFailure.h), and an armed test fault on a
  // table it reads fails it here. Inside a db::ReadSnapshot scope a read
  // begins the scope's snapshot when it has none yet, and a write ends it.
  int step() {
    if (detail::snapshotAtStake()) detail::beforeStep(readText().empty());
    if (detail::readFaultsArmed()) [[unlikely]]
      if (detail::readFaultTrips(readText())) return Error;
    const int rc = stepRow();
    if (rc == Error) [[unlikely]]
      detail::noteReadFailure(readText());
    return rc;
  }
  // Ends the run; bindings stay.
  virtual void reset() = 0;
  // Rows the last run changed.
  virtual std::int64_t changes() = 0;

 protected:
  // The driver's step.
  virtual int stepRow() = 0;
  // The statement's text when it reads (empty for a write).
  virtual std::string_view readText() const = 0;
};

// One value as a key position keeps it.
struct Value {
  ValType type = ValType::Null;
  std::int64_t i = 0;
  double r = 0;
  std::string s;  // text or blob bytes
  void bindTo(Params& p, int idx) const;
  static Value fromRow(db::Row& row, int col);
};

// Parameters taken into values (a key position from the record buffer).
class ValueList : public Params {
 public:
  std::vector<Value> vals;
  void bindInt64(int i, std::int64_t v) override { at(i) = Value{ValType::Int, v, 0, {}}; }
  void bindDouble(int i, double v) override { at(i) = Value{ValType::Real, 0, v, {}}; }
  void bindText(int i, const char* p, std::size_t n) override { at(i) = Value{ValType::Text, 0, 0, std::string(p, n)}; }
  void bindBlob(int i, const void* p, std::size_t n) override {
    at(i) = Value{ValType::Blob, 0, 0, std::string(static_cast<const char*>(p), n)};
  }
  void bindNull(int i) override { at(i) = Value{}; }
  using Params::bindText;

 private:
  Value& at(int i) {
    if (static_cast<std::size_t>(i) > vals.size()) vals.resize(static_cast<std::size_t>(i));
    return vals[static_cast<std::size_t>(i - 1)];
  }
};

}  // namespace db
