#include "report/ValueFormat.h"

#include <cstdio>
#include <type_traits>
#include <variant>

namespace report {

std::string plainText(const rt::Value& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) return x;
        else if constexpr (std::is_same_v<T, rt::Decimal>) return x.toString();
        else if constexpr (std::is_same_v<T, double>) {
          char b[64];
          std::snprintf(b, sizeof b, "%.15g", x);
          return b;
        } else return std::to_string(x);
      },
      v.raw());
}

std::string formatValue(const rt::Value& v, const rt::Picture& picture) {
  if (!picture.valid()) return plainText(v);
  return std::visit(
      [&](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) return picture.formatText(x);
        else if constexpr (std::is_same_v<T, rt::Decimal>) return picture.format(x);
        else if constexpr (std::is_same_v<T, double>) return picture.format(x);
        else return picture.format(static_cast<long long>(x));
      },
      v.raw());
}

std::string formatValue(const rt::Value& v, std::string_view picture) {
  if (picture.empty()) return plainText(v);
  return formatValue(v, rt::Picture(picture));
}

}  // namespace report
