#include "rt/FString.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace rt {

std::string_view clipBlanks(std::string_view s) {
  // Fixed-length fields are mostly padding: their blanks are skipped eight
  // at a time (every printed and compared field comes through here).
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  const char* p = s.data();
  std::size_t n = s.size();
  if constexpr (std::endian::native == std::endian::little) {
    while (n >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p + n - 8, 8);
      // The highest byte that is not a blank is the text's last character.
      if (const std::uint64_t other = w ^ kBlanks) return s.substr(0, n - 8 + (63 - std::countl_zero(other)) / 8 + 1);
      n -= 8;
    }
  }
  while (n > 0 && p[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trimView(std::string_view s) {
  s = clipView(s);
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

int compareText(std::string_view a, std::string_view b) {
  const std::size_t m = std::min(a.size(), b.size());
  if (m) {
    const int c = std::memcmp(a.data(), b.data(), m);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  // The longer text's tail against the blanks that pad the shorter one.
  const bool aLonger = a.size() > m;
  const std::string_view rest = aLonger ? a.substr(m) : b.substr(m);
  for (char ch : rest) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u != ' ') return (u > ' ') == aLonger ? 1 : -1;
  }
  return 0;
}

int compareTextNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

std::string SLICE(std::string_view s, long from, long to) {
  const long n = static_cast<long>(s.size());
  if (from < 1) from = 1;
  if (to > n) to = n;
  if (to < from) return {};
  return std::string(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

void assignSlice(char* buf, std::size_t n, long from, long to, std::string_view value) {
  if (to < from) return;
  // A value taken from the same buffer must not see its own writes.
  std::string copy;
  if (value.data() >= buf && value.data() < buf + n) {
    copy.assign(value);
    value = copy;
  }
  for (long p = from; p <= to; ++p) {
    if (p < 1 || p > static_cast<long>(n)) continue;
    const std::size_t k = static_cast<std::size_t>(p - from);
    buf[p - 1] = k < value.size() ? value[k] : ' ';
  }
}

}  // namespace rt
