/*
 * Measures, cuts, tests and converts UTF-8 text, and brings imported bytes of other encodings into
 * it. Two private helpers carry most of the work: sequenceAt judges one multi-byte sequence, and
 * asciiRun skips plain stretches so the slower check starts at a byte with its high bit set.
 * Counting and cutting go through charBytesAt, which steps over a stray byte as one character, so
 * they advance on malformed text too. decodeImportText chooses the encoding and lets
 * firstLineNotText refuse binary data.
 */
#include "rt/Utf8.h"

#include <cstdint>
#include <cstring>

#include "rt/TextCheck.h"

namespace rt {

namespace {

// Length of the well-formed sequence at `i`, 0 when there is none.
std::size_t sequenceAt(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  // The second byte's range is narrowed after some lead bytes: E0 and F0 would otherwise admit
  // overlong forms, F4 code points above 10FFFF. So E0 80 80 gives 0, though its bytes look like a
  // lead and two continuations.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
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
  // A sequence cut off by the end of the text is not well-formed; the test also keeps the loop
  // below within the text.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

// Bytes from `i` on that are ASCII, eight at a time.
std::size_t asciiRun(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  for (std::uint64_t w; i + 8 <= s.size(); i += 8) {
    // Copied rather than read through a cast pointer, since the position need not be aligned. A
    // set high bit in the word stops this loop, and the byte loop then finds the exact place or
    // finishes a tail under eight bytes.
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ULL) break;
  }
  while (i < s.size() && isAsciiByte(s[i])) ++i;
  return i - start;
}

// The code points 0x80-0x9F of Windows-1252; 0 where it defines none.
constexpr char16_t k1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Does not check c: the caller must pass no surrogate and nothing above 10FFFF. 0x20AC becomes E2
// 82 AC.
void appendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::size_t charBytesAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (isAsciiByte(s[i])) return 1;
  const std::size_t n = sequenceAt(s, i);
  return n ? n : 1;
}

// The caller must keep i below s.size(); unlike charBytesAt, this reads s[i] without a test.
char32_t decodeChar(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = c < 0x80 ? 1 : sequenceAt(s, i);
  if (n <= 1) {
    ++i;
    return c;
  }
  // Keeps the lead byte's payload bits: 5, 4 or 3 of them for n of 2, 3 or 4. E2 82 AC starts as
  // 2, grows to 0x82, then to 0x20AC.
  char32_t cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

std::size_t charCount(std::string_view s) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t run = asciiRun(s, i);
    chars += run;
    i += run;
    if (i < s.size()) {
      i += charBytesAt(s, i);
      ++chars;
    }
  }
  return chars;
}

std::size_t bytesOfChars(std::string_view s, std::size_t chars) {
  // Most texts are ASCII: their first `chars` bytes are the answer.
  if (chars >= s.size()) {
    if (asciiRun(s, 0) == s.size()) return s.size();
  } else if (asciiRun(s.substr(0, chars), 0) == chars) {
    return chars;
  }
  // Reached when the stretch tested holds a non-ASCII byte. For "aéb" and 2 characters the steps
  // are 1 and 2 bytes, so the answer is 3.
  std::size_t i = 0;
  for (std::size_t n = 0; n < chars && i < s.size(); ++n) i += charBytesAt(s, i);
  return i;
}

std::size_t bytesOfWholeCharsWithin(std::string_view s, std::size_t most) {
  if (s.size() <= most) return s.size();
  std::size_t b = 0;
  // The character's length is added only after it is known to fit: "é" with a limit of 1 gives 0.
  for (std::size_t n; b < s.size() && b + (n = charBytesAt(s, b)) <= most;) b += n;
  return b;
}

std::size_t bytesOfLastChars(std::string_view s, std::size_t chars) {
  const std::size_t total = charCount(s);
  return chars >= total ? s.size() : s.size() - bytesOfChars(s, total - chars);
}

bool isAscii(std::string_view s) { return asciiRun(s, 0) == s.size(); }

bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    i += asciiRun(s, i);
    if (i >= s.size()) break;
    const std::size_t n = sequenceAt(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool isControlChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

bool hasControlChar(std::string_view s) {
  for (const char c : s)
    if (isControlChar(c)) return true;
  return false;
}

std::string oneLine(std::string_view s) {
  std::string out(s);
  // w trails i when a carriage return is dropped, so the text is rewritten in place and cut to w
  // at the end: "a\r\nb" becomes "a b".
  std::size_t w = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;  // the pair is one break
    out[w++] = isControlChar(s[i]) ? ' ' : s[i];
  }
  out.resize(w);
  return out;
}

std::string fromWindows1252(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) out += ch;
    else if (c < 0xA0 && k1252[c - 0x80]) appendCodePoint(out, k1252[c - 0x80]);
    else appendCodePoint(out, c);  // Latin-1 above 0x9F, and the undefined five as C1 controls
  }
  return out;
}

namespace {

// UTF-16 after its byte-order mark as UTF-8; false with the line (from 1)
// of a unit that begins no character (an unpaired surrogate, an odd byte
// at the end).
bool fromUtf16(std::string_view bytes, bool bigEndian, std::string& out, std::size_t& badLine) {
  std::size_t line = 1;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    if (i + 1 >= bytes.size()) {
      badLine = line;
      return false;
    }
    char32_t c = unit(i);
    // The low half must lie wholly within the bytes before it is read. D83D DE00 gives 0x10000 +
    // 0xF400 + 0x200 = 0x1F600, and i then skips the second unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      badLine = line;
      return false;
    }
    // Counted after the checks, so a bad unit is reported on the line it stands in.
    if (c == '\n') ++line;
    appendCodePoint(out, c);
  }
  return true;
}

}  // namespace

bool decodeImportText(std::string_view bytes, ImportText& out) {
  out = {};
  // UTF-16, as Windows programs save "Unicode" text, is known by its mark.
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    std::string utf8;
    if (!fromUtf16(bytes.substr(2), bytes[0] == '\xFE', utf8, out.badLine)) return false;
    // Tested after conversion, because plain letters in UTF-16 carry zero bytes that would be
    // refused as NULs.
    if ((out.badLine = firstLineNotText(utf8))) return false;
    if (!utf8.empty() && utf8.back() == 0x1A) utf8.pop_back();
    out.text = std::move(utf8);
    return true;
  }
  if (const std::size_t bad = firstLineNotText(bytes)) {
    out.badLine = bad;
    return false;
  }
  if (!bytes.empty() && bytes.back() == 0x1A) bytes.remove_suffix(1);  // a DOS end-of-file mark
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (isUtf8(bytes)) {
    out.text.assign(bytes);
  } else {
    // A single malformed sequence sends the whole file this way, so its well-formed multi-byte
    // characters are also read byte by byte.
    out.text = fromWindows1252(bytes);
    out.converted = true;
  }
  return true;
}

}  // namespace rt
