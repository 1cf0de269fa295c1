#pragma once
// Flat scroll bars for the print preview: the same parts, sizes and
// behaviour as the application's style (its geometry and hit testing are
// kept), painted in solid colours only. Gradients and antialiased outlines
// on a bar taller than about a hundred pixels make Qt's raster engine hand
// the fill to its thread pool in pieces, and the preview's two tall bars
// paid for that wake-up on every show.
#include <QProxyStyle>

namespace report::qt {

class FlatScrollBarStyle : public QProxyStyle {
 public:
  // Over the application's own style (a copy of it: the proxy owns it).
  FlatScrollBarStyle();
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
};

}  // namespace report::qt
