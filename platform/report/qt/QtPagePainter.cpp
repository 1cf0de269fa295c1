/*
 * Replays a page's drawing operations on a QPainter in their stored order, so a later one covers
 * an earlier one. paintPage scales the painter so that page units, thousandths of an inch, can be
 * used as they stand, and aligns text by widths from FontMetrics. renderPage reads a page file and
 * runs paintPage over a white image. Decoded images are shared between calls through a locked
 * cache. Qt needs a GUI application object before fonts are used, so ensureGuiApplication comes
 * first.
 */
#include "report/qt/QtPagePainter.h"

#include <QCoreApplication>
#include <QFont>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPen>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "report/FontMetrics.h"

namespace report::qt {

namespace {

// Decoded images by their bytes (or, for older page files, by path): a
// report's logo is decoded once, not on every page.
QImage loadImage(const ImageOp& im) {
  static std::mutex mu;
  static QHash<QByteArray, QImage> cache;
  // fromRawData borrows the operation's bytes, so a lookup does not copy them; such a key is valid
  // only while im lives.
  const QByteArray key = im.data.empty() ? QByteArray("path:") + QByteArray::fromStdString(im.path)
                                         : QByteArray::fromRawData(im.data.data(), static_cast<qsizetype>(im.data.size()));
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(key);
  if (it != cache.end()) return it.value();
  // A failed decode is stored as a null image too, so it is not tried again for each page.
  QImage img = im.data.empty() ? QImage(QString::fromStdString(im.path)) : QImage::fromData(key);
  if (cache.size() >= 64) cache.clear();
  cache.insert(QByteArray(key.constData(), key.size()), img);  // a deep copy of the key
  return img;
}

// A 10 point font on a 100 dpi device is set to 100 points, an em of 100 * 100 / 72 = 139 units,
// which is 10/72 inch in thousandths.
QFont makeFont(const FontDef& f, double deviceDpi) {
  QFont q(QString::fromLatin1(familyName(mapFontFamily(f.name))));
  // A point size that, drawn on this device, gives the em size in page units
  // (thousandths of an inch) before the painter's scale.
  q.setPointSizeF(f.size * 1000.0 / deviceDpi);
  q.setBold(f.style & kBold);
  q.setItalic(f.style & kItalic);
  q.setUnderline(f.style & kUnderline);
  q.setStrikeOut(f.style & kStrikeOut);
  // Kerning or hinting would move glyphs away from the widths FontMetrics gives.
  q.setKerning(false);
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

QPen pen(Colour c, Thou width) {
  if (c == kNoColour) return QPen(Qt::NoPen);
  QPen p(toQColor(c));
  // Qt draws a pen of width 0 one device pixel wide at any scale; the minimum of 1 keeps the width
  // in page units.
  p.setWidthF(std::max<Thou>(width, 1));
  return p;
}

}  // namespace

QColor toQColor(Colour c) {
  if (c == kNoColour) return QColor(Qt::black);
  // Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool ensureGuiApplication() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  if (QCoreApplication::instance()) return false;
  static std::once_flag once;
  std::call_once(once, [] {
    // Qt picks its platform while the application is constructed, so the variable must be set
    // before that.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to these, so they must last as long as it does.
    static int argc = 1;
    static char name[] = "tallyra";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the process
  });
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void paintPage(QPainter& p, const PageData& page, const QRectF& target) {
  if (page.header.width <= 0 || page.header.height <= 0) return;
  const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
  p.save();
  // A page 8500 wide in a target 850 pixels wide is scaled by 0.1, so x = 1000 lands 100 pixels
  // from the target's left edge.
  p.translate(target.topLeft());
  p.scale(target.width() / page.header.width, target.height() / page.header.height);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);

  std::vector<QFont> fonts;
  std::vector<std::optional<FontMetrics>> metrics(page.fonts.size());
  fonts.reserve(page.fonts.size());
  for (const auto& f : page.fonts) fonts.push_back(makeFont(f, dpi));
  int currentFont = -1;

  for (const PageOp& op : page.ops) {
    if (const auto* t = std::get_if<TextOp>(&op)) {
      if (t->fill != kNoColour) p.fillRect(QRectF(t->box.x, t->box.y, t->box.w, t->box.h), toQColor(t->fill));
      const std::string s = page.resolvedText(*t);
      if (s.empty()) continue;
      auto& m = metrics[t->font];
      const FontDef& fd = page.fonts[t->font];
      if (!m) m.emplace(fd.name, fd.size, fd.style);
      const double w = m->width(s);
      double x = t->box.x;
      switch (t->align) {
        case Align::Left: break;
        case Align::Right: x = t->box.x + t->box.w - w; break;
        case Align::Center: x = t->box.x + (t->box.w - w) / 2; break;
        case Align::Decimal: {
          // Without a dot the whole text counts as the part before it. In a box at 0, 1000 wide,
          // with an offset of 200 and 300 units before the dot, the text starts at 500 and its dot
          // at 800.
          const std::size_t dot = s.find('.');
          const double before = m->width(std::string_view(s).substr(0, dot == std::string::npos ? s.size() : dot));
          x = t->box.x + t->box.w - t->decimalOffset - before;
          break;
        }
      }
      if (currentFont != t->font) {
        p.setFont(fonts[t->font]);
        currentFont = t->font;
      }
      p.setPen(toQColor(t->colour));
      p.drawText(QPointF(x, t->box.y + m->ascent()), QString::fromUtf8(s.data(), static_cast<int>(s.size())));
    } else if (const auto* b = std::get_if<BoxOp>(&op)) {
      const QRectF r(b->box.x, b->box.y, b->box.w, b->box.h);
      p.setPen(pen(b->border, b->lineWidth));
      p.setBrush(b->fill == kNoColour ? QBrush(Qt::NoBrush) : QBrush(toQColor(b->fill)));
      if (b->ellipse) p.drawEllipse(r);
      else if (b->rounded) p.drawRoundedRect(r, std::min(r.width(), r.height()) / 8, std::min(r.width(), r.height()) / 8);
      else if (b->border == kNoColour) p.fillRect(r, p.brush());
      else p.drawRect(r);
    } else if (const auto* l = std::get_if<LineOp>(&op)) {
      // A line without a colour is drawn black; passing kNoColour on would give a pen that draws
      // nothing.
      p.setPen(pen(l->colour == kNoColour ? 0 : l->colour, l->width));
      p.drawLine(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2));
    } else if (const auto* im = std::get_if<ImageOp>(&op)) {
      const QImage img = loadImage(*im);
      if (!img.isNull()) p.drawImage(QRectF(im->box.x, im->box.y, im->box.w, im->box.h), img);
    }
  }
  p.restore();
}

QImage renderPage(const std::string& pageFile, double dpi) {
  PageData page;
  if (!readPage(pageFile, page) || page.header.width <= 0 || page.header.height <= 0) return {};
  const int w = static_cast<int>(page.header.width * dpi / 1000.0 + 0.5);
  const int h = static_cast<int>(page.header.height * dpi / 1000.0 + 0.5);
  if (w <= 0 || h <= 0) return {};
  QImage img(w, h, QImage::Format_RGB32);
  // paintPage reads the image's dpi to size its fonts, so this is set before painting; 96 dpi
  // gives 3779 dots a metre.
  img.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
  img.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
  img.fill(Qt::white);
  QPainter p(&img);
  paintPage(p, page, QRectF(0, 0, w, h));
  return img;
}

}  // namespace report::qt
