#pragma once
// Paints page files with QPainter: the one drawing routine behind the PDF
// writer, the printer and the preview window. Fonts map to the Liberation
// families and widths come from report::FontMetrics, so every output places
// text exactly where the engine measured it.
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <string>

#include "report/PageFile.h"

namespace report::qt {

// Makes sure a GUI application exists (a QApplication, offscreen when there
// is no display and no platform was asked for). False when a non-GUI application object
// is already there.
bool ensureGuiApplication();

// Paints `page` scaled into `target` (device coordinates of the painter).
void paintPage(QPainter& painter, const PageData& page, const QRectF& target);

// The page rendered at `dpi` on white; a null image when the file cannot be read.
QImage renderPage(const std::string& pageFile, double dpi);

// Windows colour (0x00BBGGRR) as a QColor.
QColor toQColor(Colour c);

}  // namespace report::qt
