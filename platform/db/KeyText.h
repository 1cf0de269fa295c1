#pragma once

#include <string_view>

namespace db {

// Texts compared as a key orders them: bytes, with ASCII letters folded to
// lower case when the key ignores case (as SQLite's NOCASE and a server's
// lower() under the byte collation do). A walk along a key must end its range
// by this order, not by upper-case folding: the two disagree on [ \ ] ^ _ `.
inline int compareKeyText(std::string_view a, std::string_view b, bool nocase = true) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (nocase) {
      if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace db
