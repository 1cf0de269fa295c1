#pragma once
// Field and key metadata of a table, built from its declaration: name, kind,
// sizes, array dimension and place in the record, and how each element is
// read, written and bound to the database. Lookups by name ignore case.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rt/Decimal.h"
#include "rt/FString.h"
#include "db/Statement.h"
#include "rt/Value.h"


namespace db {

enum class FieldKind : std::uint8_t {
  TEXT, CSTRING, BYTE, SHORT, USHORT, LONG, ULONG, DATE, TIME, DECIMAL, REAL, MEMO, BLOB,
  TEXT_A, DECIMAL_A, BYTE_A, SHORT_A, USHORT_A, LONG_A, ULONG_A, DATE_A, TIME_A, REAL_A
};

// Key flags as declarations write them (K(name, DUP | NOCASE, "...")).
namespace keyflags {
enum : unsigned { DUP = 1, UNIQUE = 2, NOCASE = 4, OPT = 8, PRIMARY = 16, AUTO = 32 };
}

// How one element of a given C++ type is read and written.
struct FieldOps {
  rt::Value (*get)(const void* elem);
  void (*set)(void* elem, const rt::Value& v);
  void (*bind)(Params& st, int idx, const void* elem);
  void (*load)(Row& st, int col, void* elem);
  void (*clear)(void* elem);
  bool (*blank)(const void* elem);
  char affinity;  // 'T' text, 'I' integer, 'R' real, 'B' blob
};

struct FieldMeta {
  std::string name;
  FieldKind kind = FieldKind::LONG;
  int size = 0;       // characters of a text
  int precision = 0;  // DECIMAL(p,s)
  int scale = 0;
  int dim = 1;        // array elements (1 for a scalar)
  std::size_t offset = 0;
  std::size_t stride = 0;
  const FieldOps* ops = nullptr;

  bool isArray() const { return kind >= FieldKind::TEXT_A; }
  bool isText() const;
  // Column of element `i` (0-based): the name, or name_1..name_n for arrays.
  std::string column(int i = 0) const;
  void* at(void* rec, int i = 0) const { return static_cast<char*>(rec) + offset + stride * i; }
  const void* at(const void* rec, int i = 0) const { return static_cast<const char*>(rec) + offset + stride * i; }
};

struct KeyComp {
  int field = -1;
  bool desc = false;
};

struct KeyMeta {
  std::string name;
  unsigned flags = 0;
  std::string components;
  std::vector<KeyComp> comps;
  bool unique() const { return flags & (keyflags::UNIQUE | keyflags::PRIMARY); }
  bool nocase() const { return flags & keyflags::NOCASE; }
  bool opt() const { return flags & keyflags::OPT; }
  bool autoNumber() const { return flags & keyflags::AUTO; }
};

class TableMeta {
 public:
  TableMeta(std::string name, std::size_t recordSize, std::vector<FieldMeta> fields, std::vector<KeyMeta> keys);

  const std::string& name() const { return name_; }
  std::size_t recordSize() const { return recordSize_; }
  const std::vector<FieldMeta>& fields() const { return fields_; }
  const std::vector<KeyMeta>& keys() const { return keys_; }

  // Field by name, ignoring case; accepts "PRE:Name" (the prefix is ignored).
  // -1 when unknown.
  int findField(std::string_view name) const;
  int findKey(std::string_view name) const;

  rt::Value get(const void* rec, int field, int elem = 0) const;
  void set(void* rec, int field, const rt::Value& v, int elem = 0) const;
  rt::Value get(const void* rec, std::string_view field) const;
  bool set(void* rec, std::string_view field, const rt::Value& v) const;
  // Blanks every text, zeroes every number (CLEAR(record)).
  void clear(void* rec) const;
  // True when every component of `key` is blank or zero (OPT keys leave such rows out).
  bool keyBlank(const void* rec, const KeyMeta& key) const;

 private:
  std::string name_;
  std::size_t recordSize_;
  std::vector<FieldMeta> fields_;
  std::vector<KeyMeta> keys_;
};

// ---- element operations by C++ type ---------------------------------------
namespace detail {
void textBind(Params& st, int idx, std::string_view text);
std::string_view textLoaded(Row& st, int col);
template <std::size_t N>
struct TextOps {
  using T = rt::FString<N>;
  static rt::Value get(const void* e) { return rt::Value(static_cast<const T*>(e)->clip()); }
  static void set(void* e, const rt::Value& v) { *static_cast<T*>(e) = v.toText(); }
  static void bind(Params& st, int i, const void* e) { textBind(st, i, static_cast<const T*>(e)->view()); }
  static void load(Row& st, int c, void* e) { static_cast<T*>(e)->assign(textLoaded(st, c)); }
  // Made afresh: the element may be bytes that never held a text (a
  // writer's scratch element), whose length in use would be noise.
  static void clear(void* e) { new (e) T(); }
  static bool blank(const void* e) { return static_cast<const T*>(e)->blank(); }
  static constexpr FieldOps ops{&get, &set, &bind, &load, &clear, &blank, 'T'};
};
}  // namespace detail
const FieldOps* intOps(int bytes, bool isSigned);
const FieldOps* realOps();
const FieldOps* memoOps();
const FieldOps* blobOps();
const FieldOps* dec64Ops(int scale);
const FieldOps* dec128Ops(int scale);

template <typename T>
struct ElemTraits;
template <std::size_t N>
struct ElemTraits<rt::FString<N>> {
  static const FieldOps* ops(int) { return &detail::TextOps<N>::ops; }
};
template <>
struct ElemTraits<double> {
  static const FieldOps* ops(int) { return realOps(); }
};
template <>
struct ElemTraits<std::string> {
  static const FieldOps* ops(int blob) { return blob ? blobOps() : memoOps(); }
};
template <int P, int S>
struct ElemTraits<rt::Dec<P, S>> {
  static const FieldOps* ops(int) { return P <= 18 ? dec64Ops(S) : dec128Ops(S); }
};
template <typename I>
  requires std::is_integral_v<I>
struct ElemTraits<I> {
  static const FieldOps* ops(int) { return intOps(sizeof(I), std::is_signed_v<I>); }
};

template <typename T>
struct MemberShape {
  using Elem = T;
  static constexpr int dim = 1;
};
template <typename E, std::size_t N>
struct MemberShape<std::array<E, N>> {
  using Elem = E;
  static constexpr int dim = static_cast<int>(N);
};

template <typename R, typename M>
std::size_t memberOffset(M R::*m) {
  alignas(R) static unsigned char probe[sizeof(R)];
  const R* r = reinterpret_cast<const R*>(probe);
  return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&(r->*m)) - probe);
}

// One field of a declaration; `a`, `b`, `c` are the macro's numbers in order
// (TEXT n; DECIMAL p,s; TEXT_A n,dim; DECIMAL_A p,s,dim; BYTE_A dim ...).
template <typename R, typename M>
FieldMeta fieldMetaOf(M R::*m, const char* name, FieldKind kind, int a = 0, int b = 0, int c = 0) {
  using Shape = MemberShape<M>;
  using E = typename Shape::Elem;
  FieldMeta f;
  f.name = name;
  f.kind = kind;
  f.offset = memberOffset(m);
  f.stride = sizeof(E);
  f.dim = Shape::dim;
  switch (kind) {
    case FieldKind::TEXT: case FieldKind::CSTRING: case FieldKind::MEMO: case FieldKind::TEXT_A:
      f.size = a;
      break;
    case FieldKind::DECIMAL: case FieldKind::DECIMAL_A:
      f.precision = a;
      f.scale = b;
      break;
    default:
      break;
  }
  f.ops = ElemTraits<E>::ops(kind == FieldKind::BLOB);
  return f;
}

}  // namespace db
