#include "db/ViewManager.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "db/ColumnReader.h"
#include "db/FileDecl.h"
#include "db/KeyText.h"
#include "rt/Errors.h"
#include "rt/ExpressionTerms.h"
#include "rt/FString.h"
#include "rt/SortList.h"

namespace db {

namespace {

int compareField(const rt::Value& a, const rt::Value& b, bool nocase) {
  if (nocase && a.isText() && b.isText()) return rt::compareTextNoCase(a.toText(), b.toText());
  return rt::compareValues(a, b);
}

// Binds as `inner` does, noting whether a text names anything but the
// primary file's fields.
class NameWatch : public rt::Binder {
 public:
  NameWatch(const rt::Binder& inner, const FileDecl& primary, std::vector<std::string>* names = nullptr)
      : inner_(inner), primary_(primary), names_(names) {}
  bool bind(std::string_view name, rt::Getter& out) const override {
    note(name);
    return inner_.bind(name, out);
  }
  bool bindRef(std::string_view name, rt::BoundRef& out) const override {
    note(name);
    return inner_.bindRef(name, out);
  }
  bool othersNamed() const { return others_; }

 private:
  void note(std::string_view name) const {
    if (names_) names_->emplace_back(name);
    const auto colon = name.find(':');
    if (colon == std::string_view::npos || colon == 0 || findFileByPrefix(name.substr(0, colon)) != &primary_)
      others_ = true;
  }
  const rt::Binder& inner_;
  const FileDecl& primary_;
  std::vector<std::string>* names_;
  mutable bool others_ = false;
};

// A bound name's field of `decl` ("JCC:CostCode", "JCC:Amount[2]"), -1 for
// a name of another file or none.
int fieldOfName(const FileDecl& decl, std::string_view name, bool byPrefix) {
  const auto colon = name.find(':');
  if (colon != std::string_view::npos) {
    if (colon == 0) return -1;
    if (byPrefix && findFileByPrefix(name.substr(0, colon)) != &decl) return -1;
    name = name.substr(colon + 1);
  } else if (byPrefix) {
    return -1;
  }
  if (const auto bracket = name.find('['); bracket != std::string_view::npos) name = name.substr(0, bracket);
  return decl.meta().findField(name);
}

// The start of `text` that bounds, in the key's order, every value on one
// side of it in the filter's order (blank-padded bytes). A value equal to
// the text is equal to it clipped. Otherwise the text is cut before a byte
// where the two orders part: a control character (below the padding
// blank), and in a NOCASE key a capital for a lower bound ('[' falls below
// "b" once folded) or a byte from '[' to 'z' for an upper one ('Z' rises
// above '[' once folded).
std::string keyBound(std::string_view text, rt::TextTerm::Cmp cmp, bool lower, bool nocase) {
  text = rt::clipView(text);
  if (cmp == rt::TextTerm::kEq) return std::string(text);
  std::size_t n = 0;
  for (; n < text.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    if (c < ' ') break;
    if (nocase && (lower ? (c >= 'A' && c <= 'Z') : (c >= '[' && c <= 'z'))) break;
  }
  return std::string(rt::clipView(text.substr(0, n)));
}

// At most this many distinct rows a join keeps while sorted rows are
// collected or a quick scan reads; past it the join starts afresh.
constexpr std::size_t kSeenRows = 4096;

}  // namespace

VIEWMANAGER::~VIEWMANAGER() { Close(); }

// A bound name ("JCC:JobID", "JCC:Amount[2]") as the thread's file and its
// field, as db::fieldValue reads it; no file when it names no field.
VIEWMANAGER::LinkField VIEWMANAGER::resolveLink(std::string_view name) {
  LinkField l;
  const auto colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return l;
  const FileDecl* decl = findFileByPrefix(name.substr(0, colon));
  if (!decl) return l;
  std::string_view field = name.substr(colon + 1);
  int elem = 0;
  if (const auto b = field.find('['); b != std::string_view::npos) {
    int n = 0;
    for (char c : field.substr(b + 1))
      if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
    elem = n - 1;
    field = field.substr(0, b);
  }
  const int at = decl->meta().findField(field);
  if (at < 0 || elem < 0 || elem >= decl->meta().fields()[static_cast<std::size_t>(at)].dim) return l;
  l.file = &decl->file();
  l.field = at;
  l.elem = elem;
  return l;
}

void VIEWMANAGER::Init(File& primary) { primary_ = &primary; }

void VIEWMANAGER::AddJoin(File& file, const Key& key, std::vector<std::string> links, bool inner) {
  joins_.push_back(Join{&file, key.index, std::move(links), inner});
}

void VIEWMANAGER::SetOrder(const Key& key) { order_ = key.index; }

void VIEWMANAGER::SetSort(const std::string& order) {
  sortTexts_.clear();
  for (auto& item : rt::parseSortList(order)) sortTexts_.emplace_back(std::move(item.expression), item.descending);
}

void VIEWMANAGER::AddRange(const std::string& field, const rt::Value& value) { ranges_.push_back({field, value, value}); }

void VIEWMANAGER::AddRange(const std::string& field, const rt::Value& low, const rt::Value& high) {
  ranges_.push_back({field, low, high});
}

void VIEWMANAGER::ClearRanges() { ranges_.clear(); }

void VIEWMANAGER::SetReads(File& file, const std::vector<std::string>& fields) {
  reads_.emplace_back(&file, std::string());
  for (const std::string& f : fields) reads_.emplace_back(&file, f);
}

void VIEWMANAGER::SetReads(const std::vector<std::string>& names) {
  readsOfAll_ = true;
  std::erase_if(reads_, [](const auto& r) { return r.first == nullptr; });
  for (const std::string& n : names) reads_.emplace_back(nullptr, n);
}

// The fields `f` reads when it reads field by field; false when it reads
// whole records.
bool VIEWMANAGER::narrowReads(File& f, const std::vector<std::string>& own, Narrow& out) const {
  out = Narrow();
  bool asked = readsOfAll_;
  std::vector<int> fields;
  auto take = [&](std::string_view name, bool byPrefix) {
    if (name.empty()) return true;
    const int at = fieldOfName(f.decl(), name, byPrefix);
    if (at < 0) return true;
    if (f.meta().fields()[static_cast<std::size_t>(at)].dim != 1) return false;
    fields.push_back(at);
    return true;
  };
  for (const auto& [file, name] : reads_) {
    if (file && file != &f) continue;
    if (file) asked = true;
    if (!take(name, file == nullptr)) return false;
  }
  if (!asked) return false;
  for (const std::string& name : own)
    if (!take(name, true)) return false;
  std::sort(fields.begin(), fields.end());
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  const TableMeta& m = f.meta();
  for (const int at : fields) {
    const FieldMeta& fm = m.fields()[static_cast<std::size_t>(at)];
    out.names.push_back(fm.name);
    if (fm.kind == FieldKind::MEMO || fm.kind == FieldKind::BLOB) out.layout.held.push_back(&fm);
    else out.layout.spans.emplace_back(fm.offset, fm.stride);
  }
  out.fields = std::move(fields);
  out.on = true;
  return true;
}

void VIEWMANAGER::SetFilter(const std::string& text, const std::string& id) {
  auto it = std::find_if(filterTexts_.begin(), filterTexts_.end(), [&](const auto& f) { return f.first == id; });
  if (it != filterTexts_.end()) filterTexts_.erase(it);
  if (text.find_first_not_of(" \t") != std::string::npos) filterTexts_.emplace_back(id, text);
}

int VIEWMANAGER::Open() {
  if (!primary_) {
    rt::setError(rt::kFileNotOpen);
    return Level::Fatal;
  }
  Close();
  auto openFile = [&](File& f) {
    f.open(ReadWrite | DenyNone);
    if (rt::ERRORCODE()) return false;
    opened_.push_back(&f);
    return true;
  };
  if (!openFile(*primary_)) return Level::Fatal;
  for (auto& j : joins_)
    if (!openFile(*j.file)) return Level::Fatal;
  open_ = true;
  for (auto& j : joins_) {
    j.linkFields.clear();
    for (const std::string& link : j.links) j.linkFields.push_back(resolveLink(link));
    const TableMeta& m = j.file->meta();
    const KeyMeta& k = m.keys()[static_cast<std::size_t>(j.key)];
    // A file joined twice (or the primary) has one buffer for both.
    j.cacheable = k.unique() && j.links.size() >= k.comps.size() && j.file != primary_ &&
                  std::count_if(joins_.begin(), joins_.end(), [&](const Join& o) { return o.file == j.file; }) == 1;
    j.layout = layoutOf(m);
  }
  primaryLayout_ = layoutOf(primary_->meta());
  forget();
  filters_.clear();
  primaryFilters_.clear();
  sorts_.clear();
  sortDescending_.clear();
  filterError_.clear();
  int result = Level::Benign;
  // Each text that does not compile is left out on its own; the others stay.
  auto compile = [&](const std::string& text, const rt::Binder& binder) {
    std::string err;
    auto e = rt::Expression::compile(text, binder, err);
    if (!e) {
      filterError_ = err;
      result = Level::Notify;
    }
    return e;
  };
  named_.clear();
  for (const auto& [id, text] : filterTexts_) {
    NameWatch watch(binder_, primary_->decl(), &named_);
    if (auto e = compile(text, watch)) (watch.othersNamed() ? filters_ : primaryFilters_).push_back(std::move(e));
  }
  for (const auto& [text, desc] : sortTexts_) {
    NameWatch watch(binder_, primary_->decl(), &named_);
    if (auto e = compile(text, watch)) {
      sorts_.push_back(std::move(e));
      sortDescending_.push_back(desc);
    }
  }
  findWindow();
  // What the view reads itself of the files read field by field.
  for (const Range& r : ranges_) named_.push_back(r.field.find(':') == std::string::npos
                                                      ? std::string(primary_->decl().prefix) + ":" + r.field
                                                      : r.field);
  for (const Join& j : joins_) named_.insert(named_.end(), j.links.begin(), j.links.end());
  primaryNarrow_ = Narrow();
  narrowKey_ = -1;
  for (Join& j : joins_) j.narrow = Narrow();
  if (!reads_.empty()) {
    const TableMeta& m = primary_->meta();
    if (order_ < 0 && !sorts_.empty() && window_.key < 0)
      for (std::size_t k = 0; k < m.keys().size() && narrowKey_ < 0; ++k)
        if (!m.keys()[k].comps.empty() && !m.keys()[k].opt()) narrowKey_ = static_cast<int>(k);
    if (order_ >= 0 || (!sorts_.empty() && (window_.key >= 0 || narrowKey_ >= 0)))
      narrowReads(*primary_, named_, primaryNarrow_);
    for (Join& j : joins_) {
      if (!j.cacheable || !narrowReads(*j.file, named_, j.narrow)) continue;
      // An inner join reads its key at least, to know its row is there.
      if (j.narrow.fields.empty() && j.inner) {
        const KeyMeta& k = j.file->meta().keys()[static_cast<std::size_t>(j.key)];
        for (const KeyComp& c : k.comps) {
          const FieldMeta& fm = j.file->meta().fields()[static_cast<std::size_t>(c.field)];
          j.narrow.fields.push_back(c.field);
          j.narrow.names.push_back(fm.name);
          j.narrow.layout.spans.emplace_back(fm.offset, fm.stride);
        }
      }
      j.file->meta().clear(j.file->buffer());
      keepFields(*j.file, j.narrow.layout, j.narrowBlank);
    }
  }
  if (result != Level::Benign) {
    // The view runs without what failed; the caller shows the warning.
    rt::setError(rt::kBadExpression, "", filterError_);
    Reset();
    rt::setError(rt::kBadExpression, "", filterError_);
    return result;
  }
  return Reset();
}

void VIEWMANAGER::Close() {
  for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) (*it)->close();
  opened_.clear();
  open_ = false;
  dropKept();
  sorted_.clear();
  cursor_ = -1;
  forget();
  dropNarrow();
}

void VIEWMANAGER::dropNarrow() {
  narrowCursor_.reset();
  narrowRow_ = 0;
  for (auto& j : joins_) {
    j.narrowRows.clear();
    j.narrowSeen.clear();
    j.narrowLinks.clear();
    j.narrowAt = 0;
  }
}

void VIEWMANAGER::forget() {
  for (auto& j : joins_) {
    j.seen.clear();
    j.loadedRow = 0;
    j.loadedVersion = -1;
    j.loaded = Record();
    j.loadedLinks.clear();
    j.narrowSeen.clear();
  }
}

// A memo or blob is a text held elsewhere: copied as itself, its bytes in
// the record left alone.
VIEWMANAGER::Layout VIEWMANAGER::layoutOf(const TableMeta& m) {
  Layout l;
  std::vector<std::pair<std::size_t, std::size_t>> texts;
  for (const FieldMeta& f : m.fields())
    if (f.kind == FieldKind::MEMO || f.kind == FieldKind::BLOB) {
      l.held.push_back(&f);
      for (int e = 0; e < f.dim; ++e)
        texts.emplace_back(f.offset + f.stride * static_cast<std::size_t>(e), sizeof(std::string));
    }
  std::sort(texts.begin(), texts.end());
  std::size_t at = 0;
  for (const auto& [offset, size] : texts) {
    if (offset > at) l.spans.emplace_back(at, offset - at);
    at = std::max(at, offset + size);
  }
  if (m.recordSize() > at) l.spans.emplace_back(at, m.recordSize() - at);
  return l;
}

void VIEWMANAGER::keepRecord(const File& f, const Layout& l, Record& out) {
  const void* buf = f.buffer();
  out.bytes.assign(static_cast<const char*>(buf), f.meta().recordSize());
  out.held.clear();
  for (const FieldMeta* m : l.held)
    for (int e = 0; e < m->dim; ++e) out.held.push_back(*static_cast<const std::string*>(m->at(buf, e)));
}

void VIEWMANAGER::restoreRecord(File& f, const Layout& l, const Record& r) {
  void* buf = f.buffer();
  for (const auto& [offset, size] : l.spans) std::memcpy(static_cast<char*>(buf) + offset, r.bytes.data() + offset, size);
  std::size_t i = 0;
  for (const FieldMeta* m : l.held)
    for (int e = 0; e < m->dim; ++e) *static_cast<std::string*>(m->at(buf, e)) = r.held[i++];
}

// The fields a narrow layout names, their bytes one after another.
void VIEWMANAGER::keepFields(const File& f, const Layout& l, Record& out) {
  const char* buf = static_cast<const char*>(f.buffer());
  out.bytes.clear();
  for (const auto& [offset, size] : l.spans) out.bytes.append(buf + offset, size);
  out.held.clear();
  for (const FieldMeta* m : l.held) out.held.push_back(*static_cast<const std::string*>(m->at(buf, 0)));
}

void VIEWMANAGER::restoreFields(File& f, const Layout& l, const Record& r) {
  char* buf = static_cast<char*>(f.buffer());
  const char* from = r.bytes.data();
  for (const auto& [offset, size] : l.spans) {
    std::memcpy(buf + offset, from, size);
    from += size;
  }
  std::size_t i = 0;
  for (const FieldMeta* m : l.held) *static_cast<std::string*>(m->at(buf, 0)) = r.held[i++];
}

std::size_t VIEWMANAGER::pack(const File& f, const Layout& l, std::string& base, Packed& out) {
  const char* buf = static_cast<const char*>(f.buffer());
  if (base.empty()) base.assign(buf, f.meta().recordSize());
  out.runs.clear();
  out.bytes.clear();
  out.held.clear();
  // Blocks that differ, each run of them taken whole.
  for (const auto& [offset, size] : l.spans) {
    const std::size_t end = offset + size;
    std::size_t at = offset, from = end;  // from: the start of the run in hand
    auto differs = [&](std::size_t n) {
      return n == kBlock ? std::memcmp(buf + at, base.data() + at, kBlock) != 0
                         : std::memcmp(buf + at, base.data() + at, n) != 0;
    };
    for (; at < end; at += kBlock) {
      const std::size_t n = std::min(kBlock, end - at);
      if (differs(n)) {
        if (from == end) from = at;
        continue;
      }
      if (from != end) {
        out.runs.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(at - from)});
        from = end;
      }
    }
    if (from != end) out.runs.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(end - from)});
  }
  std::size_t total = 0;
  for (const auto& r : out.runs) total += r.second;
  out.bytes.resize(total);
  char* to = out.bytes.data();
  for (const auto& [at, n] : out.runs) {
    std::memcpy(to, buf + at, n);
    to += n;
  }
  std::size_t bytes = total + out.runs.size() * sizeof(out.runs[0]) + sizeof(Packed);
  for (const FieldMeta* m : l.held)
    for (int e = 0; e < m->dim; ++e) bytes += out.held.emplace_back(*static_cast<const std::string*>(m->at(buf, e))).size();
  return bytes;
}

void VIEWMANAGER::unpack(File& f, const Layout& l, const std::string& base, const Packed& p) {
  char* buf = static_cast<char*>(f.buffer());
  for (const auto& [offset, size] : l.spans) std::memcpy(buf + offset, base.data() + offset, size);
  const char* from = p.bytes.data();
  for (const auto& [at, n] : p.runs) {
    std::memcpy(buf + at, from, n);
    from += n;
  }
  std::size_t i = 0;
  for (const FieldMeta* m : l.held)
    for (int e = 0; e < m->dim; ++e) *static_cast<std::string*>(m->at(buf, e)) = p.held[i++];
}

void VIEWMANAGER::keep(const Join& jn, Record& out) { keepRecord(*jn.file, jn.layout, out); }

void VIEWMANAGER::restore(const Join& jn, const Record& r) { restoreRecord(*jn.file, jn.layout, r); }

// The collected row's records: the primary's, and each joined row's once.
void VIEWMANAGER::keepSorted(SortedRow& row, std::size_t& bytes) {
  if (!primaryNarrow_.on) bytes += pack(*primary_, primaryLayout_, primaryBase_, row.record);
  for (std::size_t j = 0; j < joins_.size(); ++j) {
    Join& jn = joins_[j];
    const std::int64_t r = row.rows[j + 1];
    if (r == 0 || jn.narrow.on) continue;
    const auto [it, fresh] = jn.kept.try_emplace(r);
    if (!fresh) continue;
    bytes += pack(*jn.file, jn.layout, jn.keptBase, it->second);
  }
}

void VIEWMANAGER::dropKept() {
  kept_ = false;
  for (SortedRow& r : sorted_) r.record = Packed();
  primaryBase_.clear();
  for (Join& j : joins_) {
    j.kept.clear();
    j.keptBase.clear();
  }
}

int VIEWMANAGER::Reset() {
  started_ = false;
  atEnd_ = false;
  lastDir_ = 0;
  dropKept();
  sorted_.clear();
  cursor_ = -1;
  for (auto& j : joins_) j.started = false;
  if (!sorts_.empty()) return collectSorted();
  rt::clearError();
  return Level::Benign;
}

void VIEWMANAGER::findWindow() {
  window_ = KeyWindow();
  std::vector<rt::TextTerm> terms;
  for (const auto* list : {&primaryFilters_, &filters_})
    for (const auto& e : *list)
      for (auto& t : rt::textTerms(*e)) terms.push_back(std::move(t));
  if (terms.empty()) return;
  const TableMeta& m = primary_->meta();
  int best = 0;
  for (std::size_t k = 0; k < m.keys().size(); ++k) {
    const KeyMeta& key = m.keys()[k];
    // An optional key leaves out the rows whose value is blank.
    if (key.comps.empty() || key.comps[0].desc || key.opt()) continue;
    const int field = key.comps[0].field;
    const FieldMeta& fm = m.fields()[static_cast<std::size_t>(field)];
    if (fm.kind != FieldKind::TEXT && fm.kind != FieldKind::CSTRING) continue;
    KeyWindow w;
    w.key = static_cast<int>(k);
    w.field = field;
    w.nocase = key.nocase();
    for (const rt::TextTerm& t : terms) {
      const auto colon = t.name.find(':');
      if (colon == std::string::npos || colon == 0 ||
          findFileByPrefix(std::string_view(t.name).substr(0, colon)) != &primary_->decl() ||
          m.findField(t.name) != field)
        continue;
      if (t.cmp != rt::TextTerm::kLt && t.cmp != rt::TextTerm::kLe) {
        std::string b = keyBound(t.text, t.cmp, true, w.nocase);
        if (compareKeyText(b, w.start, w.nocase) > 0) w.start = std::move(b);
      }
      if (t.cmp != rt::TextTerm::kGt && t.cmp != rt::TextTerm::kGe) {
        std::string b = keyBound(t.text, t.cmp, false, w.nocase);
        if (!b.empty()) w.stops.push_back(std::move(b));
      }
    }
    const int score = (w.start.empty() ? 0 : 1) + (w.stops.empty() ? 0 : 1);
    if (score > best) {
      best = score;
      window_ = std::move(w);
    }
  }
}

// Whether the primary row, read in the window's key order, is past every
// row that can pass.
bool VIEWMANAGER::pastWindow() const {
  if (window_.stops.empty()) return false;
  const std::string v = primary_->meta().get(primary_->buffer(), window_.field).toText();
  for (const std::string& stop : window_.stops)
    if (compareKeyText(std::string_view(v).substr(0, stop.size()), stop, window_.nocase) > 0) return true;
  return false;
}

bool VIEWMANAGER::startPrimary(int dir) {
  File& f = *primary_;
  if (primaryNarrow_.on) {
    if (dir < 0) {
      rt::setError(rt::kFileDriver, "", "A view of named fields reads forward only");
      return false;
    }
    f.meta().clear(f.buffer());
    int key = narrowKey_;
    std::optional<rt::Value> from;
    if (windowWalk_) {
      key = window_.key;
      if (!window_.start.empty()) from = rt::Value(window_.start);
    } else if (order_ >= 0) {
      key = order_;
      // A range on the key's first component gives the start.
      const KeyComp& first = f.meta().keys()[static_cast<std::size_t>(order_)].comps[0];
      for (const auto& rg : ranges_)
        if (f.meta().findField(rg.field) == first.field) from = first.desc ? rg.high : rg.low;
    }
    narrowCursor_ = std::make_unique<KeyCursor>(Key{&f.decl(), key}, primaryNarrow_.names, from);
    return !narrowCursor_->failed();
  }
  if (windowWalk_) {
    f.meta().clear(f.buffer());
    const bool from = !window_.start.empty();
    if (from) f.meta().set(f.buffer(), window_.field, rt::Value(window_.start));
    f.setKey(window_.key, from, from ? 1 : 0);
    return rt::ERRORCODE() == 0;
  }
  if (order_ < 0) {
    f.setFileOrder();
    return rt::ERRORCODE() == 0;
  }
  // Ranges on the leading key components give the start.
  const KeyMeta& k = f.meta().keys()[static_cast<std::size_t>(order_)];
  int prefix = 0;
  f.meta().clear(f.buffer());
  for (const auto& comp : k.comps) {
    const Range* r = nullptr;
    for (const auto& rg : ranges_)
      if (f.meta().findField(rg.field) == comp.field) r = &rg;
    if (!r) break;
    const bool fromLow = (dir > 0) != comp.desc;
    f.meta().set(f.buffer(), comp.field, fromLow ? r->low : r->high);
    ++prefix;
    if (compareField(r->low, r->high, false) != 0) break;
  }
  f.setKey(order_, prefix > 0, prefix);
  return rt::ERRORCODE() == 0;
}

bool VIEWMANAGER::stepPrimary(int dir) {
  if (primaryNarrow_.on) {
    if (dir < 0) {
      rt::setError(rt::kFileDriver, "", "A view of named fields reads forward only");
      return false;
    }
    if (!narrowCursor_ || !narrowCursor_->next()) {
      if (!narrowCursor_ || narrowCursor_->failed()) {
        if (!rt::ERRORCODE()) rt::setError(rt::kFileDriver);
        return false;
      }
      rt::setError(rt::kRecordNotAvailable);
      return false;
    }
    narrowCursor_->load(*primary_);
    narrowRow_ = narrowCursor_->rowId();
    rt::clearError();
    return true;
  }
  dir > 0 ? primary_->next() : primary_->previous();
  return rt::ERRORCODE() == 0;
}

// Whether the primary row is inside the ranges; `past` when, in key order,
// no later row can be.
bool VIEWMANAGER::inRange(bool& past) {
  past = false;
  File& f = *primary_;
  bool ok = true;
  const KeyMeta* k = order_ >= 0 ? &f.meta().keys()[static_cast<std::size_t>(order_)] : nullptr;
  for (const auto& r : ranges_) {
    const int fi = f.meta().findField(r.field);
    if (fi < 0) continue;
    const rt::Value v = f.meta().get(f.buffer(), fi);
    const bool nocase = k && k->nocase();
    const bool below = compareField(v, r.low, nocase) < 0;
    const bool above = compareField(v, r.high, nocase) > 0;
    if (below || above) {
      ok = false;
      // Leaving the range on the leading key component ends the walk.
      if (k && !k->comps.empty() && k->comps[0].field == fi) {
        const bool forward = lastDir_ >= 0;
        const bool desc = k->comps[0].desc;
        if ((forward != desc) ? above : below) past = true;
      }
    }
  }
  return ok;
}

bool VIEWMANAGER::startNarrowJoin(Join& jn) {
  File& f = *jn.file;
  jn.started = true;
  // Nothing of it read: an outer join's one row, blank.
  if (jn.narrow.fields.empty()) {
    jn.blank = true;
    jn.row = 0;
    rt::clearError();
    return true;
  }
  std::string links = linkValues(jn);
  std::size_t id = 0;  // the row's place + 1; 0: none matches
  const bool remember = collecting_ || quickScan_;
  if (!jn.narrowLinks.empty() && links == jn.narrowLinks) {
    id = jn.narrowAt;
  } else if (auto it = jn.narrowSeen.find(links); remember && it != jn.narrowSeen.end()) {
    id = it->second;
  } else {
    const KeyMeta& k = f.meta().keys()[static_cast<std::size_t>(jn.key)];
    std::vector<rt::Value> leading;
    for (std::size_t i = 0; i < jn.links.size() && i < k.comps.size(); ++i) leading.push_back(linkValue(jn, i));
    // Outside a collection only the row in hand is kept (and, for a quick
    // scan, a bounded number of rows seen).
    if (!collecting_ && (!quickScan_ || jn.narrowRows.size() >= kSeenRows)) {
      jn.narrowRows.clear();
      jn.narrowSeen.clear();
    }
    Record rec;
    bool found = false;
    const bool read = eachKeyRow(Key{&f.decl(), jn.key}, jn.narrow.names, leading, [&](const ColumnRow& r) {
      if (found) return;
      r.load(f.buffer());
      keepFields(f, jn.narrow.layout, rec);
      found = true;
    });
    if (!read) {
      // A join whose read failed has not run out of rows: the view stops.
      joinFailed_ = true;
      jn.narrowLinks.clear();
      return false;
    }
    if (found) {
      jn.narrowRows.push_back(std::move(rec));
      id = jn.narrowRows.size();
    }
    if (remember) jn.narrowSeen[links] = id;
  }
  jn.narrowLinks = std::move(links);
  jn.narrowAt = id;
  if (id == 0) {
    restoreFields(f, jn.narrow.layout, jn.narrowBlank);
    jn.blank = true;
    jn.row = 0;
    rt::clearError();
    return !jn.inner;
  }
  restoreFields(f, jn.narrow.layout, jn.narrowRows[id - 1]);
  jn.blank = false;
  jn.row = static_cast<std::int64_t>(id);
  rt::clearError();
  return true;
}

bool VIEWMANAGER::startJoin(std::size_t j) {
  Join& jn = joins_[j];
  if (jn.narrow.on) return startNarrowJoin(jn);
  File& f = *jn.file;
  // A quick scan reads each joined row once too: on a server a row read
  // again is a round trip.
  const bool remember = (collecting_ || quickScan_) && jn.cacheable && single(j);
  std::string links;
  if (remember) {
    links = linkValues(jn);
    if (auto it = jn.seen.find(links); it != jn.seen.end()) {
      jn.started = true;
      jn.row = it->second.first;
      jn.blank = jn.row == 0;
      if (jn.blank) {
        f.meta().clear(f.buffer());
        rt::clearError();
        return !jn.inner;
      }
      restore(jn, it->second.second);
      rt::clearError();
      return true;
    }
    if (jn.seen.size() >= kSeenRows) jn.seen.clear();
  }
  // In key order the rows of one job follow each other: a join on a whole
  // unique key naming the row read for the row before takes it again.
  const bool again = !remember && jn.cacheable && single(j);
  if (again) {
    links = linkValues(jn);
    if (links == jn.loadedLinks && jn.loadedRow == 0) {
      // Nothing matched them for the row before either (a line of no vendor).
      jn.started = true;
      f.meta().clear(f.buffer());
      jn.blank = true;
      jn.row = 0;
      rt::clearError();
      return !jn.inner;
    }
    if (links == jn.loadedLinks && f.currentRow() == jn.loadedRow && f.currentVersion() == jn.loadedVersion) {
      restore(jn, jn.loaded);
      jn.started = true;
      jn.blank = false;
      jn.row = jn.loadedRow;
      rt::clearError();
      return true;
    }
  }
  const KeyMeta& k = f.meta().keys()[static_cast<std::size_t>(jn.key)];
  f.meta().clear(f.buffer());
  for (std::size_t i = 0; i < jn.links.size() && i < k.comps.size(); ++i) {
    const rt::Value v = linkValue(jn, i);
    f.meta().set(f.buffer(), k.comps[i].field, v);
  }
  f.setKey(jn.key, true, static_cast<int>(std::min(jn.links.size(), k.comps.size())));
  jn.started = true;
  jn.blank = false;
  if (stepJoin(j)) {
    if (remember) {
      auto& seen = jn.seen[std::move(links)];
      seen.first = jn.row;
      keep(jn, seen.second);
    } else if (again) {
      jn.loadedRow = jn.row;
      jn.loadedVersion = f.currentVersion();
      jn.loadedLinks = std::move(links);
      keep(jn, jn.loaded);
    }
    return true;
  }
  f.meta().clear(f.buffer());
  jn.blank = true;  // outer join: one row with a blank buffer
  jn.row = 0;
  if (remember) jn.seen[std::move(links)] = {0, Record()};
  if (again) {
    jn.loadedRow = 0;
    jn.loadedLinks = std::move(links);
  }
  return !jn.inner;
}

// Link `i`'s value ("" for a name that is no field), found through the
// field the name was resolved to as the view opened.
rt::Value VIEWMANAGER::linkValue(const Join& jn, std::size_t i) {
  const LinkField& l = jn.linkFields[i];
  if (!l.file) return rt::Value("");
  return l.file->meta().get(l.file->buffer(), l.field, l.elem);
}

// The link values as one text: the key of a join's rows seen.
std::string VIEWMANAGER::linkValues(const Join& jn) const {
  std::string out;
  for (std::size_t i = 0; i < jn.links.size(); ++i) {
    const rt::Value v = linkValue(jn, i);
    out += v.isText() ? 'T' : 'N';
    out += v.toText();
    out += '\0';
  }
  return out;
}

// A join on every component of a unique key holds one row at most (a blank
// value of an optional key aside): nothing after it to read.
bool VIEWMANAGER::single(std::size_t j) const {
  const Join& jn = joins_[j];
  const KeyMeta& k = jn.file->meta().keys()[static_cast<std::size_t>(jn.key)];
  if (!k.unique() || jn.links.size() < k.comps.size()) return false;
  if (k.opt())
    for (std::size_t i = 0; i < jn.links.size(); ++i)
      if (!linkValue(jn, i).truthy()) return false;
  return true;
}

bool VIEWMANAGER::stepJoin(std::size_t j) {
  Join& jn = joins_[j];
  if (jn.blank || jn.narrow.on) return false;
  File& f = *jn.file;
  const KeyMeta& k = f.meta().keys()[static_cast<std::size_t>(jn.key)];
  std::vector<rt::Value> want;
  for (std::size_t i = 0; i < jn.links.size() && i < k.comps.size(); ++i) {
    const rt::Value v = linkValue(jn, i);
    want.push_back(v);
  }
  f.next();
  if (const int e = rt::ERRORCODE()) {
    // A join whose read failed has not run out of rows: the view stops.
    if (e != rt::kRecordNotAvailable) joinFailed_ = true;
    return false;
  }
  for (std::size_t i = 0; i < want.size(); ++i)
    if (compareField(f.meta().get(f.buffer(), k.comps[i].field), want[i], k.nocase()) != 0) return false;
  jn.row = f.currentRow();
  return true;
}

bool VIEWMANAGER::passes() {
  for (const auto& e : filters_)
    if (!e->test()) return false;
  return true;
}

bool VIEWMANAGER::passesPrimary() {
  for (const auto& e : primaryFilters_)
    if (!e->test()) return false;
  return true;
}

// A join's read failed: the view ends on that error.
int VIEWMANAGER::joinFailure() {
  joinFailed_ = false;
  atEnd_ = true;
  return Level::Fatal;
}

// The next view row in key (or file) order: the last join varies fastest.
int VIEWMANAGER::nextKeyOrder(int dir) {
  if (atEnd_ && dir == lastDir_) {
    rt::setError(rt::kRecordNotAvailable);
    return Level::Notify;
  }
  if (lastDir_ != 0 && dir != lastDir_ && !joins_.empty()) {
    // Turning round with joins: start over in the new direction.
    started_ = false;
  }
  lastDir_ = dir;
  for (;;) {
    // Advance the innermost join that has another row.
    std::size_t level = joins_.size();
    bool advanced = false;
    if (started_) {
      while (level > 0) {
        if (!single(level - 1) && stepJoin(level - 1)) {
          advanced = true;
          break;
        }
        if (joinFailed_) return joinFailure();
        --level;
      }
    }
    if (!advanced) {
      if (!started_) {
        if (!startPrimary(dir)) return Level::Fatal;
        started_ = true;
      }
      if (!stepPrimary(dir)) {
        atEnd_ = true;
        if (rt::ERRORCODE() == rt::kRecordNotAvailable) return Level::Notify;
        return Level::Fatal;
      }
      if (windowWalk_ && pastWindow()) {
        atEnd_ = true;
        rt::setError(rt::kRecordNotAvailable);
        return Level::Notify;
      }
      bool past = false;
      if (!inRange(past)) {
        if (past) {
          atEnd_ = true;
          rt::setError(rt::kRecordNotAvailable);
          return Level::Notify;
        }
        for (auto& j : joins_) j.started = false, j.blank = true;
        continue;
      }
      if (!passesPrimary()) {
        for (auto& j : joins_) j.started = false, j.blank = true;
        continue;
      }
      level = 0;
    }
    // Restart every join below the one that moved.
    std::size_t failed = joins_.size();
    for (std::size_t j = level; j < joins_.size(); ++j)
      if (!startJoin(j)) {
        failed = j;
        break;
      }
    // An outer join whose read failed would be taken for one without rows.
    if (joinFailed_) return joinFailure();
    if (failed < joins_.size()) {
      // An inner join without rows: drop this combination and move the
      // join above it (or the primary row) on.
      for (std::size_t j = failed; j < joins_.size(); ++j) joins_[j].blank = true;
      continue;
    }
    if (passes()) {
      rt::clearError();
      return Level::Benign;
    }
  }
}

int VIEWMANAGER::collectSorted() {
  sorted_.clear();
  started_ = false;
  atEnd_ = false;
  lastDir_ = 0;
  collecting_ = true;
  // In file order the rows can come by the window's key instead, put back
  // in file order among equal sort values below.
  const bool byWindow = windowWalk_ = order_ < 0 && window_.key >= 0;
  // Read field by field in file order, the rows come by a key: put back in
  // file order among equal sort values too.
  const bool byRow = byWindow || (primaryNarrow_.on && order_ < 0);
  dropKept();
  dropNarrow();
  kept_ = keepRows_;
  std::size_t keptBytes = 0;
  for (;;) {
    const int r = nextKeyOrder(1);
    if (r == Level::Notify) break;
    if (r != Level::Benign) {
      collecting_ = false;
      windowWalk_ = false;
      dropKept();
      forget();
      return r;
    }
    SortedRow row;
    for (std::size_t i = 0; i < sorts_.size(); ++i) row.keys.push_back(sorts_[i]->evaluate());
    row.rows.push_back(primaryNarrow_.on ? narrowRow_ : primary_->currentRow());
    for (const auto& j : joins_) row.rows.push_back(j.blank ? 0 : j.row);
    if (primaryNarrow_.on) keepFields(*primary_, primaryNarrow_.layout, row.fields);
    if (kept_) {
      keepSorted(row, keptBytes);
      if (keptBytes > kKeptBytes) dropKept();
    }
    sorted_.push_back(std::move(row));
  }
  collecting_ = false;
  windowWalk_ = false;
  forget();
  const auto before = [&](const SortedRow& a, const SortedRow& b) {
    for (std::size_t i = 0; i < sortDescending_.size() && i < a.keys.size(); ++i) {
      const int c = rt::compareValues(a.keys[i], b.keys[i]);
      if (c != 0) return sortDescending_[i] ? c > 0 : c < 0;
    }
    return byRow && a.rows[0] < b.rows[0];
  };
  // Rows read by a key in the sort's own order (a template sorted by the
  // job and code) come sorted already: one pass tells.
  if (!std::is_sorted(sorted_.begin(), sorted_.end(), before)) std::stable_sort(sorted_.begin(), sorted_.end(), before);
  cursor_ = -1;
  rt::clearError();
  return Level::Benign;
}

bool VIEWMANAGER::loadSorted(std::size_t i) {
  const SortedRow& r = sorted_[i];
  // The first read that failed is the row's answer, whatever the joins after.
  std::optional<rt::ErrorState> failure;
  if (primaryNarrow_.on) {
    restoreFields(*primary_, primaryNarrow_.layout, r.fields);
  } else if (kept_) {
    unpack(*primary_, primaryLayout_, primaryBase_, r.record);
  } else {
    primary_->getRow(r.rows[0]);
    if (rt::ERRORCODE()) failure = rt::saveError();
  }
  for (std::size_t j = 0; j < joins_.size(); ++j) {
    Join& jn = joins_[j];
    File& f = *jn.file;
    const std::int64_t row = r.rows[j + 1];
    if (jn.narrow.on) {
      restoreFields(f, jn.narrow.layout, row ? jn.narrowRows[static_cast<std::size_t>(row - 1)] : jn.narrowBlank);
      continue;
    }
    if (!row) {
      f.meta().clear(f.buffer());
      continue;
    }
    if (kept_) {
      unpack(f, jn.layout, jn.keptBase, jn.kept.find(row)->second);
      continue;
    }
    // Still the current row, unchanged since it was read: its record again
    // (whatever the caller did to the buffer meanwhile).
    if (jn.cacheable && row == jn.loadedRow && f.currentRow() == row && f.currentVersion() == jn.loadedVersion) {
      restore(jn, jn.loaded);
      rt::clearError();
      continue;
    }
    f.getRow(row);
    if (rt::ERRORCODE() && !failure) failure = rt::saveError();
    jn.loadedRow = 0;
    jn.loadedLinks.clear();
    if (jn.cacheable && rt::ERRORCODE() == 0) {
      jn.loadedRow = row;
      jn.loadedVersion = f.currentVersion();
      keep(jn, jn.loaded);
    }
  }
  if (failure) {
    rt::restoreError(*failure);
    return false;
  }
  rt::clearError();
  return true;
}

int VIEWMANAGER::Next() {
  if (!open_) {
    rt::setError(rt::kFileNotOpen);
    return Level::Fatal;
  }
  if (!sorts_.empty()) {
    if (cursor_ + 1 >= static_cast<long>(sorted_.size())) {
      cursor_ = static_cast<long>(sorted_.size());
      rt::setError(rt::kRecordNotAvailable);
      return Level::Notify;
    }
    return loadSorted(static_cast<std::size_t>(++cursor_)) ? Level::Benign : Level::Fatal;
  }
  return nextKeyOrder(1);
}

int VIEWMANAGER::Previous() {
  if (!open_) {
    rt::setError(rt::kFileNotOpen);
    return Level::Fatal;
  }
  if (!sorts_.empty()) {
    if (cursor_ < 0) cursor_ = static_cast<long>(sorted_.size());
    if (cursor_ == 0) {
      rt::setError(rt::kRecordNotAvailable);
      return Level::Notify;
    }
    return loadSorted(static_cast<std::size_t>(--cursor_)) ? Level::Benign : Level::Fatal;
  }
  return nextKeyOrder(-1);
}

}  // namespace db
