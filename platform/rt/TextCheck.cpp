/*
 * Scans bytes for one that plain text would not hold and returns the 1-based line it stands on, or
 * 0 when there is none.
 */
#include "rt/TextCheck.h"

#include "rt/Utf8.h"

namespace rt {

namespace {

bool controlByte(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F; }

bool undefinedIn1252(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

}  // namespace

std::size_t firstLineNotText(std::string_view bytes) {
  // A single closing 0x1A, the old DOS end-of-file mark, is forgiven; elsewhere it counts as a
  // control byte.
  if (!bytes.empty() && bytes.back() == 0x1A) bytes.remove_suffix(1);
  const bool utf8 = isUtf8(bytes);
  std::size_t line = 1;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') ++line;
    // In valid UTF-8 these values occur as continuation bytes, so they count against the text only
    // otherwise.
    if (controlByte(c) || (!utf8 && undefinedIn1252(c))) return line;
  }
  return 0;
}

}  // namespace rt
