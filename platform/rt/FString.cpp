#include "rt/FString.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "rt/Utf8.h"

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
  if (from < 1) from = 1;
  if (to < from) return {};
  const std::size_t at = bytesOfChars(s, static_cast<std::size_t>(from - 1));
  const std::string_view rest = s.substr(at);
  return std::string(rest.substr(0, bytesOfChars(rest, static_cast<std::size_t>(to - from + 1))));
}

std::string withSlice(std::string_view whole, std::size_t n, long from, long to, std::string_view value) {
  if (to < from || to < 1 || from > static_cast<long>(n)) return std::string(whole);
  const long first = std::max(from, 1L), last = std::min(to, static_cast<long>(n));
  // The value's characters from the slice's own start on: those before the
  // text's first position are dropped with their places.
  std::size_t taken = 0;
  const std::size_t skip = cutAtChars(value, static_cast<std::size_t>(first - from), taken);
  const std::string_view v = value.substr(skip);
  const std::size_t want = static_cast<std::size_t>(last - first + 1);
  const std::size_t vb = cutAtChars(v, want, taken);
  const std::size_t head = bytesOfChars(whole, static_cast<std::size_t>(first - 1));
  const std::size_t tail = head + bytesOfChars(whole.substr(head), want);
  std::string out(whole.substr(0, head));
  out.append(v.substr(0, vb));
  out.append(want - taken, ' ');
  out.append(whole.substr(std::min(tail, whole.size())));
  return out;
}

std::size_t cutAtChars(std::string_view s, std::size_t chars, std::size_t& taken) {
  // ASCII (most texts): bytes and characters are one.
  const std::size_t lim = std::min(s.size(), chars);
  if (isAscii(s.substr(0, lim))) {
    taken = lim;
    return lim;
  }
  std::size_t i = 0, n = 0;
  for (; n < chars && i < s.size(); ++n) i += charBytesAt(s, i);
  taken = n;
  return i;
}

std::string_view storedText(const void* storage, std::size_t bytes) {
  std::uint16_t len;
  std::memcpy(&len, static_cast<const char*>(storage) + bytes, sizeof len);
  return std::string_view(static_cast<const char*>(storage), len);
}

}  // namespace rt
