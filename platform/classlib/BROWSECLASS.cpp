#include "classlib/BROWSECLASS.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>

#include "classlib/BROWSEEIPMANAGER.h"
#include "classlib/DataFields.h"
#include "classlib/FILTERLOCATORCLASS.h"
#include "classlib/INCREMENTALLOCATORCLASS.h"
#include "classlib/Shared.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Queue.h"
#include "rt/SortList.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/Picture.h"

namespace classlib {

namespace {
int cmpValues(const rt::Value& a, const rt::Value& b) {
  if (a.isNumber() && b.isNumber()) return rt::Decimal::compare(a.toDecimal(), b.toDecimal());
  return rt::compareText(a.toText(), b.toText());
}

bool blankValue(const rt::Value& v) {
  return v.isText() ? rt::CLIP(v.toText()).empty() : v.toDecimal().isZero();
}

}  // namespace

namespace {

bool WholeNumberField(const db::FieldMeta& f) {
  switch (f.kind) {
    case db::FieldKind::BYTE:
    case db::FieldKind::SHORT:
    case db::FieldKind::USHORT:
    case db::FieldKind::LONG:
    case db::FieldKind::ULONG:
    case db::FieldKind::DATE:
    case db::FieldKind::TIME:
      return true;
    default:
      return false;
  }
}

// A browse filter as an SQL condition, where the condition decides exactly
// as the expression does: comparisons of whole-number fields of the browsed
// table, whole numbers and bound whole-number locals, joined by AND, OR, NOT
// and parentheses. Values go in as bound parameters. Anything else (texts,
// decimals, functions) is not translated and the rows are read instead.
class SqlCondition {
 public:
  using Local = std::function<bool(const std::string& name, rt::Value& out)>;
  SqlCondition(const db::File& file, Local local) : file_(file), local_(std::move(local)) {}

  bool translate(std::string_view text, std::string& sql) {
    text_ = text;
    pos_ = 0;
    if (!next()) return false;
    std::string out;
    if (!expr(out) || tok_ != End) return false;
    sql = "(" + out + ")";
    return true;
  }
  // A whole-number field of the table as a column expression.
  bool column(const std::string& name, std::string& sql) const {
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos || !rt::sameTextNoCase(name.substr(0, colon), file_.decl().prefix)) return false;
    const int i = file_.meta().findField(name);
    if (i < 0) return false;
    const db::FieldMeta& f = file_.meta().fields()[static_cast<std::size_t>(i)];
    if (!WholeNumberField(f) || f.dim > 1) return false;
    sql = "COALESCE(" + db::quoteId(f.column(0)) + ", 0)";
    return true;
  }
  std::string param(std::int64_t v) {
    params.push_back(v);
    return "?" + std::to_string(params.size());
  }
  std::vector<std::int64_t> params;

 private:
  enum Tok { End, Open, Close, And, Or, Not, Op, Name, Number, Bad };

  bool next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    word_.clear();
    if (pos_ >= text_.size()) return (tok_ = End), true;
    const char c = text_[pos_];
    if (c == '(' || c == ')') {
      ++pos_;
      tok_ = c == '(' ? Open : Close;
      return true;
    }
    for (const char* op : {"<>", "<=", ">=", "=<", "=>", "~=", "=", "<", ">"}) {
      const std::string_view o(op);
      if (text_.substr(pos_, o.size()) == o) {
        pos_ += o.size();
        tok_ = Op;
        word_ = o == "=<" ? "<=" : o == "=>" ? ">=" : std::string(o);
        return word_ != "~=";  // the text operator
      }
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) word_ += text_[pos_++];
      if (pos_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
        return false;
      tok_ = Number;
      return word_.size() <= 18;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' ||
                                     text_[pos_] == ':'))
        word_ += text_[pos_++];
      const std::string up = rt::UPPER(word_);
      if (up == "AND") tok_ = And;
      else if (up == "OR") tok_ = Or;
      else if (up == "NOT" && pos_ < text_.size() && text_[pos_] == '=') {
        ++pos_;
        tok_ = Op;
        word_ = "<>";
      } else if (up == "NOT") tok_ = Not;
      else tok_ = Name;
      return true;
    }
    return false;
  }
  bool expr(std::string& out) {
    if (!term(out)) return false;
    while (tok_ == Or) {
      std::string rhs;
      if (!next() || !term(rhs)) return false;
      out = "(" + out + " OR " + rhs + ")";
    }
    return true;
  }
  bool term(std::string& out) {
    if (!factor(out)) return false;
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
      if (!next() || !factor(inner)) return false;
      out = "(NOT " + inner + ")";
      return true;
    }
    if (tok_ == Open) {
      if (!next() || !expr(out) || tok_ != Close) return false;
      return next();
    }
    std::string lhs, rhs;
    if (!operand(lhs) || tok_ != Op) return false;
    const std::string op = word_;
    if (!next() || !operand(rhs)) return false;
    out = lhs + " " + op + " " + rhs;
    return true;
  }
  bool operand(std::string& out) {
    if (tok_ == Number) {
      out = param(std::stoll(word_));
      return next();
    }
    if (tok_ != Name) return false;
    if (!column(word_, out)) {
      rt::Value v;
      if (!local_ || !local_(word_, v) || !v.isInt()) return false;
      out = param(v.toInt());
    }
    return next();
  }

  const db::File& file_;
  Local local_;
  std::string_view text_;
  std::size_t pos_ = 0;
  Tok tok_ = End;
  std::string word_;
};

}  // namespace

class BROWSECLASS::Binder : public rt::Binder {
 public:
  explicit Binder(const BROWSECLASS& b) : b_(b) {}
  bool bind(std::string_view name, rt::Getter& out) const override { return b_.getter(std::string(name), out); }

 private:
  const BROWSECLASS& b_;
};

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

BROWSECLASS::~BROWSECLASS() {
  if (Eip) Eip->Kill();
  if (wm_) wm_->RemoveItem(this);
}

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
  if (!file.isOpen()) db::SHARE(file);
}

int BROWSECLASS::AddSortOrder(const db::Key& key) {
  orders_.push_back(Order{key, {}, {}, nullptr});
  if (!order_) order_ = 1;
  return static_cast<int>(orders_.size());
}

void BROWSECLASS::AddRange(std::string field, std::function<rt::Value()> low, std::function<rt::Value()> high) {
  if (orders_.empty()) return;
  orders_.back().ranges.push_back({std::move(field), std::move(low), std::move(high)});
}

void BROWSECLASS::AddRange(std::string field, rt::Value low) {
  AddRange(std::move(field), [low] { return low; });
}

void BROWSECLASS::SetFilter(std::string expression) {
  if (!orders_.empty()) orders_.back().filter = std::move(expression);
}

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

void BROWSECLASS::PrimeRangeFields() {
  if (order_ < 1) return;
  for (const auto& r : order().ranges) {
    ui::FieldRef f;
    if (r.low && FindDataField(r.field, f)) f.set(r.low());
  }
}

int BROWSECLASS::SetSort() { return order_; }

void BROWSECLASS::SetOrder(int n) {
  if (n >= 1 && n <= static_cast<int>(orders_.size())) order_ = n;
}

void BROWSECLASS::SetSortExpression(std::string expression) { sortText_ = std::move(expression); }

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

void BROWSECLASS::compile() {
  filter_.reset();
  columnGetters_.clear();
  columnPictures_.clear();
  const ui::Control* c = wm_->window->control(list_);
  if (c)
    for (const auto& col : c->columns) {
      rt::Getter g;
      if (!col.use.empty() && getter(col.use, g))
        columnGetters_.push_back(g);
      else
        columnGetters_.push_back(nullptr);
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
    sorts_.push_back(std::move(e));
    sortDesc_.push_back(item.descending);
  }
}

bool BROWSECLASS::inRange() const {
  const Order& o = order();
  for (const auto& r : o.ranges) {
    ui::FieldRef f;
    rt::Getter g;
    if (!getter(r.field, g)) continue;
    rt::Value v = g();
    rt::Value lo = r.low ? r.low() : rt::Value();
    rt::Value hi = r.high ? r.high() : lo;
    if (cmpValues(v, lo) < 0 || cmpValues(v, hi) > 0) return false;
  }
  return true;
}

void BROWSECLASS::startWalk() {
  rows_.clear();
  exhausted_ = false;
  walkPos_.clear();
  walking_ = true;
  if (!order_) {
    exhausted_ = true;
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
  db::SET(o.key, o.key);
}

void BROWSECLASS::AddJoin(db::File& file, const db::Key& key, std::vector<std::string> links, bool inner) {
  joins_.push_back(Join{&file, key.index, std::move(links), inner});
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
    for (std::size_t i = 0; found && i < n; ++i)
      found = sameKeyValue(f.meta().get(f.buffer(), k.comps[i].field), want[i], k.nocase());
    if (!found) {
      f.meta().clear(f.buffer());
      if (j.inner) return false;
    }
  }
  rt::clearError();
  return true;
}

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
      continue;
    }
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

BROWSECLASS::Row BROWSECLASS::makeRow() {
  Row r;
  fillRow(r);
  r.position = db::POSITION(*file_);
  r.row = file_->currentRow();
  return r;
}

void BROWSECLASS::fillRow(Row& r) {
  std::size_t n = columnGetters_.size();
  r.cells.resize(n);
  r.styles.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!columnGetters_[i]) continue;
    rt::Value v = columnGetters_[i]();
    std::string t = columnPictures_[i].empty() ? v.toText() : ui::formatValue(v, columnPictures_[i]);
    auto b = t.find_first_not_of(' ');
    auto e = t.find_last_not_of(' ');
    r.cells[i] = b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  }
  if (order_) r.keyValues = bufferKey();
  for (const auto& e : sorts_) r.sortValues.push_back(e->evaluate());
  if (LOCATORCLASS* l = Locator()) r.locate = l->Value();
  SetQueueRecord(r);
}

void BROWSECLASS::RefreshRow(int n) {
  if (n < 1 || n > rowCount()) return;
  Row& old = rows_[static_cast<std::size_t>(n - 1)];
  Row r;
  r.position = old.position;
  r.row = old.row;
  fillRow(r);
  for (std::size_t i = 0; i < r.styles.size() && i < old.styles.size(); ++i)
    if (r.styles[i].bg < 0) r.styles[i].bg = old.styles[i].bg;  // keeps the stripe
  old = std::move(r);
  if (wm_ && wm_->window) wm_->window->changed(list_);
}

const BROWSECLASS::Row* BROWSECLASS::RowAt(int n) const {
  return n >= 1 && n <= rowCount() ? &rows_[static_cast<std::size_t>(n - 1)] : nullptr;
}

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
  if (ui::Control* c = wm_->window->control(list_)) c->selected = std::min(std::max(c->selected, 1), rowCount());
  wm_->window->changed(list_);
}

void BROWSECLASS::SelectRow(int n) {
  if (!wm_ || !wm_->window) return;
  wm_->window->selectRow(list_, std::clamp(n, rowCount() ? 1 : 0, rowCount()));
  reselect();
  updateButtons();
}

bool BROWSECLASS::canFetchMore() const { return !exhausted_ && !(Eip && Eip->Editing()); }

void BROWSECLASS::fetchMore() {
  if (exhausted_ || !order_ || (Eip && Eip->Editing())) return;
  if (!walking_) {
    // something else used the file since: resume after the last row read
    db::RESET(*file_, walkPos_);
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
  walking_ = false;
  stripe(start, static_cast<int>(rows_.size()));
  reselect();
}

void BROWSECLASS::stripe(int from, int to) {
  if (!Stripes) return;
  std::int64_t bar = GreenBar();
  if (bar < 0) return;
  for (int i = from; i < to; ++i)
    if ((i - from) % 2 == 0)
      for (auto& s : rows_[static_cast<std::size_t>(i)].styles)
        if (s.bg < 0) s.bg = bar;
}

// Every row at once, in the order of the sort expressions (ties keep key order).
void BROWSECLASS::loadSorted() {
  startWalk();
  while (!exhausted_ && nextRecord()) rows_.push_back(makeRow());
  exhausted_ = true;
  walking_ = false;
  std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) {
    for (std::size_t i = 0; i < sortDesc_.size(); ++i) {
      const int cmp = rt::compareValues(a.sortValues[i], b.sortValues[i]);
      if (cmp != 0) return sortDesc_[i] ? cmp > 0 : cmp < 0;
    }
    return false;
  });
  for (int from = 0; from < rowCount(); from += std::max(1, PageSize)) stripe(from, std::min(rowCount(), from + std::max(1, PageSize)));
}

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
  if (std::all_of(target.begin(), target.end(), blankValue)) return rowCount() > 0 ? 1 : 0;
  if (!sorts_.empty()) {
    // every row is loaded, in another order: the least key at or after the
    // target, else the greatest key
    int best = 0, greatest = 0;
    for (int i = 0; i < rowCount(); ++i) {
      const auto& k = rows_[static_cast<std::size_t>(i)].keyValues;
      if (!greatest || keyCompare(k, rows_[static_cast<std::size_t>(greatest - 1)].keyValues) > 0) greatest = i + 1;
      if (keyCompare(k, target) >= 0 && (!best || keyCompare(k, rows_[static_cast<std::size_t>(best - 1)].keyValues) < 0))
        best = i + 1;
    }
    return best ? best : greatest;
  }
  for (int i = 0;; ++i) {
    if (i >= rowCount()) {
      if (exhausted_) break;
      fetchMore();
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
    file_->getRow(rows_[static_cast<std::size_t>(sel - 1)].row);
    if (!joins_.empty()) readJoins();
  }
}

std::string BROWSECLASS::cell(int row, int column) const {
  if (row < 1 || row > rowCount()) return {};
  const auto& r = rows_[static_cast<std::size_t>(row - 1)];
  return column >= 1 && column <= static_cast<int>(r.cells.size()) ? r.cells[static_cast<std::size_t>(column - 1)] : std::string();
}

ui::CellStyle BROWSECLASS::style(int row, int column) const {
  if (row < 1 || row > rowCount()) return {};
  const auto& r = rows_[static_cast<std::size_t>(row - 1)];
  return column >= 1 && column <= static_cast<int>(r.styles.size()) ? r.styles[static_cast<std::size_t>(column - 1)] : ui::CellStyle{};
}

void BROWSECLASS::ResetSort(bool) {
  if (!wm_ || !wm_->window || orders_.empty()) return;
  int o = SetSort();
  if (o >= 1 && o <= static_cast<int>(orders_.size())) order_ = o;
  if (lastOrder_ && lastOrder_ != order_)
    if (LOCATORCLASS* old = orders_[static_cast<std::size_t>(lastOrder_ - 1)].locator) old->Reset();
  lastOrder_ = order_;
  compile();
  compileSort();
  if (sorts_.empty()) {
    startWalk();
    fetchMore();
  } else {
    loadSorted();
  }
  ui::Window& w = *wm_->window;
  if (ui::Control* c = w.control(list_)) {
    if (startPending_) {
      startPending_ = false;
      c->selected = findKeyRow(startKey_);
    }
    if (c->selected > rowCount()) c->selected = rowCount();
    if (c->selected < 1 && rowCount() > 0) c->selected = 1;
  }
  reselect();
  loaded_ = true;
  if (RecordCountControl && RecordCounts()) {
    std::int64_t n = RecordCount();
    w.setText(RecordCountControl, rt::CLIP(rt::LEFT(rt::FORMAT(n, "@n20"))) + (n == 1 ? " Record" : " Records"));
  }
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
    fetchMore();
  }
  if (ui::Control* c = wm_->window->control(list_)) c->selected = found ? found : std::min(c->selected, rowCount());
  reselect();
  wm_->window->changed(list_);
  updateButtons();
}

bool BROWSECLASS::countInSql(std::int64_t& n) {
  if (!order_ || !joins_.empty() || ownValidation_) return false;
  const Order& o = order();
  if (o.key.meta().opt() || dynamic_cast<FILTERLOCATORCLASS*>(o.locator)) return false;
  SqlCondition cond(*file_, [this](const std::string& name, rt::Value& out) {
    const auto it = locals_.find(rt::UPPER(name));
    if (it == locals_.end()) return false;
    out = it->second.get();
    return true;
  });
  std::string where;
  for (const auto& r : o.ranges) {
    std::string col;
    const rt::Value lo = r.low ? r.low() : rt::Value();
    const rt::Value hi = r.high ? r.high() : lo;
    if (!cond.column(r.field, col) || !lo.isInt() || !hi.isInt()) return false;
    const std::string from = cond.param(lo.toInt()), to = cond.param(hi.toInt());
    where += (where.empty() ? "" : " AND ") + col + " >= " + from + " AND " + col + " <= " + to;
  }
  if (!o.filter.empty()) {
    std::string f;
    if (!filter_ || !cond.translate(o.filter, f)) return false;
    where += (where.empty() ? "" : " AND ") + f;
  }
  const db::FileDecl& decl = file_->decl();
  const std::string table = decl.table ? decl.table : decl.name;
  db::Connection* c = db::Connection::current();
  if (!c || !c->ensureTable(file_->meta(), table, true)) return false;
  c->quiesce();
  auto st = c->prepareOnce("SELECT COUNT(*) FROM " + db::quoteId(table) + (where.empty() ? "" : " WHERE " + where));
  if (!st) return false;
  for (std::size_t i = 0; i < cond.params.size(); ++i) st->bindInt64(static_cast<int>(i + 1), cond.params[i]);
  if (st->step() != db::Stmt::Row) return false;
  n = st->int64At(0);
  walking_ = false;  // the file's walk resumes from its place
  rt::clearError();
  return true;
}

std::int64_t BROWSECLASS::RecordCount() {
  std::int64_t n = static_cast<std::int64_t>(rows_.size());
  if (exhausted_) return n;
  if (countInSql(n)) return n;
  // count the rest without keeping the rows
  std::string resume = walkPos_;
  db::RESET(*file_, resume);
  db::NEXT(*file_);
  while (!rt::ERRORCODE() && nextRecord()) ++n;
  walking_ = false;
  reselect();
  return n;
}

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
  if (UpdateProcedure) {
    RequestGlobal() = static_cast<std::uint8_t>(request);
    UpdateProcedure();
    response = ResponseGlobal();
  } else {
    response = wm_->Run(AskProcedure, request);
  }
  if (response == RequestCompleted) {
    if (request == DeleteRecord)
      ResetSort(true);
    else
      ResetFromBuffer();
  } else {
    reselect();
  }
  return response;
}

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
  for (auto& o : orders_)
    if (o.locator) o.locator->SetAlerts();
}

bool BROWSECLASS::TakeEvent() {
  if (Eip && Eip->TakeEvent()) return true;
  ui::Window& w = *wm_->window;
  int f = w.field();
  int ev = w.event();
  if (ev == ui::Event::OpenWindow) {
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
    return l && f == l->EntryControl() && l->TakeEditing();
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
    if (Selected() < 1) return true;
    reselect();
    wm_->Response = RequestCompleted;
    w.close();
    return true;
  }
  return false;
}

void BROWSECLASS::Kill() {
  if (Eip) Eip->Kill();
  rows_.clear();
  if (wm_ && wm_->window) wm_->window->setList(list_, nullptr);
}

}  // namespace classlib
