#include "ui/WindowLayout.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "rt/Strings.h"
#include "ui/Window.h"

namespace ui {

namespace {

int textWidth(const std::string& s) {
  int n = 0;
  for (char c : s)
    if (c != '&') ++n;
  return n * 4;
}

int fieldWidth(const Control& c, int avail) {
  int w = 100;
  const std::string& p = c.picture;
  if (p.size() > 2 && (p[1] == 's' || p[1] == 'S')) w = std::atoi(p.c_str() + 2) * 4 + 8;
  else if (p.size() > 1 && (p[1] == 'n' || p[1] == 'N')) w = 70;
  else if (p.size() > 1 && (p[1] == 'd' || p[1] == 'D')) w = 56;
  if (c.kind == Kind::Check) w = textWidth(c.text) + 16;
  if (c.kind == Kind::Combo || c.kind == Kind::DropList || c.kind == Kind::Spin) w += 12;
  return std::clamp(w, 20, std::max(20, avail));
}

class Layout {
 public:
  explicit Layout(Window& w) : w_(w) {}

  // Lays out the children of `parent` inside [x0, x0+width); returns the
  // height used, starting at y0.
  int place(int parent, int x0, int y0, int width) {
    std::vector<int> kids = w_.children(parent);
    int y = y0;
    int bottom = y0;
    std::size_t i = 0;
    auto flow = [&](Control& c, int h) {
      c.at = {x0, y, width, h};
      y += h + WindowLayout::kGap;
    };
    while (i < kids.size()) {
      Control& c = *w_.control(kids[i]);
      if (c.placed) {
        bottom = std::max(bottom, c.at.y + c.at.h);
        if (c.kind == Kind::Sheet || c.kind == Kind::Group || c.kind == Kind::Option || c.kind == Kind::Tab)
          place(c.feq, c.at.x + 6, c.at.y + 12, std::max(20, c.at.w - 12));
        ++i;
        continue;
      }
      if (done_.count(c.feq)) { ++i; continue; }
      switch (c.kind) {
        case Kind::Prompt: {
          Control* f = partner(kids, c);
          if (f && !f->placed && !done_.count(f->feq)) {
            placeField(*f, &c, kids, x0, y, width);
            y += f->at.h + WindowLayout::kGap;
          } else if (!f) {
            flow(c, WindowLayout::kRow);
          }
          break;
        }
        case Kind::Button: {
          int x = x0;
          int rowH = WindowLayout::kRow + 2;
          while (i < kids.size()) {
            Control& b = *w_.control(kids[i]);
            if (b.kind != Kind::Button || b.placed) break;
            int bw = b.text.empty() ? 16 : std::max(44, textWidth(b.text) + 14);
            // a captioned icon button shows its icon beside the caption, about as wide as the row is high
            if (!b.text.empty() && !b.icon.empty()) bw += rowH;
            if (x > x0 && x + bw > x0 + width) {
              x = x0;
              y += rowH + WindowLayout::kGap;
            }
            b.at = {x, y, bw, rowH};
            done_.insert(b.feq);
            x += bw + WindowLayout::kGap;
            ++i;
          }
          y += rowH + WindowLayout::kGap;
          continue;
        }
        case Kind::Group:
        case Kind::Option:
        case Kind::Panel: {
          int inner = place(c.feq, x0 + 6, y + 12, width - 12);
          c.at = {x0, y, width, std::max(inner - y + 4, 20)};
          y = c.at.y + c.at.h + WindowLayout::kGap;
          break;
        }
        case Kind::Sheet: {
          int deepest = y + 16;
          int widest = width;
          const int pageBudget = WindowLayout::kScreenHeight - (y - y0) - 2 * WindowLayout::kMargin - 60;
          for (int t : w_.children(c.feq)) {
            int inner = placeInColumns(t, x0 + 6, y + 18, width - 12, WindowLayout::kScreenWidth - 2 * WindowLayout::kMargin - 12,
                                       pageBudget);
            deepest = std::max(deepest, inner);
            widest = std::max(widest, rightOf(t) - x0 + 6);
          }
          for (int t : w_.children(c.feq)) w_.control(t)->at = {x0 + 2, y + 14, widest - 4, std::max(deepest - y - 14, 20)};
          c.at = {x0, y, widest, deepest - y + 4};
          y = c.at.y + c.at.h + WindowLayout::kGap;
          break;
        }
        case Kind::List: {
          int h = c.at.h > 0 ? c.at.h : 120;
          flow(c, h);
          break;
        }
        case Kind::Text:
          if (Control* p = promptFor(kids, c)) {
            p->at = {x0, y, WindowLayout::kPromptWidth - 4, WindowLayout::kRow};
            done_.insert(p->feq);
          }
          c.at = {x0 + WindowLayout::kPromptWidth, y, width - WindowLayout::kPromptWidth, WindowLayout::kTextHeight};
          y += WindowLayout::kTextHeight + WindowLayout::kGap;
          break;
        case Kind::Line:
        case Kind::Box:
        case Kind::Progress:
          flow(c, c.kind == Kind::Line ? 2 : 10);
          break;
        case Kind::Image:
          c.at = {x0, y, 40, 40};
          y += 40 + WindowLayout::kGap;
          break;
        case Kind::Tab:
          break;  // placed by its sheet
        default:
          placeField(c, promptFor(kids, c), kids, x0, y, width);
          y += WindowLayout::kRow + WindowLayout::kGap;
          break;
      }
      done_.insert(c.feq);
      ++i;
    }
    return std::max(y, bottom + WindowLayout::kGap);
  }

 private:
  // The field a prompt belongs to: "?X:PROMPT" names "?X"; a prompt without
  // such a name belongs to the field right after it.
  Control* partner(const std::vector<int>& kids, const Control& prompt) {
    std::string l = prompt.label;
    auto pos = l.size() >= 7 ? l.rfind(":PROMPT") : std::string::npos;
    if (pos == std::string::npos) pos = rt::UPPER(l).rfind(":PROMPT");
    if (pos != std::string::npos) {
      std::string base = l.substr(0, pos);
      for (int k : kids)
        if (sameName(w_.control(k)->label, base)) return w_.control(k);
    }
    auto it = std::find(kids.begin(), kids.end(), prompt.feq);
    if (it != kids.end() && it + 1 != kids.end()) {
      Control* next = w_.control(*(it + 1));
      if (next->isField() && next->kind != Kind::List && next->kind != Kind::Check && next->kind != Kind::Option &&
          promptFor(kids, *next, false) == nullptr)
        return next;
    }
    return nullptr;
  }

  Control* promptFor(const std::vector<int>& kids, const Control& field, bool allowPrevious = true) {
    std::string want = field.label + ":PROMPT";
    for (int k : kids)
      if (sameName(w_.control(k)->label, want)) return w_.control(k);
    if (!allowPrevious) return nullptr;
    auto it = std::find(kids.begin(), kids.end(), field.feq);
    if (it != kids.begin() && it != kids.end()) {
      Control* prev = w_.control(*(it - 1));
      if (prev->kind == Kind::Prompt && !done_.count(prev->feq)) {
        std::string pl = prev->label;
        bool named = false;
        for (std::size_t p = 0; p + 7 <= pl.size(); ++p)
          if (sameName(pl.substr(p, 7), ":PROMPT")) named = true;
        if (!named) return prev;
      }
    }
    return nullptr;
  }

  void placeField(Control& f, Control* prompt, const std::vector<int>& kids, int x0, int y, int width) {
    int fx = x0;
    if (prompt) {
      prompt->at = {x0, y + 2, WindowLayout::kPromptWidth - 4, WindowLayout::kRow - 2};
      done_.insert(prompt->feq);
      fx = x0 + WindowLayout::kPromptWidth;
    } else if (f.kind != Kind::Check && f.kind != Kind::String) {
      fx = x0 + WindowLayout::kPromptWidth;
    }
    int fw = fieldWidth(f, x0 + width - fx);
    f.at = {fx, y, fw, WindowLayout::kRow};
    if (f.kind == Kind::Text) f.at = {fx, y, x0 + width - fx, WindowLayout::kTextHeight};
    done_.insert(f.feq);
    // icon buttons (lookups, calendars) and strings that follow sit on the row
    int x = fx + fw + 2;
    auto it = std::find(kids.begin(), kids.end(), f.feq);
    for (++it; it != kids.end() && it != kids.begin(); ++it) {
      Control& n = *w_.control(*it);
      if (n.placed || done_.count(n.feq)) break;
      if (n.kind == Kind::Button && n.text.empty()) {
        n.at = {x, y, 14, WindowLayout::kRow};
      } else if (n.kind == Kind::String && !promptFor(kids, n, false)) {
        int sw = std::min(fieldWidth(n, x0 + width - x), x0 + width - x);
        if (sw < 20) break;
        n.at = {x, y, sw, WindowLayout::kRow};
      } else {
        break;
      }
      done_.insert(n.feq);
      x = n.at.x + n.at.w + 2;
    }
  }

  bool inside(int feq, int ancestor) const {
    for (const Control* c = w_.control(feq); c && c->parent; c = w_.control(c->parent))
      if (c->parent == ancestor) return true;
    return false;
  }

  // The right edge of everything inside `parent`.
  int rightOf(int parent) const {
    int right = 0;
    for (const auto& c : w_.controls())
      if (inside(c.feq, parent)) right = std::max(right, c.at.x + c.at.w);
    return right;
  }

  void shift(int feq, int dx, int dy) {
    for (auto& c : w_.controls())
      if (c.feq == feq || inside(c.feq, feq)) {
        c.at.x += dx;
        c.at.y += dy;
      }
  }

 public:
  // Lays out `parent`'s children as place() does; when they come out taller
  // than `budget`, lays them out again in narrower columns side by side
  // (up to `maxWidth` wide), rows kept whole. Answers the bottom.
  int placeInColumns(int parent, int x0, int y0, int width, int maxWidth, int budget) {
    const int bottom = place(parent, x0, y0, width);
    std::vector<int> kids = w_.children(parent);
    if (bottom - y0 <= budget || kids.empty()) return bottom;
    for (int k : kids)
      if (w_.control(k)->placed || w_.control(k)->kind == Kind::Sheet)
        return bottom;  // the resource placed them (`at=` wins), or the pages of a sheet took the columns
    const int gap = 3 * WindowLayout::kGap;
    const int columns = std::min((maxWidth + gap) / (WindowLayout::kColumnWidth + gap),
                                 (bottom - y0 + budget - 1) / std::max(1, budget));
    if (columns < 2) return bottom;
    const int colWidth = (maxWidth - (columns - 1) * gap) / columns;
    for (auto& c : w_.controls())
      if (inside(c.feq, parent)) done_.erase(c.feq);
    const int tall = place(parent, x0, y0, colWidth);
    // rows: children whose rectangles overlap from top to bottom stay together
    struct Band {
      int top, bottom;
      std::vector<int> members;
    };
    std::vector<Band> bands;
    for (int k : kids) {
      const Rect& r = w_.control(k)->at;
      if (r.w == 0 && r.h == 0) continue;
      if (!bands.empty() && r.y < bands.back().bottom) {
        bands.back().bottom = std::max(bands.back().bottom, r.y + r.h);
        bands.back().members.push_back(k);
      } else {
        bands.push_back({r.y, r.y + r.h, {k}});
      }
    }
    const int target = (tall - y0 + columns - 1) / columns;
    int col = 0, cy = y0, deepest = y0;
    for (const Band& b : bands) {
      const int h = b.bottom - b.top;
      if (cy > y0 && cy + h > y0 + target + WindowLayout::kRow && col + 1 < columns) {
        ++col;
        cy = y0;
      }
      for (int k : b.members) shift(k, col * (colWidth + gap), cy - b.top);
      cy += h + WindowLayout::kGap;
      deepest = std::max(deepest, cy);
    }
    return deepest;
  }

 private:
  Window& w_;
  std::set<int> done_;
};

}  // namespace

void WindowLayout::apply(Window& w) {
  int width = w.at.w > 0 ? w.at.w - 2 * kMargin : 0;
  if (width <= 0) {
    width = 300;
    for (const auto& c : w.controls())
      if (c.kind == Kind::List) {
        int sum = 0;
        for (const auto& col : c.columns) sum += col.width;
        width = std::max(width, std::min(sum + 20, 700));
      }
  }
  Layout l(w);
  const bool fixedWidth = w.at.w > 0;
  int bottom = fixedWidth ? l.place(0, kMargin, kMargin, width)
                          : l.placeInColumns(0, kMargin, kMargin, width, kScreenWidth - 2 * kMargin,
                                             kScreenHeight - 2 * kMargin);
  int right = 0;
  bool allPlaced = true;
  for (const auto& c : w.controls()) {
    right = std::max(right, c.at.x + c.at.w);
    if (!c.placed) allPlaced = false;
  }
  // A window whose resource places every control is as wide as they are
  // (a progress window keeps its thermometer and Cancel in the middle);
  // laid-out windows get the width their columns need.
  if (w.at.w <= 0)
    w.at.w = allPlaced && right > 0 ? right + kMargin : std::max(width + 2 * kMargin, right + kMargin);
  if (w.at.h <= 0) w.at.h = bottom + kMargin;
}

}  // namespace ui
