#pragma once
// What a control holds: a getter and a setter over a field or local. Record
// fields, locals and globals all bind the same way:
//   win.bind("JCH:JobID", JCH.JobID);
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/Value.h"

namespace ui {

struct FieldRef {
  std::function<rt::Value()> get;
  std::function<void(const rt::Value&)> set;
  bool numeric = false;
  // Whether the field can hold a value as it is (no cut, no clamp); none
  // means any value.
  std::function<bool(const rt::Value&)> holds;
  explicit operator bool() const { return static_cast<bool>(get); }
  bool canHold(const rt::Value& v) const { return !holds || holds(v); }
};

// The one test of what a field of each kind holds: the bindings below and
// the data library's fields by name use it.
bool textFits(const rt::Value& v, std::size_t size);
bool integerFits(const rt::Value& v, std::int64_t low, std::int64_t high);

template <std::size_t N>
FieldRef fieldRef(rt::FString<N>& f) {
  return {[&f] { return rt::Value(f.clip()); }, [&f](const rt::Value& v) { f = v.toText(); }, false,
          [](const rt::Value& v) { return textFits(v, N); }};
}
template <int P, int S>
FieldRef fieldRef(rt::Dec<P, S>& d) {
  return {[&d] { return rt::Value(d.value()); }, [&d](const rt::Value& v) { d = v.toDecimal(); }, true,
          [](const rt::Value& v) { return rt::Dec<P, S>::holds(v.toDecimal()); }};
}
inline FieldRef fieldRef(std::string& s) {
  return {[&s] { return rt::Value(s); }, [&s](const rt::Value& v) { s = v.toText(); }, false};
}
inline FieldRef fieldRef(double& d) {
  return {[&d] { return rt::Value(d); }, [&d](const rt::Value& v) { d = v.toReal(); }, true};
}
template <typename I>
  requires std::is_integral_v<I>
FieldRef fieldRef(I& i) {
  return {[&i] { return rt::Value(static_cast<std::int64_t>(i)); },
          [&i](const rt::Value& v) { i = static_cast<I>(v.toInt()); }, true, [](const rt::Value& v) {
            constexpr std::int64_t high = sizeof(I) >= 8 && std::is_unsigned_v<I>
                                              ? std::numeric_limits<std::int64_t>::max()
                                              : static_cast<std::int64_t>(std::numeric_limits<I>::max());
            return integerFits(v, static_cast<std::int64_t>(std::numeric_limits<I>::min()), high);
          }};
}

// Finds a field by its name ("JCH:JobID") when a control's `use` was not bound
// by the procedure; the data library installs one that knows every table.
using FieldResolver = std::function<bool(std::string_view name, FieldRef& out)>;
void setFieldResolver(FieldResolver r);
bool resolveField(std::string_view name, FieldRef& out);

}  // namespace ui
