/*
 * Parses a list's format text in a single left-to-right pass, one column per turn of the loop,
 * with the small helpers reading alignment letters and stepping over indents. Parsing is all or
 * nothing: a malformed column discards those already read and returns an empty list, which is also
 * the result for empty text.
 */
#include "ui/ListFormatText.h"

#include <cctype>
#include <string>

namespace ui {

namespace {

std::string alignName(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'R': return "right";
    case 'C': return "center";
    case 'D': return "decimal";
    default: return "left";
  }
}

bool isAlign(char c) {
  const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u == 'L' || u == 'R' || u == 'C' || u == 'D';
}

// Skips an indent "(n)" at i.
void skipIndent(std::string_view s, std::size_t& i) {
  if (i < s.size() && s[i] == '(') {
    const std::size_t close = s.find(')', i);
    // An indent that is never closed swallows the rest of the text.
    i = close == std::string_view::npos ? s.size() : close + 1;
  }
}

}  // namespace

std::vector<ListColumn> ColumnsFromFormat(std::string_view s) {
  std::vector<ListColumn> out;
  std::size_t i = 0;
  while (i < s.size()) {
    // Every column starts with its width, so a stray character after the previous column's header
    // or picture rejects the whole text.
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return {};
    ListColumn col;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      col.width = col.width * 10 + (s[i] - '0');
      // Checked after each digit, which keeps the next multiplication by ten well inside an int.
      if (col.width > 100000) return {};
      ++i;
    }
    if (i >= s.size() || !isAlign(s[i])) return {};
    col.align = alignName(s[i++]);
    skipIndent(s, i);
    // modifiers up to the header, the picture or the next column
    while (i < s.size() && s[i] != '~' && s[i] != '@' && !std::isdigit(static_cast<unsigned char>(s[i]))) {
      if (s[i] == '*') col.colors = true;
      if (s[i] == 'M' || s[i] == 'm') col.resizable = true;
      ++i;
    }
    if (i < s.size() && s[i] == '~') {
      const std::size_t end = s.find('~', i + 1);
      if (end == std::string_view::npos) return {};
      col.header = std::string(s.substr(i + 1, end - i - 1));
      i = end + 1;
      // The header's own alignment letter and indent are stepped over, not stored.
      if (i < s.size() && isAlign(s[i])) {
        ++i;
        skipIndent(s, i);
      }
    }
    if (i < s.size() && s[i] == '@') {
      const std::size_t end = s.find('@', i + 1);
      if (end == std::string_view::npos) return {};
      // Kept with the leading '@' but not the closing one: "@s10@" becomes "@s10".
      col.picture = "@" + std::string(s.substr(i + 1, end - i - 1));
      i = end + 1;
    }
    col.designedWidth = col.width;
    out.push_back(std::move(col));
  }
  return out;
}

}  // namespace ui
