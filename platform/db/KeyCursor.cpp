/*
 * Reads a table in key order without keeping a statement open: fetch() builds a SELECT, copies a
 * batch of rows into cells_ and is done with the statement. next() and rowsOf() walk the held rows
 * by moving pos_, which counts the rows stepped past, so the current row is pos_ - 1. When pos_
 * reaches rows_ they fetch again, resuming after the last held row's key values and row id.
 * leaveOut() changes the SQL text and its parameters, so it belongs before the first fetch. Once
 * failed_ is set, neither walk reads further.
 */
#include "db/KeyCursor.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "db/BlankKey.h"
#include "db/Connection.h"
#include "db/File.h"
#include "db/KeptStatement.h"
#include "db/KeyText.h"
#include "rt/Errors.h"

namespace db {

// One held row seen through the statement row interface, so that ColumnRow
// and the fields' own loaders read it as they read a statement.
class KeyCursor::Held final : public Row {
 public:
  explicit Held(const std::vector<Value>& cells) : cells_(cells) {}
  // Column 0 of the row interface becomes cells_[first], so one Held serves every row of the
  // batch.
  void at(std::size_t first) { first_ = first; }
  ValType typeAt(int c) override { return cell(c).type; }
  std::int64_t int64At(int c) override {
    const Value& v = cell(c);
    if (v.type == ValType::Int) return v.i;
    if (v.type == ValType::Real) return static_cast<std::int64_t>(v.r);
    // Text is parsed from its front: "12ab" gives 12, and a text that starts with no number leaves
    // 0.
    std::int64_t n = 0;
    std::from_chars(v.s.data(), v.s.data() + v.s.size(), n);
    return n;
  }
  double doubleAt(int c) override {
    const Value& v = cell(c);
    if (v.type == ValType::Real) return v.r;
    if (v.type == ValType::Int) return static_cast<double>(v.i);
    double d = 0;
    std::from_chars(v.s.data(), v.s.data() + v.s.size(), d);
    return d;
  }
  std::string_view textAt(int c) override {
    const Value& v = cell(c);
    if (v.type == ValType::Text || v.type == ValType::Blob) return v.s;
    if (v.type == ValType::Null) return {};
    // A number's text lives in scratch_, so the view is good only until the next number is read as
    // text.
    scratch_ = v.type == ValType::Int ? std::to_string(v.i) : std::to_string(v.r);
    return scratch_;
  }
  std::string_view blobAt(int c) override { return textAt(c); }

 private:
  const Value& cell(int c) const { return cells_[first_ + static_cast<std::size_t>(c)]; }
  const std::vector<Value>& cells_;
  std::size_t first_ = 0;
  std::string scratch_;
};

namespace {

constexpr int kLargestBatch = 4096;

int compareText(std::string_view a, std::string_view b, bool nocase) { return compareKeyText(a, b, nocase); }

// Stored values in the database's order of types: nothing, numbers, texts,
// blobs.
int typeRank(ValType t) {
  // Int and Real share a rank because they compare by value with each other; the rank alone
  // decides between unlike types.
  switch (t) {
    case ValType::Null: return 0;
    case ValType::Int:
    case ValType::Real: return 1;
    case ValType::Text: return 2;
    default: return 3;
  }
}

int compareStored(const Value& a, const Value& b, bool nocase) {
  const int ra = typeRank(a.type), rb = typeRank(b.type);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 1) {
    // Two whole numbers are compared as such, since a double cannot tell apart all integers beyond
    // 2^53.
    if (a.type == ValType::Int && b.type == ValType::Int) return a.i == b.i ? 0 : a.i < b.i ? -1 : 1;
    const double x = a.type == ValType::Int ? static_cast<double>(a.i) : a.r;
    const double y = b.type == ValType::Int ? static_cast<double>(b.i) : b.r;
    return x == y ? 0 : x < y ? -1 : 1;
  }
  if (ra == 0) return 0;
  // Only texts fold case; blobs (rank 3) compare by their bytes even under a key that ignores
  // case.
  return compareText(a.s, b.s, nocase && ra == 2);
}

// A value as the field stores it (a text clipped, a decimal in its units).
Value storedForm(const FieldMeta& f, const rt::Value& v) {
  // The value passes through one scratch element by the field's own set and bind. The bound start
  // value and the value rowsOf() compares with thus have the form the column holds; an unconverted
  // one could miss rows that are equal.
  std::vector<unsigned char> elem(f.stride + 64, 0);
  f.ops->clear(elem.data());
  f.ops->set(elem.data(), v);
  ValueList out;
  f.ops->bind(out, 1, elem.data());
  return out.vals.empty() ? Value{} : out.vals[0];
}

}  // namespace

KeyCursor::KeyCursor(const Key& order, const std::vector<std::string>& fields, std::optional<rt::Value> from)
    : order_(order), from_(std::move(from)) {
  const TableMeta& meta = order.decl->meta();
  const KeyMeta& k = order.meta();
  for (const auto& c : k.comps) keyFields_.push_back(&meta.fields()[static_cast<std::size_t>(c.field)]);
  for (const auto& name : fields) {
    const int at = meta.findField(name);
    const FieldMeta* f = at < 0 ? nullptr : &meta.fields()[static_cast<std::size_t>(at)];
    // Each field gets exactly one cell in a row, so an array field, which spans several columns,
    // is refused.
    if (!f || f->dim != 1) {
      rt::setError(rt::kFileDriver, "", "No field " + name);
      failed_ = true;
      return;
    }
    fields_.push_back(f);
  }
  if (keyFields_.empty()) {
    rt::setError(rt::kFileDriver, "", "A key without components");
    failed_ = true;
    return;
  }
  nocase_ = k.nocase();
  leadingDesc_ = k.comps[0].desc;
  leadingText_ = keyFields_[0]->isText();
  // Two key components and two fields give a width of 5: cell 0 is the row id, cells 1 and 2 the
  // key, cells 3 and 4 the fields. sql() selects its columns in this same order.
  width_ = 1 + keyFields_.size() + fields_.size();
  held_ = std::make_unique<Held>(cells_);
}

KeyCursor::~KeyCursor() = default;

void KeyCursor::leaveOut(const std::string& field, std::vector<std::string> values) {
  if (failed_) return;
  const TableMeta& meta = order_.decl->meta();
  const int at = meta.findField(field);
  const FieldMeta* f = at < 0 ? nullptr : &meta.fields()[static_cast<std::size_t>(at)];
  if (!f || f->dim != 1 || !f->isText()) {
    rt::setError(rt::kFileDriver, "", "No text field " + field);
    failed_ = true;
    return;
  }
  // A second call replaces the field and values of the first; nothing is added up.
  leftOutField_ = f;
  leftOut_ = std::move(values);
}

// The parameter numbers here must match the order in which fetch() binds: the start values, the
// batch size, then the left-out values. Resuming on a two-component key uses ?1 and ?2 for the
// key, ?3 for the row id, ?4 for the limit, and ?5 onwards for left-out values.
std::string KeyCursor::sql(From from) const {
  const KeyMeta& k = order_.meta();
  const std::string table = order_.decl->table ? order_.decl->table : order_.decl->name;
  auto folded = [&](std::size_t i) { return nocase_ && keyFields_[i]->isText(); };
  auto comp = [&](std::size_t i) {
    const std::string c = quoteId(keyFields_[i]->column(0));
    return folded(i) ? nocaseExpr(c) : c;
  };
  auto param = [&](std::size_t i, std::size_t n) {
    const std::string p = "?" + std::to_string(n);
    // SQLite's NOCASE folds both sides of a comparison, while a server compares lowered texts, so
    // there the parameter is lowered as well.
    return folded(i) && serverDialect() ? "lower(" + p + ")" : p;
  };
  auto after = [&](std::size_t i) { return k.comps[i].desc ? "<" : ">"; };
  std::string s = "SELECT rowid";
  for (const FieldMeta* f : keyFields_) s += ", " + quoteId(f->column(0));
  for (const FieldMeta* f : fields_) s += ", " + quoteId(f->column(0));
  s += " FROM " + quoteId(table);
  const std::size_t n = keyFields_.size();
  std::size_t params = 0;
  std::string where;
  if (from == From::Value) {
    where = comp(0) + " " + after(0) + "= " + param(0, 1);
    params = 1;
  } else if (from == From::AfterLast) {
    // After the last row held: its key values ?1..?n, its row id ?n+1. The
    // plain bound on the first component lets the index narrow the scan.
    std::string w = "rowid > ?" + std::to_string(n + 1);
    // Built from the last component outwards. For an ascending key (A, B) this gives (A > ?1 OR (A
    // = ?1 AND (B > ?2 OR (B = ?2 AND rowid > ?3)))), so rows with equal keys continue by row id
    // and none is read twice. A descending component turns its > into <.
    for (std::size_t i = n; i-- > 0;)
      w = "(" + comp(i) + " " + after(i) + " " + param(i, i + 1) + " OR (" + comp(i) + " = " + param(i, i + 1) +
          " AND " + w + "))";
    where = comp(0) + " " + after(0) + "= " + param(0, 1) + " AND " + w;
    params = n + 1;
  }
  if (const std::string blank = blankKeyExcluded(order_.decl->meta(), k); !blank.empty())
    where += (where.empty() ? "" : " AND ") + blank;
  // The left-out values follow the batch size's parameter.
  if (leftOutField_ && !leftOut_.empty()) {
    std::string in;
    for (std::size_t i = 0; i < leftOut_.size(); ++i)
      in += (i ? ", ?" : "?") + std::to_string(params + 2 + i);
    where += (where.empty() ? "" : " AND ") + quoteId(leftOutField_->column(0)) + " NOT IN (" + in + ")";
  }
  if (!where.empty()) s += " WHERE " + where;
  s += " ORDER BY ";
  for (std::size_t i = 0; i < n; ++i) s += comp(i) + (k.comps[i].desc ? " DESC, " : ", ");
  // A unique key's rows never tie: without the row id, an index that holds
  // the key's columns and then the fields read can give the order too.
  if (k.unique()) s.resize(s.size() - 2);
  else s += "rowid";
  s += " LIMIT ?" + std::to_string(params + 1);
  return s;
}

// `value` is read only for From::Value. From::AfterLast needs at least one held row, which both
// callers make sure of by stopping when rows_ is 0.
bool KeyCursor::fetch(From from, const rt::Value* value) {
  Connection* c = Connection::current();
  const std::string table = order_.decl->table ? order_.decl->table : order_.decl->name;
  if (!c || !c->ensureTable(order_.decl->meta(), table, true)) {
    failed_ = true;
    return false;
  }
  // The bound values outlive the rows they came from (the rows are
  // overwritten while the statement steps).
  std::vector<Value> bound;
  if (from == From::Value) {
    bound.push_back(storedForm(*keyFields_[0], *value));
  } else if (from == From::AfterLast) {
    const std::size_t last = (rows_ - 1) * width_;
    for (std::size_t i = 1; i <= keyFields_.size(); ++i) bound.push_back(cells_[last + i]);
    // The row id is the first cell of a row but the last start parameter, so it is bound after the
    // key values.
    bound.push_back(cells_[last]);
  }
  KeptStatement kept(*c, sql(from));
  Stmt* st = kept.get();
  if (!st) {
    failed_ = true;
    return false;
  }
  for (std::size_t i = 0; i < bound.size(); ++i) bound[i].bindTo(*st, static_cast<int>(i + 1));
  st->bindInt64(static_cast<int>(bound.size() + 1), batch_);
  if (leftOutField_)
    for (std::size_t i = 0; i < leftOut_.size(); ++i)
      st->bindText(static_cast<int>(bound.size() + 2 + i), leftOut_[i].data(), leftOut_[i].size());
  // Reset only now, because the resume values above were found through the old rows_.
  rows_ = pos_ = passedOver_ = 0;
  // The buffer only grows, so later batches reuse its strings. The LIMIT keeps the rows within
  // batch_, and so within cells_.
  if (cells_.size() < static_cast<std::size_t>(batch_) * width_) cells_.resize(static_cast<std::size_t>(batch_) * width_);
  int rc;
  while ((rc = st->step()) == Stmt::Row) {
    Value* row = &cells_[rows_ * width_];
    for (std::size_t col = 0; col < width_; ++col) {
      Value& v = row[col];
      const int ci = static_cast<int>(col);
      v.type = st->typeAt(ci);
      switch (v.type) {
        case ValType::Int: v.i = st->int64At(ci); break;
        case ValType::Real: v.r = st->doubleAt(ci); break;
        case ValType::Text: v.s.assign(st->textAt(ci)); break;
        case ValType::Blob: v.s.assign(st->blobAt(ci)); break;
        default: break;
      }
    }
    ++rows_;
  }
  if (rc != Stmt::Done) {
    failed_ = true;
    // Rows read before the failure are dropped, so a partial batch is not taken for a whole one.
    rows_ = 0;
    return false;
  }
  rt::clearError();
  // A short batch proves the end. A full one does not: with exactly 64 rows the first batch fills,
  // and the next fetch finds none.
  ended_ = rows_ < static_cast<std::size_t>(batch_);
  started_ = true;
  // Batches grow 64, 256, 1024, 4096. This must follow the test for ended_, which needs the size
  // just asked for.
  batch_ = std::min(batch_ * 4, kLargestBatch);
  return true;
}

int KeyCursor::compareLeading(std::size_t i, const Value& stored) const {
  const int c = compareStored(cells_[i * width_ + 1], stored, nocase_ && leadingText_);
  // The sign is turned for a descending key so that a negative answer means "earlier in the walk":
  // row 9 against 5 gives 1 from the comparison and -1 here.
  return leadingDesc_ ? -c : c;
}

ColumnRow KeyCursor::rowAt(std::size_t i) const {
  // All rows share one Held, so each call moves the same window past the row id and key cells to
  // the first named field.
  held_->at(i * width_ + 1 + keyFields_.size());
  return ColumnRow(*held_, fields_);
}

bool KeyCursor::next() {
  if (failed_) return false;
  if (pos_ < rows_) {
    ++pos_;
    return true;
  }
  // A full batch that has been used up leads to another fetch; a short or empty one ends the walk
  // without asking the database again.
  if (started_ && (ended_ || rows_ == 0)) return false;
  const bool first = !started_;
  if (!fetch(first ? (from_ ? From::Value : From::Start) : From::AfterLast, from_ ? &*from_ : nullptr)) return false;
  if (rows_ == 0) return false;
  pos_ = 1;
  return true;
}

ColumnRow KeyCursor::row() const { return rowAt(pos_ > 0 ? pos_ - 1 : 0); }

std::int64_t KeyCursor::rowId() const {
  if (pos_ == 0 || pos_ > rows_) return 0;
  const Value& v = cells_[(pos_ - 1) * width_];
  return v.type == ValType::Int ? v.i : 0;
}

void KeyCursor::load(File& file) const {
  if (pos_ == 0 || pos_ > rows_) return;
  held_->at((pos_ - 1) * width_ + 1 + keyFields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i)
    fields_[i]->ops->load(*held_, static_cast<int>(i), fields_[i]->at(file.buffer()));
}

// A merge step: rows before `leading` are passed over, equal ones visited, and the first later one
// is left at pos_. With leading values 1, 1, 3, a call for 1 visits two rows, a call for 2 visits
// none, and a call for 3 finds its row still waiting. The constructor's start value plays no part
// here, as the first fetch starts at `leading`.
bool KeyCursor::rowsOf(const rt::Value& leading, const std::function<void(const ColumnRow&)>& visit) {
  if (failed_) return false;
  const Value want = storedForm(*keyFields_[0], leading);
  for (;;) {
    if (pos_ == rows_) {
      // Running out of rows is a success here; only a failed read answers false.
      if (started_ && (ended_ || rows_ == 0)) return true;
      From from = From::AfterLast;
      if (!started_) {
        from = From::Value;
      } else {
        // When the last held row equals the value, more equal rows may follow in the table, so the
        // read continues after it instead of starting at the value again, which would visit rows
        // twice.
        if (compareLeading(rows_ - 1, want) < 0) {
          // Every held row came before the value: start again at it, in
          // small batches when most of the last one was passed over.
          from = From::Value;
          // With 64 rows held, 33 passed over are enough to drop back to the smallest batch.
          if (passedOver_ * 2 > rows_) batch_ = 64;
        }
      }
      if (!fetch(from, &leading)) return false;
      if (rows_ == 0) return true;
    }
    const int c = compareLeading(pos_, want);
    if (c > 0) return true;
    if (c < 0) {
      ++passedOver_;
      ++pos_;
      continue;
    }
    // Stepped past before the visit, so that load() copies the row visited.
    ++pos_;
    visit(rowAt(pos_ - 1));
  }
}

}  // namespace db
