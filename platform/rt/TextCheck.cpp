#include "rt/TextCheck.h"

namespace rt {

namespace {

// Length of the UTF-8 sequence at `i`, 0 when it is not one.
std::size_t utf8At(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

bool controlByte(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F; }

bool undefinedIn1252(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

}  // namespace

std::size_t firstLineNotText(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == 0x1A) bytes.remove_suffix(1);
  bool utf8 = true;
  for (std::size_t i = 0; i < bytes.size() && utf8;) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = utf8At(bytes, i);
    if (n == 0) utf8 = false;
    i += n;
  }
  std::size_t line = 1;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') ++line;
    if (controlByte(c) || (!utf8 && undefinedIn1252(c))) return line;
  }
  return 0;
}

}  // namespace rt
