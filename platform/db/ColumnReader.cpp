#include "db/ColumnReader.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "db/BlankKey.h"
#include "db/Connection.h"
#include "db/FlagIndex.h"
#include "db/KeptStatement.h"
#include "db/ReadBatch.h"
#include "db/RowUpdate.h"
#include "db/StoredOrderRead.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace db {

namespace {
const FieldMeta* field(const TableMeta& meta, const std::string& name) {
  for (const auto& f : meta.fields())
    if (rt::sameTextNoCase(f.name, name)) return &f;
  return nullptr;
}

// One equality of the WHERE clause: the field and whether it compares as the
// key's text components do (without case).
struct Equality {
  const FieldMeta* field;
  bool nocase;
  rt::Value value;
};

// A whole-number field between two values, both included.
struct Between {
  const FieldMeta* field;
  std::int64_t low, high;
};

// Another table's row taken beside each row read: the one whose `key`
// field equals the `on` field of the row (or of join `of`'s row); its
// `fields` follow the read's. With `many` each row the key matches.
struct Joined {
  const FileDecl* decl;
  const FieldMeta* on;
  const FieldMeta* key;
  bool nocase;
  std::vector<const FieldMeta*> fields;
  int of = -1;
  bool many = false;
};

// The statement of a read (made once for each shape of read) on the
// thread's connection, its values bound; null (the thread's error set) when
// it cannot be made. Without an order the rows come as stored, so the
// database may find them through any index, a flag index among them.
std::unique_ptr<KeptStatement> startRead(const FileDecl& decl, const KeyMeta* order,
                                         const std::vector<std::string>& fields, const std::vector<Equality>& equal,
                                         const std::vector<Between>& between, const std::vector<Joined>& joins,
                                         std::vector<std::string>& texts) {
  const TableMeta& meta = decl.meta();
  const std::string table = decl.table ? decl.table : decl.name;
  Connection* c = Connection::current();
  if (!c || !c->ensureTable(meta, table, true)) return nullptr;
  auto tableOf = [](const FileDecl* d) { return std::string(d->table ? d->table : d->name); };
  for (const Joined& j : joins)
    if (!c->ensureTable(j.decl->meta(), tableOf(j.decl), true)) return nullptr;
  // With joins the read's own columns are the t. ones, the joined rows' j0.,
  // j1. and on.
  const bool joined = !joins.empty();
  const std::string own = joined ? "t." : "";
  // A set flag also says so in the flag index's own words, which is how
  // the planners know the index holds every row asked for.
  auto flagged = [&](const Equality& e) {
    return !e.value.isText() && e.value.toInt() != 0 && hasFlagIndex(table, e.field->name);
  };
  // The statement's text is made once for each shape of read: a report
  // reads a line's rows per line, and making the text again (finding each
  // field by name, quoting, the key's order) cost more than the read.
  std::string shape;
  shape.reserve(96);
  auto addPointer = [&](const void* p) { shape.append(reinterpret_cast<const char*>(&p), sizeof p); };
  shape += serverDialect() ? 'S' : 'F';
  addPointer(&meta);
  addPointer(order);
  shape += table;
  shape += '\x01';
  for (const std::string& f : fields) {
    shape += f;
    shape += '\x01';
  }
  for (const Equality& e : equal) {
    addPointer(e.field);
    shape += e.nocase ? 'n' : 'c';
    shape += flagged(e) ? 'f' : '-';
  }
  shape += '\x02';
  for (const Between& b : between) addPointer(b.field);
  for (const Joined& j : joins) {
    shape += '\x03';
    shape += j.many ? 'm' : '1';
    shape += static_cast<char>(j.of + 1);
    addPointer(j.on);
    addPointer(j.key);
    for (const FieldMeta* f : j.fields) addPointer(f);
  }
  thread_local std::unordered_map<std::string, std::string> made;
  auto known = made.find(shape);
  if (known == made.end()) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The row's version, for a write that checks it (db/RowUpdate.h).
      if (fields[i] == kRowVersion) {
        sql += (i ? ", " : "") + std::string(kRowVersion);
        continue;
      }
      const FieldMeta* f = field(meta, fields[i]);
      if (!f) {
        rt::setError(rt::kFileDriver, "", "No field " + fields[i]);
        return nullptr;
      }
      sql += (i ? ", " : "") + own + quoteId(f->column(0));
    }
    for (std::size_t n = 0; n < joins.size(); ++n)
      for (const FieldMeta* f : joins[n].fields)
        sql += ", COALESCE(j" + std::to_string(n) + "." + quoteId(f->column(0)) + ", " + zeroLiteral(*f) + ")";
    sql += " FROM " + quoteId(table);
    if (joined) sql += " t";
    for (std::size_t n = 0; n < joins.size(); ++n) {
      const Joined& j = joins[n];
      const std::string alias = "j" + std::to_string(n);
      const std::string from = j.of < 0 ? std::string("t") : "j" + std::to_string(j.of);
      const std::string key = alias + "." + quoteId(j.key->column(0)), on = from + "." + quoteId(j.on->column(0));
      sql += (j.many ? " JOIN " : " LEFT JOIN ") + quoteId(tableOf(j.decl)) + " " + alias + " ON " +
             (j.nocase ? nocaseEquals(key, on) : key + " = " + on);
    }
    for (std::size_t i = 0; i < equal.size(); ++i) {
      const std::string col = own + quoteId(equal[i].field->column(0));
      sql += (i ? " AND " : " WHERE ") +
             (equal[i].nocase ? nocaseEquals(col, "?" + std::to_string(i + 1)) : col + " = ?" + std::to_string(i + 1));
      if (flagged(equal[i])) sql += " AND " + col + " <> 0";
    }
    for (std::size_t i = 0; i < between.size(); ++i) {
      const std::string n = std::to_string(equal.size() + 2 * i + 1), m = std::to_string(equal.size() + 2 * i + 2);
      sql += (equal.empty() && i == 0 ? " WHERE " : " AND ") + own + quoteId(between[i].field->column(0)) + " BETWEEN ?" +
             n + " AND ?" + m;
    }
    if (order) {
      if (const std::string blank = blankKeyExcluded(meta, *order, joined ? "t" : ""); !blank.empty())
        sql += (equal.empty() && between.empty() ? " WHERE " : " AND ") + blank;
    }
    if (order) {
      sql += " ORDER BY ";
      for (const auto& comp : order->comps) {
        const FieldMeta& f = meta.fields()[static_cast<std::size_t>(comp.field)];
        const std::string col = own + quoteId(f.column(0));
        sql += (order->nocase() && f.isText() ? nocaseExpr(col) : col) + (comp.desc ? " DESC, " : ", ");
      }
      sql += own + "rowid";
      // A join of many rows: each read row's in the join's key order.
      for (std::size_t n = 0; n < joins.size(); ++n)
        if (joins[n].many) sql += ", j" + std::to_string(n) + ".rowid";
    }
    known = made.emplace(std::move(shape), std::move(sql)).first;
  }
  // The table layer's walks stay where they are: reading beside them is safe
  // on both backends, and parking them would make each walk seek afresh
  // after every read (a report reads job after job inside its job walk).
  auto kept = std::make_unique<KeptStatement>(*c, known->second);
  Stmt* st = kept->get();
  if (!st) return nullptr;
  texts.clear();
  texts.reserve(equal.size());
  for (std::size_t i = 0; i < equal.size(); ++i) {
    const rt::Value& v = equal[i].value;
    if (v.isText()) {
      texts.emplace_back(rt::clipView(v.toText()));
      st->bindText(static_cast<int>(i + 1), texts.back());
    } else {
      st->bindInt64(static_cast<int>(i + 1), v.toInt());
    }
  }
  for (std::size_t i = 0; i < between.size(); ++i) {
    st->bindInt64(static_cast<int>(equal.size() + 2 * i + 1), between[i].low);
    st->bindInt64(static_cast<int>(equal.size() + 2 * i + 2), between[i].high);
  }
  return kept;
}

// Steps a started read to its end, handing each row's statement to `row`;
// false (the thread's error set) when the read failed. `row` may answer
// false to end the read there.
template <typename F>
bool stepRead(Stmt& st, F row) {
  int rc;
  while ((rc = st.step()) == Stmt::Row) {
    if constexpr (std::is_same_v<decltype(row(st)), bool>) {
      if (!row(st)) {
        rc = Stmt::Done;
        break;
      }
    } else {
      row(st);
    }
  }
  if (rc == Stmt::Done) rt::clearError();
  return rc == Stmt::Done;
}

// Runs the read and hands each row's statement to `row`; false (the thread's
// error set) when the read failed.
template <typename F>
bool read(const FileDecl& decl, const KeyMeta* order, const std::vector<std::string>& fields,
          const std::vector<Equality>& equal, F row, const std::vector<Between>& between = {},
          const std::vector<Joined>& joins = {}) {
  std::vector<std::string> texts;
  const std::unique_ptr<KeptStatement> kept = startRead(decl, order, fields, equal, between, joins, texts);
  return kept && stepRead(*kept->get(), row);
}

}  // namespace

namespace {
// The fields named in `equal` equal to their values; false (error set) when
// the table has no such field.
bool namedEqualities(const TableMeta& meta, const std::vector<std::pair<std::string, rt::Value>>& equal,
                     std::vector<Equality>& eq) {
  for (const auto& [name, value] : equal) {
    const FieldMeta* f = field(meta, name);
    if (!f) {
      rt::setError(rt::kFileDriver, "", "No field " + name);
      return false;
    }
    eq.push_back({f, false, value});
  }
  return true;
}

std::optional<ColumnRows> readRows(const FileDecl& decl, const KeyMeta* order, const std::vector<std::string>& fields,
                                   const std::vector<std::pair<std::string, rt::Value>>& equal) {
  std::vector<Equality> eq;
  if (!namedEqualities(decl.meta(), equal, eq)) return std::nullopt;
  ColumnRows rows;
  const bool done = read(decl, order, fields, eq, [&](Stmt& st) {
    std::vector<rt::Value> row;
    row.reserve(fields.size());
    for (int col = 0; col < static_cast<int>(fields.size()); ++col) {
      if (st.typeAt(col) == ValType::Int)
        row.emplace_back(static_cast<std::int64_t>(st.int64At(col)));
      else
        row.emplace_back(std::string(st.textAt(col)));
    }
    rows.push_back(std::move(row));
  });
  if (!done) return std::nullopt;
  return rows;
}
// The key's leading components equal to `leading`, compared as the key
// compares them; false (error set) when there are more values than components.
bool leadingEqualities(const Key& order, const std::vector<rt::Value>& leading, std::vector<Equality>& eq) {
  const KeyMeta& k = order.meta();
  const TableMeta& meta = order.decl->meta();
  if (leading.size() > k.comps.size()) {
    rt::setError(rt::kFileDriver, "", "More values than key components");
    return false;
  }
  for (std::size_t i = 0; i < leading.size(); ++i) {
    const FieldMeta& f = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
    eq.push_back({&f, k.nocase() && f.isText(), leading[i]});
  }
  return true;
}

// Found by name once for each table and list of names (the tables' layouts
// live as long as the program).
const std::vector<const FieldMeta*>& namedFields(const TableMeta& meta, const std::vector<std::string>& fields) {
  thread_local std::unordered_map<std::string, std::vector<const FieldMeta*>> found;
  std::string key;
  const void* m = &meta;
  key.append(reinterpret_cast<const char*>(&m), sizeof m);
  for (const auto& name : fields) {
    key += name;
    key += '\x01';
  }
  auto it = found.find(key);
  if (it == found.end()) {
    std::vector<const FieldMeta*> named;
    named.reserve(fields.size());
    for (const auto& name : fields) named.push_back(field(meta, name));
    it = found.emplace(std::move(key), std::move(named)).first;
  }
  return it->second;
}
}  // namespace

std::optional<ColumnRows> readColumns(const Key& order, const std::vector<std::string>& fields,
                                      const std::vector<std::pair<std::string, rt::Value>>& equal) {
  return readRows(*order.decl, &order.meta(), fields, equal);
}

std::optional<ColumnRows> readColumnsAsStored(const FileDecl& file, const std::vector<std::string>& fields,
                                              const std::vector<std::pair<std::string, rt::Value>>& equal) {
  return readRows(file, nullptr, fields, equal);
}

bool eachStoredRow(const FileDecl& file, const std::vector<std::string>& fields,
                   const std::vector<std::pair<std::string, rt::Value>>& equal,
                   const std::function<void(const ColumnRow&)>& visit) {
  std::vector<Equality> eq;
  if (!namedEqualities(file.meta(), equal, eq)) return false;
  const std::vector<const FieldMeta*>& named = namedFields(file.meta(), fields);
  return read(file, nullptr, fields, eq, [&](Stmt& st) { visit(ColumnRow(st, named)); });
}

bool eachStoredRow(const FileDecl& file, const std::vector<std::string>& fields,
                   const std::function<void(const ColumnRow&)>& visit, StoredRowIds ids) {
  const TableMeta& meta = file.meta();
  const std::string table = file.table ? file.table : file.name;
  Connection* c = Connection::current();
  if (!c || !c->ensureTable(meta, table, true)) return false;
  const std::vector<const FieldMeta*>& named = namedFields(meta, fields);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!named[i]) {
      rt::setError(rt::kFileDriver, "", "No field " + fields[i]);
      return false;
    }
  // The columns asked for from the one farthest into the row: the file's
  // database then parses a row's header once, at the first column read,
  // instead of again at each column beyond those parsed.
  std::vector<int> order(fields.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return std::greater<const FieldMeta*>()(named[static_cast<std::size_t>(a)], named[static_cast<std::size_t>(b)]);
  });
  std::vector<int> at(fields.size());
  std::string columns;
  for (std::size_t k = 0; k < order.size(); ++k) {
    at[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    if (k) columns += ", ";
    columns += quoteId(named[static_cast<std::size_t>(order[k])]->column(0));
  }
  const bool rowIds = ids == StoredRowIds::Read;
  if (rowIds) columns += fields.empty() ? "rowid" : ", rowid";
  if (columns.empty()) columns = "1";
  return c->eachRow(columns, "FROM " + quoteId(table),
                    [&](Row& row) { visit(ColumnRow(row, named, rowIds, at.data())); });
}

bool eachKeyRow(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                const std::function<void(const ColumnRow&)>& visit) {
  const KeyMeta& k = order.meta();
  const TableMeta& meta = order.decl->meta();
  std::vector<Equality> eq;
  if (!leadingEqualities(order, leading, eq)) return false;
  const std::vector<const FieldMeta*>& named = namedFields(meta, fields);
  return read(*order.decl, &k, fields, eq, [&](Stmt& st) { visit(ColumnRow(st, named)); });
}

namespace {
// Each join as the read's statement takes it, its fields added to `named`;
// false (the thread's error set) when a join's key or field is not there.
bool joinsOf(const TableMeta& meta, const std::vector<KeyJoin>& joins, std::vector<Joined>& out,
             std::vector<const FieldMeta*>& named) {
  const std::size_t before = out.size();
  for (const KeyJoin& join : joins) {
    const KeyMeta& jk = join.key.meta();
    const TableMeta& jmeta = join.key.decl->meta();
    if (jk.comps.size() != 1 || (!join.many && !jk.unique())) {
      rt::setError(rt::kFileDriver, "", "A join needs a unique key of one component");
      return false;
    }
    if (join.of < -1 || join.of >= static_cast<int>(out.size() - before)) {
      rt::setError(rt::kFileDriver, "", "A join follows only an earlier join");
      return false;
    }
    const FieldMeta& key = jmeta.fields()[static_cast<std::size_t>(jk.comps[0].field)];
    const FieldMeta* on = field(join.of < 0 ? meta : out[before + static_cast<std::size_t>(join.of)].decl->meta(), join.on);
    if (!on) {
      rt::setError(rt::kFileDriver, "", "No field " + join.on);
      return false;
    }
    Joined& j = out.emplace_back(Joined{join.key.decl, on, &key, jk.nocase() && key.isText(), {}, join.of, join.many});
    for (const std::string& name : join.fields) {
      const FieldMeta* f = field(jmeta, name);
      if (!f) {
        rt::setError(rt::kFileDriver, "", "No field " + name);
        return false;
      }
      j.fields.push_back(f);
      named.push_back(f);
    }
  }
  return true;
}
}  // namespace

bool eachKeyRow(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                const KeyJoin& join, const std::function<void(const ColumnRow&)>& visit) {
  const KeyMeta& k = order.meta();
  const TableMeta& meta = order.decl->meta();
  // The row's fields by position: the read's, then the joined ones.
  std::vector<const FieldMeta*> named = namedFields(meta, fields);
  std::vector<Joined> joins;
  if (!joinsOf(meta, {join}, joins, named)) return false;
  std::vector<Equality> eq;
  if (!leadingEqualities(order, leading, eq)) return false;
  return read(*order.decl, &k, fields, eq, [&](Stmt& st) { visit(ColumnRow(st, named)); }, {}, joins);
}

namespace {
// A field a range may name: a whole number, or a decimal of no fraction
// stored as one. Null (the thread's error set) for any other.
const FieldMeta* rangeField(const TableMeta& meta, const std::string& name) {
  const FieldMeta* f = field(meta, name);
  const bool whole = f && (f->kind == FieldKind::BYTE || f->kind == FieldKind::SHORT || f->kind == FieldKind::USHORT ||
                           f->kind == FieldKind::LONG || f->kind == FieldKind::ULONG || f->kind == FieldKind::DATE ||
                           f->kind == FieldKind::TIME ||
                           (f->kind == FieldKind::DECIMAL && f->scale == 0 && f->ops && f->ops->affinity == 'I'));
  if (!whole) {
    rt::setError(rt::kFileDriver, "", "No whole-number field " + name);
    return nullptr;
  }
  return f;
}
}  // namespace

bool eachKeyWithRows(const Key& keys, const Key& rowKey, const std::vector<KeyRowRange>& ranges,
                     const std::function<void(std::string_view)>& each) {
  const TableMeta& km = keys.decl->meta();
  const TableMeta& rm = rowKey.decl->meta();
  const KeyMeta& kk = keys.meta();
  const KeyMeta& rk = rowKey.meta();
  if (kk.comps.empty() || rk.comps.empty()) {
    rt::setError(rt::kFileDriver, "", "A key without components");
    return false;
  }
  const FieldMeta& kf = km.fields()[static_cast<std::size_t>(kk.comps[0].field)];
  const FieldMeta& rf = rm.fields()[static_cast<std::size_t>(rk.comps[0].field)];
  const std::string ktable = keys.decl->table ? keys.decl->table : keys.decl->name;
  const std::string rtable = rowKey.decl->table ? rowKey.decl->table : rowKey.decl->name;
  Connection* c = Connection::current();
  if (!c || !c->ensureTable(km, ktable, true) || !c->ensureTable(rm, rtable, true)) return false;
  const std::string kcol = "k." + quoteId(kf.column(0)), rcol = "r." + quoteId(rf.column(0));
  std::string sql = "SELECT " + kcol + " FROM " + quoteId(ktable) + " k WHERE EXISTS (SELECT 1 FROM " + quoteId(rtable) +
                    " r WHERE " + (rk.nocase() && rf.isText() ? nocaseEquals(rcol, kcol) : rcol + " = " + kcol);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const FieldMeta* f = rangeField(rm, ranges[i].field);
    if (!f) return false;
    sql += " AND r." + quoteId(f->column(0)) + " BETWEEN ?" + std::to_string(2 * i + 1) + " AND ?" +
           std::to_string(2 * i + 2);
  }
  sql += ")";
  KeptStatement kept(*c, sql);
  Stmt* st = kept.get();
  if (!st) return false;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    st->bindInt64(static_cast<int>(2 * i + 1), ranges[i].low);
    st->bindInt64(static_cast<int>(2 * i + 2), ranges[i].high);
  }
  int rc;
  while ((rc = st->step()) == Stmt::Row) each(rt::clipView(st->textAt(0)));
  if (rc == Stmt::Done) rt::clearError();
  return rc == Stmt::Done;
}

namespace {
// A whole-number field a findKeyRow range may name; null (the thread's
// error set) for any other.
const FieldMeta* wholeField(const TableMeta& meta, const std::string& name) {
  const FieldMeta* f = field(meta, name);
  const bool whole = f && (f->kind == FieldKind::BYTE || f->kind == FieldKind::SHORT || f->kind == FieldKind::USHORT ||
                           f->kind == FieldKind::LONG || f->kind == FieldKind::ULONG || f->kind == FieldKind::DATE ||
                           f->kind == FieldKind::TIME);
  if (!whole) {
    rt::setError(rt::kFileDriver, "", "No whole-number field " + name);
    return nullptr;
  }
  return f;
}

}  // namespace

bool findKeyRow(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                const KeyRowRange& range, const std::function<bool(const ColumnRow&)>& match, bool& found) {
  found = false;
  const KeyMeta& k = order.meta();
  const TableMeta& meta = order.decl->meta();
  std::vector<Equality> eq;
  if (!leadingEqualities(order, leading, eq)) return false;
  std::vector<Between> between;
  if (!range.field.empty()) {
    const FieldMeta* f = wholeField(meta, range.field);
    if (!f) return false;
    between.push_back({f, range.low, range.high});
  }
  const std::vector<const FieldMeta*>& named = namedFields(meta, fields);
  return read(
      *order.decl, &k, fields, eq,
      [&](Stmt& st) {
        found = !match || match(ColumnRow(st, named));
        return !found;
      },
      between);
}

namespace {
// An array literal of the server's ("{"a","b"}", or "{1,2}" for whole
// numbers), texts without trailing blanks.
std::string arrayLiteral(const std::vector<rt::Value>& values, bool text) {
  std::string a = "{";
  for (const rt::Value& v : values) {
    if (a.size() > 1) a += ',';
    if (!text) {
      a += std::to_string(v.toInt());
      continue;
    }
    a += '"';
    const std::string t = v.toText();
    for (const char ch : rt::clipView(t)) {
      if (ch == '"' || ch == '\\') a += '\\';
      a += ch;
    }
    a += '"';
  }
  return a + '}';
}
}  // namespace

namespace {
// A read of eachKeyRowOfMany's checked and ready to start.
struct ManyRead {
  const Key* order = nullptr;
  std::vector<Equality> eq;  // the leading components', then the listed one's
  const FieldMeta* inside = nullptr;
  const std::vector<const FieldMeta*>* named = nullptr;
  RowsOfValue rows = RowsOfValue::KeyOrder;
};

// False (the thread's error set) when the read is refused.
bool checkMany(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
               const KeyRowRange& range, ManyRead& m) {
  const KeyMeta& k = order.meta();
  const TableMeta& meta = order.decl->meta();
  m.order = &order;
  m.eq.clear();
  if (!leadingEqualities(order, leading, m.eq)) return false;
  if (m.eq.size() == k.comps.size()) {
    rt::setError(rt::kFileDriver, "", "More values than key components");
    return false;
  }
  m.inside = range.field.empty() ? nullptr : wholeField(meta, range.field);
  if (!range.field.empty() && !m.inside) return false;
  const FieldMeta& each = meta.fields()[static_cast<std::size_t>(k.comps[m.eq.size()].field)];
  m.eq.push_back({&each, k.nocase() && each.isText(), rt::Value()});
  m.named = &namedFields(meta, fields);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] != kRowVersion && !(*m.named)[i]) {
      rt::setError(rt::kFileDriver, "", "No field " + fields[i]);
      return false;
    }
  return true;
}

// The server's statement of a read of many values, its values bound: the
// listed values as one array (?1), joined to the rows of each in turn.
std::unique_ptr<KeptStatement> startManyOnServer(const ManyRead& m, const std::vector<std::string>& fields,
                                                 const std::vector<rt::Value>& values, const KeyRowRange& range,
                                                 std::vector<std::string>& texts) {
  const KeyMeta& k = m.order->meta();
  const TableMeta& meta = m.order->decl->meta();
  const std::string table = m.order->decl->table ? m.order->decl->table : m.order->decl->name;
  Connection* c = Connection::current();
  if (!c || !c->ensureTable(meta, table, true)) return nullptr;
  const Equality& each = m.eq.back();
  const std::size_t lead = m.eq.size() - 1;
  // Made once for each shape, as startRead makes its text.
  std::string shape;
  auto addPointer = [&](const void* p) { shape.append(reinterpret_cast<const char*>(&p), sizeof p); };
  addPointer(&meta);
  addPointer(&k);
  shape += static_cast<char>(lead);
  shape += table;
  shape += '\x01';
  for (const std::string& f : fields) {
    shape += f;
    shape += '\x01';
  }
  addPointer(m.inside);
  shape += m.rows == RowsOfValue::KeyOrder ? 'k' : 'a';
  thread_local std::unordered_map<std::string, std::string> made;
  auto known = made.find(shape);
  if (known == made.end()) {
    std::string sql = "SELECT v.n";
    for (std::size_t i = 0; i < fields.size(); ++i)
      sql += ", t." + (fields[i] == kRowVersion ? std::string(kRowVersion) : quoteId((*m.named)[i]->column(0)));
    const std::string col = "t." + quoteId(each.field->column(0));
    sql += " FROM unnest(?1::" + std::string(each.field->isText() ? "text" : "bigint") +
           "[]) WITH ORDINALITY AS v(k, n) JOIN " + quoteId(table) + " t ON " +
           (each.nocase ? nocaseEquals(col, "v.k") : col + " = v.k");
    int param = 2;
    for (std::size_t i = 0; i < lead; ++i) {
      const std::string lc = "t." + quoteId(m.eq[i].field->column(0));
      const std::string p = "?" + std::to_string(param++);
      sql += " AND " + (m.eq[i].nocase ? nocaseEquals(lc, p) : lc + " = " + p);
    }
    if (m.inside) {
      sql += " AND t." + quoteId(m.inside->column(0)) + " BETWEEN ?" + std::to_string(param) + " AND ?" +
             std::to_string(param + 1);
    }
    if (const std::string blank = blankKeyExcluded(meta, k, "t"); !blank.empty()) sql += " AND " + blank;
    sql += " ORDER BY v.n";
    if (m.rows == RowsOfValue::KeyOrder) {
      for (const auto& comp : k.comps) {
        const FieldMeta& f = meta.fields()[static_cast<std::size_t>(comp.field)];
        const std::string kc = "t." + quoteId(f.column(0));
        sql += ", " + (k.nocase() && f.isText() ? nocaseExpr(kc) : kc) + (comp.desc ? " DESC" : "");
      }
      sql += ", t.rowid";
    }
    known = made.emplace(std::move(shape), std::move(sql)).first;
  }
  auto kept = std::make_unique<KeptStatement>(*c, known->second);
  Stmt* st = kept->get();
  if (!st) return nullptr;
  texts.assign(1, arrayLiteral(values, each.field->isText()));
  texts.reserve(lead + 1);
  st->bindText(1, texts[0]);
  int param = 2;
  for (std::size_t i = 0; i < lead; ++i) {
    const rt::Value& v = m.eq[i].value;
    if (v.isText()) {
      texts.emplace_back(rt::clipView(v.toText()));
      st->bindText(param++, texts.back());
    } else {
      st->bindInt64(param++, v.toInt());
    }
  }
  if (m.inside) {
    st->bindInt64(param, range.low);
    st->bindInt64(param + 1, range.high);
  }
  return kept;
}

// The fields of a server's many-values read follow the value's place.
const int* manyColumns(std::size_t fields) {
  thread_local std::vector<int> at;
  for (int i = static_cast<int>(at.size()); i < static_cast<int>(fields); ++i) at.push_back(i + 1);
  return at.data();
}

bool stepMany(Stmt& st, const ManyRead& m, const std::function<void(std::size_t, const ColumnRow&)>& visit) {
  const int* at = manyColumns(m.named->size());
  return stepRead(st, [&](Stmt& row) {
    visit(static_cast<std::size_t>(row.int64At(0) - 1), ColumnRow(row, *m.named, false, at));
  });
}

// The file's reads of many values: value by value through one statement.
bool readManyOnFile(ManyRead& m, const std::vector<std::string>& fields, const std::vector<rt::Value>& values,
                    const KeyRowRange& range, const std::function<void(std::size_t, const ColumnRow&)>& visit) {
  std::vector<Between> between;
  if (m.inside) between.push_back({m.inside, range.low, range.high});
  // Made and bound once; each value after the first is bound again in the
  // listed component's place.
  std::vector<std::string> texts;
  std::unique_ptr<KeptStatement> kept;
  std::string text;
  const int place = static_cast<int>(m.eq.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    m.eq.back().value = values[i];
    if (!kept) {
      kept = startRead(*m.order->decl, &m.order->meta(), fields, m.eq, between, {}, texts);
      if (!kept) return false;
    } else {
      Stmt& st = *kept->get();
      st.reset();
      if (values[i].isText()) {
        text.assign(rt::clipView(values[i].toText()));
        st.bindText(place, text);
      } else {
        st.bindInt64(place, values[i].toInt());
      }
    }
    if (!stepRead(*kept->get(), [&](Stmt& st) { visit(i, ColumnRow(st, *m.named)); })) return false;
  }
  return true;
}
}  // namespace

bool eachKeyRowOfMany(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                      const std::vector<rt::Value>& values, const KeyRowRange& range,
                      const std::function<void(std::size_t, const ColumnRow&)>& visit, RowsOfValue rows) {
  ManyRead m;
  if (!checkMany(order, fields, leading, range, m)) return false;
  m.rows = rows;
  if (values.empty()) {
    rt::clearError();
    return true;
  }
  if (!serverDialect()) return readManyOnFile(m, fields, values, range, visit);
  std::vector<std::string> texts;
  const std::unique_ptr<KeptStatement> kept = startManyOnServer(m, fields, values, range, texts);
  return kept && stepMany(*kept->get(), m, visit);
}

struct KeyReads::Read {
  const Key* order = nullptr;
  std::vector<std::string> fields;
  std::vector<rt::Value> leading, values;
  KeyRowRange range;
  bool many = false;
  RowsOfValue rows = RowsOfValue::KeyOrder;
  std::vector<KeyJoin> joins;
  std::function<void(const ColumnRow&)> visit;
  std::function<void(std::size_t, const ColumnRow&)> visitMany;
  // While it runs:
  std::vector<Equality> eq;
  std::vector<Joined> joined;
  std::vector<const FieldMeta*> named;
  ManyRead m;
  std::vector<std::string> texts;
  std::unique_ptr<KeptStatement> kept;
};

KeyReads::KeyReads() = default;
KeyReads::~KeyReads() = default;

void KeyReads::add(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                   std::function<void(const ColumnRow&)> visit) {
  Read& r = reads_.emplace_back();
  r.order = &order;
  r.fields = fields;
  r.leading = leading;
  r.visit = std::move(visit);
}

void KeyReads::add(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                   const std::vector<KeyJoin>& joins, std::function<void(const ColumnRow&)> visit) {
  add(order, fields, leading, std::move(visit));
  std::vector<KeyJoin>(joins).swap(reads_.back().joins);
}

void KeyReads::add(const Key& order, const std::vector<std::string>& fields, const std::vector<rt::Value>& leading,
                   const std::vector<rt::Value>& values, const KeyRowRange& range,
                   std::function<void(std::size_t, const ColumnRow&)> visit, RowsOfValue rows) {
  Read& r = reads_.emplace_back();
  r.rows = rows;
  r.order = &order;
  r.fields = fields;
  r.leading = leading;
  r.values = values;
  r.range = range;
  r.many = true;
  r.visitMany = std::move(visit);
}

bool KeyReads::run() {
  std::vector<Read> reads = std::move(reads_);
  reads_.clear();
  const bool server = serverDialect();
  // Every read started (a server's bound and sent together), then each
  // stepped in turn.
  std::vector<Stmt*> started;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    Read& r = reads[i];
    bool ok = true;
    if (r.many) {
      ok = checkMany(*r.order, r.fields, r.leading, r.range, r.m);
      r.m.rows = r.rows;
      // The file reads value by value at its turn; no values, no read.
      if (ok && server && !r.values.empty()) {
        r.kept = startManyOnServer(r.m, r.fields, r.values, r.range, r.texts);
        ok = r.kept != nullptr;
      }
    } else {
      const TableMeta& meta = r.order->decl->meta();
      r.named = namedFields(meta, r.fields);
      ok = joinsOf(meta, r.joins, r.joined, r.named) && leadingEqualities(*r.order, r.leading, r.eq);
      if (ok) {
        r.kept = startRead(*r.order->decl, &r.order->meta(), r.fields, r.eq, {}, r.joined, r.texts);
        ok = r.kept != nullptr;
      }
    }
    if (!ok) {
      failed_ = i;
      failedFile_ = r.order->decl;
      return false;
    }
    if (r.kept) started.push_back(r.kept->get());
  }
  sendTogether(started);
  for (std::size_t i = 0; i < reads.size(); ++i) {
    Read& r = reads[i];
    bool ok = true;
    if (!r.many) {
      ok = stepRead(*r.kept->get(), [&](Stmt& st) { r.visit(ColumnRow(st, r.named)); });
    } else if (r.kept) {
      ok = stepMany(*r.kept->get(), r.m, r.visitMany);
    } else if (!r.values.empty()) {
      ok = readManyOnFile(r.m, r.fields, r.values, r.range, r.visitMany);
    }
    r.kept.reset();
    if (!ok) {
      failed_ = i;
      failedFile_ = r.order->decl;
      return false;
    }
  }
  rt::clearError();
  return true;
}

void ColumnRow::load(void* record) const { load(record, 0, static_cast<int>(fields_.size())); }

void ColumnRow::load(void* record, int first, int count) const {
  for (int i = first; i < first + count && i < static_cast<int>(fields_.size()); ++i)
    if (const FieldMeta* f = fields_[static_cast<std::size_t>(i)]) f->ops->load(st_, column(i), f->at(record));
}

std::int64_t ColumnRow::rowId() const {
  return rowId_ ? st_.int64At(static_cast<int>(fields_.size())) : -1;
}

rt::Decimal ColumnRow::decimal(int i) const {
  const FieldMeta* f = i >= 0 && i < static_cast<int>(fields_.size()) ? fields_[static_cast<std::size_t>(i)] : nullptr;
  if (!f || f->kind != FieldKind::DECIMAL || !f->ops) return rt::Decimal(integer(i));
  if (f->ops->affinity == 'I') return rt::Decimal::fromRaw(integer(i), f->scale);  // stored as its units
  // the field's own reading, so packed wide decimals come out whole
  alignas(16) unsigned char elem[16] = {};
  f->ops->load(st_, column(i), elem);
  return f->ops->get(elem).toDecimal();
}

const std::vector<std::string>& fieldNames(const FileDecl& table) {
  thread_local std::unordered_map<const FileDecl*, std::vector<std::string>> names;
  auto it = names.find(&table);
  if (it == names.end()) {
    std::vector<std::string> n;
    for (const auto& f : table.meta().fields()) n.push_back(f.name);
    it = names.emplace(&table, std::move(n)).first;
  }
  return it->second;
}

}  // namespace db
