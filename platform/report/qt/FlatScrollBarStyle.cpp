/*
 * Draws scroll bars from plain rectangle fills and hands other complex controls to the base style.
 * The colours derive from the palette's window colour, and painting goes back to front: groove,
 * edge line, slider, then the two buttons with their arrows. Positions come from subControlRect
 * and the arrows from drawPrimitive, both asked through proxy(), so the base style still decides
 * where the parts lie.
 */
#include "report/qt/FlatScrollBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionSlider>

namespace report::qt {

// Made by name because a proxy takes ownership of a style object it is given, and this one belongs
// to the application.
FlatScrollBarStyle::FlatScrollBarStyle() : QProxyStyle(QApplication::style()->name()) {}

void FlatScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // Opaque colours and whole-pixel rectangles only: those fills Qt does
  // itself, line by line, without its thread pool.
  auto solid = [](QColor c) {
    c.setAlpha(255);
    return c;
  };
  const QPalette& pal = bar->palette;
  const bool enabled = bar->state & State_Enabled;
  const bool vertical = bar->orientation == Qt::Vertical;
  const QColor window = solid(pal.color(QPalette::Window));
  // darker divides the brightness by the factor over 100: a window grey of 240 gives about 231
  // here and 192 for the edge.
  const QColor groove = window.darker(104);
  const QColor edge = window.darker(125);
  const QColor outline = window.darker(enabled ? 122 : 110);
  const bool sunken = bar->state & State_Sunken;
  // State_Sunken and State_MouseOver speak for the whole bar; activeSubControls tells which part
  // is meant.
  auto pressed = [&](SubControl part) { return sunken && (bar->activeSubControls & part); };
  auto hovered = [&](SubControl part) { return (bar->state & State_MouseOver) && (bar->activeSubControls & part); };
  // A light face in a one-pixel outline, as the handle and buttons of the
  // usual style, without their gradient.
  auto face = [&](QRect r, SubControl part) {
    if (!r.isValid()) return;
    QColor fill = window.lighter(104);
    if (pressed(part))
      fill = window.darker(110);
    else if (hovered(part))
      fill = window.lighter(107);
    // The whole rectangle first, then one a pixel smaller on each side: 16 by 40 leaves a face of
    // 14 by 38 inside the outline.
    painter->fillRect(r, outline);
    painter->fillRect(r.adjusted(1, 1, -1, -1), fill);
  };

  painter->save();
  painter->fillRect(bar->rect, groove);
  // The line between the bar and what it scrolls.
  painter->fillRect(vertical ? QRect(bar->rect.left(), bar->rect.top(), 1, bar->rect.height())
                             : QRect(bar->rect.left(), bar->rect.top(), bar->rect.width(), 1),
                    edge);
  // The faces keep clear of that line.
  auto inside = [&](QRect r) { return vertical ? r.adjusted(1, 0, 0, 0) : r.adjusted(0, 1, 0, 0); };

  if (bar->subControls & SC_ScrollBarSlider)
    face(inside(proxy()->subControlRect(control, bar, SC_ScrollBarSlider, widget)), SC_ScrollBarSlider);

  struct Button {
    SubControl part;
    PrimitiveElement arrow;
  };
  const Button buttons[] = {
      {SC_ScrollBarSubLine, vertical ? PE_IndicatorArrowUp : PE_IndicatorArrowLeft},
      {SC_ScrollBarAddLine, vertical ? PE_IndicatorArrowDown : PE_IndicatorArrowRight},
  };
  for (const Button& b : buttons) {
    if (!(bar->subControls & b.part)) continue;
    const QRect r = proxy()->subControlRect(control, bar, b.part, widget);
    if (!r.isValid()) continue;
    face(inside(r), b.part);
    QStyleOption arrow(*bar);
    arrow.rect = r.adjusted(2, 2, -2, -2);
    proxy()->drawPrimitive(b.arrow, &arrow, painter, widget);
  }
  painter->restore();
}

}  // namespace report::qt
