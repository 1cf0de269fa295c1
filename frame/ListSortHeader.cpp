/*
 * Keeps a list's click-sort state and turns it into header marks, colours and a sort expression.
 * Init copies the designed headers and may load a saved order. TakeEvent and RestoreFromText both
 * change QUEUELISTSORT, SORTORDER and PREVSORTORDER and then call applySort, which marks the
 * headers, builds the expression and hands it to ApplyOrder. A list without a view can be sorted
 * in memory by the same expression. Kill saves the order, restores the headers and lets Init run
 * again. Column numbers count from 1.
 */
#include "frame/ListSortHeader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "frame/WindowHelpers.h"
#include "rt/FString.h"
#include "rt/IniFile.h"
#include "rt/Strings.h"
#include "ui/ListSource.h"

namespace tlyjc {
namespace {

// An empty text gives one empty item and "A,,B" gives three, so callers must cope with empty
// items.
std::vector<std::string> splitComma(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = s.find(',', start);
    out.emplace_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// Registry roots (HKEY_CLASSES_ROOT .. HKEY_DYN_DATA) written as numbers.
bool isRegistryRoot(const std::string& s) {
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // The whole text has to be a number, so an ordinary file name fails. The range starts just above
  // the largest signed 32-bit value, hence the 64-bit type.
  return end && *end == 0 && !s.empty() && v >= 2147483648LL && v <= 2147483654LL;
}

}  // namespace

void StringListSortRows::SortBy(const std::string& expression) {
  struct Part {
    int column;
    bool desc, nocase;
  };
  std::vector<Part> parts;
  for (std::string item : splitComma(expression)) {
    item = std::string(rt::trimView(item));
    if (item.empty()) continue;
    const bool desc = item[0] == '-';
    if (item[0] == '+' || item[0] == '-') item.erase(0, 1);
    bool nocase = false;
    if (rt::UPPER(item).rfind("UPPER(", 0) == 0 && item.back() == ')') {
      nocase = true;
      // Takes off "UPPER(" and the closing bracket, 7 characters: "UPPER(JCH:NAME)" has 15, so
      // substr(6, 8) leaves "JCH:NAME".
      item = item.substr(6, item.size() - 7);
    }
    for (int c = 1; c <= list_.columnCount(); ++c)
      if (rt::UPPER(list_.columns[static_cast<std::size_t>(c - 1)].use) == rt::UPPER(item)) {
        parts.push_back({c, desc, nocase});
        break;
      }
  }
  // Stable, so rows equal in every part keep their present order, as do all rows when no part
  // named a column. A row too short for a column counts as empty there.
  std::stable_sort(rows_.rows.begin(), rows_.rows.end(), [&](const auto& a, const auto& b) {
    for (const Part& p : parts) {
      const std::size_t i = static_cast<std::size_t>(p.column - 1);
      std::string x = i < a.size() ? a[i] : std::string(), y = i < b.size() ? b[i] : std::string();
      if (p.nocase) x = rt::UPPER(x), y = rt::UPPER(y);
      const int cmp = rt::compareText(x, y);
      if (cmp != 0) return p.desc ? cmp > 0 : cmp < 0;
    }
    return false;
  });
}

void ListSortHeader::Init(ui::Window& window, int listControl, int guard1,
                          const std::vector<ListSortKeyComponent>* primaryKey, const ListSortView* view, int guard2,
                          std::string_view procedureName, std::string_view iniFileName, ListSortRows* rows) {
  if (INITED) return;
  INITED = 1;
  window_ = &window;
  rows_ = rows;
  LISTCONTROL = listControl;
  LISTQUEUE = window.control(listControl);
  QUEUELISTHEADER.clear();
  QUEUELISTSORT.clear();
  if (LISTQUEUE) LISTQUEUE->props[Prop::SortColumnShown] = rt::Value(1);
  USESORTCOLORS = 1;
  HDRSORTBACKCOLORASC = HDRSORTBACKCOLORDEC = 10526303;
  COLSORTBACKCOLORASC = COLSORTBACKCOLORDEC = 15128749;
  FORCECHANGESIGNORDER = 0;
  LASTKEYCODE = 1;
  FIRSTSORTFIELD.clear();
  NOCASE = 1;
  USEPICTUREFORCASE = 0;
  DISABLENONVIEWCOLUMNS = 1;
  if (view) {
    VIEW = view;
    if (view->SqlDriver()) NOCASE = 0;
  }
  if (primaryKey) PK = primaryKey;
  SORTORDER = 0;
  PREVSORTORDER = 0;
  // Must be filled before restore(): applySort indexes this list by column number minus 1 and adds
  // its marks to these texts.
  if (LISTQUEUE)
    for (int c = 1; c <= LISTQUEUE->columnCount(); ++c)
      QUEUELISTHEADER.push_back({LISTQUEUE->columns[static_cast<std::size_t>(c - 1)].header, c});
  MULTIPLECOLUMNS = 1;
  if (guard1 == 0 && guard2 == 0 && !procedureName.empty() && !iniFileName.empty()) {
    INIFILENAME = std::string(rt::SUB(iniFileName, 1, 255));
    PROCEDURENAME = std::string(rt::SUB(procedureName, 1, 255));
    restore();
  }
  // Runs last, so an override can replace the defaults set above; a restored order has already
  // been applied with them.
  AfterInit();
}

bool ListSortHeader::columnExists(int column) const {
  return LISTQUEUE && column >= 1 && column <= LISTQUEUE->columnCount();
}

bool ListSortHeader::columnShown(int column) const {
  return columnExists(column) && LISTQUEUE->columns[static_cast<std::size_t>(column - 1)].width != 0;
}

std::string ListSortHeader::fieldName(int column) const {
  if (!columnExists(column)) return {};
  return rt::UPPER(LISTQUEUE->columns[static_cast<std::size_t>(column - 1)].use);
}

std::string ListSortHeader::cellValue(int column) const {
  if (!LISTQUEUE || !LISTQUEUE->source || LISTQUEUE->selected < 1) return {};
  return LISTQUEUE->source->cell(LISTQUEUE->selected, column);
}

std::string ListSortHeader::FieldSortExpression(std::string_view sign, std::string_view name,
                                                std::string_view picture) {
  // The added "@S" guarantees a second character to test: an empty picture gives 'S'. A picture
  // such as "@n10" gives 'n' and leaves the name without UPPER().
  const std::string pic = std::string(rt::SUB(picture, 1, 10)) + "@S";
  const char p = pic[1];
  if (std::string_view("NTDEntde").find(p) != std::string_view::npos)
    return std::string(sign) + std::string(name);
  if (NOCASE == 1 || (USEPICTUREFORCASE == 1 && p == 'S'))
    return std::string(sign) + "UPPER(" + std::string(name) + ")";
  return std::string(sign) + std::string(name);
}

std::uint8_t ListSortHeader::IsSortable(std::string_view name) {
  if (name.empty()) return 0;
  if (!VIEW || DISABLENONVIEWCOLUMNS == 0) return 1;
  return VIEW->HasField(name) ? 1 : 0;
}

void ListSortHeader::SetSortColors(int signedColumn) {
  if (USESORTCOLORS != 1 || !LISTQUEUE) return;
  LISTQUEUE->props[Prop::SortColumn] = rt::Value(static_cast<std::int64_t>(std::abs(signedColumn)));
  LISTQUEUE->props[Prop::SortHeaderBack] =
      rt::Value(static_cast<std::int64_t>(signedColumn > 0 ? HDRSORTBACKCOLORASC : HDRSORTBACKCOLORDEC));
  LISTQUEUE->props[Prop::SortCellBack] =
      rt::Value(static_cast<std::int64_t>(signedColumn > 0 ? COLSORTBACKCOLORASC : COLSORTBACKCOLORDEC));
  if (window_) window_->changed(LISTCONTROL);
}

void ListSortHeader::restoreHeaders() {
  if (!LISTQUEUE) return;
  for (const HeaderEntry& h : QUEUELISTHEADER)
    if (columnExists(h.FIELDNO)) LISTQUEUE->columns[static_cast<std::size_t>(h.FIELDNO - 1)].header = h.LISTHEADERTEXT;
  if (window_) window_->changed(LISTCONTROL);
}

// Leaves SORTORDER, expression_ and the window's order as they are; a caller that wants the order
// dropped too must call ApplyOrder itself.
void ListSortHeader::ClearSort() {
  restoreHeaders();
  PREVSORTORDER = 0;
  SetSortColors(0);
  QUEUELISTSORT.clear();
}

void ListSortHeader::applySort() {
  if (SORTORDER == 0) return;
  // For a hidden or missing column SORTORDER goes back to the previous column and ApplyOrder is
  // not called.
  if (!columnShown(SORTORDER)) {
    SORTORDER = static_cast<std::int16_t>(std::abs(PREVSORTORDER));
    return;
  }
  // Wipes the old marks first; a column that has left the sort would otherwise keep its mark.
  restoreHeaders();
  std::string expr;
  std::vector<std::string> items;
  const std::size_t n = QUEUELISTSORT.size();
  for (std::size_t i = 0; i < n; ++i) {
    const SortEntry& e = QUEUELISTSORT[i];
    const std::string sign = e.PREVLISTSORTCOLUMN < 0 ? "-" : "+";
    if (columnExists(e.LISTSORTCOLUMN)) {
      ui::ListColumn& col = LISTQUEUE->columns[static_cast<std::size_t>(e.LISTSORTCOLUMN - 1)];
      const std::string designed = QUEUELISTHEADER[static_cast<std::size_t>(e.LISTSORTCOLUMN - 1)].LISTHEADERTEXT;
      // The number is the entry's place in the sort, left out for a single column: "Name" becomes
      // "Name[-]" alone, or "Name[-2]" as the second of two.
      col.header = std::string(rt::clipView(designed)) + "[" + sign + (n == 1 ? "" : std::to_string(i + 1)) + "]";
      const std::string item = FieldSortExpression(sign, fieldName(e.LISTSORTCOLUMN), col.picture);
      items.push_back(item);
      expr += (expr.empty() ? "" : ",") + item;
    }
  }
  if (window_) window_->changed(LISTCONTROL);
  if (!QUEUELISTSORT.empty() && QUEUELISTSORT.back().PREVLISTSORTCOLUMN != 0)
    SetSortColors(QUEUELISTSORT.back().PREVLISTSORTCOLUMN);
  // Key parts the sort does not name yet are appended to order rows that are otherwise equal:
  // "+UPPER(JCH:NAME)" with the key label JCH:JobID gives "+UPPER(JCH:NAME),+JCH:JOBID".
  if (PK) {
    for (const ListSortKeyComponent& k : *PK) {
      const std::string label = rt::UPPER(k.label);
      const bool present = std::any_of(items.begin(), items.end(), [&](const std::string& it) {
        const std::string u = rt::UPPER(it);
        return u == "+" + label || u == "-" + label || u == "+UPPER(" + label + ")" || u == "-UPPER(" + label + ")";
      });
      if (!present) expr += (expr.empty() ? "" : ",") + std::string(k.descending ? "-" : "+") + label;
    }
  }
  // Stored before the call, so an ApplyOrder override already sees it in CurrentExpression().
  expression_ = expr;
  ApplyOrder(expr);
  if (!VIEW && rows_) rows_->SortBy(expr);
  FORCECHANGESIGNORDER = 0;
}

std::uint8_t ListSortHeader::TakeEvent() {
  if (!INITED || !window_) return 0;
  ui::Window& w = *window_;
  if (w.field() != LISTCONTROL) return 0;
  if (w.event() != ui::Event::HeaderPressed) {
    // Remembers the selected row's value in the leading sort column, so that the next sort can
    // find its place again.
    if (FORCEFINDRECORD && (w.event() == ui::Event::Accepted || w.event() == ui::Event::NewSelection) &&
        !QUEUELISTSORT.empty())
      FIRSTSORTFIELD = rt::SUB(cellValue(QUEUELISTSORT.front().LISTSORTCOLUMN), 1, 1024);
    return 0;
  }
  const int key = w.keyCode();
  LASTKEYCODE = (key & ui::Key::Ctrl) ? 513 : ((key & ui::Key::Shift) ? 257 : 1);
  const int c = w.mouseColumn();
  if (c != 0) {
    const std::string name = fieldName(c);
    if (!IsSortable(name)) return 0;
    // Another click on the current column would turn it, so AllowDescending can refuse here; the
    // event then counts as not handled.
    if (c == std::abs(PREVSORTORDER) && !AllowDescending(name)) return 0;
  }
  SORTORDER = static_cast<std::int16_t>(c);
  FORCECHANGESIGNORDER = 1;
  if (LASTKEYCODE == 1 || (LASTKEYCODE == 513 && MULTIPLECOLUMNS == 0)) {
    // With PREVSORTORDER 3, a click on column 3 gives -3 and one more gives 3 again, while a click
    // on column 5 gives 5. The selected cell is read below before applySort can reorder the rows.
    PREVSORTORDER = static_cast<std::int16_t>(c == std::abs(PREVSORTORDER) ? -PREVSORTORDER : c);
    QUEUELISTSORT.clear();
    QUEUELISTSORT.push_back({c, PREVSORTORDER});
    if (FORCEFINDRECORD) FIRSTSORTFIELD = rt::SUB(cellValue(c), 1, 1024);
  } else if (LASTKEYCODE == 513) {
    // A column already in the sort keeps its place and changes direction; a new one joins at the
    // end, ascending. After {3,3}, Ctrl+click on 5 adds {5,5}, and a second one makes it {5,-5}.
    auto it = std::find_if(QUEUELISTSORT.begin(), QUEUELISTSORT.end(),
                           [c](const SortEntry& e) { return e.LISTSORTCOLUMN == c; });
    if (it != QUEUELISTSORT.end())
      it->PREVLISTSORTCOLUMN = -it->PREVLISTSORTCOLUMN;
    else
      QUEUELISTSORT.push_back({c, c});
  } else {
    ClearSort();
    expression_.clear();
    ApplyOrder("");
    LASTKEYCODE = 1;
  }
  applySort();
  // Keeps the sign when the column is unchanged; a column just added by Ctrl+click is noted as
  // ascending.
  if (std::abs(PREVSORTORDER) != SORTORDER) PREVSORTORDER = SORTORDER;
  if (FORCEFINDRECORD && LISTQUEUE && LISTQUEUE->source && !QUEUELISTSORT.empty()) {
    // The row with the kept value; without one, where the value would be
    // inserted (in a descending order the row above it).
    const int col = QUEUELISTSORT.front().LISTSORTCOLUMN;
    const bool desc = QUEUELISTSORT.front().PREVLISTSORTCOLUMN < 0;
    const int rows = LISTQUEUE->source->rowCount();
    int found = rows + 1;
    bool exact = false;
    // Relies on the rows being sorted by now. Descending texts 9, 7, 5 with 6 kept: row 3 is the
    // first not above 6, is no exact match, and so row 2 is selected. A value past the end selects
    // the last row.
    for (int r = 1; r <= rows; ++r) {
      const int cmp = rt::compareText(LISTQUEUE->source->cell(r, col), FIRSTSORTFIELD);
      if (desc ? cmp <= 0 : cmp >= 0) {
        found = r;
        exact = cmp == 0;
        break;
      }
    }
    if (!exact && desc && found > 1) --found;
    found = std::min(found, rows);
    if (rows > 0) w.selectRow(LISTCONTROL, found);
  }
  w.post(ui::Event::NewSelection, LISTCONTROL);
  return 1;
}

std::string ListSortHeader::SavedForm() const {
  std::string out;
  for (std::size_t i = 0; i < QUEUELISTSORT.size(); ++i) {
    const SortEntry& e = QUEUELISTSORT[i];
    if (i) out += ",";
    // Fields are saved by name, not by number, so the order can still be matched after columns
    // have moved.
    out += (e.PREVLISTSORTCOLUMN < 0 ? "-" : "") + fieldName(e.LISTSORTCOLUMN);
  }
  return out;
}

void ListSortHeader::RestoreFromText(std::string_view text) {
  SORTORDER = 0;
  PREVSORTORDER = 0;
  QUEUELISTSORT.clear();
  if (text.empty()) {
    restoreHeaders();
    return;
  }
  for (const std::string& raw : splitComma(text)) {
    std::string_view item = raw;
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    bool desc = false;
    if (!item.empty() && (item.front() == '+' || item.front() == '-')) {
      desc = item.front() == '-';
      item.remove_prefix(1);
    }
    const std::string name = rt::UPPER(rt::trimView(item));
    bool matched = false;
    if (LISTQUEUE)
      for (int c = 1; c <= LISTQUEUE->columnCount() && !matched; ++c) {
        if (!columnShown(c) || fieldName(c) != name) continue;
        matched = true;
        if (IsSortable(name) != 1) continue;
        const bool d = desc && AllowDescending(name);
        // The last accepted column ends up in SORTORDER: "JCH:JOBID,-JCH:NAME" on columns 2 and 4
        // gives the entries {2,2} and {4,-4}, SORTORDER 4 and PREVSORTORDER -4. If no column is
        // accepted, SORTORDER stays 0 and applySort returns at once.
        SORTORDER = static_cast<std::int16_t>(c);
        PREVSORTORDER = static_cast<std::int16_t>(d ? -c : c);
        QUEUELISTSORT.push_back({c, PREVSORTORDER});
      }
    if (matched && MULTIPLECOLUMNS == 0 && !QUEUELISTSORT.empty()) break;
  }
  applySort();
}

// The control number in the entry keeps several lists of one procedure apart. restore() builds the
// same section and entry names, so both must change together.
void ListSortHeader::save() {
  if (INIFILENAME.empty() || PROCEDURENAME.empty()) return;
  const std::string entry = "SortHeader_" + std::to_string(LISTCONTROL);
  const std::string section(rt::clipView(PROCEDURENAME));
  // Registry roots keep their values in a settings file of their own.
  if (isRegistryRoot(INIFILENAME))
    rt::IniFile("tlyjc-registry.ini").put(INIFILENAME + "\\" + section, entry, SavedForm());
  else
    rt::IniFile(INIFILENAME).put(section, entry, SavedForm());
}

void ListSortHeader::restore() {
  if (INIFILENAME.empty() || PROCEDURENAME.empty()) return;
  const std::string entry = "SortHeader_" + std::to_string(LISTCONTROL);
  const std::string section(rt::clipView(PROCEDURENAME));
  const std::string value = isRegistryRoot(INIFILENAME)
                                ? rt::IniFile("tlyjc-registry.ini").get(INIFILENAME + "\\" + section, entry, "")
                                : rt::IniFile(INIFILENAME).get(section, entry, "");
  RestoreFromText(value);
}

// The order is saved first, because SavedForm reads the entries that ClearSort drops. The window
// must still exist, since the restored headers are reported to it.
void ListSortHeader::Kill() {
  if (!INITED) return;
  save();
  ClearSort();
  restoreHeaders();
  QUEUELISTHEADER.clear();
  QUEUELISTSORT.clear();
  INITED = 0;
}

}  // namespace tlyjc
