/*
 * Builds the tail of an incremental update by reading just enough PDF syntax backwards from the
 * end of the file. pdfInfoUpdate() goes from the last startxref to the cross-reference table and
 * trailer, and from there to the existing information dictionary, whose entries it keeps as raw
 * text. Scanner steps over values without interpreting them, so entries that are not replaced are
 * carried over byte for byte. Input that cannot be followed gives an empty string. The offsets
 * written count from the start of `pdf`, so the result must be appended directly to those same
 * bytes.
 */
#include "report/PdfInfoUpdate.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace report {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelimiter(char c) {
  return isSpace(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '/' || c == '%' ||
         c == '{' || c == '}';
}

// A cursor over PDF text that only moves past syntax and builds no objects. After skipObject() or
// skipString() answers false, p may stand anywhere in the broken object, so callers give up
// instead of reading on.
struct Scanner {
  std::string_view s;
  std::size_t p = 0;

  void skipSpace() {
    while (p < s.size()) {
      if (isSpace(s[p])) {
        ++p;
      } else if (s[p] == '%') {
        while (p < s.size() && s[p] != '\n' && s[p] != '\r') ++p;
      } else {
        break;
      }
    }
  }
  // A literal string: balanced parentheses, backslash escapes. Its bytes are
  // binary (Qt writes UTF-16 in them), so nothing inside is read as syntax.
  bool skipString() {
    // Starts on the opening parenthesis. For "(a(b)c)" depth runs 1, 2, 1, 0 and p ends just
    // behind the last one; the byte after a backslash is jumped over, so "\)" closes nothing.
    int depth = 0;
    for (; p < s.size(); ++p) {
      const char c = s[p];
      if (c == '\\') {
        ++p;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++p;
        return true;
      }
    }
    return false;
  }
  // Reads up to the next delimiter. The token is empty, and p stays put, when p already stands on
  // a delimiter or at the end; callers use that to detect a missing word.
  std::string_view token() {
    const std::size_t at = p;
    while (p < s.size() && !isDelimiter(s[p])) ++p;
    return s.substr(at, p - at);
  }
  // One object, whatever it is; false when the text ends inside it.
  bool skipObject() {
    skipSpace();
    if (p >= s.size()) return false;
    const char c = s[p];
    if (c == '(') return skipString();
    if (c == '/') {
      ++p;
      token();
      return true;
    }
    if (c == '<' && p + 1 < s.size() && s[p + 1] == '<') {
      p += 2;
      // Keys and values are both skipped as plain objects here; only entries() pairs them up.
      // Nested dictionaries and arrays recurse, so a ">>" inside a value never ends the outer
      // dictionary.
      for (;;) {
        skipSpace();
        if (p + 1 < s.size() && s[p] == '>' && s[p + 1] == '>') {
          p += 2;
          return true;
        }
        if (!skipObject()) return false;
      }
    }
    if (c == '<') {
      const std::size_t end = s.find('>', p);
      if (end == std::string_view::npos) return false;
      p = end + 1;
      return true;
    }
    if (c == '[') {
      ++p;
      for (;;) {
        skipSpace();
        if (p < s.size() && s[p] == ']') {
          ++p;
          return true;
        }
        if (!skipObject()) return false;
      }
    }
    // A stray closing bracket or brace must fail here: token() would return empty without moving,
    // and the array and dictionary loops would never advance.
    if (isDelimiter(c)) return false;
    token();
    // "n g R" is one object.
    const std::size_t back = p;
    // Looks ahead for a generation number and an R. With "5 0 R" all three words are consumed;
    // with "5 0 7" the cursor goes back to just behind the 5, so that the 0 is read as an object
    // of its own.
    skipSpace();
    const std::string_view gen = token();
    skipSpace();
    if (!gen.empty() && gen.find_first_not_of("0123456789") == std::string_view::npos && p < s.size() && s[p] == 'R' &&
        (p + 1 == s.size() || isDelimiter(s[p + 1]))) {
      ++p;
      return true;
    }
    p = back;
    return true;
  }
};

// The entries of a dictionary's text (between "<<" and ">>") as key and
// value text pairs, in order.
std::optional<std::vector<std::pair<std::string, std::string>>> entries(std::string_view dict) {
  std::vector<std::pair<std::string, std::string>> out;
  Scanner sc{dict};
  for (;;) {
    sc.skipSpace();
    if (sc.p >= dict.size()) return out;
    if (dict[sc.p] != '/') return std::nullopt;
    ++sc.p;
    std::string key(sc.token());
    sc.skipSpace();
    const std::size_t at = sc.p;
    if (!sc.skipObject()) return std::nullopt;
    out.emplace_back(std::move(key), std::string(dict.substr(at, sc.p - at)));
  }
}

// The dictionary text that starts at `at` ("<<"), without its brackets.
std::optional<std::string_view> dictAt(std::string_view pdf, std::size_t at) {
  // The result is a view into `pdf` and lives no longer than it. For "<</A 1>>", 8 bytes long, the
  // view starts 2 bytes in and is 8 - 4 = 4 bytes long: "/A 1".
  Scanner sc{pdf, at};
  sc.skipSpace();
  if (pdf.compare(sc.p, 2, "<<") != 0) return std::nullopt;
  const std::size_t open = sc.p;
  if (!sc.skipObject()) return std::nullopt;
  return pdf.substr(open + 2, sc.p - open - 4);
}

// The offset of object `num` in the classic cross-reference table at `xref`.
std::optional<long long> objectOffset(std::string_view pdf, std::size_t xref, long long num) {
  // Walks the subsections of this one table, each a "first count" line followed by its entries.
  // /Prev is not followed, so an object listed only in an older section is not found.
  Scanner sc{pdf, xref};
  if (sc.token() != "xref") return std::nullopt;
  for (;;) {
    sc.skipSpace();
    const std::string_view first = sc.token();
    sc.skipSpace();
    const std::string_view count = sc.token();
    if (first.empty() || count.empty()) return std::nullopt;  // "trailer" or damage
    const long long f = std::atoll(std::string(first).c_str());
    const long long n = std::atoll(std::string(count).c_str());
    while (sc.p < pdf.size() && (pdf[sc.p] == ' ' || pdf[sc.p] == '\r' || pdf[sc.p] == '\n')) ++sc.p;
    if (n < 0 || sc.p + static_cast<std::size_t>(n) * 20 > pdf.size()) return std::nullopt;
    if (num >= f && num < f + n) {
      // Entries are 20 bytes each: a 10-digit offset, a blank, a 5-digit generation, a blank, then
      // at index 17 the letter n (in use) or f (free). In a subsection "0 6", object 4 therefore
      // starts 80 bytes in.
      const std::size_t e = sc.p + static_cast<std::size_t>(num - f) * 20;
      if (pdf[e + 17] != 'n') return std::nullopt;
      return std::atoll(std::string(pdf.substr(e, 10)).c_str());
    }
    sc.p += static_cast<std::size_t>(n) * 20;
  }
}

// A text string as UTF-16BE hex with its byte-order mark: any character and
// no escaping to get wrong.
std::string textString(std::string_view utf8) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "<FEFF";
  auto unit = [&](unsigned u) {
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(u >> shift) & 15]);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    unsigned cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > utf8.size()) {
        len = 1;
      } else {
        // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        cp = b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
          const auto c = static_cast<unsigned char>(utf8[i + k]);
          if ((c & 0xC0) != 0x80) {
            // A byte that does not continue the sequence yields one replacement character, and len
            // = k makes the next round start at that byte, so a valid character after a broken one
            // is not lost.
            cp = 0xFFFD;
            len = k;
            break;
          }
          cp = cp << 6 | (c & 0x3F);
        }
      }
    }
    i += len;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // Beyond the 16-bit range a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, giving
      // D83D and DE00.
      cp -= 0x10000;
      unit(0xD800 | (cp >> 10));
      unit(0xDC00 | (cp & 0x3FF));
    } else {
      unit(cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp);
    }
  }
  out.push_back('>');
  return out;
}

// The value text after `/key` in a dictionary's entries.
const std::string* find(const std::vector<std::pair<std::string, std::string>>& es, std::string_view key) {
  for (const auto& [k, v] : es)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace

std::string pdfInfoUpdate(std::string_view pdf, const PdfDocInfo& info) {
  // Searches from the end because each incremental update appends its own startxref; the last one
  // names the newest section.
  const std::size_t sx = pdf.rfind("startxref");
  if (sx == std::string_view::npos) return {};
  Scanner sc{pdf, sx + 9};
  sc.skipSpace();
  const std::string_view prevText = sc.token();
  if (prevText.empty() || prevText.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const long long prev = std::atoll(std::string(prevText).c_str());
  if (prev <= 0 || static_cast<std::size_t>(prev) >= pdf.size()) return {};

  const std::size_t tr = pdf.rfind("trailer", sx);
  // The trailer has to stand between the table and startxref. One found before `prev` belongs to
  // an older section.
  if (tr == std::string_view::npos || tr < static_cast<std::size_t>(prev)) return {};
  const auto trailerText = dictAt(pdf, tr + 7);
  if (!trailerText) return {};
  const auto trailer = entries(*trailerText);
  if (!trailer || find(*trailer, "Encrypt")) return {};  // strings would need encrypting
  const std::string* size = find(*trailer, "Size");
  const std::string* root = find(*trailer, "Root");
  if (!size || !root) return {};
  long long objects = std::atoll(size->c_str());
  if (objects <= 0) return {};

  // /Size is one above the highest object number, so it is the first free one. Without an /Info,
  // size 12 makes the new dictionary object 12 and the new size 13; with one, its number and
  // generation are reused and the size stays.
  long long num = objects, gen = 0;
  std::vector<std::pair<std::string, std::string>> infoEntries;
  if (const std::string* ref = find(*trailer, "Info")) {
    if (std::sscanf(ref->c_str(), "%lld %lld R", &num, &gen) != 2) return {};
    const auto at = objectOffset(pdf, static_cast<std::size_t>(prev), num);
    if (!at || *at <= 0 || static_cast<std::size_t>(*at) >= pdf.size()) return {};
    Scanner obj{pdf, static_cast<std::size_t>(*at)};
    // Checks that the offset really leads to "num gen obj" before its dictionary is trusted as the
    // one to replace.
    if (std::atoll(std::string(obj.token()).c_str()) != num) return {};
    obj.skipSpace();
    obj.token();
    obj.skipSpace();
    if (obj.token() != "obj") return {};
    const auto dict = dictAt(pdf, obj.p);
    if (!dict) return {};
    auto es = entries(*dict);
    if (!es) return {};
    infoEntries = std::move(*es);
  } else {
    ++objects;
  }
  const std::pair<const char*, const std::string*> added[] = {
      {"Author", &info.author}, {"Subject", &info.subject}, {"Keywords", &info.keywords}};
  for (const auto& entry : added) {
    const char* const key = entry.first;
    const std::string* const text = entry.second;
    if (text->empty()) continue;
    // Removes all entries of this name first, so the new dictionary holds the key once. An empty
    // text leaves the old entry alone.
    std::erase_if(infoEntries, [&](const auto& e) { return e.first == key; });
    infoEntries.emplace_back(key, textString(*text));
  }

  std::string out;
  // Puts the new object on a line of its own. The added byte is in `out` before objectAt is taken,
  // so the offset accounts for it.
  if (!pdf.empty() && pdf.back() != '\n' && pdf.back() != '\r') out += '\n';
  const std::size_t objectAt = pdf.size() + out.size();
  out += std::to_string(num) + " " + std::to_string(gen) + " obj\n<<\n";
  for (const auto& [k, v] : infoEntries) out += "/" + k + " " + v + "\n";
  out += ">>\nendobj\n";
  const std::size_t xrefAt = pdf.size() + out.size();
  char entry[64];
  // Must come to exactly 20 bytes, 10 + 1 + 5 + 1 + 1 and the two line-end bytes, since readers,
  // objectOffset() included, find entries by multiplication.
  std::snprintf(entry, sizeof entry, "%010llu %05lld n\r\n", static_cast<unsigned long long>(objectAt), gen);
  out += "xref\n" + std::to_string(num) + " 1\n" + entry;
  // Readers start at this newest trailer, so /Root and /ID are repeated from the old one, while
  // /Prev leads them to the table with all the other objects.
  out += "trailer\n<<\n/Size " + std::to_string(objects) + "\n/Root " + *root + "\n/Info " + std::to_string(num) +
         " " + std::to_string(gen) + " R\n";
  if (const std::string* id = find(*trailer, "ID")) out += "/ID " + *id + "\n";
  out += "/Prev " + std::to_string(prev) + "\n>>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return out;
}

}  // namespace report
