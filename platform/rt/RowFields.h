#pragma once
// Reading a record's fields by name (exports, templates, filters over queue
// rows). A record type declared with the field macros of TableDecl.h gets its
// field list with one line next to its declaration:
//
//   TLY_RECORD_STRUCT(JobTotals, TLY_FIELDS_JOBTOTALS)
//   TLY_ROW_FIELDS(JobTotals, TLY_FIELDS_JOBTOTALS)
//
// after which rt::readField(row, "JobID", v) works, and rt::RowBinder binds
// "PREFIX:Field" names of one row object for the expression evaluator.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Decimal.h"
#include "rt/Expression.h"
#include "rt/FString.h"
#include "rt/Value.h"

namespace rt {

// Where a field lives, as the evaluator reads it.
template <std::size_t N>
BoundRef fieldRef(const FString<N>& f) { return {BoundRef::kText, f.data(), static_cast<int>(FString<N>::kBytes), 0}; }
template <int P, int S>
BoundRef fieldRef(const Dec<P, S>& d) { return {Dec<P, S>::wide ? BoundRef::kDec128 : BoundRef::kDec64, d.rawData(), 0, S}; }
inline BoundRef fieldRef(const std::string& s) { return {BoundRef::kStdString, &s}; }
inline BoundRef fieldRef(const std::uint8_t& v) { return {BoundRef::kU8, &v}; }
inline BoundRef fieldRef(const std::int16_t& v) { return {BoundRef::kI16, &v}; }
inline BoundRef fieldRef(const std::uint16_t& v) { return {BoundRef::kU16, &v}; }
inline BoundRef fieldRef(const std::int32_t& v) { return {BoundRef::kI32, &v}; }
inline BoundRef fieldRef(const std::uint32_t& v) { return {BoundRef::kU32, &v}; }
inline BoundRef fieldRef(const std::int64_t& v) { return {BoundRef::kI64, &v}; }
inline BoundRef fieldRef(const double& v) { return {BoundRef::kReal, &v}; }

template <typename T>
struct FieldDim { static constexpr std::size_t value = 1; };
template <typename T, std::size_t N>
struct FieldDim<std::array<T, N>> { static constexpr std::size_t value = N; };

template <typename T>
BoundRef fieldRefAt(const T& f, std::size_t) { return fieldRef(f); }
template <typename T, std::size_t N>
BoundRef fieldRefAt(const std::array<T, N>& a, std::size_t i) { return i < N ? fieldRef(a[i]) : BoundRef{}; }

struct RowField {
  const char* name;
  std::size_t dim;  // elements of an array field, else 1
  BoundRef (*ref)(const void* row, std::size_t index);  // index 0-based
};
using RowFieldList = std::vector<RowField>;

// The value behind a reference (a text keeps its padding).
Value readBound(const BoundRef& r);
// The field named `name` (case-insensitive; "Budget[3]" for an element), or
// null; `index` receives the 0-based element.
const RowField* findRowField(const RowFieldList& fields, std::string_view name, std::size_t& index);

// `rowFields(const Row*)` is found by argument-dependent lookup.
template <typename Row>
bool readField(const Row& row, std::string_view name, Value& out) {
  std::size_t i = 0;
  const RowField* f = findRowField(rowFields(static_cast<const Row*>(nullptr)), name, i);
  if (!f) return false;
  out = readBound(f->ref(&row, i));
  return true;
}

// Binds "PREFIX:Field" (and "PREFIX:Field[n]") to the fields of one row
// object, read at each evaluation. Several rows can be chained with `next`.
class RowBinder : public Binder {
 public:
  RowBinder(std::string_view prefix, const RowFieldList& fields, const void* row, const Binder* next = nullptr)
      : prefix_(prefix), fields_(fields), row_(row), next_(next) {}
  template <typename Row>
  RowBinder(std::string_view prefix, const Row& row, const Binder* next = nullptr)
      : RowBinder(prefix, rowFields(static_cast<const Row*>(nullptr)), &row, next) {}

  bool bind(std::string_view name, Getter& out) const override;
  bool bindRef(std::string_view name, BoundRef& out) const override;

 private:
  std::string prefix_;
  const RowFieldList& fields_;
  const void* row_;
  const Binder* next_;
};

}  // namespace rt

#define TLY_ROW_FIELD_ENTRY(kind, name, ...)                                          \
  ::rt::RowField{#name, ::rt::FieldDim<decltype(Row::name)>::value,                   \
                 [](const void* p, std::size_t i) {                                  \
                   return ::rt::fieldRefAt(static_cast<const Row*>(p)->name, i);      \
                 }},

// Field list of a record type declared from FIELDS(F); found by ADL.
#define TLY_ROW_FIELDS(type, FIELDS)                                      \
  inline const ::rt::RowFieldList& rowFields(const type*) {               \
    using Row = type;                                                     \
    static const ::rt::RowFieldList fields{FIELDS(TLY_ROW_FIELD_ENTRY)};  \
    return fields;                                                        \
  }
