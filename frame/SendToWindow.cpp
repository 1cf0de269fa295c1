/*
 * Turns a list's rows into a table of texts and writes it to a tab-separated or CSV file, the
 * printer or the clipboard. SendListContents fetches the remaining rows, fills the hand-over group
 * and calls SENDTO_WINDOW, which edits copies of the user's choices and stores them back only
 * after a successful output. Each output takes its columns from shownColumns and its header, data
 * and totals rows from table. The group holds plain pointers to the rows and the window, so both
 * must stay alive while it is used.
 */
#include "frame/SendToWindow.h"

#include <algorithm>
#include <cstdio>

#include "data/Globals.h"
#include "frame/MessageBox.h"
#include "report/PageFile.h"
#include "report/ReportOutput.h"
#include "rt/Decimal.h"
#include "rt/FString.h"
#include "rt/FileReplace.h"
#include "rt/Paths.h"
#include "ui/Dialogs.h"
#include "ui/RejectedEntry.h"

namespace tlyjc {
namespace {

struct Column {
  int number;  // 1-based list column
  std::string header;
  int width;
  bool total;
};

// Without a window or list control this answers just column 1, with width 40. The limit of 300 is
// the size of the group's arrays; columns beyond it are left out, as are those of width 0.
std::vector<Column> shownColumns(const SENDTOWINDOWPARAMETERSTYPE& g) {
  std::vector<Column> out;
  const ui::Control* list = g.WINDOW ? g.WINDOW->control(g.LISTCONTROL) : nullptr;
  const int n = list ? list->columnCount() : 1;
  for (int c = 1; c <= n && c <= 300; ++c) {
    const std::size_t i = static_cast<std::size_t>(c - 1);
    if (g.COLUMNEXCLUDED[i]) continue;
    const ui::ListColumn* col = list ? &list->columns[i] : nullptr;
    if (col && col->width == 0) continue;
    // The caller's header wins over the list's own. "Amount[+]" is then cut to "Amount", while
    // "Net [EUR] due" stays whole because it does not end in a bracket.
    std::string header = g.COLUMNHEADER[i].clip();
    if (header.empty() && col) header = col->header;
    // Sort marks belong to the screen, not to the output.
    if (const std::size_t mark = header.rfind('['); mark != std::string::npos && header.back() == ']')
      header.erase(mark);
    out.push_back({c, header, col ? col->width : 40, g.TOTALS != 0 && g.COLUMNTOTAL[i] != 0});
  }
  return out;
}

// Only a field holding a comma, quote or line break is quoted, with inner quotes doubled: 5" pipe
// becomes "5"" pipe".
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Sums a column of formatted numbers ("1,234.50", "(12.00)", "-3").
rt::Decimal parseAmount(std::string s) {
  // A minus or an opening bracket anywhere makes the amount negative and other signs are dropped,
  // so "(1,234.50)" gives -1234.50. Text without digits counts as zero.
  bool negative = false;
  std::string digits;
  for (char c : s) {
    if (c == '-' || c == '(') negative = true;
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  rt::Decimal d;
  if (digits.empty() || !rt::Decimal::parse(digits, d)) return rt::Decimal();
  return negative ? -d : d;
}

std::vector<std::vector<std::string>> table(const SENDTOWINDOWPARAMETERSTYPE& g, const std::vector<Column>& cols,
                                            bool headers) {
  std::vector<std::vector<std::string>> rows;
  if (headers) {
    std::vector<std::string> h;
    for (const Column& c : cols) h.push_back(c.header);
    rows.push_back(h);
  }
  // One sum for each shown column, by its place in cols and not by its list column number, which
  // can be higher when columns are left out.
  std::vector<rt::Decimal> sums(cols.size());
  const int n = g.Q ? g.Q->rowCount() : 0;
  for (int r = 1; r <= n; ++r) {
    std::vector<std::string> row;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      row.emplace_back(rt::trimView(g.Q->cell(r, cols[i].number)));
      if (cols[i].total) sums[i] += parseAmount(row.back());
    }
    rows.push_back(row);
  }
  // The totals row appears as soon as one shown column is summed, even when there are no data
  // rows. Columns that are not summed show their COLUMNTOTALTEXT, which is where a label can
  // stand; sums have two decimals.
  if (std::any_of(cols.begin(), cols.end(), [](const Column& c) { return c.total; })) {
    std::vector<std::string> total;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      std::string text = g.COLUMNTOTALTEXT[static_cast<std::size_t>(cols[i].number - 1)].clip();
      if (cols[i].total) text = sums[i].rescaled(2).toString();
      total.push_back(text);
    }
    rows.push_back(total);
  }
  return rows;
}

// A plain listing of the rows on Letter pages, for the printer.
bool printRows(const SENDTOWINDOWPARAMETERSTYPE& g, const std::vector<Column>& cols,
               const std::vector<std::vector<std::string>>& rows, std::string& error) {
  // Counting each width as at least 1 keeps the later division valid. With no columns the sum
  // stays 0, but then the loop that divides by it has no turns.
  int totalWidth = 0;
  for (const Column& c : cols) totalWidth += std::max(c.width, 1);
  std::vector<std::string> pages;
  report::PageWriter w;
  // Measures are in thousandths of an inch. Rows start at y 800, below the title, and the last one
  // may start at 10320, so a page takes 53 rows.
  const report::Thou left = 500, top = 500, line = 180, bottom = 10500, usable = 7500;
  std::size_t next = 0;
  int pageNo = 0;
  // The test for page 0 makes an empty table still print one page with its title.
  while (next < rows.size() || pageNo == 0) {
    report::PageHeader h;
    h.width = 8500;
    h.height = 11000;
    h.paperCode = 1;
    h.pageNo = ++pageNo;
    w.begin(h);
    const auto bold = w.font({"Arial", 10, report::kBold});
    const auto plain = w.font({"Arial", 8, 0});
    report::Thou y = top;
    w.text({left, y, usable, 220}, bold, -1, -1, report::Align::Left, 0, false, g.HEADER.clip());
    y += 300;
    for (; next < rows.size() && y + line <= bottom; ++next, y += line) {
      report::Thou x = left;
      for (std::size_t i = 0; i < cols.size() && i < rows[next].size(); ++i) {
        // The usable width is shared in proportion to the list's widths: columns of 40 and 80 get
        // 2500 and 5000. The 40 taken off the text box keeps a gap between neighbours.
        const report::Thou cw = usable * std::max(cols[i].width, 1) / totalWidth;
        w.text({x, y, cw - 40, line}, plain, -1, -1, report::Align::Left, 0, false, rows[next][i]);
        x += cw;
      }
    }
    const std::string file = report::newPageFileName(pageNo);
    if (file.empty() || !w.save(file)) {
      error = "The pages could not be written.";
      for (const auto& p : pages) std::remove(p.c_str());
      return false;
    }
    pages.push_back(file);
  }
  report::PrintOptions options;
  options.printer = g.USER.PRINTER.clip();
  options.jobName = g.HEADER.clip();
  const int rc = report::printPages(pages, options, &error);
  // The page files are removed whether or not printing succeeded.
  for (const auto& p : pages) std::remove(p.c_str());
  return rc == 0;
}

}  // namespace

std::string ListOutputText(const SENDTOWINDOWPARAMETERSTYPE& g, bool csv, bool headers) {
  const std::vector<Column> cols = shownColumns(g);
  std::string out;
  for (const auto& row : table(g, cols, headers)) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i) out += csv ? "," : "\t";
      out += csv ? csvField(row[i]) : row[i];
    }
    out += csv ? "\r\n" : "\n";
  }
  return out;
}

int SendListContents(ui::Window& window, int listControl, ui::ListSource& rows, SENDTOWINDOWPARAMETERSTYPE& g,
                     std::string_view title, std::string_view folder, std::string_view sortOrder,
                     bool forceNoGreenBar, bool totals) {
  // The output takes every row, not only the page the list has fetched.
  while (rows.canFetchMore()) rows.fetchMore();
  g.VERSION = 3;
  g.Q = &rows;
  g.WINDOW = &window;
  g.LISTCONTROL = listControl;
  g.HEADER = title;
  g.NOCOMINIT = 0;
  g.FORCENOGREENBAR = forceNoGreenBar ? 1 : 0;
  // Exclusions and header texts set before the call are lost, so the list's own headers apply.
  // COLUMNTOTAL and COLUMNTOTALTEXT are not touched here; a caller that wants totals sets them
  // beforehand.
  g.COLUMNTYPE.fill(0);
  g.COLUMNEXCLUDED.fill(0);
  for (auto& h : g.COLUMNHEADER) h = "";
  const ui::Control* list = window.control(listControl);
  const int columns = list ? std::min(list->columnCount(), 300) : 0;
  for (int i = 0; i < columns; ++i) {
    g.SUBTOTALS[static_cast<std::size_t>(i)] = 0;
    g.COLUMNSUBTOTALFONTBGCOLOR[static_cast<std::size_t>(i)] = -1;
    g.COLUMNSUBTOTALFONTFGCOLOR[static_cast<std::size_t>(i)] = -1;
    g.COLUMNTOTALFONTBGCOLOR[static_cast<std::size_t>(i)] = -1;
    g.COLUMNTOTALFONTFGCOLOR[static_cast<std::size_t>(i)] = -1;
  }
  g.SUBTOTALFONTSTYLE = 400;
  g.SUBTOTALFONTSIZE = 10;
  g.SUBTOTALFONTBGCOLOR = 12648447;
  g.SUBTOTALFONTFGCOLOR = 8388608;
  g.SUBTOTALLINES = 1;
  g.TOTALS = totals ? 1 : 0;
  g.TOTALFONTSTYLE = 700;
  g.TOTALFONTSIZE = 12;
  g.TOTALFONTBGCOLOR = 15790320;
  g.TOTALFONTFGCOLOR = 8388608;
  g.TOTALLINES = 1;
  g.SORTORDER = sortOrder;
  // Every send starts at the tab-separated file, whatever was chosen last. The header choice
  // stays, and so does the file name when no folder is given.
  g.USER.SENDTOWHAT = 0;
  g.USER.FILEFORMAT = 0;
  // The two parts are joined as they stand, so any separator between them must come with one of
  // them.
  if (!folder.empty()) g.USER.FILENAME = APPDATAFOLDER.clip() + std::string(folder);
  return SENDTO_WINDOW(117467, g);
}

void SendToMenuItems::Add(ui::Window& window, int list, int button) {
  // A missing list or button (0) is skipped, so it gets no menu item. The alert below makes a
  // right click on the list arrive as the AlertKey event that TakeEvent looks for.
  if (!list || !button) return;
  items_.emplace_back(list, button);
  window.alert(ui::Key::MouseRight, list);
}

bool SendToMenuItems::TakeEvent(ui::Window& window) const {
  if (window.event() != ui::Event::AlertKey || window.keyCode() != ui::Key::MouseRight) return false;
  for (const auto& [list, button] : items_) {
    if (window.field() != list) continue;
    // The "~" shows the item disabled. Choosing it only posts the button's Accepted event, so the
    // sending happens when the window handles that event, not in here.
    if (ui::POPUP(window.usable(button) ? "SendTo" : "~SendTo") == 1) window.post(ui::Event::Accepted, button);
    // The click counts as taken even when the menu was left without a choice, so no other handler
    // opens a second menu for it.
    return true;
  }
  return false;
}

void EnableSendTo(ui::Window& window, int buttonFeq, const ui::ListSource& rows) {
  window.disable(buttonFeq, rows.rowCount() == 0);
}

}  // namespace tlyjc

int SENDTO_WINDOW(std::int32_t /*size*/, SENDTOWINDOWPARAMETERSTYPE& g) {
  using namespace tlyjc;
  // The window is bound to these copies, so leaving with Cancel keeps the group's choices as they
  // were.
  std::uint8_t what = g.USER.SENDTOWHAT;
  rt::FString<255> fileName = g.USER.FILENAME;
  std::uint8_t headers = g.USER.COLUMNHEADERS;
  ui::Window w("SENDTO$WINDOW");
  w.bind("SendToWhat", what);
  w.bind("SendToFileName", fileName);
  w.bind("SendToHeaders", headers);
  w.open();
  w.setText(w.feq("?SENDTO:HEADER"), g.HEADER.clip());
  // 2 stands until an output succeeds; a failed one leaves the window open for another try.
  int answer = 2;
  auto fileControls = [&] {
    // 0 and 1 are the file outputs; printer and clipboard need no name, so its controls are
    // disabled for them.
    const bool toFile = what <= 1;
    w.disable(w.feq("?SENDTO:FILENAME"), !toFile);
    w.disable(w.feq("?SENDTO:BROWSE"), !toFile);
  };
  fileControls();
  w.display();
  while (w.accept()) {
    if (ui::tellIfRejected(w) || w.event() != ui::Event::Accepted) continue;
    const int f = w.field();
    if (f == w.feq("?SENDTO:WHAT")) fileControls();
    if (f == w.feq("?SENDTO:BROWSE")) {
      std::string path = fileName.clip();
      if (ui::FILEDIALOG("Save the list as", path,
                         what == 1 ? "CSV files|*.csv|All files|*.*" : "Text files|*.txt|All files|*.*", true)) {
        fileName = path;
        w.display();
      }
    }
    if (f == w.feq("?CANCEL")) w.close();
    if (f != w.feq("?OK")) continue;
    // A name the field cannot hold is told, never written to the old one.
    if (!w.update()) continue;
    std::string error;
    bool ok = true;
    if (what <= 1) {
      const std::string path = rt::hostPath(fileName.clip());
      if (fileName.blank()) {
        ShowMessage({"Please enter the name of the file.", "Send List Contents To...", MessageIcon::Exclamation});
        continue;
      }
      // Replaced only once the whole list is written: a full disk keeps the
      // file that was there.
      std::string why;
      ok = rt::replaceFile(path, {ListOutputText(g, what == 1, headers != 0)}, &why);
      if (!ok) error = "The list could not be written to " + why + ".|A file that was there is left as it was.";
    } else if (what == 2) {
      const std::vector<std::vector<std::string>> rows =
          table(g, shownColumns(g), headers != 0);
      ok = printRows(g, shownColumns(g), rows, error);
    } else {
      // Tabs between cells let a spreadsheet paste the rows into separate columns.
      ui::SETCLIPBOARD(ListOutputText(g, false, headers != 0));
    }
    if (!ok) {
      ShowMessage({error, "Send List Contents To...", MessageIcon::Exclamation});
      continue;
    }
    // Reached only after a successful output, so a failed try does not change the remembered
    // choices.
    g.USER.SENDTOWHAT = what;
    g.USER.FILENAME = fileName;
    g.USER.COLUMNHEADERS = headers;
    answer = 1;
    w.close();
  }
  return answer;
}
