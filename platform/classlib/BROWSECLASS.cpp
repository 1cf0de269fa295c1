/*
 * Fills a window's list with a file's rows in a chosen order and keeps the file's buffer on the
 * highlighted row. ResetSort drives a refresh: compile and compileSort prepare the expressions,
 * planPage tries to put the order into one SQL statement, and the rows then come from that
 * statement or from a walk along the key. A sort SQL cannot do loads the whole list and sorts it
 * in memory. Rows are read through the file's shared buffer, so reselect has to follow a read.
 * TakeEvent turns list, locator and button events into paging, selection and Ask.
 */
#include "classlib/BROWSECLASS.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <cctype>
#include <functional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "classlib/BROWSEEIPMANAGER.h"
#include "classlib/CallingBrowse.h"
#include "classlib/DataFields.h"
#include "classlib/FILTERLOCATORCLASS.h"
#include "classlib/INCREMENTALLOCATORCLASS.h"
#include "classlib/Shared.h"
#include "db/Connection.h"
#include "db/PageQuery.h"
#include "db/Statement.h"
#include "db/TextFile.h"
#include "db/ErrorClass.h"
#include "db/ReadScope.h"
#include "db/ReadSnapshot.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Queue.h"
#include "rt/SortList.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Picture.h"

namespace classlib {

namespace {
// Two numbers compare as decimals; as soon as one side is text, both are compared as text.
int cmpValues(const rt::Value& a, const rt::Value& b) {
  if (a.isNumber() && b.isNumber()) return rt::Decimal::compare(a.toDecimal(), b.toDecimal());
  return rt::compareText(a.toText(), b.toText());
}

// Text made up of spaces and a numeric zero both count as blank.
bool blankValue(const rt::Value& v) {
  return v.isText() ? rt::CLIP(v.toText()).empty() : v.toDecimal().isZero();
}

}  // namespace

// Resolves the names in filters and sort expressions just as the browse does for its columns.
class BROWSECLASS::Binder : public rt::Binder {
 public:
  explicit Binder(const BROWSECLASS& b) : b_(b) {}
  bool bind(std::string_view name, rt::Getter& out) const override { return b_.getter(std::string(name), out); }

 private:
  const BROWSECLASS& b_;
};

// The browse's own names win over data fields of the same name, and planPage looks in locals_
// first to keep to that. The getter is copied into the lambda, so it does not depend on the
// locals_ entry.
bool BROWSECLASS::getter(const std::string& name, rt::Getter& out) const {
  auto it = locals_.find(rt::UPPER(name));
  if (it != locals_.end()) {
    auto get = it->second.get;
    out = [get] { return get(); };
    return true;
  }
  ui::FieldRef f;
  if (!FindDataField(name, f)) return false;
  out = f.get;
  return true;
}

BROWSECLASS::BROWSECLASS() = default;

BROWSECLASS::~BROWSECLASS() {
  if (Eip) Eip->Kill();
  if (wm_) wm_->RemoveItem(this);
}

// Ties the browse to the window manager and the list. Button controls set before the call are
// kept, and the others are looked up by label. Without a window it returns before the list is
// known or the file opened.
void BROWSECLASS::Init(WINDOWMANAGER& wm, const char* listLabel, db::File& file) {
  InstallFieldResolver();
  wm_ = &wm;
  file_ = &file;
  wm.AddItem(this);
  ui::Window* w = wm.window.get();
  if (!w) return;
  list_ = w->feq(listLabel);
  auto byLabel = [&](const char* l) { return w->feq(l); };
  if (!InsertControl) InsertControl = byLabel("?INSERT");
  if (!ChangeControl) ChangeControl = byLabel("?CHANGE");
  if (!DeleteControl) DeleteControl = byLabel("?DELETE");
  if (!SelectControl) SelectControl = byLabel("?SELECT");
  w->setList(list_, this);
  // A table the window has not opened is opened here, and closed again when
  // the browse ends: a window leaves no table open behind it.
  if (!file.isOpen()) {
    db::SHARE(file);
    // Notes an open made here, so that Kill closes the table in that case and leaves alone one
    // that was open already.
    openedFile_ = file.isOpen();
  }
}

// Returns the new order's number, counted from 1 as SetOrder and SetSort count. The first order
// added becomes the current one. AddRange, SetFilter and AddLocator work on the order added last,
// so they belong after its AddSortOrder and do nothing before the first.
int BROWSECLASS::AddSortOrder(const db::Key& key) {
  orders_.push_back(Order{key, {}, {}, nullptr});
  if (!order_) order_ = 1;
  return static_cast<int>(orders_.size());
}

void BROWSECLASS::AddRange(std::string field, std::function<rt::Value()> low, std::function<rt::Value()> high) {
  if (orders_.empty()) return;
  orders_.back().ranges.push_back({std::move(field), std::move(low), std::move(high)});
}

// With no high function the low value serves as both ends, so this form means equality.
void BROWSECLASS::AddRange(std::string field, rt::Value low) {
  AddRange(std::move(field), [low] { return low; });
}

void BROWSECLASS::SetFilter(std::string expression) {
  if (!orders_.empty()) orders_.back().filter = std::move(expression);
}

// The order keeps a plain pointer, so a locator passed in here must stay alive for as long as the
// browse uses the order.
void BROWSECLASS::AddLocator(LOCATORCLASS& locator) {
  if (orders_.empty()) return;
  orders_.back().locator = &locator;
  locator.Attach(*this);
}

void BROWSECLASS::AddLocator(const char* entryLabel) {
  if (orders_.empty()) return;
  auto loc = std::make_unique<INCREMENTALLOCATORCLASS>();
  loc->Init(entryLabel);
  AddLocator(*loc);
  // Moving the unique_ptr leaves the locator at the same address, so the pointer the order has
  // just taken stays valid.
  ownLocators_.push_back(std::move(loc));
}

LOCATORCLASS* BROWSECLASS::Locator() const {
  return order_ >= 1 && order_ <= static_cast<int>(orders_.size()) ? order().locator : nullptr;
}

std::vector<std::string> BROWSECLASS::RangeFields() const {
  std::vector<std::string> out;
  if (order_ >= 1 && order_ <= static_cast<int>(orders_.size()))
    for (const auto& r : order().ranges) out.push_back(r.field);
  return out;
}

bool BROWSECLASS::ColumnField(int column, ui::FieldRef& out) const {
  const ui::Control* c = wm_ && wm_->window ? wm_->window->control(list_) : nullptr;
  if (!c || column < 1 || column > c->columnCount()) return false;
  const std::string& use = c->columns[static_cast<std::size_t>(column - 1)].use;
  if (use.empty()) return false;
  auto it = locals_.find(rt::UPPER(use));
  if (it != locals_.end()) {
    out = it->second;
    return true;
  }
  return FindDataField(use, out);
}

// Gives a new record the low value of each range, so that it starts out inside the list it is
// added from. Ranges without a low function leave their field as it is.
void BROWSECLASS::PrimeRangeFields() {
  if (order_ < 1) return;
  for (const auto& r : order().ranges) {
    ui::FieldRef f;
    if (r.low && FindDataField(r.field, f)) f.set(r.low());
  }
}

// ResetSort asks for the order here at each refresh; a number outside the orders added leaves the
// current one in place.
int BROWSECLASS::SetSort() { return order_; }

void BROWSECLASS::SetOrder(int n) {
  if (n >= 1 && n <= static_cast<int>(orders_.size())) order_ = n;
}

void BROWSECLASS::SetSortExpression(std::string expression) { sortText_ = std::move(expression); }

// Takes the key values of the record now in the buffer, and the next ResetSort highlights the row
// they lead to. While the request is pending, fillRow stores key values with the rows it fills,
// which findKeyRow needs.
void BROWSECLASS::StartAtBuffer() {
  startKey_.clear();
  startPending_ = false;
  if (!order_ || !file_) return;
  startKey_ = bufferKey();
  startPending_ = true;
}

std::vector<rt::Value> BROWSECLASS::bufferKey() const {
  std::vector<rt::Value> out;
  for (const auto& comp : order().key.meta().comps) out.push_back(file_->meta().get(file_->buffer(), comp.field));
  return out;
}

bool BROWSECLASS::SelectMode() const { return wm_ && wm_->Request == SelectRecord; }

int BROWSECLASS::Selected() const {
  const ui::Control* c = wm_ && wm_->window ? wm_->window->control(list_) : nullptr;
  return c ? c->selected : 0;
}

// Builds a getter, a place and a picture for each list column. The three vectors share the
// column's index, so a column that cannot be read gets a null getter instead of being left out.
void BROWSECLASS::compile() {
  filter_.reset();
  columnGetters_.clear();
  columnPlaces_.clear();
  columnPictures_.clear();
  const ui::Control* c = wm_->window->control(list_);
  if (c)
    for (const auto& col : c->columns) {
      rt::Getter g;
      if (!col.use.empty() && getter(col.use, g))
        columnGetters_.push_back(g);
      else
        columnGetters_.push_back(nullptr);
      DataFieldPlace place;
      // A local name hides a data field here as well: its column keeps an empty place and is read
      // through the getter.
      if (columnGetters_.back() && !locals_.count(rt::UPPER(col.use))) FindDataFieldPlace(col.use, place);
      columnPlaces_.push_back(place);
      columnPictures_.push_back(col.picture);
    }
  if (!order_) return;
  const Order& o = order();
  if (o.locator) o.locator->Bind();
  if (!o.filter.empty()) {
    std::string err;
    Binder b(*this);
    filter_ = rt::Expression::compile(o.filter, b, err);
    if (!filter_) {
      // a filter that cannot be read shows every row of the order
      rt::setError(rt::kBadExpression);
      StandardWarning(36);
    }
  }
}

void BROWSECLASS::compileSort() {
  sorts_.clear();
  sortDesc_.clear();
  Binder b(*this);
  for (const auto& item : rt::parseSortList(sortText_)) {
    std::string err;
    auto e = rt::Expression::compile(item.expression, b, err);
    if (!e) continue;  // a column the browse cannot read does not order it
    // sorts_ and sortDesc_ grow together, because readSorted uses one index for both.
    sorts_.push_back(std::move(e));
    sortDesc_.push_back(item.descending);
  }
}

// Both ends are inclusive, and a missing high end means equality with the low one. A range whose
// field cannot be found restricts nothing.
bool BROWSECLASS::rangeHolds(const Range& r) const {
  rt::Getter g;
  if (!getter(r.field, g)) return true;
  rt::Value v = g();
  rt::Value lo = r.low ? r.low() : rt::Value();
  rt::Value hi = r.high ? r.high() : lo;
  return cmpValues(v, lo) >= 0 && cmpValues(v, hi) <= 0;
}

bool BROWSECLASS::inRange() const {
  for (const auto& r : order().ranges)
    if (!rangeHolds(r)) return false;
  return true;
}

// The statement of the list's pages: the order's key, the joins, the ranges
// and filter parts SQL decides exactly, the sort when every item is a field;
// false when the rows must be walked instead (a text file, a join SQL cannot
// match as the key does).
bool BROWSECLASS::planPage() {
  // The new statement is stored in page_ on the last lines, so each early return false leaves
  // page_ empty, which startWalk and readMore take as the sign to walk the file.
  page_.reset();
  restFilter_.reset();
  sortInSql_ = false;
  rangeInSql_.clear();
  if (!order_ || dynamic_cast<db::TextFile*>(file_)) return false;
  const Order& o = order();
  rangeInSql_.assign(o.ranges.size(), false);
  auto q = std::make_unique<db::PageQuery>(*file_, o.key.index);
  for (const Join& j : joins_) {
    const auto& k = j.file->meta().keys()[static_cast<std::size_t>(j.key)];
    std::vector<db::PageQuery::Link> links;
    for (std::size_t i = 0; i < j.links.size() && i < k.comps.size(); ++i) {
      db::PageQuery::Link l;
      int s = -1, f = -1;
      // A link that names a field of a source already in the statement joins column to column.
      // Otherwise its present value goes in as a constant, and a value with no stored form in the
      // key's field gives up the plan, leaving the match to readJoins.
      if (!locals_.count(rt::UPPER(j.links[i])) && q->find(j.links[i], s, f)) {
        l.source = s;
        l.field = f;
      } else {
        rt::Getter g;
        const auto& target = j.file->meta().fields()[static_cast<std::size_t>(k.comps[i].field)];
        if (!getter(j.links[i], g) || !db::PageQuery::storedValue(target, g(), l.value)) return false;
      }
      links.push_back(std::move(l));
    }
    if (q->join(*j.file, j.key, std::move(links), j.inner, j.many) < 0) return false;
  }
  for (std::size_t i = 0; i < o.ranges.size(); ++i) {
    const Range& r = o.ranges[i];
    int s = -1, f = -1;
    // Source 0 is the browse's own file. A range on a joined field, or one whose ends have no
    // stored form, keeps its false mark in rangeInSql_ and is checked by keepsRow on each fetched
    // row.
    if (!q->find(r.field, s, f) || s != 0) continue;
    const auto& field = file_->meta().fields()[static_cast<std::size_t>(f)];
    const rt::Value lo = r.low ? r.low() : rt::Value();
    const rt::Value hi = r.high ? r.high() : lo;
    db::Value a, b;
    if (!db::PageQuery::storedValue(field, lo, a) || !db::PageQuery::storedValue(field, hi, b)) continue;
    const std::string col = q->column(0, f);
    // Equal ends need a single comparison: a low of 5 without a high asks for the column to equal
    // 5, while 5 and 9 ask for at least 5 and at most 9.
    if (r.high && cmpValues(lo, hi) != 0)
      q->where(col + " >= " + q->param(std::move(a)) + " AND " + col + " <= " + q->param(std::move(b)));
    else
      q->where(col + " = " + q->param(std::move(a)));
    rangeInSql_[i] = true;
  }
  std::string rest;
  if (filter_) {
    rest = db::translateFilter(*q, o.filter, [this](const std::string& name, rt::Value& out) {
      const auto it = locals_.find(rt::UPPER(name));
      if (it == locals_.end()) return false;
      out = it->second.get();
      return true;
    });
    // The text in rest is the part of the filter left to memory: keepsRow tests it on each fetched
    // row. When it is empty, restFilter_ stays null and the test is skipped.
    if (!rest.empty()) {
      std::string err;
      Binder b(*this);
      restFilter_ = rt::Expression::compile(rest, b, err);
      // A remainder that does not compile could not be tested, so the rows are walked with the
      // whole filter instead.
      if (!restFilter_) return false;
    }
  }
  std::vector<std::pair<std::string, bool>> sortSql;
  // One item without a translation rules out the whole SQL sort, since ordering by the remaining
  // items alone would misplace rows. ResetSort then goes through loadSorted.
  bool sortable = !sorts_.empty();
  for (const auto& item : rt::parseSortList(sortText_)) {
    std::string err, sql;
    Binder b(*this);
    if (!rt::Expression::compile(item.expression, b, err)) continue;  // left out as compileSort does
    if (!db::translateSortItem(*q, item.expression, sql)) sortable = false;
    sortSql.emplace_back(sql, item.descending);
  }
  if (sortable) {
    for (auto& [sql, desc] : sortSql) q->orderBy(sql, desc);
    sortInSql_ = true;
  }
  // Only the fields the list needs, unless the browse's own hooks may read
  // any field and have not named theirs.
  columnAt_.clear();
  columnMeta_.clear();
  std::vector<std::pair<int, int>> columnFields;
  // The exact type test picks out a browse with no class of its own. A derived one fails it and
  // has to call ReadsFields if it is not to load every field of every source.
  if (readsNamed_ || typeid(*this) == typeid(BROWSECLASS)) {
    auto read = [&](std::string_view name) {
      int s = -1, f = -1;
      if (q->find(name, s, f)) q->read(s, f);
    };
    // A column's cell comes from the statement's row. A browse without row
    // hooks loads a column's field into the buffer only when a filter, a
    // range, the sort or the locator reads it there; a hook may read any
    // column's field, so the columns are loaded for one.
    const bool hooks = typeid(*this) != typeid(BROWSECLASS);
    if (const ui::Control* c = wm_->window->control(list_))
      for (std::size_t i = 0; i < c->columns.size(); ++i) {
        const std::string& use = c->columns[i].use;
        int s = -1, f = -1;
        const bool field = i < columnPlaces_.size() && columnPlaces_[i].at && !locals_.count(rt::UPPER(use)) &&
                           q->find(use, s, f);
        // A field whose dim is not 1 takes no cell from the statement's row: it is read into the
        // buffer and shown from there.
        if (field && q->file(s).meta().fields()[static_cast<std::size_t>(f)].dim == 1) {
          if (hooks) q->read(s, f);
          else q->select(s, f);
          columnFields.emplace_back(s, f);
        } else {
          if (field) q->read(s, f);
          // The pair of -1 keeps columnFields in step with the list's columns.
          columnFields.emplace_back(-1, -1);
        }
      }
    // The key's fields are loaded whether shown or not, because bufferKey takes them from the
    // buffer.
    for (const auto& comp : o.key.meta().comps) q->read(0, comp.field);
    for (std::size_t i = 0; i < o.ranges.size(); ++i)
      if (!rangeInSql_[i]) read(o.ranges[i].field);
    auto named = [&](int s, int f) { q->read(s, f); };
    db::fieldsNamed(*q, rest, named);
    db::fieldsNamed(*q, sortText_, named);
    if (o.locator) read(o.locator->FieldName());
    for (const auto& name : reads_) read(name);
  } else {
    for (int s = 0; s < q->sources(); ++s) q->readAll(s);
  }
  // a field the buffer holds anyway is shown from there
  for (const auto& [s, f] : columnFields) {
    // A -1 sends fillRow to the buffer or the getter; any other number is the cell's place in the
    // statement's row. This has to come after all the read calls above, since they decide which
    // fields the buffer will hold.
    columnAt_.push_back(s < 0 || q->loads(s, f) ? -1 : q->columnOf(s, f));
    columnMeta_.push_back(s < 0 ? nullptr : &q->file(s).meta().fields()[static_cast<std::size_t>(f)]);
  }
  page_ = std::move(q);
  return true;
}

// Makes the checks the statement could not: ranges left out of it, the rest of the filter, the
// locator and ValidateRecord. nextRecord makes the full set for a walked row, so a new check
// belongs in both.
bool BROWSECLASS::keepsRow() {
  const Order& o = order();
  for (std::size_t i = 0; i < o.ranges.size(); ++i)
    if (!rangeInSql_[i] && !rangeHolds(o.ranges[i])) return false;
  if (restFilter_ && !restFilter_->test()) return false;
  if (o.locator && !o.locator->TakeRecord()) return false;
  // Cleared before the call: if it is still false afterwards, something other than the base
  // validation decided. ownValidation_ then tells RecordCount that a count by SQL alone would
  // include rows the list rejects.
  validatedByBase_ = false;
  const bool valid = ValidateRecord();
  if (!validatedByBase_) ownValidation_ = true;
  return valid;
}

// Has two uses. With counted null it appends rows until want of them are kept or the statement is
// done. With a counter it ignores want, reads to the end and adds the kept rows to the counter
// without storing them.
void BROWSECLASS::readPage(std::int64_t want, std::int64_t* counted) {
  std::int64_t kept = 0;
  // a page's rows are made in place, not moved as the list grows
  if (!counted && want <= 1000) rows_.reserve(rows_.size() + static_cast<std::size_t>(want));
  while (!page_->done() && (counted || kept < want)) {
    // Asks for the number still missing: with 20 wanted and 15 kept after a first fetch, the next
    // one asks for 5. Rows rejected by keepsRow are made up for in this way.
    const bool ok = page_->fetch(counted ? 1000 : want - kept, [&](const std::vector<std::int64_t>& ids, db::Row& st) {
      if (!keepsRow()) return;
      if (counted) {
        ++*counted;
        return;
      }
      Row r;
      fillRow(r, &st);
      r.row = ids[0];
      // The first id is the browse's own row and the others follow the order of joins_, which is
      // how reselect matches them to the joined files.
      r.joinRows.assign(ids.begin() + 1, ids.end());
      rows_.push_back(std::move(r));
      ++kept;
    });
    if (!ok) {
      // a failed read ends the list as a failed walk does
      if (!counted) exhausted_ = true;
      return;
    }
  }
  if (!counted) exhausted_ = page_->done();
}

// Goes to the start of the order without reading a row. walking_ says that the file still stands
// where the list left it; a statement keeps its own place, so the flag is off there.
void BROWSECLASS::startWalk() {
  rows_.clear();
  exhausted_ = false;
  walkPos_.clear();
  walking_ = true;
  if (!order_) {
    exhausted_ = true;
    return;
  }
  if (page_) {
    page_->restart();
    walking_ = false;
    return;
  }
  const Order& o = order();
  if (o.ranges.empty()) {
    db::SET(o.key);
    return;
  }
  // start at the lowest value of the range
  db::CLEAR(*file_);
  for (const auto& r : o.ranges) {
    ui::FieldRef f;
    if (FindDataField(r.field, f) && r.low) f.set(r.low());
  }
  // This form of SET starts from the key values just put into the buffer, while the one above
  // starts at the beginning of the key.
  db::SET(o.key, o.key);
}

// Joins are read in the order they were added, so a link may name a field of an earlier join.
// Links pair with the key's fields from the first one on, and there may be fewer links than key
// fields.
void BROWSECLASS::AddJoin(db::File& file, const db::Key& key, std::vector<std::string> links, bool inner, bool many) {
  joins_.push_back(Join{&file, key.index, std::move(links), inner, many});
}

// An empty list counts as named too: it says that the browse's own hooks need no further fields.
void BROWSECLASS::ReadsFields(std::vector<std::string> names) {
  reads_ = std::move(names);
  readsNamed_ = true;
}

namespace {
bool sameKeyValue(const rt::Value& a, const rt::Value& b, bool nocase) {
  if (nocase && a.isText() && b.isText()) return rt::sameTextNoCase(rt::clipView(a.toText()), rt::clipView(b.toText()));
  return rt::compareValues(a, b) == 0;
}
}  // namespace

// The joined rows of the row in the buffer; false when an inner join has none.
bool BROWSECLASS::readJoins() {
  for (const Join& j : joins_) {
    db::File& f = *j.file;
    const auto& k = f.meta().keys()[static_cast<std::size_t>(j.key)];
    const std::size_t n = std::min(j.links.size(), k.comps.size());
    // The wanted values are collected before the joined file's buffer is cleared, so that clearing
    // cannot change them.
    std::vector<rt::Value> want(n);
    for (std::size_t i = 0; i < n; ++i) {
      rt::Getter g;
      if (!getter(j.links[i], g)) want[i] = rt::Value("");
      else want[i] = g();
    }
    f.meta().clear(f.buffer());
    for (std::size_t i = 0; i < n; ++i) f.meta().set(f.buffer(), k.comps[i].field, want[i]);
    f.setKey(j.key, true, static_cast<int>(n));
    f.next();
    bool found = !rt::ERRORCODE();
    // The position may fall on a later key, so the row read counts when all linked fields match.
    // With 7 wanted and keys 5 and 9 on file, the read can bring 9, which is refused here.
    for (std::size_t i = 0; found && i < n; ++i)
      found = sameKeyValue(f.meta().get(f.buffer(), k.comps[i].field), want[i], k.nocase());
    if (!found) {
      // A miss blanks the joined buffer, so an outer join shows empty fields and not those of the
      // row before.
      f.meta().clear(f.buffer());
      if (j.inner) return false;
    }
  }
  // A joined file without a match may leave an error code behind; RecordCount's loop would take it
  // for the end of the list.
  rt::clearError();
  return true;
}

// Reads on along the key until a row passes every check, and leaves that row in the buffer. False
// means that the read failed, the file ended or the walk has passed the range.
bool BROWSECLASS::nextRecord() {
  const Order& o = order();
  const auto& km = o.key.meta();
  std::string first = km.comps.empty() ? std::string()
                                       : file_->meta().fields()[static_cast<std::size_t>(km.comps[0].field)].name;
  for (;;) {
    db::NEXT(*file_);
    if (rt::ERRORCODE()) return false;
    if (!inRange()) {
      // past a range on the key's first field: the rest is out of range too
      for (const auto& r : o.ranges)
        if (SameField(r.field, first)) return false;
      // A row outside a range on another field is stepped over, because rows inside it may still
      // follow.
      continue;
    }
    // Joined rows come before the filter, which may name their fields.
    if (!joins_.empty() && !readJoins()) continue;
    if (filter_ && !filter_->test()) continue;
    if (o.locator && !o.locator->TakeRecord()) continue;
    validatedByBase_ = false;
    const bool valid = ValidateRecord();
    if (!validatedByBase_) ownValidation_ = true;
    if (!valid) continue;
    return true;
  }
}

// Makes a list row from a walked record. The position lets readMore resume after it, and the row
// number lets reselect fetch it again.
BROWSECLASS::Row BROWSECLASS::makeRow() {
  Row r;
  fillRow(r);
  r.position = db::POSITION(*file_);
  r.row = file_->currentRow();
  return r;
}

// Takes each cell from the first source that has it: the statement's row, the field's place in the
// buffer, the getter, or else an empty cell. Callers without a statement row, such as RefreshRow,
// pass no st and get what the buffer holds.
void BROWSECLASS::fillRow(Row& r, db::Row* st) {
  std::size_t n = columnGetters_.size();
  // a browse with no row hooks styles a row only to stripe it
  if (typeid(*this) != typeid(BROWSECLASS)) r.styles.resize(n);
  r.cells.clear();
  r.cells.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const DataFieldPlace& p = columnPlaces_[i];
    if (st && i < columnAt_.size() && columnAt_[i] >= 0)
      r.cells.emplace_back(db::PageQuery::value(*st, columnAt_[i], *columnMeta_[i]));
    else if (p.at)
      r.cells.emplace_back(p.get(p.at));
    else if (columnGetters_[i])
      r.cells.emplace_back(columnGetters_[i]());
    else
      r.cells.emplace_back();
  }
  // key values only serve to find the row a reset opens on (findKeyRow)
  if (order_ && startPending_) r.keyValues = bufferKey();
  for (const auto& e : sorts_) r.sortValues.push_back(e->evaluate());
  if (LOCATORCLASS* l = Locator()) r.locate = l->Value();
  // Comes last, so that it receives a row whose cells, sort values and locator value are filled
  // in.
  SetQueueRecord(r);
}

// Formats the value on the first call and keeps the trimmed text in its place. Later calls return
// that text and ignore their picture, so a cell has to be asked for with its own column's picture
// from the start.
const std::string& BROWSECLASS::Cell::text(std::string_view picture) const {
  if (pending_) {
    std::string t = picture.empty() ? v_.toText() : ui::formatValue(v_, picture);
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos)
      t.clear();
    else
      t = t.substr(b, t.find_last_not_of(' ') - b + 1);
    v_ = rt::Value(std::move(t));
    pending_ = false;
  }
  return std::get<std::string>(v_.raw());
}

// Rebuilds row n from the buffer while keeping its position, row number and joined rows, so the
// buffer must hold that row's record when this is called.
void BROWSECLASS::RefreshRow(int n) {
  if (n < 1 || n > rowCount()) return;
  Row& old = rows_[static_cast<std::size_t>(n - 1)];
  Row r;
  r.position = old.position;
  r.row = old.row;
  r.joinRows = old.joinRows;
  fillRow(r);
  if (r.styles.size() < old.styles.size()) r.styles.resize(old.styles.size());
  for (std::size_t i = 0; i < r.styles.size() && i < old.styles.size(); ++i)
    if (r.styles[i].bg < 0) r.styles[i].bg = old.styles[i].bg;  // keeps the stripe
  old = std::move(r);
  if (wm_ && wm_->window) wm_->window->changed(list_);
}

const BROWSECLASS::Row* BROWSECLASS::RowAt(int n) const {
  return n >= 1 && n <= rowCount() ? &rows_[static_cast<std::size_t>(n - 1)] : nullptr;
}

// The new row goes after the given one, and 0 puts it first. In a list of three rows, 9 is brought
// down to 3 and the new row becomes number 4. Its cells show what the buffer holds at the time.
int BROWSECLASS::InsertBlankRow(int after) {
  after = std::clamp(after, 0, rowCount());
  Row r;
  fillRow(r);
  rows_.insert(rows_.begin() + after, std::move(r));
  if (ui::Control* c = wm_->window->control(list_)) c->selected = after + 1;
  wm_->window->changed(list_);
  return after + 1;
}

void BROWSECLASS::RemoveRow(int n) {
  if (n < 1 || n > rowCount()) return;
  rows_.erase(rows_.begin() + (n - 1));
  // The highlight keeps its number, falls back to the last row when that number is past the end,
  // and becomes 0 in an empty list.
  if (ui::Control* c = wm_->window->control(list_)) c->selected = std::min(std::max(c->selected, 1), rowCount());
  wm_->window->changed(list_);
}

void BROWSECLASS::SelectRow(int n) {
  if (!wm_ || !wm_->window) return;
  wm_->window->selectRow(list_, std::clamp(n, rowCount() ? 1 : 0, rowCount()));
  reselect();
  updateButtons();
}

// Nothing more is read while a row is edited in place, because reading would overwrite the buffer
// that holds the edit.
bool BROWSECLASS::canFetchMore() const { return !exhausted_ && !(Eip && Eip->Editing()); }

// Called after a read with the scope opened before it. told_ records that the failure has been
// reported, so ResetSort does not report it again for the scope around the whole refresh.
bool BROWSECLASS::keptWhole(const db::ReadScope& reads) {
  if (reads.whole()) return true;
  // Rows up to a read that failed would pass for the whole list.
  rows_.clear();
  exhausted_ = true;
  walking_ = false;
  if (wm_ && wm_->window) wm_->window->changed(list_);
  reads.tellUnlessWhole(db::defaultErrors());
  told_ = true;
  return false;
}

// The guarded way into readMore for scrolling and searching. ResetSort calls readMore itself,
// inside scopes of its own.
void BROWSECLASS::fetchMore() {
  if (exhausted_ || !order_ || (Eip && Eip->Editing())) return;
  const db::ReadScope reads;
  // A page's rows and their joins read one state of the company.
  const db::ReadSnapshot snapshot;
  readMore();
  keptWhole(reads);
}

void BROWSECLASS::readMore() {
  if (page_) {
    const int start = static_cast<int>(rows_.size());
    readPage(std::max(1, PageSize), nullptr);
    stripe(start, static_cast<int>(rows_.size()));
    reselect();
    return;
  }
  if (!walking_) {
    // something else used the file since: resume after the last row read
    db::RESET(*file_, walkPos_);
    // RESET stands at the saved row, so this reads that row once more and the loop below goes on
    // with the one after it.
    db::NEXT(*file_);
    if (rt::ERRORCODE()) {
      exhausted_ = true;
      return;
    }
  }
  int start = static_cast<int>(rows_.size());
  while (static_cast<int>(rows_.size()) - start < PageSize) {
    if (!nextRecord()) {
      exhausted_ = true;
      break;
    }
    rows_.push_back(makeRow());
    walkPos_ = rows_.back().position;
  }
  // Other code may move the file from here on, so the next page starts again from walkPos_.
  walking_ = false;
  stripe(start, static_cast<int>(rows_.size()));
  // Reading has left another record in the buffer; the highlighted one has to come back.
  reselect();
}

// Colours every second row beginning with the first of the stretch, so the pattern starts afresh
// on each page: from 20 to 24 it paints indexes 20 and 22. A negative background means none is
// set, and one already set is kept.
void BROWSECLASS::stripe(int from, int to) {
  if (!Stripes) return;
  std::int64_t bar = GreenBar();
  if (bar < 0) return;
  for (int i = from; i < to; ++i)
    if ((i - from) % 2 == 0) {
      Row& r = rows_[static_cast<std::size_t>(i)];
      if (r.styles.size() < r.cells.size()) r.styles.resize(r.cells.size());
      for (auto& s : r.styles)
        if (s.bg < 0) s.bg = bar;
    }
}

// Every row at once, in the order of the sort expressions (ties keep key order).
void BROWSECLASS::loadSorted() {
  const db::ReadScope reads;
  const db::ReadSnapshot snapshot;
  readSorted();
  keptWhole(reads);
}

void BROWSECLASS::readSorted() {
  startWalk();
  if (page_)
    readPage(std::numeric_limits<std::int64_t>::max(), nullptr);
  else
    while (!exhausted_ && nextRecord()) rows_.push_back(makeRow());
  // The list is complete, and a page appended after the sort would stand out of order.
  exhausted_ = true;
  walking_ = false;
  std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) {
    for (std::size_t i = 0; i < sortDesc_.size(); ++i) {
      const int cmp = rt::compareValues(a.sortValues[i], b.sortValues[i]);
      if (cmp != 0) return sortDesc_[i] ? cmp > 0 : cmp < 0;
    }
    return false;
  });
  // Stripes follow the sort because they belong to places and not to records. They are laid page
  // by page, at 0, 20 and 40 for a page of 20, to look like a list read in pages.
  for (int from = 0; from < rowCount(); from += std::max(1, PageSize)) stripe(from, std::min(rowCount(), from + std::max(1, PageSize)));
}

// Compares as the key orders: field by field, without regard to case when the key ignores it, and
// with the sign turned for a descending field. Value lists of unequal length are compared over the
// part they share.
int BROWSECLASS::keyCompare(const std::vector<rt::Value>& a, const std::vector<rt::Value>& b) const {
  const auto& km = order().key.meta();
  for (std::size_t i = 0; i < km.comps.size() && i < a.size() && i < b.size(); ++i) {
    int cmp = a[i].isText() && b[i].isText() && km.nocase() ? rt::compareTextNoCase(a[i].toText(), b[i].toText())
                                                            : cmpValues(a[i], b[i]);
    if (km.comps[i].desc) cmp = -cmp;
    if (cmp != 0) return cmp;
  }
  return 0;
}

// The row to highlight for `target` key values (see StartAtBuffer).
int BROWSECLASS::findKeyRow(const std::vector<rt::Value>& target) {
  // A target that is blank in every field gives nothing to search for, so the first row is taken.
  if (std::all_of(target.begin(), target.end(), blankValue)) return rowCount() > 0 ? 1 : 0;
  if (!sorts_.empty()) {
    // every row, in another order: the least key at or after the target,
    // else the greatest key
    while (canFetchMore()) fetchMore();
    int best = 0, greatest = 0;
    // With keys 30, 10, 20 from the top and a target of 15, best moves from row 1 to row 3, whose
    // 20 is the least key not below 15. A target of 40 finds no best and returns row 1, the
    // greatest.
    for (int i = 0; i < rowCount(); ++i) {
      const auto& k = rows_[static_cast<std::size_t>(i)].keyValues;
      if (!greatest || keyCompare(k, rows_[static_cast<std::size_t>(greatest - 1)].keyValues) > 0) greatest = i + 1;
      if (keyCompare(k, target) >= 0 && (!best || keyCompare(k, rows_[static_cast<std::size_t>(best - 1)].keyValues) < 0))
        best = i + 1;
    }
    return best ? best : greatest;
  }
  // Here the rows stand in key order, so the first key at or after the target ends the search, and
  // the last row serves when there is none. With keys 10, 20 and 30, a target of 15 gives row 2
  // and 40 gives row 3.
  for (int i = 0;; ++i) {
    if (i >= rowCount()) {
      if (exhausted_) break;
      fetchMore();
      // A fetch can end without a new row, so the index is checked again before it is used.
      if (i >= rowCount()) break;
    }
    if (keyCompare(rows_[static_cast<std::size_t>(i)].keyValues, target) >= 0) return i + 1;
  }
  return rowCount();
}

// The record of the highlighted row goes back into the buffer.
void BROWSECLASS::reselect() {
  if (Eip && Eip->Editing()) return;  // the buffer holds the row being edited
  int sel = Selected();
  if (sel >= 1 && sel <= rowCount()) {
    const Row& r = rows_[static_cast<std::size_t>(sel - 1)];
    file_->getRow(r.row);
    if (!joins_.empty() && r.joinRows.size() == joins_.size()) {
      // the joined rows the list showed (one of many, a blank outer one)
      for (std::size_t j = 0; j < joins_.size(); ++j) {
        db::File& f = *joins_[j].file;
        if (r.joinRows[j])
          f.getRow(r.joinRows[j]);
        else
          f.meta().clear(f.buffer());
      }
      rt::clearError();
    } else if (!joins_.empty()) {
      // Walked rows carry no joined row numbers, so their joined records are looked up again
      // through the links.
      readJoins();
    }
  }
}

// Rows and columns count from 1, and a place outside the list gives an empty text.
std::string BROWSECLASS::cell(int row, int column) const {
  if (row < 1 || row > rowCount()) return {};
  const auto& r = rows_[static_cast<std::size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(r.cells.size())) return {};
  const auto c = static_cast<std::size_t>(column - 1);
  return r.cells[c].text(c < columnPictures_.size() ? std::string_view(columnPictures_[c]) : std::string_view());
}

ui::CellStyle BROWSECLASS::style(int row, int column) const {
  if (row < 1 || row > rowCount()) return {};
  const auto& r = rows_[static_cast<std::size_t>(row - 1)];
  return column >= 1 && column <= static_cast<int>(r.styles.size()) ? r.styles[static_cast<std::size_t>(column - 1)] : ui::CellStyle{};
}

// The steps depend on each other: planPage needs the filter, sorts and column places that compile
// and compileSort prepare, the rows need the plan, and the highlight needs the rows. The count and
// the buttons come after the highlighted record is back in the buffer.
void BROWSECLASS::ResetSort(bool) {
  if (!wm_ || !wm_->window || orders_.empty()) return;
  const db::ReadScope refresh;
  const db::ReadSnapshot snapshot;
  told_ = false;
  int o = SetSort();
  if (o >= 1 && o <= static_cast<int>(orders_.size())) order_ = o;
  // Changing to another order resets the locator of the one left behind, so its search does not
  // linger there.
  if (lastOrder_ && lastOrder_ != order_)
    if (LOCATORCLASS* old = orders_[static_cast<std::size_t>(lastOrder_ - 1)].locator) old->Reset();
  lastOrder_ = order_;
  compile();
  compileSort();
  if (!planPage()) page_.reset();
  // Reading by pages works when the rows arrive in the order shown, either because no sort applies
  // or because SQL does it.
  if (sorts_.empty() || sortInSql_) {
    const db::ReadScope reads;
    startWalk();
    if (!exhausted_ && !(Eip && Eip->Editing())) readMore();
    keptWhole(reads);
  } else {
    loadSorted();
  }
  ui::Window& w = *wm_->window;
  if (ui::Control* c = w.control(list_)) {
    if (startPending_) {
      c->selected = findKeyRow(startKey_);  // rows read on the way keep their key values
      startPending_ = false;
    }
    // The highlight keeps its number across a refresh, and moves to the last row when the list has
    // become shorter.
    if (c->selected > rowCount()) c->selected = rowCount();
    if (c->selected < 1 && rowCount() > 0) c->selected = 1;
  }
  reselect();
  loaded_ = true;
  if (RecordCountControl && RecordCounts()) {
    // A count short of the rows it could not read is no count.
    std::int64_t n = RecordCount();
    w.setText(RecordCountControl, refresh.whole() ? rt::CLIP(rt::LEFT(rt::FORMAT(n, "@n20"))) +
                                                        (n == 1 ? " Record" : " Records")
                                                  : std::string());
  }
  // Any read of the refresh that failed (the rows, the search for the
  // starting row, the count) leaves the list empty, told once.
  if (!told_) keptWhole(refresh);
  w.changed(list_);
  updateButtons();
  AfterRefresh();
}

void BROWSECLASS::ResetFromBuffer() {
  // remember which record is in the buffer, reload, and find it again
  std::int64_t targetRow = file_->currentRow();
  ResetSort(true);
  int found = 0;
  for (;;) {
    for (int i = 0; i < rowCount() && !found; ++i)
      if (rows_[static_cast<std::size_t>(i)].row == targetRow) found = i + 1;
    if (found || exhausted_) break;
    // Pages are added until the record turns up, so one that the ranges or the filter leave out
    // costs reading the rest of the list.
    fetchMore();
  }
  if (ui::Control* c = wm_->window->control(list_)) c->selected = found ? found : std::min(c->selected, rowCount());
  reselect();
  wm_->window->changed(list_);
  updateButtons();
}

// Uses the rows in memory when the list is fully read, then a count by the database, and otherwise
// reads the remaining rows and counts those that pass.
std::int64_t BROWSECLASS::RecordCount() {
  std::int64_t n = static_cast<std::int64_t>(rows_.size());
  if (exhausted_) return n;
  if (page_) {
    // the database alone tells the count when nothing is checked in memory
    const Order& o = order();
    // Each of these conditions stands for rows dropped in memory, which the database would still
    // count. ownValidation_ is learned from the rows read so far.
    const bool sqlAlone = !restFilter_ && !ownValidation_ && !dynamic_cast<FILTERLOCATORCLASS*>(o.locator) &&
                          std::all_of(rangeInSql_.begin(), rangeInSql_.end(), [](bool b) { return b; });
    if (sqlAlone && page_->count(n)) return n;
    // Counting starts again from the rows in the list, whatever the failed count left in n.
    n = static_cast<std::int64_t>(rows_.size());
    const db::PageQuery::Place place = page_->place();
    readPage(0, &n);
    // Counting ran the statement to its end; without its old place the next page would find
    // nothing left to read.
    page_->setPlace(place);
    reselect();
    return n;
  }
  // count the rest without keeping the rows
  std::string resume = walkPos_;
  // Returns to the last row of the list and reads it again without counting it. With 20 rows
  // loaded, n starts at 20 and the loop counts from the 21st.
  db::RESET(*file_, resume);
  db::NEXT(*file_);
  while (!rt::ERRORCODE() && nextRecord()) ++n;
  // The file now stands past the rows the list has, so readMore must go back to walkPos_ first.
  walking_ = false;
  reselect();
  return n;
}

namespace {

// The browse whose form is running on this thread (forms nest).
thread_local BROWSECLASS* tCallingBrowse = nullptr;

// Names the calling browse for one scope and restores the one before it on the way out, which lets
// a form opened from another form's list nest.
struct CallingBrowse {
  explicit CallingBrowse(BROWSECLASS* b) : was(tCallingBrowse) { tCallingBrowse = b; }
  ~CallingBrowse() { tCallingBrowse = was; }
  CallingBrowse(const CallingBrowse&) = delete;
  CallingBrowse& operator=(const CallingBrowse&) = delete;
  BROWSECLASS* was;
};

}  // namespace

// Shows a saved record in the list behind a form that is still open. The reload overwrites the
// shared buffer, so the whole record is set aside first and put back afterwards.
void ShowSavedRowInCallingBrowse() {
  BROWSECLASS* b = tCallingBrowse;
  db::File* file = b ? b->File() : nullptr;
  if (!file || !b->ListWindow() || !b->ListWindow()->isOpen()) return;
  // the list reads rows through the same buffer the form edits
  const std::size_t size = file->meta().recordSize();
  std::vector<unsigned char> kept(size);
  std::memcpy(kept.data(), file->buffer(), size);
  const std::int64_t row = file->currentRow();
  b->ResetFromBuffer();
  std::memcpy(file->buffer(), kept.data(), size);
  // The current row is restored along with the buffer, so that both belong to the form's record
  // again.
  if (row) file->setCurrent(row);
}

// Editing in place takes the request over when it is set up; otherwise a form runs. Requests other
// than an insert need a highlighted row, whose record is put back into the buffer before the form
// opens.
int BROWSECLASS::Ask(int request) {
  if (ViewOnly && request != SelectRecord) return RequestCancelled;
  if (Eip && request != SelectRecord) return Eip->Run(request);
  if (request != InsertRecord) {
    if (Selected() < 1) {
      AudibleBeep();
      return RequestCancelled;
    }
    reselect();
  }
  // the form keeps what the list's ranges fix (its CallerPrimed fields)
  if (request == InsertRecord) PrimeRangeFields();
  int response;
  {
    CallingBrowse opening(this);
    // UpdateProcedure has no parameters, so the request and the response travel through the
    // globals, and the request is set right before the call.
    if (UpdateProcedure) {
      RequestGlobal() = static_cast<std::uint8_t>(request);
      UpdateProcedure();
      response = ResponseGlobal();
    } else {
      response = wm_->Run(AskProcedure, request);
    }
  }
  // The search that found the row is over: the next one starts from an
  // empty locator instead of adding to the last one's text.
  if (auto* typed = dynamic_cast<INCREMENTALLOCATORCLASS*>(Locator())) typed->Reset();
  if (response == RequestCompleted) {
    // A deleted record cannot be found again, so the list is just reloaded. After an insert or a
    // change, the saved record is looked up and highlighted.
    if (request == DeleteRecord)
      ResetSort(true);
    else
      ResetFromBuffer();
  } else {
    // A form that did not complete may have left other values in the buffer.
    reselect();
  }
  return response;
}

// Change and Delete need a highlighted row. Insert is not disabled, so an empty list can still be
// added to.
void BROWSECLASS::updateButtons() {
  ui::Window& w = *wm_->window;
  bool any = Selected() >= 1;
  if (SelectControl) w.hide(SelectControl, !SelectMode());
  for (int b : {ChangeControl, DeleteControl})
    if (b) w.disable(b, !any);
  if (ViewOnly)
    for (int b : {InsertControl, ChangeControl, DeleteControl})
      if (b) w.hide(b, true);
}

void BROWSECLASS::SetAlerts() {
  if (!wm_ || !wm_->window || !list_) return;
  wm_->window->alert(ui::Key::Insert, list_);
  wm_->window->alert(ui::Key::Delete, list_);
  // Covers the locators of all orders and not just the current one, so a later change of order
  // needs no new alerts.
  for (auto& o : orders_) {
    if (!o.locator) continue;
    o.locator->SetAlerts();
    // the arrows in a locator's entry move the list; in a lookup Enter
    // there chooses the row found
    if (const int entry = o.locator->EntryControl()) {
      for (int k : {ui::Key::Down, ui::Key::Up}) wm_->window->alert(k, entry);
      if (SelectControl && SelectMode()) wm_->window->alert(ui::Key::Enter, entry);
    }
  }
}

// Editing in place sees an event first. True means that the event has been dealt with here, while
// several branches act and still return false.
bool BROWSECLASS::TakeEvent() {
  if (Eip && Eip->TakeEvent()) return true;
  ui::Window& w = *wm_->window;
  int f = w.field();
  int ev = w.event();
  if (ev == ui::Event::OpenWindow) {
    // The first load waits for the window to open, unless ResetSort has already run.
    if (!loaded_) ResetSort(true);
    return false;
  }
  // A browse window's Close answers completed; a form that holds a list
  // (it has an update file) answers for itself, so closing it stays a cancel.
  if (ev == ui::Event::CloseWindow && !SelectMode() && wm_->Response == 0 && !wm_->Primary)
    wm_->Response = RequestCompleted;
  if (!f) return false;
  if (f == list_) {
    switch (ev) {
      case ui::Event::NewSelection:
        reselect();
        updateButtons();
        return false;
      case ui::Event::ScrollDown:
      case ui::Event::PageDown:
        fetchMore();
        w.changed(list_);
        return false;
      case ui::Event::Accepted:
        // A double click or Enter chooses the row in a lookup. Elsewhere it presses the Change
        // button, or goes straight to Ask when there is no such button but rows are edited in
        // place.
        if (w.keyCode() == ui::Key::MouseLeft2 || w.keyCode() == ui::Key::Enter) {
          if (SelectMode() && Selected() >= 1) {
            reselect();
            wm_->Response = RequestCompleted;
            w.close();
          } else if (ChangeControl && !ViewOnly) {
            w.post(ui::Event::Accepted, ChangeControl);
          } else if (Eip && !ViewOnly) {
            Ask(ChangeRecord);
          }
          return true;
        }
        return false;
      case ui::Event::AlertKey:
        if (w.keyCode() == ui::Key::Insert && InsertControl && !ViewOnly) {
          w.post(ui::Event::Accepted, InsertControl);
          return true;
        }
        if (w.keyCode() == ui::Key::Delete && DeleteControl && !ViewOnly) {
          w.post(ui::Event::Accepted, DeleteControl);
          return true;
        }
        if (LOCATORCLASS* l = Locator()) return l->TakeKey(w.keyCode());
        return false;
      default:
        return false;
    }
  }
  if (ev == ui::Event::NewSelection) {
    LOCATORCLASS* l = Locator();
    // A new selection outside the list matters when it comes from the entry of the current order's
    // locator.
    return l && f == l->EntryControl() && l->TakeEditing();
  }
  if (ev == ui::Event::AlertKey) {
    // Down from the locator goes on to the list at the next row (Enter there
    // then chooses it), as the same key on the list would.
    LOCATORCLASS* l = Locator();
    const int key = w.keyCode();
    if (l && f == l->EntryControl() && key == ui::Key::Enter && SelectControl && SelectMode()) {
      w.update(f);  // what is still being typed
      l->TakeAccepted();
      if (Selected() >= 1) w.post(ui::Event::Accepted, SelectControl);
      return true;
    }
    if (!l || f != l->EntryControl() || (key != ui::Key::Down && key != ui::Key::Up)) return false;
    const int at = Selected();
    // On the last row loaded, Down reads another page first, so the highlight can go from row 20
    // to 21 when 20 rows were loaded.
    if (key == ui::Key::Down && at >= rowCount() && canFetchMore()) fetchMore();
    SelectRow(key == ui::Key::Down ? std::min(at + 1, rowCount()) : std::max(at - 1, 1));
    w.select(list_);
    return true;
  }
  if (ev != ui::Event::Accepted) return false;
  if (LOCATORCLASS* l = Locator(); l && f == l->EntryControl()) {
    l->TakeAccepted();
    return true;
  }
  if (f == InsertControl && InsertControl) {
    Ask(InsertRecord);
    return true;
  }
  if (f == ChangeControl && ChangeControl) {
    Ask(ChangeRecord);
    return true;
  }
  if (f == DeleteControl && DeleteControl) {
    Ask(DeleteRecord);
    return true;
  }
  if (f == SelectControl && SelectControl && SelectMode()) {
    // With no row highlighted the press is used up and the window stays open.
    if (Selected() < 1) return true;
    reselect();
    wm_->Response = RequestCompleted;
    w.close();
    return true;
  }
  return false;
}

// Ends an edit before the rows go, then detaches the list so that the window no longer refers to
// this browse. Clearing openedFile_ keeps a second call from closing a table that someone else has
// opened since.
void BROWSECLASS::Kill() {
  if (Eip) Eip->Kill();
  rows_.clear();
  if (wm_ && wm_->window) wm_->window->setList(list_, nullptr);
  if (openedFile_ && file_ && file_->isOpen()) db::CLOSE(*file_);
  openedFile_ = false;
}

}  // namespace classlib
