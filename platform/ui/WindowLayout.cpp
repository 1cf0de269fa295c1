#include "ui/WindowLayout.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "rt/Strings.h"
#include "ui/Driver.h"
#include "ui/TextMeasure.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr int kLine = 8;  // a line of text: the unit is an eighth of the font's height

int pictureWidth(const Control& c) {
  int w = 100;
  const std::string& p = c.picture;
  if (p.size() > 2 && (p[1] == 's' || p[1] == 'S')) w = std::atoi(p.c_str() + 2) * 4 + 8;
  else if (p.size() > 1 && (p[1] == 'n' || p[1] == 'N')) w = 70;
  else if (p.size() > 1 && (p[1] == 'd' || p[1] == 'D')) w = 56;
  if (c.kind == Kind::Combo || c.kind == Kind::DropList || c.kind == Kind::Spin) w += 12;
  return w;
}

class Layout {
 public:
  explicit Layout(Window& w) : w_(w) {
    // a check box's or radio's square and the gap after it, drawn at a fixed size
    boxUnits_ = pixelUnits(28, w.font);
    if (w.columnsOfScreen) {
      fitScreen_ = true;
      if (const Rect room = Driver::current().screenRoom(w); room.w > 0 && room.h > 0) {
        screenWidth_ = room.w;
        screenHeight_ = room.h;
      }
    }
  }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // Lays out the children of `parent` inside [x0, x0+width); returns the
  // height used, starting at y0.
  int place(int parent, int x0, int y0, int width) {
    std::vector<int> kids = w_.children(parent);
    const int savedColumn = promptColumn_;
    promptColumn_ = promptColumnOf(kids, width);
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
            y += placeField(*f, &c, kids, x0, y, width) + WindowLayout::kGap;
          } else if (!f) {
            flow(c, WindowLayout::kRow * wrappedLines(c, width));
          }
          break;
        }
        case Kind::Button: {
          int x = x0;
          int rowH = WindowLayout::kRow + 2;
          while (i < kids.size()) {
            Control& b = *w_.control(kids[i]);
            if (b.kind != Kind::Button || b.placed) break;
            int bw = b.text.empty() ? 16 : std::max(44, caption(b) + 14);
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
          // a frame holds what it frames, a sheet wider than the column too
          c.at = {x0, y, std::max(width, rightOf(c.feq) + 6 - x0), std::max(inner - y + 4, 20)};
          y = c.at.y + c.at.h + WindowLayout::kGap;
          break;
        }
        case Kind::Sheet: {
          int deepest = y + 16;
          int widest = width;
          const int pageBudget = screenHeight_ - (y - y0) - 2 * WindowLayout::kMargin - 60;
          // a window fitted to its screen leaves room for each frame around
          // the sheet on both sides, so that its columns need no sideways scrolling
          const int designWidth = WindowLayout::kScreenWidth - 2 * WindowLayout::kMargin - 12;
          const int pageWidth = fitScreen_ ? screenWidth_ - 2 * (x0 + 6) : designWidth;
          for (int t : w_.children(c.feq)) {
            int inner = placeInColumns(t, x0 + 6, y + 18, width - 12, pageWidth, pageBudget, designWidth);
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
            p->at = {x0, y, promptColumn_ - 4, WindowLayout::kRow};
            done_.insert(p->feq);
          }
          c.at = {x0 + promptColumn_, y, width - promptColumn_, WindowLayout::kTextHeight};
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
          y += placeField(c, promptFor(kids, c), kids, x0, y, width) + WindowLayout::kGap;
          break;
      }
      done_.insert(c.feq);
      ++i;
    }
    promptColumn_ = savedColumn;
    return std::max(y, bottom + WindowLayout::kGap);
  }

 private:
  // A prompt's '|' starts a line. One unit more than measured: the driver
  // rounds places down to whole pixels.
  int caption(const Control& c) const {
    if (c.kind != Kind::Prompt) return captionUnits(c.text, c.font, w_.font) + 1;
    int widest = 0;
    for (std::size_t b = 0, e; b <= c.text.size(); b = e + 1) {
      e = std::min(c.text.find('|', b), c.text.size());
      widest = std::max(widest, captionUnits(std::string_view(c.text).substr(b, e - b), c.font, w_.font));
    }
    return widest + 1;
  }

  int fieldWidth(const Control& c, int avail) const {
    int w = pictureWidth(c);
    if (c.kind == Kind::Check || c.kind == Kind::Radio) w = boxUnits_ + caption(c);
    return std::clamp(w, 20, std::max(20, avail));
  }

  // Fields sit right of the widest prompt beside them, so no prompt is cut;
  // a prompt too long for that (more than half the width) keeps its row's
  // field further right instead of pushing every field.
  int promptColumnOf(const std::vector<int>& kids, int width) {
    int column = WindowLayout::kPromptWidth;
    const int most = std::max(WindowLayout::kPromptWidth, width / 2);
    for (int k : kids) {
      const Control& p = *w_.control(k);
      if (p.kind != Kind::Prompt || p.placed || done_.count(p.feq)) continue;
      const Control* f = partner(kids, p);
      if (!f || f->placed) continue;
      const int need = caption(p) + 4;
      if (need <= most) column = std::max(column, need);
    }
    return column;
  }

  // The field a prompt belongs to: "?X:PROMPT" names "?X"; a prompt without
  // such a name belongs to the field right after it.
  Control* partner(const std::vector<int>& kids, const Control& prompt) {
    std::string l = prompt.label;
    auto pos = l.size() >= 7 ? l.rfind(":PROMPT") : std::string::npos;
    if (pos == std::string::npos) pos = rt::UPPER(l).rfind(":PROMPT");
    if (pos != std::string::npos) {
      std::string base = l.substr(0, pos);
      // "?X:PROMPT:2" beside "?X:PROMPT" is a second prompt of that name: it
      // belongs to the field after it
      bool second = false;
      if (!sameName(l, base + ":PROMPT"))
        for (int k : kids) second = second || sameName(w_.control(k)->label, base + ":PROMPT");
      if (!second)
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

  // Answers the height of the row.
  int placeField(Control& f, Control* prompt, const std::vector<int>& kids, int x0, int y, int width) {
    int fx = x0;
    int rowH = WindowLayout::kRow;
    if (prompt) {
      int column = promptColumn_;
      int lines = 1;
      if (caption(*prompt) + 4 > column) {
        // too long for the column: its words wrap in it, or (one word too
        // long) it pushes its own field right
        if (widestWord(*prompt) <= column - 4) lines = wrappedLines(*prompt, column - 4);
        else column = caption(*prompt) + 4;
      }
      prompt->at = {x0, y + 2, column - 4, lines == 1 ? WindowLayout::kRow - 2 : kLine * lines + 2};
      rowH = std::max(rowH, prompt->at.h + 2);
      done_.insert(prompt->feq);
      fx = x0 + column;
    } else if (f.kind != Kind::Check && f.kind != Kind::String && f.kind != Kind::Radio) {
      fx = x0 + promptColumn_;
    }
    int fw = fieldWidth(f, x0 + width - fx);
    f.at = {fx, y, fw, WindowLayout::kRow};
    if (f.kind == Kind::Text) f.at = {fx, y, x0 + width - fx, WindowLayout::kTextHeight};
    rowH = std::max(rowH, f.at.h);
    done_.insert(f.feq);
    // icon buttons (lookups, calendars) and strings that follow sit on the row
    int x = fx + fw + 2;
    auto it = std::find(kids.begin(), kids.end(), f.feq);
    for (++it; it != kids.end() && it != kids.begin(); ++it) {
      Control& n = *w_.control(*it);
      if (n.placed || done_.count(n.feq)) break;
      // a "..." button is a lookup of the field before it, however captioned
      if (n.kind == Kind::Button && (n.text.empty() || n.text == "...")) {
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
    return rowH;
  }

  bool inside(int feq, int ancestor) const {
    for (const Control* c = w_.control(feq); c && c->parent; c = w_.control(c->parent))
      if (c->parent == ancestor) return true;
    return false;
  }

  bool holdsSheet(int feq) const {
    for (const auto& c : w_.controls())
      if (c.kind == Kind::Sheet && (c.feq == feq || inside(c.feq, feq))) return true;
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
  // (up to `maxWidth` wide; for a window fitted to its screen each no wider
  // than a column of `designWidth`, the 1024x768 design's room), rows kept
  // whole. Answers the bottom.
  int placeInColumns(int parent, int x0, int y0, int width, int maxWidth, int budget, int designWidth) {
    const int bottom = place(parent, x0, y0, width);
    std::vector<int> kids = w_.children(parent);
    if (bottom - y0 <= budget || kids.empty()) return bottom;
    for (int k : kids)
      if (w_.control(k)->placed || holdsSheet(k))
        return bottom;  // the resource placed them (`at=` wins), or the pages of a sheet took the columns
    const int gap = 3 * WindowLayout::kGap;
    const int columns = std::min((maxWidth + gap) / (WindowLayout::kColumnWidth + gap),
                                 (bottom - y0 + budget - 1) / std::max(1, budget));
    if (columns < 2) return bottom;
    int colWidth = (maxWidth - (columns - 1) * gap) / columns;
    if (fitScreen_) {
      // a screen wider than the design's gives more columns, not wider ones
      const int designColumns = std::max(1, (designWidth + gap) / (WindowLayout::kColumnWidth + gap));
      colWidth = std::min(colWidth, (designWidth - (designColumns - 1) * gap) / designColumns);
    }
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
    // a column starts right of the widest thing in the one before (a frame
    // may hold more than the column's width)
    int col = 0, cy = y0, deepest = y0, dx = 0, right = x0;
    for (const Band& b : bands) {
      const int h = b.bottom - b.top;
      if (cy > y0 && cy + h > y0 + target + WindowLayout::kRow && col + 1 < columns) {
        ++col;
        cy = y0;
        dx = std::max(col * (colWidth + gap), right + gap - x0);
      }
      for (int k : b.members) {
        shift(k, dx, cy - b.top);
        right = std::max(right, w_.control(k)->at.x + w_.control(k)->at.w);
      }
      cy += h + WindowLayout::kGap;
      deepest = std::max(deepest, cy);
    }
    return deepest;
  }

 public:
  // The resource's designs are drawn for other fonts: a control given only
  // its position gets its natural size, and a caption placed too narrow
  // grows into free room beside it (leftwards when it is right-aligned).
  void sizePositionedOnly() {
    for (auto& c : w_.controls()) {
      if (!c.placed || (c.at.w > 0 && c.at.h > 0)) continue;
      int nw = 0, nh = WindowLayout::kRow;
      switch (c.kind) {
        case Kind::Prompt: nw = caption(c); nh = kLine * lineCount(c.text) + 2; break;
        case Kind::Check: case Kind::Radio:
          nw = boxUnits_ + caption(c);
          nh = WindowLayout::kRow - 2;  // such designs stack them 10 apart
          break;
        case Kind::Button:
          nw = c.text.empty() ? 16 : std::max(44, caption(c) + 14);
          nh = WindowLayout::kRow + 2;
          break;
        case Kind::Entry: case Kind::Spin: case Kind::Combo: case Kind::DropList: case Kind::String:
          nw = pictureWidth(c);
          break;
        default: continue;
      }
      if (c.at.w <= 0) c.at.w = nw;
      if (c.at.h <= 0) c.at.h = nh;
    }
  }

  void widenPlacedCaptions() {
    for (auto& c : w_.controls())
      if (c.placed) widen(c);
  }

  void widen(Control& c) const {
    if (c.text.empty() || c.at.w <= 0) return;
    int need = 0;
    if (c.kind == Kind::Prompt) need = caption(c);
    else if (c.kind == Kind::Check || c.kind == Kind::Radio) need = boxUnits_ + caption(c);
    else return;
    if (c.at.w >= need || (c.kind == Kind::Prompt && c.at.h >= 2 * kLine + 2)) return;  // a wrapping prompt
    Rect r = c.at;
    r.w = need;
    if (c.kind == Kind::Prompt && c.def && c.def->flag("right")) r.x -= need - c.at.w;
    if (r.x >= 0 && freeFor(c, r)) c.at = r;
  }

 private:
  int lineCount(const std::string& text) const {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '|'));
  }

  int widestWord(const Control& c) const {
    int widest = 0;
    for (std::size_t b = 0, e; b < c.text.size(); b = e + 1) {
      e = std::min(c.text.find(' ', b), c.text.size());
      widest = std::max(widest, captionUnits(std::string_view(c.text).substr(b, e - b), c.font, w_.font) + 1);
    }
    return widest;
  }

  // Rows a prompt needs at `width`, its words wrapped.
  int wrappedLines(const Control& c, int width) const {
    if (caption(c) <= width) return lineCount(c.text);
    int lines = 1, used = 0;
    const int blank = captionUnits(" ", c.font, w_.font);
    std::size_t b = 0;
    while (b < c.text.size()) {
      std::size_t e = c.text.find(' ', b);
      if (e == std::string::npos) e = c.text.size();
      if (e > b) {
        const int word = captionUnits(std::string_view(c.text).substr(b, e - b), c.font, w_.font);
        if (used > 0 && used + blank + word > width) {
          ++lines;
          used = word;
        } else {
          used += (used > 0 ? blank : 0) + word;
        }
      }
      b = e + 1;
    }
    return lines;
  }

  // `r` inside the control's parent (the window once it has a size) and
  // over none of its siblings.
  bool freeFor(const Control& c, const Rect& r) const {
    auto overlaps = [](const Rect& a, const Rect& b) {
      return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const Control* parent = c.parent ? w_.control(c.parent) : nullptr;
    const Rect bound = parent ? parent->at : Rect{0, 0, w_.at.w, w_.at.h};
    if (bound.w > 0 && (r.x < bound.x || r.x + r.w > bound.x + bound.w)) return false;
    for (const auto& o : w_.controls())
      if (o.feq != c.feq && o.parent == c.parent && o.kind != Kind::Tab && overlaps(o.at, r)) return false;
    return true;
  }

  Window& w_;
  std::set<int> done_;
  int promptColumn_ = WindowLayout::kPromptWidth;
  int boxUnits_ = 16;
  bool fitScreen_ = false;
  int screenWidth_ = WindowLayout::kScreenWidth;
  int screenHeight_ = WindowLayout::kScreenHeight;
};

}  // namespace

void WindowLayout::fitCaption(Window& w, int feq) {
  if (Control* c = w.control(feq)) Layout(w).widen(*c);
}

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
                          : l.placeInColumns(0, kMargin, kMargin, width, l.screenWidth() - 2 * kMargin,
                                             l.screenHeight() - 2 * kMargin, kScreenWidth - 2 * kMargin);
  l.sizePositionedOnly();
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
  l.widenPlacedCaptions();
}

}  // namespace ui
