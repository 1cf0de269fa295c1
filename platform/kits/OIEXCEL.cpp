/*
 * Builds one worksheet in memory and writes it as an .xlsx workbook through libxlsxwriter. INIT
 * comes first, then NEWWORKBOOK creates the Sheet that the other calls fill; range texts go
 * through rangeOf, and style changes through forEach. SAVEAS fits the column widths, replays the
 * Sheet into the library and renames the finished file over the target. Cells keep the
 * spreadsheet's own numeric codes, which the tables below translate on saving. A failing call
 * returns false and leaves its reason in error_. Rows and columns count from zero inside, so "A1"
 * is row 0, column 0.
 */
#include "kits/OIEXCEL.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <set>

#include "data/Globals.h"
#include "kits/StandardErrorCatch.h"
#include "rt/DateTime.h"
#include "rt/OnDemandLibrary.h"
#include "rt/Paths.h"
#include "rt/Strings.h"

namespace kits {

namespace {

// What the spreadsheet's numeric codes become in the written workbook.
// Number formats: (code, option) → format text; option -2 matches any.
struct NumberFormatCode {
  int code, option;
  const char* text;
};
// The first matching line wins, so a code's -2 line must follow its specific options: (2, 3) finds
// the parentheses, while (2, 9) falls through to plain two decimals.
constexpr NumberFormatCode kNumberFormats[] = {
    {10, -2, "@"},                            // text: values show exactly as written
    {2, 2, "#,##0.00;[Red]-#,##0.00"},        // money, negatives red
    {2, 3, "#,##0.00_);(#,##0.00)"},          // money, negatives in parentheses
    {2, 4, "#,##0.00_);[Red](#,##0.00)"},     // money, negatives red in parentheses
    {2, -2, "#,##0.00"},                      // money: two decimals and separators
};
// Background colour codes → RGB (-4142 and 0 clear the fill).
struct ColourCode {
  int code;
  lxw_color_t rgb;
};
// SETCELLBACKGROUNDCOLOR refuses a code that is not listed here.
constexpr ColourCode kColours[] = {
    {6, 0xD9D9D9},  // light grey
};
// Line styles → libxlsxwriter borders (-4142 clears the edge).
struct LineCode {
  int code;
  std::uint8_t border;
};
// Cells store the code, and FormatCache looks it up again on saving. Code 0 means no border in a
// CellStyle and must therefore stay out of this table.
constexpr LineCode kLines[] = {
    {OIEXCEL::LineContinuous, LXW_BORDER_THIN}, {-4115, LXW_BORDER_DASHED}, {-4118, LXW_BORDER_DOTTED},
    {-4119, LXW_BORDER_DOUBLE},                 {4, LXW_BORDER_DASH_DOT},   {5, LXW_BORDER_DASH_DOT_DOT},
};
// Alignment constants → libxlsxwriter (horizontal, vertical).
struct AlignCode {
  int code;
  std::uint8_t horizontal, vertical;
};
// A zero marks a direction the constant does not apply to. SETCELLALIGNMENT relies on it to
// refuse, for instance, AlignTop as a horizontal alignment; AlignGeneral is let through by name.
constexpr AlignCode kAligns[] = {
    {OIEXCEL::AlignGeneral, LXW_ALIGN_NONE, LXW_ALIGN_NONE},
    {OIEXCEL::AlignCenter, LXW_ALIGN_CENTER, LXW_ALIGN_VERTICAL_CENTER},
    {OIEXCEL::AlignRight, LXW_ALIGN_RIGHT, 0},
    {OIEXCEL::AlignLeft, LXW_ALIGN_LEFT, 0},
    {OIEXCEL::AlignTop, 0, LXW_ALIGN_VERTICAL_TOP},
    {OIEXCEL::AlignBottom, 0, LXW_ALIGN_VERTICAL_BOTTOM},
    {OIEXCEL::AlignJustify, LXW_ALIGN_JUSTIFY, LXW_ALIGN_VERTICAL_JUSTIFY},
};

const AlignCode* alignOf(int code) {
  for (const auto& a : kAligns)
    if (a.code == code) return &a;
  return nullptr;
}
const LineCode* lineOf(int code) {
  for (const auto& l : kLines)
    if (l.code == code) return &l;
  return nullptr;
}
const ColourCode* colourOf(int code) {
  for (const auto& c : kColours)
    if (c.code == code) return &c;
  return nullptr;
}

// The row and column limits of an .xlsx worksheet.
constexpr int kMaxRows = 1048576, kMaxCols = 16384;
// 1,048,576 cells: one full column just passes, two do not. forEach creates each cell it visits,
// so this also bounds what a single call can allocate.
constexpr long long kMaxCellsPerCall = 1 << 20;
constexpr std::size_t kMaxCellText = 32767;

// Column letters ("A".."XFD") at the front of s; -1 when none or too far.
int parseColumn(std::string_view& s) {
  int col = 0, n = 0;
  while (!s.empty() && std::isalpha(static_cast<unsigned char>(s.front()))) {
    // Base 26 with A as 1 and no zero digit: "AB" is 1 * 26 + 2 = 28, returned as index 27. "XFD"
    // gives 16384, the last column allowed.
    col = col * 26 + (std::toupper(static_cast<unsigned char>(s.front())) - 'A' + 1);
    s.remove_prefix(1);
    if (++n > 3) return -1;
  }
  return n == 0 || col > kMaxCols ? -1 : col - 1;
}
int parseRow(std::string_view& s) {
  long row = 0;
  int n = 0;
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
    row = row * 10 + (s.front() - '0');
    s.remove_prefix(1);
    // Gives up at the eighth digit, long before the number could overflow. The largest row,
    // 1048576, has seven.
    if (++n > 7) return -1;
  }
  return n == 0 || row < 1 || row > kMaxRows ? -1 : static_cast<int>(row - 1);
}
void skipDollar(std::string_view& s) {
  if (!s.empty() && s.front() == '$') s.remove_prefix(1);
}
// "$B$7" gives row 6, column 1. Text left over after the row fails the parse, and row or col may
// then hold -1, so callers must not use them after a false.
bool parseCell(std::string_view s, int& row, int& col) {
  skipDollar(s);
  col = parseColumn(s);
  skipDollar(s);
  row = parseRow(s);
  return col >= 0 && row >= 0 && s.empty();
}

// Rows "7", "22:24" or columns "E", "E:F" (whole lines), or a cell range.
enum class Axis { Rows, Columns };
bool parseLines(std::string_view text, Axis axis, int& from, int& to) {
  text = rt::trimView(text);
  const std::size_t colon = text.find(':');
  const std::string_view a = text.substr(0, colon);
  const std::string_view b = colon == std::string_view::npos ? a : text.substr(colon + 1);
  auto one = [&](std::string_view s, int& out) {
    skipDollar(s);
    // Tried on a copy, so a failed reading as a bare line leaves s whole for the cell reading. For
    // rows, "A3:C5" thus gives 2 to 4; for columns, 0 to 2.
    std::string_view t = s;
    out = axis == Axis::Rows ? parseRow(t) : parseColumn(t);
    if (out >= 0 && t.empty()) return true;
    int r, c;
    if (!parseCell(s, r, c)) return false;
    out = axis == Axis::Rows ? r : c;
    return true;
  };
  if (!one(a, from) || !one(b, to)) return false;
  // Ends given backwards are accepted: "24:22" means the same as "22:24".
  if (from > to) std::swap(from, to);
  return true;
}

// Texts go into the workbook as UTF-8: a byte that is not part of a UTF-8
// sequence is taken as Latin-1, and control characters XML cannot hold go.
std::string cellText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // The lead byte tells the length of the sequence. Leads 0xC0 and 0xC1 are refused because they
    // only occur in overlong forms, and a sequence cut off by the end of the text is not taken as
    // UTF-8 either.
    const int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = len > 0 && c >= 0xC2 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      // Latin-1 codes equal the first 256 Unicode points, so two bytes hold one: 0xE9 becomes 0xC3
      // 0xA9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      ++i;
    }
  }
  // The limit is applied to bytes, and a text never has more characters than bytes, so the
  // character count stays within it as well. The cut moves back over continuation bytes so that no
  // character is split.
  if (out.size() > kMaxCellText) {
    std::size_t cut = kMaxCellText;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

bool overlaps(const OIEXCEL::Range& a, const OIEXCEL::Range& b) {
  // Both ends of a range belong to it, so ranges that share a single cell overlap.
  return a.row1 <= b.row2 && b.row1 <= a.row2 && a.col1 <= b.col2 && b.col1 <= a.col2;
}

}  // namespace

struct OIEXCEL::Sheet {
  // Cells by row, then column: a sheet is laid out densely from A1.
  struct Slot {
    // Growing a row also creates the slots before the wanted column; this tells them from cells a
    // call has asked for.
    bool used = false;
    Cell cell;
  };
  std::vector<std::vector<Slot>> rows;
  // Widths and heights set by the caller, by zero-based index. fittedWidths leaves a column listed
  // here alone.
  std::map<int, double> widths, heights;
  std::vector<Range> merges;
  Range selection;
  int active = 1;
  int freezeRow = 0, freezeCol = 0;  // rows above, columns left that stay
  bool fit = false;
  int fitWide = 0, fitTall = 0;
  // -1 means no rows repeat on each printed page.
  int repeatFrom = -1, repeatTo = -1;
  // Creates the cell if needed and marks it used, so even a blank cell that was only styled is
  // written. A later call may grow the vectors and leave earlier references dangling, so a
  // reference must not be kept across calls.
  Cell& at(int r, int c) {
    if (static_cast<std::size_t>(r) >= rows.size()) rows.resize(static_cast<std::size_t>(r) + 1);
    auto& row = rows[static_cast<std::size_t>(r)];
    if (static_cast<std::size_t>(c) >= row.size()) row.resize(static_cast<std::size_t>(c) + 1);
    Slot& slot = row[static_cast<std::size_t>(c)];
    slot.used = true;
    return slot.cell;
  }
  // Unlike at, this never creates anything; padding slots give null just as cells beyond the
  // stored rows do.
  const Cell* find(int r, int c) const {
    if (static_cast<std::size_t>(r) >= rows.size()) return nullptr;
    const auto& row = rows[static_cast<std::size_t>(r)];
    if (static_cast<std::size_t>(c) >= row.size() || !row[static_cast<std::size_t>(c)].used) return nullptr;
    return &row[static_cast<std::size_t>(c)].cell;
  }
};

OIEXCEL::OIEXCEL() = default;
OIEXCEL::~OIEXCEL() = default;

bool OIEXCEL::INIT() {
  // A temporary folder that is already set is left as it is.
  if (rt::trimView(GLO.TEMPPATH.view()).empty()) {
    const std::string dir = rt::userTempFolder();
    if (!dir.empty()) GLO.TEMPPATH = dir;
  }
  ready_ = true;
  error_.clear();
  return true;
}

void OIEXCEL::KILL() {
  // An unsaved workbook is dropped here without a word.
  sheet_.reset();
  ready_ = false;
}

bool OIEXCEL::fail(std::string text) {
  // Returns false so that a caller can record the reason and leave in one statement.
  error_ = std::move(text);
  return false;
}

bool OIEXCEL::requireBook() {
  if (!sheet_) return fail("No workbook is open.");
  // Clears the last failure, so that error_ speaks of the current call.
  error_.clear();
  return true;
}

bool OIEXCEL::ParseRange(std::string_view text, Range& out) {
  text = rt::trimView(text);
  const std::size_t colon = text.find(':');
  Range r;
  // Works on a local range, so out keeps its old value when the text cannot be read.
  if (!parseCell(text.substr(0, colon), r.row1, r.col1)) return false;
  if (colon == std::string_view::npos) {
    r.row2 = r.row1;
    r.col2 = r.col1;
  } else if (!parseCell(text.substr(colon + 1), r.row2, r.col2)) {
    return false;
  }
  // Corners may come in any order: "C5:A1" and "A5:C1" both become A1:C5, so later code can rely
  // on row1 <= row2 and col1 <= col2.
  if (r.row1 > r.row2) std::swap(r.row1, r.row2);
  if (r.col1 > r.col2) std::swap(r.col1, r.col2);
  out = r;
  return true;
}

bool OIEXCEL::rangeOf(std::string_view text, Range& r) {
  if (!requireBook()) return false;
  if (!ParseRange(text, r)) return fail("\"" + std::string(text) + "\" is not a cell or range.");
  // Computed in 64 bits, since a whole sheet has about 17 billion cells.
  const long long n = static_cast<long long>(r.row2 - r.row1 + 1) * (r.col2 - r.col1 + 1);
  if (n > kMaxCellsPerCall) return fail("The range \"" + std::string(text) + "\" is too large.");
  return true;
}

// Calls f with the style of each cell in the range, its position and the whole range, from which
// the border code tells edges from inner cells. Each cell visited is created. The reference f
// receives is good for that one call, because the next cell may move the storage.
template <class F>
bool OIEXCEL::forEach(std::string_view range, F&& f) {
  Range r;
  if (!rangeOf(range, r)) return false;
  for (int row = r.row1; row <= r.row2; ++row)
    for (int col = r.col1; col <= r.col2; ++col) f(sheet_->at(row, col).style, row, col, r);
  return true;
}

std::string OIEXCEL::NumberFormatText(int code, int option) {
  for (const auto& f : kNumberFormats)
    if (f.code == code && (f.option == option || f.option == -2)) return f.text;
  return {};
}

bool OIEXCEL::NEWWORKBOOK() {
  if (!ready_) return fail("The office kit is not initialised.");
  // Replaces a workbook that is still open, dropping what was not saved.
  sheet_ = std::make_unique<Sheet>();
  fileName_.clear();
  error_.clear();
  return true;
}

bool OIEXCEL::SETCOLUMNWIDTH(std::string_view columns, double width) {
  int from, to;
  if (!requireBook()) return false;
  if (!parseLines(columns, Axis::Columns, from, to)) return fail("\"" + std::string(columns) + "\" names no columns.");
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too. The
  // height and font size tests work the same way.
  if (!(width >= 0 && width <= 255)) return fail("A column width must be between 0 and 255.");
  for (int c = from; c <= to; ++c) sheet_->widths[c] = width;
  return true;
}

bool OIEXCEL::SETROWHEIGHT(std::string_view rows, double height) {
  int from, to;
  if (!requireBook()) return false;
  if (!parseLines(rows, Axis::Rows, from, to)) return fail("\"" + std::string(rows) + "\" names no rows.");
  if (!(height >= 0 && height <= 409)) return fail("A row height must be between 0 and 409 points.");
  if (static_cast<long long>(to) - from >= kMaxCellsPerCall) return fail("Too many rows at once.");
  for (int r = from; r <= to; ++r) sheet_->heights[r] = height;
  return true;
}

bool OIEXCEL::SETCELLNUMBERFORMAT(std::string_view range, int code, int option, int, int, int, int) {
  // Arguments are checked before a cell is touched, so a refused call changes no style.
  // requireBook still comes first within the refusal, so a missing workbook is reported ahead of a
  // bad argument; the other style setters follow the same order.
  if (NumberFormatText(code, option).empty()) {
    if (!requireBook()) return false;
    return fail("Number format code " + std::to_string(code) + " is not known.");
  }
  return forEach(range, [&](CellStyle& s, int, int, const Range&) {
    s.numberFormat = code;
    s.numberOption = option;
    // A cell has either a format code or a format text. The text wins on saving, so it must be
    // cleared for the code to show; SETNUMBERFORMAT resets the code in turn.
    s.format.clear();
  });
}

bool OIEXCEL::SETNUMBERFORMAT(std::string_view range, std::string_view format) {
  const std::string text = cellText(rt::trimView(format));
  // 255 is the longest number format accepted, counted after the conversion to UTF-8.
  if (text.empty() || text.size() > 255) {
    if (!requireBook()) return false;
    return fail("Number format \"" + std::string(format) + "\" is not one a workbook holds.");
  }
  return forEach(range, [&](CellStyle& s, int, int, const Range&) {
    s.format = text;
    s.numberFormat = 0;
    s.numberOption = -1;
  });
}

bool OIEXCEL::MERGECELLS(std::string_view range) {
  Range r;
  if (!rangeOf(range, r)) return false;
  if (r.row1 == r.row2 && r.col1 == r.col2) return true;  // one cell: nothing to merge
  for (const Range& m : sheet_->merges) {
    // Merging the same range twice succeeds without a second entry. This must be tested before the
    // overlap, which an identical range would also meet.
    if (m.row1 == r.row1 && m.col1 == r.col1 && m.row2 == r.row2 && m.col2 == r.col2) return true;
    if (overlaps(m, r)) return fail("\"" + std::string(range) + "\" overlaps cells already merged.");
  }
  sheet_->merges.push_back(r);
  return true;
}

bool OIEXCEL::SETCELLFONTSIZE(std::string_view range, double points) {
  if (!(points >= 1 && points <= 409)) {
    if (!requireBook()) return false;
    return fail("A font size must be between 1 and 409 points.");
  }
  return forEach(range, [&](CellStyle& s, int, int, const Range&) { s.fontSize = points; });
}

bool OIEXCEL::SETCELLFONTSTYLE(std::string_view range, std::string_view style) {
  const std::string u = rt::UPPER(std::string(rt::trimView(style)));
  const bool regular = u.empty() || u == "REGULAR" || u == "NORMAL";
  const bool bold = u.find("BOLD") != std::string::npos;
  const bool italic = u.find("ITALIC") != std::string::npos || u.find("OBLIQUE") != std::string::npos;
  const bool underline = u.find("UNDERLINE") != std::string::npos;
  if (!regular && !bold && !italic && !underline) {
    if (!requireBook()) return false;
    return fail("Font style \"" + std::string(style) + "\" is not known.");
  }
  // The three flags are replaced together: "Bold Italic" also removes an underline, and "Regular"
  // removes them all.
  return forEach(range, [&](CellStyle& s, int, int, const Range&) {
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
  });
}

bool OIEXCEL::SETCELLALIGNMENT(std::string_view range, int horizontal, int vertical, std::string_view wrap) {
  const AlignCode* h = horizontal ? alignOf(horizontal) : nullptr;
  const AlignCode* v = vertical ? alignOf(vertical) : nullptr;
  const std::string_view w = rt::trimView(wrap);
  // Zero for a direction and blank for wrap mean "leave as it is". General has no value of its own
  // in the table, hence the exception for it; other constants must have an entry in the direction
  // they are used for.
  if ((horizontal && (!h || (!h->horizontal && horizontal != AlignGeneral))) ||
      (vertical && (!v || (!v->vertical && vertical != AlignGeneral))) || (!w.empty() && w != "0" && w != "1")) {
    if (!requireBook()) return false;
    return fail("Alignment " + std::to_string(horizontal) + ", " + std::to_string(vertical) + ", \"" +
                std::string(wrap) + "\" is not known.");
  }
  return forEach(range, [&](CellStyle& s, int, int, const Range&) {
    // General is stored as 0, the state of a cell that was never aligned, so it resets an earlier
    // alignment.
    if (horizontal) s.horizontal = horizontal == AlignGeneral ? 0 : horizontal;
    if (vertical) s.vertical = vertical == AlignGeneral ? 0 : vertical;
    if (!w.empty()) s.wrap = w == "1";
  });
}

bool OIEXCEL::SETCELLBORDERS(std::string_view range, int edge, int lineStyle) {
  if ((lineStyle != LineNone && !lineOf(lineStyle)) || edge < EdgeLeft || edge > InsideHorizontal) {
    if (!requireBook()) return false;
    return fail("Border " + std::to_string(edge) + " with line style " + std::to_string(lineStyle) +
                " is not known.");
  }
  // No line is stored as 0, the same as a border that was never set, so that the styles compare
  // equal.
  const int line = lineStyle == LineNone ? 0 : lineStyle;
  return forEach(range, [&](CellStyle& s, int row, int col, const Range& r) {
    switch (edge) {
      case EdgeLeft:
        // An outer edge touches only the cells along that side of the range, not each cell in it.
        if (col == r.col1) s.left = line;
        break;
      case EdgeTop:
        if (row == r.row1) s.top = line;
        break;
      case EdgeBottom:
        if (row == r.row2) s.bottom = line;
        break;
      case EdgeRight:
        if (col == r.col2) s.right = line;
        break;
      case InsideVertical:
        // An inner line belongs to both neighbours. On A1:C1 the right side is set for A and B and
        // the left side for B and C, which leaves the outer edges as they were.
        if (col < r.col2) s.right = line;
        if (col > r.col1) s.left = line;
        break;
      case InsideHorizontal:
        if (row < r.row2) s.bottom = line;
        if (row > r.row1) s.top = line;
        break;
    }
  });
}

bool OIEXCEL::SETCELLBACKGROUNDCOLOR(std::string_view range, int colourCode) {
  // Both clearing codes are stored as 0, for which colourOf finds nothing, so no fill is written.
  const bool clear = colourCode == 0 || colourCode == LineNone;
  if (!clear && !colourOf(colourCode)) {
    if (!requireBook()) return false;
    return fail("Colour code " + std::to_string(colourCode) + " is not known.");
  }
  return forEach(range, [&](CellStyle& s, int, int, const Range&) { s.fill = clear ? 0 : colourCode; });
}

namespace {

// "1,234.50", "-12", "12.5-", "(45.00)", "11.2%" as the number they show,
// with the number format that shows it so ("" for a plain whole number).
bool figureOf(std::string_view t, bool leadingZero, double& out, std::string& typed) {
  bool negative = false, parentheses = false, percent = false;
  // The wrappers come off from the outside in: parentheses, then percent, then sign. "(5%)" is
  // therefore minus five percent, while "5)%" is refused.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    negative = parentheses = true;
    t = rt::trimView(t.substr(1, t.size() - 2));
  }
  if (!t.empty() && t.back() == '%') {
    percent = true;
    t = rt::trimView(t.substr(0, t.size() - 1));
  }
  if (!t.empty() && (t.front() == '-' || t.back() == '-')) {
    // Parentheses already mean negative, so "(-5)" is not taken as a number.
    if (negative) return false;
    negative = true;
    t = t.front() == '-' ? t.substr(1) : t.substr(0, t.size() - 1);
  }
  std::string plain;
  bool digit = false, point = false, grouped = false;
  int places = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digit = true;
      plain += c;
      // A comma must follow a digit, stand before the decimal point and have a digit right after
      // it, so ",5" and "5," are refused and stay text.
      if (point) ++places;
    } else if (c == ',' && digit && !point && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9') {
      grouped = true;
      continue;
    } else if (c == '.' && !point) {
      point = true;
      plain += c;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  // Keeps codes such as "0100" as text, since a number would lose the zero; "0" and "0.5" still
  // pass. The caller sets leadingZero for a cell with a number format of its own, which marks it
  // as holding figures.
  if (!leadingZero && plain.size() > 1 && plain[0] == '0' && plain[1] != '.') return false;  // an id ("0100")
  out = std::strtod(plain.c_str(), nullptr);
  if (negative) out = -out;
  // A very long run of digits overflows to infinity, which no cell can hold.
  if (!std::isfinite(out)) return false;
  // At most ten decimals go into the format; the value keeps its full precision.
  const std::string decimals = places ? "." + std::string(static_cast<std::size_t>(std::min(places, 10)), '0') : "";
  if (percent) {
    // "11.2%" is stored as 0.112 with the format "0.0%", which multiplies by 100 again when shown.
    out /= 100;
    typed = "0" + decimals + "%";
  } else if (grouped || places || parentheses) {
    const std::string shown = "#,##0" + decimals;
    // "(45.00)" gives -45 with "#,##0.00_);(#,##0.00)". The "_)" leaves a gap as wide as the
    // parenthesis, so positive and negative figures line up.
    typed = parentheses ? shown + "_);(" + shown + ")" : shown;
  } else {
    typed.clear();
  }
  return true;
}

// "10/26/25" or "10/26/2025" as the spreadsheet's date serial (days from
// 30 December 1899; the runtime counts from 28 December 1800).
bool dateOf(std::string_view t, double& serial, int& yearDigits) {
  int part[3] = {0, 0, 0}, digits[3] = {0, 0, 0}, k = 0;
  for (const char c : t) {
    if (c == '/') {
      if (++k > 2) return false;
    } else if (c >= '0' && c <= '9') {
      part[k] = part[k] * 10 + (c - '0');
      // Four digits at most in each part, which also keeps the sum above from overflowing.
      if (++digits[k] > 4) return false;
    } else {
      return false;
    }
  }
  if (k != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || (digits[2] != 2 && digits[2] != 4))
    return false;
  const int year = digits[2] == 2 ? rt::expandYear(part[2]) : part[2];
  // The day is checked against its month and year, so "2/30/2025" is no date and ReadText keeps it
  // as text.
  if (part[0] < 1 || part[0] > 12 || part[1] < 1 || part[1] > rt::daysInMonth(year, part[0])) return false;
  // 36161 days lie between the two starting points. 10/26/2025 comes out as 45956.
  const long long n = static_cast<long long>(rt::dateFromParts(year, part[0], part[1])) - 36161;
  // Serial 61 is 1 March 1900, the first day on which both counts agree.
  if (n < 61) return false;  // before March 1900 the spreadsheet's days are off by one
  serial = static_cast<double>(n);
  yearDigits = digits[2];
  return true;
}

}  // namespace

OIEXCEL::Cell OIEXCEL::ReadText(std::string_view text, bool figures) {
  Cell c;
  const std::string_view t = rt::trimView(text);
  // Blank text gives a cell of kind None, so writing it empties the cell.
  if (t.empty()) return c;
  // Tries a figure first, then a date, and falls back to text. A slash makes figureOf refuse, so
  // no date is taken for a number.
  if (figureOf(t, figures, c.number, c.typed)) {
    c.kind = Cell::Kind::Number;
  } else if (dateOf(t, c.number, c.yearDigits)) {
    c.kind = Cell::Kind::Date;
    c.typed = c.yearDigits == 2 ? "mm/dd/yy" : "mm/dd/yyyy";
  } else {
    c.kind = Cell::Kind::Text;
    // figureOf may have left infinity here before it refused an overlong number.
    c.number = 0;
    // The untrimmed text is stored; trimming serves the recognition only.
    c.text = cellText(text);
  }
  return c;
}

bool OIEXCEL::WRITETOCELL(std::string_view cell, const rt::Value& value) {
  Range r;
  if (!rangeOf(cell, r)) return false;
  if (r.row1 != r.row2 || r.col1 != r.col2) return fail("\"" + std::string(cell) + "\" is not one cell.");
  Cell& c = sheet_->at(r.row1, r.col1);
  // The assignments below replace the whole cell, so its style is set aside and put back at the
  // end. Formatting applied before the value survives.
  const CellStyle style = c.style;
  if (value.isText()) {
    const std::string& t = std::get<std::string>(value.raw());
    // A cell formatted as text takes the value exactly as given, so "0100" or "1/2/25" is not
    // converted. This works only if the format was set before the value.
    if (style.numberFormat == 10 || style.format == "@") {
      c = Cell{};
      c.kind = t.empty() ? Cell::Kind::None : Cell::Kind::Text;
      c.text = cellText(t);
    } else {
      // With some other number format on the cell, "0100" is read as the number 100; without one
      // it stays text.
      c = ReadText(t, style.numberFormat != 0 || !style.format.empty());
    }
  } else {
    const double d = value.toReal();
    if (!std::isfinite(d)) return fail("A cell cannot hold an infinite number.");
    c = Cell{};
    c.kind = Cell::Kind::Number;
    c.number = d;
  }
  c.style = style;
  return true;
}

bool OIEXCEL::WRITEFORMULA(std::string_view cell, std::string_view formula) {
  Range r;
  if (!rangeOf(cell, r)) return false;
  if (r.row1 != r.row2 || r.col1 != r.col2) return fail("\"" + std::string(cell) + "\" is not one cell.");
  const std::string f = cellText(formula);
  // The shortest formula accepted is the equals sign and one more character.
  if (f.size() < 2 || f[0] != '=') return fail("\"" + f + "\" is not a formula.");
  Cell& c = sheet_->at(r.row1, r.col1);
  const CellStyle style = c.style;
  c = Cell{};
  c.kind = Cell::Kind::Formula;
  c.text = f;
  c.style = style;
  return true;
}

bool OIEXCEL::WRITEFORMULA(std::string_view cell, std::string_view formula, double value) {
  // Checked before the formula is written, so a bad value leaves the cell as it was.
  if (!std::isfinite(value)) {
    if (!requireBook()) return false;
    return fail("A cell cannot hold an infinite number.");
  }
  if (!WRITEFORMULA(cell, formula)) return false;
  Range r;
  // The result needs no check: the call above has already read the same text as a single cell.
  ParseRange(cell, r);
  Cell& c = sheet_->at(r.row1, r.col1);
  c.number = value;
  // Marks number as the formula's result, to be stored beside it. Programs that do not recalculate
  // show this value, and ShownWidth measures it.
  c.valued = true;
  return true;
}

bool OIEXCEL::SELECTCELLS(std::string_view range) {
  Range r;
  if (!rangeOf(range, r)) return false;
  sheet_->selection = r;
  return true;
}

bool OIEXCEL::SELECTWORKSHEET(int sheet) {
  if (!requireBook()) return false;
  if (sheet != 1) return fail("The workbook has no sheet " + std::to_string(sheet) + ".");
  sheet_->active = sheet;
  return true;
}

bool OIEXCEL::FREEZEPANES(std::string_view cell) {
  Range r;
  if (!rangeOf(cell, r)) return false;
  if (r.row1 != r.row2 || r.col1 != r.col2) return fail("\"" + std::string(cell) + "\" is not one cell.");
  // The zero-based position equals the number of lines that stay: "B3" gives 2 rows and 1 column.
  // "A1" gives 0 and 0, which freezes nothing.
  sheet_->freezeRow = r.row1;
  sheet_->freezeCol = r.col1;
  return true;
}

bool OIEXCEL::FITTOPAGES(int wide, int tall, std::string_view repeatRows) {
  if (!requireBook()) return false;
  // The upper limit keeps the later casts to 16 bits exact. Zero leaves that direction free to
  // take as many pages as needed.
  if (wide < 0 || tall < 0 || wide > 32767 || tall > 32767) return fail("A page count must be between 0 and 32767.");
  int from = -1, to = -1;
  if (!rt::trimView(repeatRows).empty() && !parseLines(repeatRows, Axis::Rows, from, to))
    return fail("\"" + std::string(repeatRows) + "\" names no rows.");
  sheet_->fit = true;
  sheet_->fitWide = wide;
  sheet_->fitTall = tall;
  // Without repeatRows these become -1, so a new call also removes rows set to repeat by an
  // earlier one.
  sheet_->repeatFrom = from;
  sheet_->repeatTo = to;
  return true;
}

double OIEXCEL::ShownWidth(const Cell& cell, std::string_view format) {
  if (cell.kind == Cell::Kind::None) return 0;
  if (cell.kind == Cell::Kind::Text) {
    std::size_t longest = 0, line = 0;
    for (const char ch : cell.text) {
      if (ch == '\n') {
        line = 0;
        continue;
      }
      // Counts characters rather than bytes by skipping UTF-8 continuation bytes; the longest line
      // of the text decides.
      if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) longest = std::max(longest, ++line);
    }
    return static_cast<double>(longest);
  }
  // The result of a formula without a stored value is unknown here, so a fixed width is assumed.
  if (cell.kind == Cell::Kind::Formula && !cell.valued) return 10;
  // A date is as wide as its format text: "mm/dd/yyyy" gives 10.
  if (format.find("yy") != std::string_view::npos) return static_cast<double>(format.find(';') == std::string_view::npos ? format.size() : format.find(';'));
  if (format.empty() || format == "General" || format == "@") {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", cell.number);
    return static_cast<double>(std::strlen(buf));
  }
  // The first section of the format shows the figure: its places, its
  // separators, a percent sign; a negative gets its sign or parentheses.
  const std::string_view first = format.substr(0, format.find(';'));
  const std::size_t dot = first.find('.');
  int places = 0;
  // Counts the zeros right after the point; without a point the loop does not run.
  for (std::size_t i = dot; dot != std::string_view::npos && i + 1 < first.size() && first[i + 1] == '0'; ++i) ++places;
  const bool percent = first.find('%') != std::string_view::npos;
  const bool grouped = first.find(',') != std::string_view::npos;
  double v = std::fabs(cell.number) * (percent ? 100 : 1);
  // Rounded before the digits are counted, because rounding can add one: 9.999 with two places
  // shows as 10.00.
  v = std::round(v * std::pow(10.0, places)) / std::pow(10.0, places);
  int digits = 1;
  for (double d = v; d >= 10 && digits < 309; d /= 10) ++digits;
  // For -1234.5 in "#,##0.00_);(#,##0.00)": 4 digits, 1 separator and 3 for the point and places
  // make 8, and the parentheses bring it to 10, the length of "(1,234.50)".
  double width = digits + (grouped ? (digits - 1) / 3 : 0) + (places ? places + 1 : 0) + (percent ? 1 : 0);
  if (cell.number < 0) width += format.find('(') != std::string_view::npos ? 2 : 1;
  else if (format.find("_)") != std::string_view::npos) width += 1;
  return width;
}

const OIEXCEL::Cell* OIEXCEL::CellAt(std::string_view cell) const {
  Range r;
  // A range gives its top left cell. Null stands for no workbook, unreadable text and an unused
  // cell alike. The pointer lasts only until the sheet is changed.
  if (!sheet_ || !ParseRange(cell, r)) return nullptr;
  return sheet_->find(r.row1, r.col1);
}

namespace {

// libxlsxwriter is opened when a workbook is first saved: a program that
// writes none never loads it (nor the libraries it brings).
#define TLY_XLSX_FUNCTIONS(X)                                                                                \
  X(workbook_new_opt) X(workbook_add_worksheet) X(workbook_add_format) X(workbook_close)                    \
  X(worksheet_set_column) X(worksheet_set_row) X(worksheet_merge_range) X(worksheet_write_blank)            \
  X(worksheet_write_string) X(worksheet_write_number) X(worksheet_write_formula_num) X(worksheet_write_formula) \
  X(worksheet_set_selection) X(worksheet_activate) X(format_set_font_size) X(format_set_bold)               \
  X(format_set_italic) X(format_set_underline) X(format_set_align) X(format_set_text_wrap) X(format_set_left) \
  X(format_set_top) X(format_set_bottom) X(format_set_right) X(format_set_pattern) X(format_set_bg_color)    \
  X(format_set_num_format) X(lxw_strerror) X(worksheet_freeze_panes) X(worksheet_fit_to_pages)             \
  X(worksheet_repeat_rows) X(worksheet_set_landscape)

// The lxw() calls below go through this function list, so a library function newly used there has
// to be added to it.
TLY_ON_DEMAND_LIBRARY(XlsxLibrary, lxw, TLY_XLSX_FUNCTIONS, open("libxlsxwriter.so.4", "the workbook library"))

// Builds the libxlsxwriter format of a style once per workbook.
class FormatCache {
 public:
  explicit FormatCache(lxw_workbook* wb) : wb_(wb) {}
  // Returns null for a plain style, which the library takes as no format. Equal styles share one
  // format, so a large sheet does not carry one per cell.
  lxw_format* get(const OIEXCEL::CellStyle& s) {
    if (s == OIEXCEL::CellStyle{}) return nullptr;
    if (last_ && s == last_->first) return last_->second;  // neighbours mostly share a style
    auto [it, added] = cache_.try_emplace(s, nullptr);
    // Pointers to std::map elements stay valid as the map grows, so remembering the element is
    // sound. Its format is filled in before this call returns.
    last_ = &*it;
    if (!added) return it->second;
    lxw_format* f = lxw().workbook_add_format(wb_);
    if (s.fontSize > 0) lxw().format_set_font_size(f, s.fontSize);
    if (s.bold) lxw().format_set_bold(f);
    if (s.italic) lxw().format_set_italic(f);
    if (s.underline) lxw().format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (const AlignCode* a = s.horizontal ? alignOf(s.horizontal) : nullptr; a && a->horizontal)
      lxw().format_set_align(f, a->horizontal);
    if (const AlignCode* a = s.vertical ? alignOf(s.vertical) : nullptr; a && a->vertical)
      lxw().format_set_align(f, a->vertical);
    if (s.wrap) lxw().format_set_text_wrap(f);
    if (const LineCode* l = lineOf(s.left)) lxw().format_set_left(f, l->border);
    if (const LineCode* l = lineOf(s.top)) lxw().format_set_top(f, l->border);
    if (const LineCode* l = lineOf(s.bottom)) lxw().format_set_bottom(f, l->border);
    if (const LineCode* l = lineOf(s.right)) lxw().format_set_right(f, l->border);
    if (const ColourCode* c = colourOf(s.fill)) {
      lxw().format_set_pattern(f, LXW_PATTERN_SOLID);
      lxw().format_set_bg_color(f, c->rgb);
    }
    // The format text goes ahead of the code, in the same order as in formatOf, so the measured
    // width matches what is written.
    if (!s.format.empty()) {
      lxw().format_set_num_format(f, s.format.c_str());
    } else if (s.numberFormat) {
      const std::string text = OIEXCEL::NumberFormatText(s.numberFormat, s.numberOption);
      lxw().format_set_num_format(f, text.c_str());
    }
    it->second = f;
    return f;
  }

 private:
  lxw_workbook* wb_;
  std::map<OIEXCEL::CellStyle, lxw_format*> cache_;
  std::pair<const OIEXCEL::CellStyle, lxw_format*>* last_ = nullptr;
};

// The style a figure is written with: its own number format, else the one
// its text was typed with.
OIEXCEL::CellStyle shownStyle(const OIEXCEL::Cell& cell) {
  OIEXCEL::CellStyle s = cell.style;
  // The typed format never replaces one set on the cell: "12.50" in a cell with code 2 shows in
  // the format of that code.
  if (s.format.empty() && !s.numberFormat) s.format = cell.typed;
  return s;
}

std::string formatOf(const OIEXCEL::CellStyle& s) {
  return !s.format.empty() ? s.format : s.numberFormat ? OIEXCEL::NumberFormatText(s.numberFormat, s.numberOption) : "";
}

// The width of a column nobody set, the cap on a fitted one, and the total width above which
// SAVEAS turns the page.
constexpr double kDefaultWidth = 8.43, kWidestFitted = 60, kPortraitPage = 95;
// A column that holds, below the frozen headings, only texts alone on their
// rows (a report's job headings, the group headings under them) is an indent.
constexpr double kIndentWidth = 3;

std::string lastComponent(const std::string& p) {
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

bool OIEXCEL::SAVEAS(std::string_view fileName, int fileFormat) {
  if (!requireBook()) return false;
  if (fileFormat != FormatWorkbook)
    return fail("File format " + std::to_string(fileFormat) + " is not written; only 51 (.xlsx) is.");
  std::string target = rt::hostPath(fileName);
  if (rt::trimView(fileName).empty() || target.empty() || target.back() == '/')
    return fail("The workbook needs a file name.");
  // Only a name without any dot gets the extension: "report" becomes "report.xlsx", while
  // "report.v2" stays as it is.
  if (lastComponent(target).find('.') == std::string::npos) target += ".xlsx";
  std::error_code ec;
  // Made absolute so that parent_path is never empty for a bare file name and fileName_ holds the
  // full path.
  target = std::filesystem::absolute(target, ec).lexically_normal().string();
  const std::string dir = std::filesystem::path(target).parent_path().string();

  // The workbook is written inside a private folder of the target's folder,
  // so nobody can swap the side file for a link, and renamed over the target
  // only when it is whole.
  std::string side = dir + "/.tlyxlsx-XXXXXX";
  // mkdtemp replaces the X characters in place and makes the folder accessible to its owner alone.
  // As it lies beside the target, both are normally on one file system, which rename needs.
  if (!::mkdtemp(side.data())) return fail("The workbook cannot be written in " + dir + ": " + std::strerror(errno));
  const std::string sideDir = side;
  side += "/book.xlsx";
  // Each exit from here on has to call this, or the hidden folder stays behind.
  auto cleanup = [&] {
    std::error_code e;
    std::filesystem::remove_all(sideDir, e);
  };

  if (!lxw().usable()) {
    cleanup();
    return fail("The workbook " + target + " cannot be written: " + lxw().failure + ".");
  }
  lxw_workbook_options opts{};
  // The library's temporary files go into the same private folder, so cleanup removes them too.
  // The pointer refers to sideDir, which lives until the function ends.
  opts.tmpdir = const_cast<char*>(sideDir.c_str());
  // The library tells why a write failed on standard error only: its lines
  // go into the message instead.
  StandardErrorCatch said;
  auto why = [&] {
    std::string text;
    for (std::string line : said.lines()) {
      // the user knows the workbook by its own name, not the side file's
      for (std::size_t at; (at = line.find(side)) != std::string::npos;) line.replace(at, side.size(), target);
      text += (text.empty() ? " " : "; ") + line;
    }
    return text.empty() ? text : " The workbook library says:" + text;
  };
  lxw_workbook* wb = lxw().workbook_new_opt(side.c_str(), &opts);
  if (!wb) {
    cleanup();
    return fail("The workbook " + target + " cannot be made." + why());
  }
  lxw_worksheet* ws = lxw().workbook_add_worksheet(wb, "Sheet1");
  FormatCache formats(wb);
  // A format with nothing set. The library ignores a blank cell that comes without a format, so
  // unstyled blanks are written with this one.
  lxw_format* plain = lxw().workbook_add_format(wb);
  std::map<int, double> widths = fittedWidths();
  // Applied after the fitted widths, so a width the caller has set wins.
  for (const auto& [c, w] : sheet_->widths) widths[c] = w;
  for (const auto& [c, w] : widths) lxw().worksheet_set_column(ws, c, c, w, nullptr);
  for (const auto& [r, h] : sheet_->heights) lxw().worksheet_set_row(ws, r, h, nullptr);
  for (const Range& m : sheet_->merges) {
    // Every cell of a merge keeps its own style (its borders show); the merge
    // itself writes blanks that the cells below replace.
    lxw().worksheet_merge_range(ws, m.row1, m.col1, m.row2, m.col2, "", plain);
    for (int r = m.row1; r <= m.row2; ++r)
      for (int c = m.col1; c <= m.col2; ++c)
        if (!sheet_->find(r, c)) lxw().worksheet_write_blank(ws, r, c, plain);
  }
  for (std::size_t r = 0; r < sheet_->rows.size(); ++r) {
    const auto& row = sheet_->rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (!row[c].used) continue;
      const Cell& cell = row[c].cell;
      const auto rr = static_cast<lxw_row_t>(r);
      const auto cc = static_cast<lxw_col_t>(c);
      // Text, formulas and blanks use the cell's own style; figures and dates ask for a second one
      // that may include the typed format.
      lxw_format* f = formats.get(cell.style);
      switch (cell.kind) {
        case Cell::Kind::Text:
          lxw().worksheet_write_string(ws, rr, cc, cell.text.c_str(), f);
          break;
        case Cell::Kind::Number:
        case Cell::Kind::Date:
          // A figure shows as it was typed unless the cell has a number format of its own.
          lxw().worksheet_write_number(ws, rr, cc, cell.number, formats.get(shownStyle(cell)));
          break;
        case Cell::Kind::Formula:
          if (cell.valued)
            lxw().worksheet_write_formula_num(ws, rr, cc, cell.text.c_str(), f, cell.number);
          else
            lxw().worksheet_write_formula(ws, rr, cc, cell.text.c_str(), f);
          break;
        case Cell::Kind::None:
          lxw().worksheet_write_blank(ws, rr, cc, f ? f : plain);
          break;
      }
    }
  }
  if (sheet_->freezeRow || sheet_->freezeCol)
    lxw().worksheet_freeze_panes(ws, static_cast<lxw_row_t>(sheet_->freezeRow), static_cast<lxw_col_t>(sheet_->freezeCol));
  if (sheet_->fit) {
    lxw().worksheet_fit_to_pages(ws, static_cast<std::uint16_t>(sheet_->fitWide), static_cast<std::uint16_t>(sheet_->fitTall));
    if (sheet_->repeatFrom >= 0)
      lxw().worksheet_repeat_rows(ws, static_cast<lxw_row_t>(sheet_->repeatFrom), static_cast<lxw_row_t>(sheet_->repeatTo));
    // Columns wider together than a portrait page print across a landscape one.
    int last = -1;
    // The widest row sets how many columns count; those without a width are taken at the default.
    for (const auto& row : sheet_->rows) last = std::max(last, static_cast<int>(row.size()) - 1);
    double across = 0;
    for (int c = 0; c <= last; ++c) across += widths.count(c) ? widths[c] : kDefaultWidth;
    if (across > kPortraitPage) lxw().worksheet_set_landscape(ws);
  }
  const Range& s = sheet_->selection;
  lxw().worksheet_set_selection(ws, s.row1, s.col1, s.row2, s.col2);
  lxw().worksheet_activate(ws);
  // Closing is what writes the file, and it frees the workbook even when it fails. The workbook,
  // its sheet and the cached formats must not be used after this line.
  const lxw_error err = lxw().workbook_close(wb);
  if (err != LXW_NO_ERROR) {
    // Saved before cleanup, whose own file calls may overwrite it.
    const int e = errno;
    cleanup();
    return fail("The workbook " + target + " could not be written: " + lxw().lxw_strerror(err) +
                (e ? std::string(" (") + std::strerror(e) + ")" : std::string()) + "." + why());
  }
  said.lines();
  // The bytes reach the disk before the name does.
  const int fd = ::open(side.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  // rename swaps the name in one step, so a reader finds either the old workbook or the complete
  // new one. If anything fails up to here, the target is untouched and the sheet is still open for
  // another attempt.
  if (!synced || ::rename(side.c_str(), target.c_str()) != 0) {
    const int e = errno;
    cleanup();
    return fail("The workbook " + target + " could not be written: " + std::strerror(e));
  }
  cleanup();
  // Set on success only, so GETFILENAME does not name a file that was never finished.
  fileName_ = target;
  return true;
}

std::map<int, double> OIEXCEL::fittedWidths() const {
  // Each column as wide as what it shows, bold a tenth wider. A text with
  // the cell after it empty (a title, a caption over the lines below it, a
  // legend's line) runs on into the empty cells beside it, as a spreadsheet
  // shows it, and widens nothing; neither does a cell of a merge over
  // several columns. A column that holds, below frozen headings, only texts
  // alone on their rows is an indent: the headings run on from it, stand
  // out from the lines under them, and the figures keep to the left.
  std::map<int, double> out;
  std::set<int> headings, other;  // below the frozen rows: texts alone on their row, any other cell
  for (std::size_t r = 0; r < sheet_->rows.size(); ++r) {
    const auto& row = sheet_->rows[r];
    int filled = 0;
    // Counts cells with content; a blank cell that was only styled does not make a row a line of
    // figures.
    for (const auto& slot : row) filled += slot.used && slot.cell.kind != Cell::Kind::None;
    // Recorded before the row is skipped below, since the headings looked for here are exactly the
    // rows with a single filled cell.
    if (sheet_->freezeRow > 0 && static_cast<int>(r) >= sheet_->freezeRow)
      for (std::size_t c = 0; c < row.size(); ++c)
        if (row[c].used && row[c].cell.kind != Cell::Kind::None)
          (filled == 1 && row[c].cell.kind == Cell::Kind::Text ? headings : other).insert(static_cast<int>(c));
    // A row with one filled cell, such as a title, does not widen its column.
    if (filled < 2) continue;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (!row[c].used || sheet_->widths.count(static_cast<int>(c))) continue;
      bool merged = false;
      for (const Range& m : sheet_->merges)
        merged = merged || (m.col1 != m.col2 && static_cast<int>(r) >= m.row1 && static_cast<int>(r) <= m.row2 &&
                            static_cast<int>(c) >= m.col1 && static_cast<int>(c) <= m.col2);
      if (merged) continue;
      const Cell& cell = row[c].cell;
      auto empty = [&](std::size_t k) { return k >= row.size() || !row[k].used || row[k].cell.kind == Cell::Kind::None; };
      if (cell.kind == Cell::Kind::Text && empty(c + 1)) continue;
      double w = ShownWidth(cell, formatOf(shownStyle(cell)));
      if (w <= 0) continue;
      if (cell.style.bold) w *= 1.1;
      // Widths are counted in characters at 11 points. A bold text of 10 characters at 14 points
      // gives 10 * 1.1 * 14 / 11 = 14, and the margin of 2 makes it 16.
      if (cell.style.fontSize > 0) w *= cell.style.fontSize / 11;
      // The map starts a new column at 0, so the widest cell seen so far wins.
      double& best = out[static_cast<int>(c)];
      best = std::max(best, std::min(w + 2, kWidestFitted));
    }
  }
  // A column measured from its headings above the frozen line, or set by the caller, keeps that
  // width instead of becoming an indent.
  for (const int c : headings)
    if (!other.count(c) && !out.count(c) && !sheet_->widths.count(c)) out[c] = kIndentWidth;
  return out;
}

std::string OIEXCEL::GETFILENAME() const { return fileName_; }

bool OIEXCEL::CLOSEWORKBOOK() {
  if (!requireBook()) return false;
  // Discards the sheet without saving. The kit stays initialised, and GETFILENAME still answers
  // the last saved name until the next NEWWORKBOOK.
  sheet_.reset();
  return true;
}

// Takes no event whatever the arguments are, so the caller's own handling goes on.
int OIEXCEL::TAKEEVENT(std::string_view, std::string_view, std::string_view) { return 0; }

}  // namespace kits
