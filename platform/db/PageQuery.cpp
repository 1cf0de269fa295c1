/*
 * Builds one SELECT over a primary table (t0) and its joined tables (t1, t2 and so on) and reads
 * it page by page. Joins, conditions and sort expressions are added first; their values go to
 * params_, and the SQL text refers to them by number. fetch() binds them, loads the marked fields
 * into the files' buffers and hands over each row's ids. A full page leaves its last row's order
 * values in after_, from which the next page resumes. The second half turns filter and sort texts
 * into SQL for such a query and hands back the filter parts it cannot express.
 */
#include "db/PageQuery.h"

#include <cctype>
#include <limits>
#include <optional>

#include "db/BlankKey.h"
#include "db/Connection.h"
#include "db/File.h"
#include "db/KeptStatement.h"
#include "rt/Errors.h"
#include "rt/FString.h"
#include "rt/Strings.h"

namespace db {

namespace {

// These kinds can be compared in SQL as plain integers. REAL is left out, so a filter naming such
// a field is not translated, though translateSortItem() accepts one.
bool wholeNumber(const FieldMeta& f) {
  switch (f.kind) {
    case FieldKind::BYTE:
    case FieldKind::SHORT:
    case FieldKind::USHORT:
    case FieldKind::LONG:
    case FieldKind::ULONG:
    case FieldKind::DATE:
    case FieldKind::TIME:
      return true;
    default:
      return false;
  }
}

// A decimal kept as its scaled whole number (wide ones are packed bytes).
bool scaledDecimal(const FieldMeta& f) { return f.kind == FieldKind::DECIMAL && f.ops->affinity == 'I'; }

// A text field that is a single element and is stored as text; the text comparisons and joins
// below are limited to these.
bool plainText(const FieldMeta& f) { return f.dim == 1 && f.isText() && f.ops->affinity == 'T'; }

std::string tableOf(const File& f) { return f.decl().table ? f.decl().table : f.decl().name; }

bool times10(std::int64_t& v, int n) {
  for (int i = 0; i < n; ++i) {
    // Tested before each multiplication, so v never overflows. On false, v may already have been
    // multiplied some of the times.
    if (v > std::numeric_limits<std::int64_t>::max() / 10 || v < std::numeric_limits<std::int64_t>::min() / 10)
      return false;
    v *= 10;
  }
  return true;
}

}  // namespace

// The primary is source 0 and counts as inner, so its columns are never wrapped for NULL. A
// negative key means no key: the rows then follow the sort expressions and the row id. The query
// keeps a pointer to the file, which must outlive it.
PageQuery::PageQuery(File& primary, int key) {
  Source s;
  s.file = &primary;
  s.key = key;
  s.inner = true;
  s.table = tableOf(primary);
  s.read.assign(primary.meta().fields().size(), 0);
  src_.push_back(std::move(s));
}

// Answers false when the field cannot hold the value exactly, instead of rounding or cutting it;
// `out` is then left alone.
bool PageQuery::storedValue(const FieldMeta& f, const rt::Value& v, Value& out) {
  if (f.dim != 1) return false;
  if (plainText(f)) {
    if (!v.isText()) return false;
    std::string t(rt::clipView(v.toText()));
    // A text longer than the field cannot equal any text stored in it. A memo has no such limit.
    if (f.kind != FieldKind::MEMO && f.size > 0 && t.size() > static_cast<std::size_t>(f.size)) return false;
    out = text(std::move(t));
    return true;
  }
  if (v.isText() || v.isReal()) return false;
  if (wholeNumber(f)) {
    if (!v.isInt()) return false;
    out = integer(v.toInt());
    return true;
  }
  if (scaledDecimal(f)) {
    const rt::Decimal d = v.toDecimal();
    // More decimals than the field keeps are refused: 1.234 does not fit a scale of 2. Fewer are
    // scaled up: 1.5 is raw 15 at scale 1 and becomes 150 at scale 2.
    if (d.scale() > f.scale) return false;
    const rt::int128 r = d.raw();
    // The raw value is 128 bits wide and must fit the 64-bit integer that is bound, before and
    // after scaling.
    if (r > std::numeric_limits<std::int64_t>::max() || r < std::numeric_limits<std::int64_t>::min()) return false;
    std::int64_t raw = static_cast<std::int64_t>(r);
    if (!times10(raw, f.scale - d.scale())) return false;
    out = integer(raw);
    return true;
  }
  return false;
}

// Only a left-joined source can lack a row, and then all its columns are NULL.
bool PageQuery::nullable(int s) const { return s > 0 && !src_[static_cast<std::size_t>(s)].inner; }

std::string PageQuery::column(int s, int field) const {
  const Source& src = src_[static_cast<std::size_t>(s)];
  const FieldMeta& f = src.file->meta().fields()[static_cast<std::size_t>(field)];
  const std::string c = "t" + std::to_string(s) + "." + quoteId(f.column(0));
  // A missing left-joined row reads as the field's zero literal. A bare NULL would make each
  // comparison with it neither true nor false, in filters as well as in the resume condition.
  return nullable(s) ? "COALESCE(" + c + ", " + zeroLiteral(f) + ")" : c;
}

std::string PageQuery::keyExpr(int s, std::size_t comp, const std::string& alias) const {
  const Source& src = src_[static_cast<std::size_t>(s)];
  const KeyMeta& k = src.file->meta().keys()[static_cast<std::size_t>(src.key)];
  const FieldMeta& f = src.file->meta().fields()[static_cast<std::size_t>(k.comps[comp].field)];
  std::string e = alias + "." + quoteId(f.column(0));
  // An "x" alias stands for the candidate rows inside join()'s subquery. Those rows exist, so they
  // need no COALESCE even when the join itself is a left one.
  if (alias[0] == 't' && nullable(s)) e = "COALESCE(" + e + ", " + zeroLiteral(f) + ")";
  return k.nocase() && f.isText() ? nocaseExpr(e) : e;
}

// Rows an OPT key leaves out: every component blank.
std::string PageQuery::optCondition(int s, const std::string& alias) const {
  const Source& src = src_[static_cast<std::size_t>(s)];
  if (src.key < 0) return {};
  return blankKeyExcluded(src.file->meta(), src.file->meta().keys()[static_cast<std::size_t>(src.key)], alias);
}

// Adds a source and returns its number, or -1 with the query as it was before. The links fill the
// key's components from the first on; links beyond the key's components are ignored.
int PageQuery::join(File& file, int key, std::vector<Link> links, bool inner, bool many) {
  const TableMeta& meta = file.meta();
  if (key < 0 || key >= static_cast<int>(meta.keys().size())) return -1;
  const KeyMeta& k = meta.keys()[static_cast<std::size_t>(key)];
  const int s = static_cast<int>(src_.size());
  Source src;
  src.file = &file;
  src.key = key;
  src.inner = inner;
  src.many = many;
  src.table = tableOf(file);
  src.read.assign(meta.fields().size(), 0);
  // Pushed before its condition is built, since optCondition() and keyExpr() look the source up by
  // number; refuse() takes it off again.
  src_.push_back(std::move(src));
  const std::size_t n = std::min(links.size(), k.comps.size());
  // The first match in key order, unless the key holds one row per value.
  const bool plain = many || (k.unique() && n == k.comps.size());
  // The subquery reads the same table as the join itself, so it needs an alias of its own to keep
  // the two apart.
  const std::string alias = plain ? "t" + std::to_string(s) : "x" + std::to_string(s);
  std::string on;
  // Parameters bound for the links of a refused join are cut off again from here, which keeps the
  // numbers handed out earlier valid.
  const std::size_t params = params_.size();
  auto refuse = [&] {
    src_.pop_back();
    params_.resize(params);
    return -1;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const FieldMeta& target = meta.fields()[static_cast<std::size_t>(k.comps[i].field)];
    if (target.dim != 1 || !(plainText(target) || wholeNumber(target) || scaledDecimal(target))) return refuse();
    const Link& l = links[i];
    std::string rhs;
    // A link may name only an earlier source, because an ON condition can refer only to tables
    // already joined.
    if (l.source >= 0 && l.source < s && l.field >= 0) {
      const FieldMeta& from = src_[static_cast<std::size_t>(l.source)].file->meta().fields()[static_cast<std::size_t>(l.field)];
      // Both columns are compared as they are stored, so their forms must agree. Decimals need the
      // same scale: 1.5 is stored as 15 at scale 1 but as 150 at scale 2. A text source must not
      // be longer than the target, whose column could not hold all its values.
      const bool same = plainText(target) ? plainText(from) && from.kind != FieldKind::MEMO && target.kind != FieldKind::MEMO &&
                                                from.size <= target.size
                                          : (wholeNumber(target) && wholeNumber(from)) ||
                                                (scaledDecimal(target) && scaledDecimal(from) && target.scale == from.scale);
      if (!same) return refuse();
      rhs = column(l.source, l.field);
    } else if (l.source < 0 && l.value.type != ValType::Null && (l.value.type == ValType::Text) == plainText(target)) {
      rhs = param(l.value);
    } else {
      return refuse();
    }
    const std::string lhs = alias + "." + quoteId(target.column(0));
    on += (on.empty() ? "" : " AND ") + (k.nocase() && target.isText() ? nocaseEquals(lhs, rhs) : lhs + " = " + rhs);
  }
  // Rows that the key leaves out must not be found through it either, so the same exclusion joins
  // the ON condition.
  const std::string opt = optCondition(s, alias);
  if (!opt.empty()) on += (on.empty() ? "" : " AND ") + opt;
  // Without links or an exclusion, ON still needs a condition. A many-row join then pairs every
  // row, and any other takes the first row in key order.
  if (on.empty()) on = "1 = 1";
  Source& me = src_.back();
  const std::string t = "t" + std::to_string(s);
  if (plain) {
    me.on = on;
  } else {
    std::string order;
    for (std::size_t i = 0; i < k.comps.size(); ++i)
      order += keyExpr(s, i, alias) + (k.comps[i].desc ? " DESC, " : ", ");
    // Ties the join to one row id, so it adds at most one row per outer row. For t1 with key (A,
    // B) linked on A: t1.rowid = (SELECT x1.rowid ... WHERE x1.A = t0.A ORDER BY x1.A, x1.B,
    // x1.rowid LIMIT 1).
    me.on = t + ".rowid = (SELECT " + alias + ".rowid FROM " + quoteId(me.table) + " " + alias + " WHERE " + on +
            " ORDER BY " + order + alias + ".rowid LIMIT 1)";
  }
  return s;
}

// The text before the colon picks the source, without regard to case, and the whole name is then
// looked up in it. The first source with that prefix decides: if it lacks the field, later sources
// with the same prefix are not tried.
bool PageQuery::find(std::string_view name, int& source, int& field) const {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view prefix = name.substr(0, colon);
  for (std::size_t s = 0; s < src_.size(); ++s) {
    const File& f = *src_[s].file;
    if (!rt::sameTextNoCase(prefix, f.decl().prefix)) continue;
    const int i = f.meta().findField(name);
    if (i < 0) return false;
    source = static_cast<int>(s);
    field = i;
    return true;
  }
  return false;
}

// The number handed out is the value's place in params_, counted from 1, and is written into SQL
// text. Values may therefore only be appended, never reordered or removed, once their text is in
// use.
std::string PageQuery::param(Value v) {
  params_.push_back(std::move(v));
  return "?" + std::to_string(params_.size());
}

// Conditions are joined by AND as they stand, so one with an OR needs its own parentheses. Its
// placeholders must come from param().
void PageQuery::where(std::string condition) { where_.push_back(std::move(condition)); }

// Sort expressions come before the key's components, in the order of these calls.
void PageQuery::orderBy(std::string expression, bool descending) { order_.emplace_back(std::move(expression), descending); }

// Mark 1 selects the column and loads it into the file's buffer. select() sets mark 2, which only
// selects it.
void PageQuery::read(int source, int field) { src_[static_cast<std::size_t>(source)].read[static_cast<std::size_t>(field)] = 1; }

void PageQuery::readAll(int source) { src_[static_cast<std::size_t>(source)].all = true; }

void PageQuery::select(int source, int field) {
  char& r = src_[static_cast<std::size_t>(source)].read[static_cast<std::size_t>(field)];
  // A field already marked for loading keeps that mark, so select() never stops a load that read()
  // asked for.
  if (!r) r = 2;
}

// Field columns come after the row ids and the order items: with 2 sources and 3 order items the
// first one is column 5. The walk must match those in sql() and fetch(). A later join, sort
// expression or mark shifts the numbers, so ask once the query is complete. A field not selected
// gives -1.
int PageQuery::columnOf(int source, int field) const {
  int col = static_cast<int>(src_.size() + orderItemCount());
  for (std::size_t i = 0; i < src_.size(); ++i) {
    const auto& fields = src_[i].file->meta().fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (!src_[i].all && !src_[i].read[f]) continue;
      if (static_cast<int>(i) == source && static_cast<int>(f) == field) return col;
      // An array field takes one column per element.
      col += fields[f].dim;
    }
  }
  return -1;
}

// False for a field marked by select() alone: the buffer does not receive it, and its value must
// be taken from the row with value().
bool PageQuery::loads(int source, int field) const {
  const Source& s = src_[static_cast<std::size_t>(source)];
  return s.all || s.read[static_cast<std::size_t>(field)] == 1;
}

rt::Value PageQuery::value(Row& row, int column, const FieldMeta& f) {
  // Memo and blob fields keep their element in a std::string, so they need a real string object
  // here and not raw bytes.
  if (f.ops == memoOps() || f.ops == blobOps()) {
    std::string element;
    f.ops->load(row, column, &element);
    return f.ops->get(&element);
  }
  if (plainText(f)) {
    // a text field's buffer holds the text cut to its characters, padded
    const std::string_view t = detail::textLoaded(row, column);
    std::size_t chars = 0;
    // The text is cut to the field's length in characters, not bytes, and then loses its trailing
    // blanks.
    return rt::Value(std::string(rt::clipView(t.substr(0, rt::cutAtChars(t, static_cast<std::size_t>(f.size), chars)))));
  }
  // a number through one element of its own, as the buffer holds it
  alignas(16) unsigned char element[16] = {};
  // A wider element would overrun the 16 bytes above, so it yields an empty value.
  if (f.stride > sizeof element) return rt::Value();
  f.ops->load(row, column, element);
  return f.ops->get(element);
}

// The tables appear in source order, which puts each one after the sources its ON condition may
// refer to.
std::string PageQuery::from() const {
  std::string s = quoteId(src_[0].table) + " t0";
  for (std::size_t i = 1; i < src_.size(); ++i)
    s += std::string(src_[i].inner ? " JOIN " : " LEFT JOIN ") + quoteId(src_[i].table) + " t" + std::to_string(i) +
         " ON " + src_[i].on;
  return s;
}

std::string PageQuery::conditions() const {
  // The primary's key exclusion belongs in WHERE, while those of the joined tables are already in
  // their ON conditions.
  std::string w = optCondition(0, "t0");
  for (const auto& c : where_) w += (w.empty() ? "" : " AND ") + c;
  return w;
}

// What the rows are ordered by: the sort expressions, the key, the row id,
// then each many-row join's key and row id; the last row's values of these
// are where the next page starts.
std::vector<std::pair<std::string, bool>> PageQuery::orderItems() const {
  std::vector<std::pair<std::string, bool>> items = order_;
  for (std::size_t s = 0; s < src_.size(); ++s) {
    const Source& src = src_[s];
    // Any other join adds at most one row to each primary row, so it cannot cause ties and needs
    // no place in the order.
    if (s > 0 && !src.many) continue;
    const std::string alias = "t" + std::to_string(s);
    if (src.key >= 0) {
      const KeyMeta& k = src.file->meta().keys()[static_cast<std::size_t>(src.key)];
      for (std::size_t i = 0; i < k.comps.size(); ++i) items.emplace_back(keyExpr(static_cast<int>(s), i, alias), k.comps[i].desc);
    }
    // The row id makes the order total. Without it, rows with equal keys on both sides of a page's
    // end could be skipped when the next page starts after them.
    items.emplace_back(nullable(static_cast<int>(s)) ? "COALESCE(" + alias + ".rowid, 0)" : alias + ".rowid", false);
  }
  return items;
}

// Must equal orderItems().size(). It counts without building the texts, and columnOf() relies on
// it to find where the fields begin.
std::size_t PageQuery::orderItemCount() const {
  std::size_t n = order_.size();
  for (std::size_t s = 0; s < src_.size(); ++s) {
    if (s > 0 && !src_[s].many) continue;
    if (src_[s].key >= 0) n += src_[s].file->meta().keys()[static_cast<std::size_t>(src_[s].key)].comps.size();
    ++n;
  }
  return n;
}

// The select list is the row ids, one per source, then the order items, then the marked fields;
// fetch() and columnOf() count on this layout. The parameters are params_, then the resume values
// if any, then the limit.
std::string PageQuery::sql(bool resume) const {
  const auto items = orderItems();
  std::string s = "SELECT t0.rowid";
  for (std::size_t i = 1; i < src_.size(); ++i)
    s += nullable(static_cast<int>(i)) ? ", COALESCE(t" + std::to_string(i) + ".rowid, 0)" : ", t" + std::to_string(i) + ".rowid";
  // The order items are selected too, so that the last row of a page carries the values the next
  // page starts after.
  for (const auto& [e, d] : items) s += ", " + e;
  for (std::size_t i = 0; i < src_.size(); ++i) {
    const auto& fields = src_[i].file->meta().fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (!src_[i].all && !src_[i].read[f]) continue;
      for (int e = 0; e < fields[f].dim; ++e) s += ", t" + std::to_string(i) + "." + quoteId(fields[f].column(e));
    }
  }
  s += " FROM " + from();
  std::string w = conditions();
  int p = static_cast<int>(params_.size());
  if (resume) {
    // after the last row: (a > ?) OR (a = ? AND ((b > ?) OR ...)), led by a
    // plain bound on the first item so an index can start there
    std::string r;
    // Built from the last item to the first. With one parameter in params_ and the items a, b
    // descending and t0.rowid, the result is (a > ?2 OR (a = ?2 AND (b < ?3 OR (b = ?3 AND
    // t0.rowid > ?4)))).
    for (std::size_t i = items.size(); i-- > 0;) {
      const std::string ph = "?" + std::to_string(p + 1 + static_cast<int>(i));
      const std::string op = items[i].second ? " < " : " > ";
      r = r.empty() ? items[i].first + op + ph
                    : "(" + items[i].first + op + ph + " OR (" + items[i].first + " = " + ph + " AND " + r + "))";
    }
    const std::string first = items[0].first + (items[0].second ? " <= " : " >= ") + "?" + std::to_string(p + 1);
    w += (w.empty() ? "" : " AND ") + first + " AND " + r;
    p += static_cast<int>(items.size());
  }
  if (!w.empty()) s += " WHERE " + w;
  s += " ORDER BY ";
  for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i].first + (items[i].second ? " DESC" : "");
  return s + " LIMIT ?" + std::to_string(p + 1);
}

bool PageQuery::ready() {
  Connection* c = Connection::current();
  if (!c) return false;
  // The tables are ensured once per connection, and again when the current connection has another
  // id. Joins therefore belong before the first fetch or count.
  if (ensured_ == c->id()) return true;
  for (const Source& s : src_)
    if (!c->ensureTable(s.file->meta(), s.table, true)) return false;
  // Set only after every table succeeded, so a failure is tried again on the next call.
  ensured_ = c->id();
  return true;
}

void PageQuery::restart() {
  // Only the place is forgotten; joins, conditions and parameters stay, and the next fetch reads
  // the first page again.
  after_.clear();
  done_ = false;
}

void PageQuery::setPlace(Place p) {
  after_ = std::move(p.after);
  done_ = p.done;
}

bool PageQuery::fetch(std::int64_t limit, const std::function<void(const std::vector<std::int64_t>&)>& row) {
  return fetch(limit, [&row](const std::vector<std::int64_t>& ids, Row&) { row(ids); });
}

// Reads the next page of at most `limit` rows. A finished query answers true without calling
// `row`, so false means only that the read failed. The fields of a row are in the buffers when
// `row` is called and are overwritten by the row after it.
bool PageQuery::fetch(std::int64_t limit, const std::function<void(const std::vector<std::int64_t>&, Row&)>& row) {
  if (done_ || limit <= 0) return true;
  if (!ready()) return false;
  Connection* c = Connection::current();
  // An empty after_ means no full page has been read yet. Afterwards it is never empty, since the
  // order has at least the primary's row id.
  const bool resume = !after_.empty();
  KeptStatement kept(*c, sql(resume));
  Stmt* st = kept.get();
  if (!st) return false;
  int p = 1;
  // Values are bound in the order sql() numbers them: params_, the resume values, the limit.
  for (const Value& v : params_) v.bindTo(*st, p++);
  // bound texts must outlive the steps, while after_ follows the rows read
  const std::vector<Value> from = after_;
  if (resume)
    for (const Value& v : from) v.bindTo(*st, p++);
  st->bindInt64(p, limit);
  const int nsrc = static_cast<int>(src_.size());
  const int nitems = static_cast<int>(orderItems().size());
  std::vector<std::int64_t> rowids(static_cast<std::size_t>(nsrc));
  // where each column read goes, in the statement's order
  struct Load {
    const FieldMeta* field;
    void* at;
    int col;
  };
  std::vector<Load> loads;
  int at = nsrc + nitems;
  for (int i = 0; i < nsrc; ++i) {
    const Source& s = src_[static_cast<std::size_t>(i)];
    const auto& fields = s.file->meta().fields();
    // The loads below keep addresses inside this buffer for the whole page, so the buffer must not
    // move while the rows are stepped through.
    void* buf = s.file->buffer();
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (!s.all && !s.read[f]) continue;
      // A column marked only by select() is not loaded but still counts in `at`; otherwise every
      // column after it would be read from the wrong place.
      const bool load = s.all || s.read[f] == 1;
      for (int e = 0; e < fields[f].dim; ++e, ++at)
        if (load) loads.push_back({&fields[f], fields[f].at(buf, e), at});
    }
  }
  std::int64_t got = 0;
  int rc;
  while ((rc = st->step()) == Stmt::Row) {
    ++got;
    // A left-joined source without a row gives 0 here.
    for (int i = 0; i < nsrc; ++i) rowids[static_cast<std::size_t>(i)] = st->int64At(i);
    // only the last row of a full batch is resumed after; a shorter batch ends the rows
    if (got == limit) {
      // With a limit of 20, the 20th row's order values are kept. If only 19 rows come, none are
      // kept and done_ is set below.
      after_.resize(static_cast<std::size_t>(nitems));
      for (int i = 0; i < nitems; ++i) after_[static_cast<std::size_t>(i)] = Value::fromRow(*st, nsrc + i);
    }
    for (const Load& l : loads) l.field->ops->load(*st, l.col, l.at);
    row(rowids, *st);
  }
  if (rc != Stmt::Done) {
    done_ = true;  // a failed read ends the rows: the place of the rows handed over is not kept
    return false;
  }
  // A page that is exactly full leaves done_ unset, so the end may show only as an empty page on
  // the next call.
  if (got < limit) done_ = true;
  rt::clearError();
  return true;
}

// Counts over the same joins and conditions as the pages, regardless of the place reached. With a
// many-row join it counts joined rows, not rows of the primary.
bool PageQuery::count(std::int64_t& n) {
  if (!ready()) return false;
  const std::string w = conditions();
  KeptStatement kept(*Connection::current(), "SELECT COUNT(*) FROM " + from() + (w.empty() ? "" : " WHERE " + w));
  Stmt* st = kept.get();
  if (!st) return false;
  int p = 1;
  for (const Value& v : params_) v.bindTo(*st, p++);
  if (st->step() != Stmt::Row) return false;
  n = st->int64At(0);
  rt::clearError();
  return true;
}

// ---- filters ----------------------------------------------------------------

namespace {

// One side of a comparison: a number (scaled by `scale`) or a text, as SQL or
// as a value still to be bound.
struct Operand {
  bool text = false;
  // A constant stays in `i` or `s` and takes no parameter until side() writes it, because
  // compare() may settle the comparison without the database.
  bool constant = false;
  std::string sql;
  std::int64_t i = 0;
  std::string s;
  int scale = 0;
};

// A recursive descent parser: expr() handles OR, term() AND, factor() NOT, parentheses and
// comparisons. tok_ and word_ hold the current token, and each method leaves them on the first
// token after what it took. A false from any level means the text cannot be put into SQL, and
// translate() then fails as a whole.
class FilterSql {
 public:
  FilterSql(PageQuery& q, const LocalValue& local) : q_(q), local_(local) {}

  bool translate(std::string_view text, std::string& sql) {
    text_ = text;
    // A part holding an OR never leads the plan: without the tables' counts
    // the file's planner takes each branch's index (a flag's "= 1" is thought
    // to hold for a few rows), reads every row they give and sorts them,
    // where walking the list's key stops at its page. Its columns are
    // written "+column", which keeps their collation and no index.
    noIndex_ = false;
    // A first pass only looks for an OR, because noIndex_ must be known before the first column is
    // written. A token it cannot read just ends this pass; the parse below meets it again and
    // fails.
    for (pos_ = 0; next() && tok_ != End;)
      if (tok_ == Or) noIndex_ = !serverDialect();
    pos_ = 0;
    if (!next()) return false;
    std::string out;
    // Anything left after a complete expression makes the translation fail, so no part of the
    // filter is dropped unnoticed.
    if (!expr(out) || tok_ != End) return false;
    sql = "(" + out + ")";
    return true;
  }

 private:
  enum Tok { End, Open, Close, Comma, And, Or, Not, Op, Name, Number, Text };

  // Reads one token into tok_ and word_. The end of the text is a token like the others and
  // answers true; false means characters that this grammar does not know.
  bool next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    word_.clear();
    if (pos_ >= text_.size()) return (tok_ = End), true;
    const char c = text_[pos_];
    if (c == '(' || c == ')' || c == ',') {
      ++pos_;
      tok_ = c == '(' ? Open : c == ')' ? Close : Comma;
      return true;
    }
    if (c == '\'') {
      // '' inside a quoted text is one quote
      for (++pos_;; ++pos_) {
        if (pos_ >= text_.size()) return false;
        if (text_[pos_] == '\'') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            word_ += '\'';
            ++pos_;
            continue;
          }
          ++pos_;
          break;
        }
        word_ += text_[pos_];
      }
      tok_ = Text;
      return true;
    }
    // The two-character operators stand before their first characters, or "<=" would be read as
    // "<" followed by a stray "=".
    for (const char* op : {"<>", "<=", ">=", "=<", "=>", "~=", "=", "<", ">"}) {
      const std::string_view o(op);
      if (text_.substr(pos_, o.size()) == o) {
        pos_ += o.size();
        tok_ = Op;
        word_ = o == "=<" ? "<=" : o == "=>" ? ">=" : std::string(o);
        return word_ != "~=";  // the text operator that ignores case
      }
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) word_ += text_[pos_++];
      // A decimal such as 12.5, or digits that run into letters, is not a whole number and fails
      // the translation.
      if (pos_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
        return false;
      tok_ = Number;
      // Up to 18 digits fit a 64-bit integer, so std::stoll in operand() cannot overflow.
      return word_.size() <= 18;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      // The colon belongs to the word, so a prefixed field name comes out as one token for find().
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' ||
                                     text_[pos_] == ':'))
        word_ += text_[pos_++];
      const std::string up = rt::UPPER(word_);
      if (up == "AND") {
        tok_ = And;
      } else if (up == "OR") {
        tok_ = Or;
      } else if (up == "NOT" && pos_ < text_.size() && text_[pos_] == '=') {
        // "NOT=" written without a space is the operator <>. Elsewhere NOT negates the factor that
        // follows it.
        ++pos_;
        tok_ = Op;
        word_ = "<>";
      } else if (up == "NOT") {
        tok_ = Not;
      } else {
        tok_ = Name;
      }
      return true;
    }
    return false;
  }
  bool expr(std::string& out) {
    if (!term(out)) return false;
    while (tok_ == Or) {
      std::string rhs;
      if (!next() || !term(rhs)) return false;
      // Each step is put in parentheses from the left, so a OR b OR c becomes ((a OR b) OR c).
      out = "(" + out + " OR " + rhs + ")";
    }
    return true;
  }
  bool term(std::string& out) {
    if (!factor(out)) return false;
    // AND is gathered below OR and so binds tighter: a OR b AND c becomes (a OR (b AND c)).
    while (tok_ == And) {
      std::string rhs;
      if (!next() || !factor(rhs)) return false;
      out = "(" + out + " AND " + rhs + ")";
    }
    return true;
  }
  bool factor(std::string& out) {
    if (tok_ == Not) {
      std::string inner;
      // NOT takes just the next factor: NOT a = 1 AND b = 2 negates only the first comparison.
      if (!next() || !factor(inner)) return false;
      out = "(NOT " + inner + ")";
      return true;
    }
    if (tok_ == Open) {
      // Parentheses hold whole conditions, not single operands, so "(a) = 1" is not translated.
      if (!next() || !expr(out) || tok_ != Close) return false;
      return next();
    }
    if (tok_ == Name && rt::UPPER(word_) == "INSTRING") return instring(out);
    Operand lhs, rhs;
    if (!operand(lhs) || tok_ != Op) return false;
    // Copied because the next token overwrites word_.
    const std::string op = word_;
    if (!next() || !operand(rhs)) return false;
    return compare(lhs, op, rhs, out);
  }
  // INSTRING(sub, text[, 1[, 1]]) as a truth: a text found from the start,
  // step 1. The part to find is a value without trailing blanks, so the
  // field's padding can never hold a match.
  bool instring(std::string& out) {
    if (!next() || tok_ != Open || !next()) return false;
    Operand sub, in;
    // Read without clipping, so a trailing blank in the part to find is still there to be refused.
    if (!operand(sub, false) || !sub.text || !sub.constant || sub.s.empty() || sub.s.back() == ' ') return false;
    if (tok_ != Comma || !next() || !operand(in) || !in.text) return false;
    for (int extra = 0; tok_ == Comma; ++extra) {
      // At most two further arguments are taken, and each must be the literal 1.
      if (extra >= 2 || !next() || tok_ != Number || word_ != "1" || !next()) return false;
    }
    if (tok_ != Close || !next()) return false;
    const std::string where = in.constant ? q_.param(PageQuery::text(in.s)) : in.sql;
    const std::string what = q_.param(PageQuery::text(sub.s));
    out = (serverDialect() ? "strpos(" : "instr(") + where + ", " + what + ") > 0";
    return true;
  }
  // A name is offered to `local_` first and looked up as a field only if that declines, so a local
  // value hides a field of the same name. Local values other than texts and whole numbers fail the
  // translation.
  bool operand(Operand& o, bool clip = true) {
    if (tok_ == Number) {
      o.constant = true;
      o.i = std::stoll(word_);
      return next();
    }
    if (tok_ == Text) {
      o.text = o.constant = true;
      o.s = clip ? std::string(rt::clipView(word_)) : word_;
      return next();
    }
    if (tok_ != Name) return false;
    rt::Value v;
    if (local_ && local_(word_, v)) {
      o.constant = true;
      if (v.isText()) {
        o.text = true;
        o.s = clip ? std::string(rt::clipView(v.toText())) : v.toText();
      } else if (v.isInt()) {
        o.i = v.toInt();
      } else {
        return false;
      }
      return next();
    }
    int s = -1, f = -1;
    if (!q_.find(word_, s, f)) return false;
    const FieldMeta& fm = q_.file(s).meta().fields()[static_cast<std::size_t>(f)];
    if (fm.dim != 1) return false;
    if (plainText(fm)) {
      o.text = true;
    } else if (scaledDecimal(fm)) {
      // The column holds the scaled whole number, so its scale is kept for compare() to bring both
      // sides to the same one.
      o.scale = fm.scale;
    } else if (!wholeNumber(fm)) {
      return false;
    }
    o.sql = (noIndex_ ? "+" : "") + q_.column(s, f);
    return next();
  }
  bool compare(Operand& a, const std::string& op, Operand& b, std::string& out) {
    if (a.text != b.text) return false;  // a text against a number compares as the engine decides per value
    // Texts are translated for equality and inequality only; a part that orders them is handed
    // back by translateFilter().
    if (a.text && op != "=" && op != "<>") return false;
    // Both sides are brought to the larger scale: for a field of scale 2 compared with 5, the
    // constant becomes 500 and the column stays as it is.
    const int scale = std::max(a.scale, b.scale);
    if (!a.text && (!rescale(a, scale) || !rescale(b, scale))) return false;
    if (a.constant && b.constant) {
      // Two values ("ShowClosed=1"): decided now, so the planner sees which
      // parts of the condition remain and can keep to the key's order.
      const int c = a.text ? rt::compareText(a.s, b.s) : (a.i < b.i ? -1 : a.i > b.i ? 1 : 0);
      const bool holds = op == "=" ? c == 0 : op == "<>" ? c != 0 : op == "<" ? c < 0 : op == ">" ? c > 0 : op == "<=" ? c <= 0 : c >= 0;
      out = holds ? "1 = 1" : "1 = 0";
      return true;
    }
    out = side(a) + " " + op + " " + side(b);
    return true;
  }
  bool rescale(Operand& o, int scale) {
    const int by = scale - o.scale;
    if (by == 0) return true;
    if (o.constant) return times10(o.i, by);
    std::string f = "1";
    f.append(static_cast<std::size_t>(by), '0');
    // Here the column is multiplied in SQL: scale 2 against scale 4 gives (column * 100). The
    // limit of 18 below keeps the factor within 64 bits.
    o.sql = "(" + o.sql + " * " + f + ")";
    return by <= 18;
  }
  std::string side(const Operand& o) {
    if (!o.constant) return o.sql;
    // This is the point where a constant becomes a parameter of the query.
    return o.text ? q_.param(PageQuery::text(o.s)) : q_.param(PageQuery::integer(o.i));
  }

  PageQuery& q_;
  const LocalValue& local_;
  bool noIndex_ = false;
  std::string_view text_;
  std::size_t pos_ = 0;
  Tok tok_ = End;
  std::string word_;
};

// The filter's parts joined by AND at its top level (outer parentheses
// removed); the whole text as one part when an OR stands at that level.
std::vector<std::string_view> topLevelParts(std::string_view t) {
  // Splitting lets each part be translated or handed back by itself. "(A=1 AND (B=2 OR C=3))"
  // loses its outer parentheses and gives "A=1" and "(B=2 OR C=3)".
  auto trim = [](std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
  };
  // Scans `s` at depth 0, calling `at(i)` on each word start; false when the
  // parentheses or quotes do not close.
  auto scan = [](std::string_view s, const std::function<void(std::size_t, int)>& at) {
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (quoted) {
        // A doubled quote inside a text closes it and opens it again at once, which leaves the
        // state right without a special case.
        if (c == '\'') quoted = false;
        continue;
      }
      if (c == '\'') quoted = true;
      else if (c == '(') ++depth;
      else if (c == ')') --depth;
      if (depth < 0) return false;
      at(i, depth);
    }
    return depth == 0 && !quoted;
  };
  for (;;) {
    t = trim(t);
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') break;
    // the first '(' must close at the very end
    bool whole = true;
    scan(t, [&](std::size_t i, int depth) {
      // In "(A) AND (B)" the depth is back to 0 at the first ")", before the end, so the outer
      // characters are not a pair and must stay.
      if (depth == 0 && i + 1 < t.size()) whole = false;
    });
    if (!whole) break;
    t = t.substr(1, t.size() - 2);
  }
  std::vector<std::size_t> ands;
  bool orAtTop = false;
  auto word = [&](std::size_t i, std::string_view w) {
    if (i + w.size() > t.size() || !rt::sameTextNoCase(t.substr(i, w.size()), w)) return false;
    auto edge = [](char c) { return !(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'); };
    // The word must stand alone: neither the OR in "ORDER" nor the AND in "BAND" counts, and a
    // colon beside it makes it part of a field name.
    return (i == 0 || edge(t[i - 1])) && (i + w.size() == t.size() || edge(t[i + w.size()]));
  };
  if (!scan(t, [&](std::size_t i, int depth) {
        if (depth != 0) return;
        if (word(i, "OR")) orAtTop = true;
        if (word(i, "AND")) ands.push_back(i);
      }))
    return {t};
  // AND binds tighter than OR, so cutting "A AND B OR C" at its AND would change what it means.
  if (orAtTop || ands.empty()) return {t};
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  for (std::size_t a : ands) {
    parts.push_back(trim(t.substr(from, a - from)));
    // Skips the three letters of AND; the trim takes care of the blanks around the part.
    from = a + 3;
  }
  parts.push_back(trim(t.substr(from)));
  return parts;
}

}  // namespace

// Adds the parts it can translate to the query and returns the others, each in parentheses and
// joined by AND; an empty answer means the query covers the whole filter. If L:Kind is a whole
// number field, "L:Kind=1 AND L:Name~='x'" adds the first part and returns "(L:Name~='x')". The
// query does not apply the returned parts, so its pages and count() may include rows that fail
// them.
std::string translateFilter(PageQuery& q, std::string_view filter, const LocalValue& local) {
  if (filter.find_first_not_of(" \t") == std::string_view::npos) return {};
  std::string rest;
  for (std::string_view part : topLevelParts(filter)) {
    // A new translator per part keeps the effect of an OR to the part that contains it; columns in
    // the other parts can still use an index.
    FilterSql f(q, local);
    std::string sql;
    if (f.translate(part, sql)) {
      q.where(sql);
    } else {
      rest += (rest.empty() ? "(" : " AND (") + std::string(part) + ")";
    }
  }
  return rest;
}

// Accepts a single field, or UPPER() around a text field. On false `sql` is left alone and the
// expression has no translation here.
bool translateSortItem(const PageQuery& q, std::string_view expression, std::string& sql) {
  std::string_view e = expression;
  auto trim = [](std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
  };
  e = trim(e);
  bool upper = false;
  // UPPER and its two parentheses take 7 characters, so anything shorter than 8 has no room for a
  // name between them.
  if (e.size() > 7 && rt::sameTextNoCase(e.substr(0, 5), "UPPER")) {
    std::string_view rest = trim(e.substr(5));
    if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') return false;
    e = trim(rest.substr(1, rest.size() - 2));
    upper = true;
  }
  int s = -1, f = -1;
  if (!q.find(e, s, f)) return false;
  const FieldMeta& fm = q.file(s).meta().fields()[static_cast<std::size_t>(f)];
  if (fm.dim != 1) return false;
  if (plainText(fm)) {
    // The column expression already covers a missing left-joined row, so such rows sort by the
    // zero literal and not as NULL.
    sql = upper ? "upper(" + q.column(s, f) + ")" : q.column(s, f);
    return true;
  }
  if (upper) return false;
  if (wholeNumber(fm) || scaledDecimal(fm) || fm.kind == FieldKind::REAL) {
    sql = q.column(s, f);
    return true;
  }
  return false;
}

// Calls `found` for every mention, so a field named twice is reported twice. Words inside quotes
// are skipped, and so are words that find() does not know, such as operators and function names.
void fieldsNamed(const PageQuery& q, std::string_view text, const std::function<void(int, int)>& found) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\'') {
      // A doubled quote toggles twice and so stays inside the text.
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted || !(std::isalpha(static_cast<unsigned char>(c)) || c == '_')) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_' || text[j] == ':'))
      ++j;
    int s = -1, f = -1;
    if (q.find(text.substr(i, j - i), s, f)) found(s, f);
    i = j;
  }
}

}  // namespace db
