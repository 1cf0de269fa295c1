#pragma once
// A Binder over names given one by one: getters for computed values, or the
// address of a variable for the fast path. Names are case-insensitive. The
// bound variables must outlive the expressions compiled against it.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "rt/Decimal.h"
#include "rt/Expression.h"
#include "rt/FString.h"

namespace rt {

class MapBinder : public Binder {
 public:
  MapBinder& add(std::string_view name, Getter g);
  MapBinder& addRef(std::string_view name, const BoundRef& ref);

  template <std::size_t N>
  MapBinder& add(std::string_view name, const FString<N>& f) {
    return addRef(name, {BoundRef::kText, f.data(), static_cast<int>(FString<N>::kBytes), 0});
  }
  template <int P, int S>
  MapBinder& add(std::string_view name, const Dec<P, S>& d) {
    return addRef(name, {Dec<P, S>::wide ? BoundRef::kDec128 : BoundRef::kDec64, d.rawData(), 0, S});
  }
  MapBinder& add(std::string_view name, const std::string& s) { return addRef(name, {BoundRef::kStdString, &s}); }
  MapBinder& add(std::string_view name, const std::uint8_t& v) { return addRef(name, {BoundRef::kU8, &v}); }
  MapBinder& add(std::string_view name, const std::int16_t& v) { return addRef(name, {BoundRef::kI16, &v}); }
  MapBinder& add(std::string_view name, const std::uint16_t& v) { return addRef(name, {BoundRef::kU16, &v}); }
  MapBinder& add(std::string_view name, const std::int32_t& v) { return addRef(name, {BoundRef::kI32, &v}); }
  MapBinder& add(std::string_view name, const std::uint32_t& v) { return addRef(name, {BoundRef::kU32, &v}); }
  MapBinder& add(std::string_view name, const std::int64_t& v) { return addRef(name, {BoundRef::kI64, &v}); }
  MapBinder& add(std::string_view name, const double& v) { return addRef(name, {BoundRef::kReal, &v}); }

  // A fixed value (copied).
  MapBinder& addValue(std::string_view name, Value v);

  // Temporaries would dangle: bind variables, or use addValue().
  template <typename T, std::enable_if_t<!std::is_lvalue_reference_v<T> && !std::is_convertible_v<T, Getter>, int> = 0>
  MapBinder& add(std::string_view name, T&& temporary) = delete;

  void clear() { entries_.clear(); }

  bool bind(std::string_view name, Getter& out) const override;
  bool bindRef(std::string_view name, BoundRef& out) const override;

 private:
  struct Entry {
    BoundRef ref;
    Getter getter;
  };
  const Entry* find(std::string_view name) const;
  std::unordered_map<std::string, Entry> entries_;
};

// Upper-cases ASCII letters; the key under which names are looked up.
std::string nameKey(std::string_view name);

}  // namespace rt
