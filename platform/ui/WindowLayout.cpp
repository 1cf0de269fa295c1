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
            y += WindowLayout::kRow + WindowLayout::kGap;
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
          for (int t : w_.children(c.feq)) {
            Control& tab = *w_.control(t);
            int inner = place(t, x0 + 6, y + 18, width - 12);
            tab.at = {x0 + 2, y + 14, width - 4, std::max(inner - y - 14, 20)};
            deepest = std::max(deepest, inner);
          }
          c.at = {x0, y, width, deepest - y + 4};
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
          c.at = {x0 + WindowLayout::kPromptWidth, y, width - WindowLayout::kPromptWidth, 40};
          y += 40 + WindowLayout::kGap;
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
  int bottom = l.place(0, kMargin, kMargin, width);
  if (w.at.w <= 0) w.at.w = width + 2 * kMargin;
  if (w.at.h <= 0) w.at.h = bottom + kMargin;
}

}  // namespace ui
