#pragma once
// A printed page as lines of text, laid out as a text printer would put it:
// each text at the column its box's alignment edge falls on (the left edge,
// the right edge, the centre or the decimal point), the texts of one row on
// one line, rows top to bottom. A test compares a whole page with the page it
// expects (`expectPage`), so a figure that changes, a text that moves by a
// column or to another row, and a line that appears or goes are all caught,
// and a failure prints the difference line by line.
//
// What changes from run to run is pinned while a `PinnedPrintClock` lives:
// the print date and time read the clock, so a page printed under it shows
// kPrintDate and kPrintTime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "rt/DateTime.h"

namespace tlytest {

// A page is a grid of kPageColumn thousandths of an inch a column: an 8.5"
// portrait row is 141 columns wide, an 11" landscape one 183.
inline constexpr report::Thou kPageColumn = 60;
// Texts whose tops lie this close belong to one row.
inline constexpr report::Thou kSameRow = 40;

// The clock a page is printed under, pinned: 16 March 2026, 9:05.
struct PinnedPrintClock {
  PinnedPrintClock() {
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(3, 16, 2026), rt::makeTime(9, 5)}; });
  }
  ~PinnedPrintClock() { rt::setClockHook(nullptr); }
  PinnedPrintClock(const PinnedPrintClock&) = delete;
  PinnedPrintClock& operator=(const PinnedPrintClock&) = delete;
};

namespace pagetext {

// Characters, not bytes: a UTF-8 text's width in columns.
inline int columnsOf(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

struct Placed {
  report::Thou y = 0;
  int column = 0;  // the first column the text takes
  std::string text;
};

inline int round(report::Thou t) { return static_cast<int>((t + kPageColumn / 2) / kPageColumn); }

inline Placed place(const report::TextOp& t, const std::string& s) {
  const int width = columnsOf(s);
  int first = round(t.box.x);
  switch (t.align) {
    case report::Align::Left: break;
    case report::Align::Right: first = round(t.box.x + t.box.w) - width; break;
    case report::Align::Center: first = round(t.box.x + t.box.w / 2) - width / 2; break;
    case report::Align::Decimal: {
      const std::size_t dot = s.find('.');
      const int before = columnsOf(s.substr(0, dot == std::string::npos ? s.size() : dot));
      first = round(t.box.x + t.box.w - t.decimalOffset) - before;
      break;
    }
  }
  return {t.box.y, std::max(0, first), s};
}

// One row's texts, left to right, written into a line; a text that would
// overwrite the one before it starts one blank after it instead.
inline std::string writeRow(std::vector<Placed> row) {
  std::stable_sort(row.begin(), row.end(), [](const Placed& a, const Placed& b) { return a.column < b.column; });
  std::string line;
  int at = 0;  // columns written
  for (const Placed& p : row) {
    const int start = at > 0 && p.column <= at ? at + 1 : p.column;
    line.append(static_cast<std::size_t>(start - at), ' ');
    line += p.text;
    at = start + columnsOf(p.text);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace pagetext

// The page's texts as lines (blank texts left out; no trailing blanks).
inline std::vector<std::string> pageLines(const report::PageData& page) {
  std::vector<pagetext::Placed> texts;
  for (const auto& op : page.ops)
    if (const auto* t = std::get_if<report::TextOp>(&op)) {
      std::string s = page.resolvedText(*t);
      for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
      if (s.find_first_not_of(' ') == std::string::npos) continue;
      texts.push_back(pagetext::place(*t, s));
    }
  std::stable_sort(texts.begin(), texts.end(),
                   [](const pagetext::Placed& a, const pagetext::Placed& b) { return a.y < b.y; });
  std::vector<std::string> lines;
  std::vector<pagetext::Placed> row;
  for (const auto& t : texts) {
    if (!row.empty() && t.y - row.front().y > kSameRow) {
      lines.push_back(pagetext::writeRow(std::move(row)));
      row.clear();
    }
    row.push_back(t);
  }
  if (!row.empty()) lines.push_back(pagetext::writeRow(std::move(row)));
  return lines;
}

// Each text the preview's pages show, in page order, with its page's
// number and the page it is resolved on.
inline void forEachText(report::PreviewSession& s,
                        const std::function<void(int, const report::PageData&, const report::TextOp&)>& fn) {
  for (int p = 1; p <= s.pageCount(); ++p) {
    report::PageData d;
    if (report::readPage(s.pageFile(p), d))
      for (const auto& op : d.ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) fn(p, d, *t);
  }
}

// A preview that keeps each page it is shown as lines (the pages of its
// last run); `act` chooses for the user, then it closes.
struct PageTextPreview : report::PreviewHost {
  std::vector<std::vector<std::string>> pages;
  std::function<void(report::PreviewSession&)> act;
  int runs = 0;
  void run(report::PreviewSession& s) override {
    ++runs;
    pages.clear();
    for (int p = 1; p <= s.pageCount(); ++p) {
      report::PageData d;
      pages.push_back(report::readPage(s.pageFile(p), d) ? pageLines(d) : std::vector<std::string>{"<unreadable page>"});
    }
    if (act) act(s);
    if (!s.finished()) s.close();
  }
};

// Installs a PageTextPreview for its life, the host before it back after.
struct CapturedPages {
  CapturedPages() : previous_(report::previewHost()) { report::installPreviewHost(preview); }
  ~CapturedPages() { report::installPreviewHost(previous_); }
  CapturedPages(const CapturedPages&) = delete;
  CapturedPages& operator=(const CapturedPages&) = delete;
  std::shared_ptr<PageTextPreview> preview = std::make_shared<PageTextPreview>();
  // Page `n` (from 1); empty when there is none.
  std::vector<std::string> page(std::size_t n) const {
    return n >= 1 && n <= preview->pages.size() ? preview->pages[n - 1] : std::vector<std::string>{};
  }

 private:
  std::shared_ptr<report::PreviewHost> previous_;
};

namespace pagetext {

// The lines of `want` and `got` as a difference: "  " a line both hold,
// "- " one only expected, "+ " one only printed (a longest common
// subsequence of whole lines).
inline std::string difference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  const std::size_t n = want.size(), m = got.size();
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      common[i][j] = want[i] == got[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  std::ostringstream out;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && want[i] == got[j]) {
      out << "  |" << want[i++] << "\n";
      ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      out << "- |" << want[i++] << "\n";
    } else {
      out << "+ |" << got[j++] << "\n";
    }
  }
  return out.str();
}

}  // namespace pagetext

// The one page `print` shows in the preview, printed under the pinned
// clock; empty, with a failure, when it shows more pages or none.
template <typename Print>
std::vector<std::string> onlyPagePrinted(Print print) {
  PinnedPrintClock clock;
  CapturedPages pages;
  print();
  EXPECT_EQ(pages.preview->pages.size(), 1u) << "pages printed";
  return pages.preview->pages.size() == 1 ? pages.page(1) : std::vector<std::string>{};
}

// The printed page is the expected one, line for line in order; on failure
// the difference ("-" expected, "+" printed).
inline ::testing::AssertionResult samePage(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  if (want == got) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the page differs (- expected, + printed):\n"
                                       << pagetext::difference(want, got);
}

}  // namespace tlytest
