/*
 * Reads, writes and binds the fields of a record in raw memory through sets of function pointers,
 * one set per element type. TableMeta resolves key components to field indexes once, when it is
 * built; after that an access finds the element by offset and stride and calls its FieldOps. The
 * get and set functions convert through rt::Value, while bind and load move an element straight to
 * a statement or from a row in its stored form, so the two must agree on that form.
 */
#include "db/TableMeta.h"

#include <cstdint>
#include <cstring>

#include "rt/Strings.h"

namespace db {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view stripPrefix(std::string_view s) {
  const auto c = s.find(':');
  return c == std::string_view::npos ? s : s.substr(c + 1);
}

// --- integers ---
template <typename I>
struct IntOps {
  static rt::Value get(const void* e) {
    I v;
    std::memcpy(&v, e, sizeof v);
    return rt::Value(static_cast<std::int64_t>(v));
  }
  static void set(void* e, const rt::Value& val) {
    // A value too large for the type wraps: 300 set into an unsigned byte is kept as 44.
    const I v = static_cast<I>(val.toInt());
    std::memcpy(e, &v, sizeof v);
  }
  static void bind(Params& st, int i, const void* e) {
    I v;
    std::memcpy(&v, e, sizeof v);
    st.bindInt64(i, static_cast<std::int64_t>(v));
  }
  static void load(Row& st, int c, void* e) {
    const I v = static_cast<I>(st.int64At(c));
    std::memcpy(e, &v, sizeof v);
  }
  static void clear(void* e) { std::memset(e, 0, sizeof(I)); }
  static bool blank(const void* e) {
    I v;
    std::memcpy(&v, e, sizeof v);
    return v == 0;
  }
  static constexpr FieldOps ops{&get, &set, &bind, &load, &clear, &blank, 'I'};
};

// Reads the element in place, so it needs an aligned double, unlike the integer accessors, which
// copy bytes.
struct RealOps {
  static rt::Value get(const void* e) { return rt::Value(*static_cast<const double*>(e)); }
  static void set(void* e, const rt::Value& v) { *static_cast<double*>(e) = v.toReal(); }
  static void bind(Params& st, int i, const void* e) { st.bindDouble(i, *static_cast<const double*>(e)); }
  static void load(Row& st, int c, void* e) { *static_cast<double*>(e) = st.doubleAt(c); }
  static void clear(void* e) { *static_cast<double*>(e) = 0; }
  static bool blank(const void* e) { return *static_cast<const double*>(e) == 0; }
  static constexpr FieldOps ops{&get, &set, &bind, &load, &clear, &blank, 'R'};
};

// Works on live std::string objects in the record, so they must have been constructed before any
// call. A blob is bound whole because its trailing blanks are data; a text is bound without them.
template <bool Blob>
struct StrOps {
  static rt::Value get(const void* e) { return rt::Value(std::string(rt::clipView(*static_cast<const std::string*>(e)))); }
  static void set(void* e, const rt::Value& v) { *static_cast<std::string*>(e) = v.toText(); }
  static void bind(Params& st, int i, const void* e) {
    const auto& s = *static_cast<const std::string*>(e);
    if (Blob) {
      st.bindBlob(i, s.data(), s.size());
    } else {
      const auto c = rt::clipView(s);
      st.bindText(i, c.data(), c.size());
    }
  }
  static void load(Row& st, int c, void* e) {
    auto& s = *static_cast<std::string*>(e);
    const std::string_view v = Blob ? st.blobAt(c) : st.textAt(c);
    s.assign(v.data() ? v.data() : "", v.size());
  }
  static void clear(void* e) { static_cast<std::string*>(e)->clear(); }
  static bool blank(const void* e) { return rt::clipView(*static_cast<const std::string*>(e)).empty(); }
  static constexpr FieldOps ops{&get, &set, &bind, &load, &clear, &blank, Blob ? 'B' : 'T'};
};

// Decimals up to 18 digits: the scaled integer, as stored.
template <int S>
struct Dec64Ops {
  static std::int64_t raw(const void* e) {
    std::int64_t v;
    std::memcpy(&v, e, sizeof v);
    return v;
  }
  // With S = 2 the raw 1234 reads as 12.34.
  static rt::Value get(const void* e) { return rt::Value(rt::Decimal::fromRaw(raw(e), S)); }
  static void set(void* e, const rt::Value& v) {
    const std::int64_t r = static_cast<std::int64_t>(rt::decimalToField(v.toDecimal(), 18, S));
    std::memcpy(e, &r, sizeof r);
  }
  static void bind(Params& st, int i, const void* e) { st.bindInt64(i, raw(e)); }
  static void load(Row& st, int c, void* e) {
    const std::int64_t r = st.int64At(c);
    std::memcpy(e, &r, sizeof r);
  }
  static void clear(void* e) { std::memset(e, 0, 8); }
  static bool blank(const void* e) { return raw(e) == 0; }
  static constexpr FieldOps ops{&get, &set, &bind, &load, &clear, &blank, 'I'};
};

// Wider decimals: 16 bytes big-endian with the sign bit flipped, so that the
// byte order SQLite compares blobs in is the numeric order.
template <int S>
struct Dec128Ops {
  static rt::int128 raw(const void* e) {
    rt::int128 v;
    std::memcpy(&v, e, sizeof v);
    return v;
  }
  static rt::Value get(const void* e) { return rt::Value(rt::Decimal::fromRaw(raw(e), S)); }
  static void set(void* e, const rt::Value& v) {
    const rt::int128 r = rt::decimalToField(v.toDecimal(), rt::kDecimalMaxDigits, S);
    std::memcpy(e, &r, sizeof r);
  }
  static void bind(Params& st, int i, const void* e) {
    // -1 is all one bits and would sort last; with the top bit flipped it becomes 7F FF ... FF,
    // below 0 at 80 00 ... 00 and 1 at 80 00 ... 01.
    const auto u = static_cast<unsigned __int128>(raw(e)) ^ (static_cast<unsigned __int128>(1) << 127);
    unsigned char b[16];
    for (int k = 0; k < 16; ++k) b[k] = static_cast<unsigned char>(u >> (8 * (15 - k)));
    st.bindBlob(i, b, 16);
  }
  static void load(Row& st, int c, void* e) {
    rt::int128 r = 0;
    const ValType t = st.typeAt(c);
    const std::string_view v = t == ValType::Blob ? st.blobAt(c) : std::string_view();
    // Exactly 16 bytes is the form bind writes, and the second flip undoes the first.
    if (v.size() == 16) {
      const auto* b = reinterpret_cast<const unsigned char*>(v.data());
      unsigned __int128 u = 0;
      for (int k = 0; k < 16; ++k) u = (u << 8) | b[k];
      r = static_cast<rt::int128>(u ^ (static_cast<unsigned __int128>(1) << 127));
    } else {
      // A blob of another length counts as 0. Anything else is taken as the raw scaled integer,
      // which covers the column default 0 and NULL.
      r = t == ValType::Blob ? 0 : static_cast<rt::int128>(st.int64At(c));
    }
    std::memcpy(e, &r, sizeof r);
  }
  static void clear(void* e) { std::memset(e, 0, 16); }
  static bool blank(const void* e) { return raw(e) == 0; }
  static constexpr FieldOps ops{&get, &set, &bind, &load, &clear, &blank, 'B'};
};

template <template <int> class Ops>
const FieldOps* byScale(int s) {
  // The scale is known only at run time but is a template argument of Ops, so each scale from 0 to
  // 31 has its entry here; a number outside is moved to the nearer end.
  static const FieldOps* table[] = {
      &Ops<0>::ops,  &Ops<1>::ops,  &Ops<2>::ops,  &Ops<3>::ops,  &Ops<4>::ops,  &Ops<5>::ops,  &Ops<6>::ops,
      &Ops<7>::ops,  &Ops<8>::ops,  &Ops<9>::ops,  &Ops<10>::ops, &Ops<11>::ops, &Ops<12>::ops, &Ops<13>::ops,
      &Ops<14>::ops, &Ops<15>::ops, &Ops<16>::ops, &Ops<17>::ops, &Ops<18>::ops, &Ops<19>::ops, &Ops<20>::ops,
      &Ops<21>::ops, &Ops<22>::ops, &Ops<23>::ops, &Ops<24>::ops, &Ops<25>::ops, &Ops<26>::ops, &Ops<27>::ops,
      &Ops<28>::ops, &Ops<29>::ops, &Ops<30>::ops, &Ops<31>::ops};
  return table[s < 0 ? 0 : (s > 31 ? 31 : s)];
}

}  // namespace

namespace detail {
void textBind(Params& st, int idx, std::string_view text) {
  // Blanks at the end are cut, so a padded text and its short form bind as the same text. The view
  // reaches into the caller's bytes, which must last until the step.
  const std::string_view c = rt::clipView(text);
  st.bindText(idx, c.data(), c.size());
}
std::string_view textLoaded(Row& st, int col) {
  const std::string_view v = st.textAt(col);
  return v.data() ? v : std::string_view();
}
}  // namespace detail

const FieldOps* intOps(int bytes, bool isSigned) {
  switch (bytes) {
    case 1: return isSigned ? &IntOps<std::int8_t>::ops : &IntOps<std::uint8_t>::ops;
    case 2: return isSigned ? &IntOps<std::int16_t>::ops : &IntOps<std::uint16_t>::ops;
    case 4: return isSigned ? &IntOps<std::int32_t>::ops : &IntOps<std::uint32_t>::ops;
    // Any width other than 1, 2 or 4 is handled as 8 bytes.
    default: return isSigned ? &IntOps<std::int64_t>::ops : &IntOps<std::uint64_t>::ops;
  }
}
const FieldOps* realOps() { return &RealOps::ops; }
const FieldOps* memoOps() { return &StrOps<false>::ops; }
const FieldOps* blobOps() { return &StrOps<true>::ops; }
const FieldOps* dec64Ops(int scale) { return byScale<Dec64Ops>(scale); }
const FieldOps* dec128Ops(int scale) { return byScale<Dec128Ops>(scale); }

bool FieldMeta::isText() const {
  return kind == FieldKind::TEXT || kind == FieldKind::CSTRING || kind == FieldKind::MEMO || kind == FieldKind::TEXT_A;
}

std::string FieldMeta::column(int i) const {
  // The kind decides, not the dimension, so an array of one element still gets its suffix. Element
  // 0 of Qty is column Qty_1.
  if (!isArray()) return name;
  return name + "_" + std::to_string(i + 1);
}

TableMeta::TableMeta(std::string name, std::size_t recordSize, std::vector<FieldMeta> fields, std::vector<KeyMeta> keys)
    : name_(std::move(name)), recordSize_(recordSize), fields_(std::move(fields)), keys_(std::move(keys)) {
  // fields_ is already filled by the initializer list, which findField needs. Components "-Date,
  // PRE:Job" give Date descending, then Job ascending.
  for (auto& k : keys_) {
    std::string_view rest = k.components;
    while (!rest.empty()) {
      const auto c = rest.find(',');
      std::string_view part = trim(rest.substr(0, c));
      rest = c == std::string_view::npos ? std::string_view() : rest.substr(c + 1);
      if (part.empty()) continue;
      KeyComp comp;
      if (part.front() == '-' || part.front() == '+') {
        comp.desc = part.front() == '-';
        part = trim(part.substr(1));
      }
      comp.field = findField(part);
      // A name that is no field is left out, so an index in comps is valid and keyBlank uses it
      // unchecked.
      if (comp.field >= 0) k.comps.push_back(comp);
    }
  }
}

int TableMeta::findField(std::string_view name) const {
  name = stripPrefix(trim(name));
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (rt::sameTextNoCase(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

int TableMeta::findKey(std::string_view name) const {
  name = stripPrefix(trim(name));
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (rt::sameTextNoCase(keys_[i].name, name)) return static_cast<int>(i);
  return -1;
}

rt::Value TableMeta::get(const void* rec, int field, int elem) const {
  const FieldMeta& f = fields_[static_cast<std::size_t>(field)];
  // The field must be a valid index, as findField gives it when not -1; only the element is
  // checked, and one out of range gives an empty Value.
  if (elem < 0 || elem >= f.dim) return rt::Value();
  return f.ops->get(f.at(rec, elem));
}

void TableMeta::set(void* rec, int field, const rt::Value& v, int elem) const {
  const FieldMeta& f = fields_[static_cast<std::size_t>(field)];
  if (elem < 0 || elem >= f.dim) return;
  f.ops->set(f.at(rec, elem), v);
}

namespace {
// "Name" or "Name[3]" (1-based element) -> field name and 0-based element.
std::string_view splitElement(std::string_view s, int& elem) {
  // "Qty[3]" gives Qty and 2, plain "Qty" gives 0. "Qty[0]" and "Qty[]" give -1, which get and set
  // treat as out of range.
  elem = 0;
  const auto b = s.find('[');
  if (b == std::string_view::npos || s.back() != ']') return s;
  int n = 0;
  for (char ch : s.substr(b + 1, s.size() - b - 2))
    if (ch >= '0' && ch <= '9') n = n * 10 + (ch - '0');
  elem = n - 1;
  return s.substr(0, b);
}
}  // namespace

rt::Value TableMeta::get(const void* rec, std::string_view field) const {
  int elem;
  const int f = findField(splitElement(field, elem));
  return f < 0 ? rt::Value() : get(rec, f, elem);
}

bool TableMeta::set(void* rec, std::string_view field, const rt::Value& v) const {
  int elem;
  const int f = findField(splitElement(field, elem));
  // The element is checked here as well, because the set by index skips a bad one without telling
  // and this one answers false.
  if (f < 0 || elem < 0 || elem >= fields_[static_cast<std::size_t>(f)].dim) return false;
  set(rec, f, v, elem);
  return true;
}

void TableMeta::clear(void* rec) const {
  // Goes through each type's own clear, as zeroing the record's memory would destroy the
  // std::string members of memos and blobs.
  for (const auto& f : fields_)
    for (int i = 0; i < f.dim; ++i) f.ops->clear(f.at(rec, i));
}

bool TableMeta::keyBlank(const void* rec, const KeyMeta& key) const {
  // One filled component settles it. Of an array field only element 0 is looked at, and a key with
  // no components counts as blank.
  for (const auto& c : key.comps) {
    const FieldMeta& f = fields_[static_cast<std::size_t>(c.field)];
    if (!f.ops->blank(f.at(rec))) return false;
  }
  return true;
}

}  // namespace db
