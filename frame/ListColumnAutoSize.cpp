/*
 * Fits a list column to its text when the user double-clicks the column's divider. AddListBox
 * remembers the list and alerts the double click, TakeEvent checks that the alert belongs to a
 * remembered list and finds the column, and ResizeColumn measures header and rows and stores the
 * new width. Widths are in dialog units throughout, which MeasureListText converts to from the
 * font's metrics.
 */
#include "frame/ListColumnAutoSize.h"

#include <algorithm>
#include <cmath>

#include "frame/WindowHelpers.h"
#include "report/FontMetrics.h"
#include "rt/FString.h"

namespace tlyjc {
namespace {


}  // namespace

// A text 1000 thousandths of an inch wide is 96 pixels, hence 64 units; fractions round up so the
// text is not cut.
int MeasureListText(const ui::FontSpec& font, const std::string& text) {
  if (text.empty()) return 0;
  const double size = font.size > 0 ? font.size : 8;
  const report::FontMetrics m(font.name.empty() ? "MS Sans Serif" : font.name, size,
                              font.weight >= 700 ? report::kBold : 0);
  // Thousandths of an inch to dialog units: 96 pixels an inch, and a dialog
  // unit is a quarter of the 8-point system font's average character width
  // (6 pixels).
  return static_cast<int>(std::ceil(m.width(text) * 96.0 / 1000.0 * 4.0 / 6.0));
}

void ListColumnAutoSize::Init(ui::Window& window) {
  window_ = &window;
  if (INITIALIZED) return;
  INITIALIZED = 1;
  QUEUEAUTOSIZELISTBOX.clear();
}

void ListColumnAutoSize::AddListBox(ui::Window& window, int listFeq, ui::ListSource* rows) {
  if (!INITIALIZED || window_ != &window) Init(window);
  // A repeated registration is ignored, so the row source given first stays in force.
  for (const Registered& r : QUEUEAUTOSIZELISTBOX)
    if (r.AUTOSIZELISTBOXCONTROL == listFeq) return;
  QUEUEAUTOSIZELISTBOX.push_back({listFeq, rows});
  if (ui::Control* c = window.control(listFeq); c && !c->alerted(ui::Key::MouseLeft2))
    window.alert(ui::Key::MouseLeft2, listFeq);
}

std::uint8_t ListColumnAutoSize::TakeEvent() {
  if (!INITIALIZED || !window_) return 0;
  ui::Window& w = *window_;
  if (w.event() != ui::Event::AlertKey || w.keyCode() != ui::Key::MouseLeft2) return 0;
  const int feq = w.field();
  const bool registered = std::any_of(QUEUEAUTOSIZELISTBOX.begin(), QUEUEAUTOSIZELISTBOX.end(),
                                      [feq](const Registered& r) { return r.AUTOSIZELISTBOXCONTROL == feq; });
  const ui::Control* c = w.control(feq);
  if (!registered || !c) return 0;
  auto prop = [c](int p) { return c->props.count(p) ? c->props.at(p).toInt() : 0; };
  if (prop(Prop::MouseDownZone) != 1) return 0;
  // Column 0 from the window means unknown here and falls back to the list's property; if that is
  // missing too, ResizeColumn rejects the 0.
  const int column = w.mouseColumn() ? w.mouseColumn() : static_cast<int>(prop(Prop::MouseDownColumn));
  ResizeColumn(feq, column);
  return 1;
}

void ListColumnAutoSize::ResizeColumn(int listFeq, int column) {
  if (!window_) return;
  ui::Control* c = window_->control(listFeq);
  if (!c || column < 1 || column > c->columnCount()) return;
  ui::ListColumn& col = c->columns[static_cast<std::size_t>(column - 1)];
  if (!col.resizable || col.width <= 0) return;
  int w = 0;
  // The header gets 2 spare units and a cell 1, plus 10 for an icon: header 45 and icon cell 40
  // give 47 and 51, so the column becomes 51.
  if (!col.header.empty()) w = MeasureListText(c->font, col.header) + 2;
  ui::ListSource* rows = c->source;
  // Rows registered with the list take precedence over the control's own source.
  for (const Registered& r : QUEUEAUTOSIZELISTBOX)
    if (r.AUTOSIZELISTBOXCONTROL == listFeq && r.AUTOSIZELISTBOXQUEUE) rows = r.AUTOSIZELISTBOXQUEUE;
  if (rows) {
    for (int row = 1; row <= rows->rowCount(); ++row) {
      int width = MeasureListText(c->font, std::string(rt::trimView(rows->cell(row, column))));
      if (col.icon) width += 10;  // the icon's room beside the text
      w = std::max(w, width + 1);
    }
  }
  // Assigned outright, so a column wider than its text shrinks. It has to precede the group sum
  // below, which reads the new width.
  col.width = w;
  // Columns of one group share a header whose width is theirs together.
  if (col.group != 0) {
    int groupWidth = 0;
    for (const ui::ListColumn& other : c->columns)
      if (other.group == col.group) groupWidth += other.width;
    c->props[32324] = rt::Value(static_cast<std::int64_t>(groupWidth));
  }
  window_->changed(listFeq);
}

void ListColumnAutoSize::Kill() {
  if (!INITIALIZED) return;
  INITIALIZED = 0;
  QUEUEAUTOSIZELISTBOX.clear();
}

}  // namespace tlyjc
