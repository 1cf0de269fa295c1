#pragma once
// A list's rows read a page at a time through one statement: a primary table
// with joined tables (outer or inner; the first matching row, or one row per
// match), conditions in WHERE with bound values, ordered by sort expressions
// and then the key; each page resumes after the last row read (the values the
// rows are ordered by, never an offset), and only the columns asked for are
// loaded into the record buffers.
//
//   db::PageQuery q(JCHEADER, JCH_KEYJOBID.index);
//   const int cus = q.join(ARCUST, ARC_KEYCUSTOMERID.index, {{0, customerIdField}}, false, false);
//   q.where(q.column(0, activeField) + " = " + q.param(db::PageQuery::integer(1)));
//   q.read(0, jobIdField);
//   q.read(cus, nameField);
//   q.fetch(50, [&](const std::vector<std::int64_t>& rowids) { use(JCH, ARC); });
//   q.fetch(50, ...);  // the next 50
//
// A joined field of a missing outer row reads as blank (zero, empty text), in
// conditions and order as in the buffer. A filter's conditions come from
// translateFilter, which keeps in SQL only what decides exactly as the
// expression engine does.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Statement.h"
#include "rt/Value.h"

namespace db {

class File;
struct FieldMeta;

class PageQuery {
 public:
  // A joined key component's value: a field of an earlier source, or a value.
  struct Link {
    int source = -1;
    int field = -1;
    Value value;
  };

  // `key` orders the rows (-1: file order).
  PageQuery(File& primary, int key);

  // Joins `file` on the leading components of its `key`; answers the join's
  // source number, or -1 when a link cannot be compared in SQL as the key
  // compares it (a text to a number, a text longer than the component).
  int join(File& file, int key, std::vector<Link> links, bool inner, bool many);
  int sources() const { return static_cast<int>(src_.size()); }
  File& file(int source) const { return *src_[static_cast<std::size_t>(source)].file; }
  // The source and field a bound name ("ARC:CustomerName") names.
  bool find(std::string_view name, int& source, int& field) const;
  // A field's SQL (blank when its outer row is missing).
  std::string column(int source, int field) const;
  // A value bound with the query: its placeholder.
  std::string param(Value v);
  static Value integer(std::int64_t i) { return Value{ValType::Int, i, 0, {}}; }
  static Value text(std::string s) { return Value{ValType::Text, 0, 0, std::move(s)}; }
  // The stored form of `v` for a comparison with field `f`; false when it
  // has none that compares the same (a number for a text field, a fraction
  // for a whole number, a text longer than the field).
  static bool storedValue(const FieldMeta& f, const rt::Value& v, Value& out);

  void where(std::string condition);
  // Orders by `expression` before the key.
  void orderBy(std::string expression, bool descending);
  void read(int source, int field);
  void readAll(int source);
  // A field in each row of the statement that is not loaded into its buffer:
  // a visit takes its value from the row (value()). A read of the same
  // field loads it as well.
  void select(int source, int field);
  // The place in the statement's row of a field read or selected (its first
  // element); -1 when the statement does not hold it. After the last read or
  // select.
  int columnOf(int source, int field) const;
  // Whether a fetch loads the field into its source's buffer.
  bool loads(int source, int field) const;
  // The value of column `column` of `row` as the buffer of `f` would give it
  // once loaded (texts cut to the field's characters, trailing blanks off).
  static rt::Value value(Row& row, int column, const FieldMeta& f);

  // The rows after the last one fetched (from the first after restart), at
  // most `limit`: each loaded into the buffers, then `row` called with the
  // sources' row ids (0 for a missing outer row). False (the thread's error
  // set) when the read failed; the rows then end there.
  bool fetch(std::int64_t limit, const std::function<void(const std::vector<std::int64_t>&)>& row);
  // The same, the visit also given the statement's row (valid during it).
  bool fetch(std::int64_t limit, const std::function<void(const std::vector<std::int64_t>&, Row&)>& row);
  // The last fetch reached the end.
  bool done() const { return done_; }
  void restart();
  // Where the next fetch starts, to come back to after reading ahead.
  struct Place {
    std::vector<Value> after;
    bool done = false;
  };
  Place place() const { return {after_, done_}; }
  void setPlace(Place p);
  // Every row of the view.
  bool count(std::int64_t& n);
  // The statement of a first page (for tests and diagnostics).
  std::string sql(bool resume) const;

 private:
  struct Source {
    File* file = nullptr;
    int key = -1;
    bool inner = false, many = false, all = false;
    std::vector<char> read;  // 0 not in the statement, 1 loaded, 2 selected only
    std::string table;
    std::string on;  // the join's condition
  };
  bool nullable(int s) const;
  std::string keyExpr(int s, std::size_t comp, const std::string& alias) const;
  std::string optCondition(int s, const std::string& alias) const;
  std::string from() const;
  std::string conditions() const;
  std::vector<std::pair<std::string, bool>> orderItems() const;
  std::size_t orderItemCount() const;  // orderItems().size(), no texts made
  bool ready();

  std::vector<Source> src_;
  std::vector<Value> params_;
  std::vector<std::string> where_;
  std::vector<std::pair<std::string, bool>> order_;
  std::vector<Value> after_;
  bool done_ = false;
  std::uint64_t ensured_ = 0;  // the connection the tables were checked on
};

// A browse filter split at its top-level ANDs: each part that decides in SQL
// exactly as the expression does goes into the query's WHERE with its values
// bound; the parts left over come back as one expression text ("" when none).
// Translated: comparisons of whole-number, decimal and text fields of the
// query's sources, whole numbers, quoted texts and bound locals (texts only
// with = and <>), INSTRING(text, field[, 1[, 1]]), AND, OR, NOT, parentheses.
using LocalValue = std::function<bool(const std::string& name, rt::Value& out)>;
std::string translateFilter(PageQuery& q, std::string_view filter, const LocalValue& local);
// A sort item (a field or UPPER(field)) as SQL ordering the rows as the
// expression's values order them; false when it cannot.
bool translateSortItem(const PageQuery& q, std::string_view expression, std::string& sql);
// Names of the query's fields an expression text mentions.
void fieldsNamed(const PageQuery& q, std::string_view text, const std::function<void(int source, int field)>& found);

}  // namespace db
