#pragma once
// Checks on a report's pages as printed: no text wider than its control's
// box, none beyond the printable area of the page, none over another text.
// Run with `report::Report::setTextsWhole(true)` so that a text the engine
// would cut reaches the page whole and is measured. Texts a report prints so
// by design are listed with the reason (`Allowed`): a description or a name
// cut to its column, never a figure, a date, an id or a code (`neverCut`).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "report/FontMetrics.h"
#include "report/PageFile.h"

namespace pagecheck {

// What a printer leaves blank at each edge of the paper.
inline constexpr report::Thou kUnprintable = 200;
// Texts on one line closer than this touch (about two points).
inline constexpr report::Thou kGap = 24;

struct Allowed {
  const char* run;   // the run's name in the test's table, "*" any
  const char* text;  // a part of the fault's text
  const char* why;
};

struct Fault {
  std::string run;
  int page = 0;
  std::string what;
  std::string cut;  // the letters of a text wider than its box
  std::string text() const { return run + " page " + std::to_string(page) + ": " + what; }
};

// What no allowance lets a report cut: a figure, a date, an id or a code,
// that is one word of capitals, digits and their marks ("1,250.00",
// "11/15/26", "B5CLOSED", "01-100L"). Descriptions and names have blanks
// or small letters.
inline bool neverCut(const std::string& letters) {
  if (letters.empty()) return false;
  for (const unsigned char c : letters)
    if (c == ' ' || (c >= 'a' && c <= 'z')) return false;
  return true;
}

inline bool allowed(const Fault& f, const std::vector<Allowed>& list) {
  if (neverCut(f.cut)) return false;
  for (const Allowed& a : list)
    if ((std::string(a.run) == "*" || f.run == a.run) && f.what.find(a.text) != std::string::npos) return true;
  return false;
}

// Where a text's letters lie on the page (thousandths of an inch), as the
// page painters draw it: its width placed by its alignment, its height the
// body of the letters below the box's top.
struct Ink {
  double x0, x1, y0, y1;
  const report::TextOp* op;
  std::string text;
  double width;
};

inline std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// A text's box across the page, "x+width": names its control in a fault.
inline std::string boxAt(const report::TextOp& t) { return std::to_string(t.box.x) + "+" + std::to_string(t.box.w); }

inline void trimBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t lead = 0;
  while (lead < s.size() && s[lead] == ' ') ++lead;
  s.erase(0, lead);
}

inline std::vector<Fault> pageFaults(const report::PageData& page, const std::string& run) {
  std::vector<Fault> out;
  const int no = page.header.pageNo;
  auto fault = [&](const std::string& what) { out.push_back({run, no, what}); };
  std::map<std::tuple<int, double>, report::FontMetrics> metrics;
  std::vector<Ink> inks;
  for (const report::PageOp& op : page.ops) {
    const auto* t = std::get_if<report::TextOp>(&op);
    if (!t || t->font >= page.fonts.size()) continue;
    std::string s = page.resolvedText(*t);
    const report::FontDef& fd = page.fonts[t->font];
    auto it = metrics.find({t->font, fd.size});
    if (it == metrics.end()) it = metrics.emplace(std::make_tuple(int(t->font), fd.size), report::FontMetrics(fd.name, fd.size, fd.style)).first;
    const report::FontMetrics& m = it->second;
    const double w = m.width(s);
    // blanks print nothing: measure the letters
    std::string letters = s;
    trimBlanks(letters);
    if (letters.empty()) continue;
    double x = t->box.x;
    switch (t->align) {
      case report::Align::Left: break;
      case report::Align::Right: x = t->box.x + t->box.w - w; break;
      case report::Align::Center: x = t->box.x + (t->box.w - w) / 2; break;
      case report::Align::Decimal: {
        const std::size_t dot = s.find('.');
        x = t->box.x + t->box.w - t->decimalOffset - m.width(std::string_view(s).substr(0, dot == std::string::npos ? s.size() : dot));
        break;
      }
    }
    const double lead = m.width(s.substr(0, s.find_first_not_of(' ')));
    const double ink = m.width(letters);
    Ink k{x + lead, x + lead + ink, t->box.y + m.ascent() * 0.25, t->box.y + m.lineHeight() * 0.85, t, letters, w};
    // on paper a text wider than its box is cut at the box's edges (told
    // above): what is drawn over its neighbours is what the box shows
    if (t->box.w > 0) {
      k.x0 = std::max(k.x0, static_cast<double>(t->box.x));
      k.x1 = std::min(k.x1, static_cast<double>(t->box.x + t->box.w));
    }
    if (t->box.w > 0 && w > t->box.w + 1) {
      fault("text " + inQuotes(letters) + " is " + std::to_string(static_cast<int>(std::lround(w))) +
            " wide in its box at " + boxAt(*t));
      out.back().cut = letters;
    }
    if (letters.find_first_not_of('#') == std::string::npos)
      fault("a number too wide for its box prints as " + inQuotes(letters) + " (box at " + boxAt(*t) + ")");
    if (k.x0 < kUnprintable - 1 || k.x1 > page.header.width - kUnprintable + 1 || k.y0 < kUnprintable - 1 ||
        k.y1 > page.header.height - kUnprintable + 1)
      fault("text " + inQuotes(letters) + " beyond the printable area (" + std::to_string(std::lround(k.x0)) + ".." +
            std::to_string(std::lround(k.x1)) + " across, " + std::to_string(std::lround(k.y0)) + ".." +
            std::to_string(std::lround(k.y1)) + " down, on " + std::to_string(page.header.width) + "x" +
            std::to_string(page.header.height) + ")");
    inks.push_back(std::move(k));
  }
  // over or touching another text on its line; of two on one line the left
  // one is named first, whatever else the page holds
  std::sort(inks.begin(), inks.end(),
            [](const Ink& a, const Ink& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
  for (std::size_t i = 0; i < inks.size(); ++i)
    for (std::size_t j = i + 1; j < inks.size() && inks[j].y0 < inks[i].y1; ++j) {
      const Ink &a = inks[i], &b = inks[j];
      if (a.text == b.text && a.op->box.x == b.op->box.x && a.op->box.y == b.op->box.y) continue;  // drawn twice
      const double across = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
      const double down = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      if (down <= 0 || across <= -kGap) continue;
      fault("text " + inQuotes(a.text) + " (box at " + boxAt(*a.op) + ")" + (across > 0 ? " over " : " touches ") +
            inQuotes(b.text) + " (box at " + boxAt(*b.op) + ")");
    }
  return out;
}

inline std::vector<Fault> fileFaults(const std::string& pageFile, const std::string& run) {
  report::PageData page;
  if (!report::readPage(pageFile, page)) return {{run, 0, "page file unreadable: " + pageFile}};
  return pageFaults(page, run);
}

}  // namespace pagecheck
