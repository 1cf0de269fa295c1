// Images, regions, boxes, lines, panels and progress bars.
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>

#include "rt/OutsideFiles.h"
#include "ui/Icons.h"
#include "ui/qt/QtIcons.h"
#include "ui/qt/QtWindowData.h"

namespace ui::qtd {

namespace {

// A picture scaled into the control's rectangle, keeping its proportions.
class Picture : public QFrame {
 public:
  explicit Picture(QWidget* parent) : QFrame(parent) {}
  void setFile(const std::string& file) {
    // syncPicture passes the file at each sync, so an unchanged name stops here and the disk is
    // not read again. The name is kept even when the read below fails, so a failed file is not
    // retried until the name changes.
    if (file == file_) return;
    file_ = file;
    // Read as report images are: a regular file up to their limit.
    pix_ = QPixmap();
    std::string bytes;
    // An empty name, a failed read or bytes Qt cannot decode all leave the pixmap null, and
    // paintEvent then draws the frame alone.
    if (!file.empty() && rt::readRegularFile(file, rt::kMostImageBytes, bytes))
      pix_.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
    update();
  }
  bool empty() const { return pix_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    if (pix_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect inside = contentsRect();
    // Small pictures grow as well as large ones shrink: 200x100 inside 100x100 becomes 100x50,
    // then is centred with 25 pixels free above and below.
    QSize s = pix_.size().scaled(inside.size(), Qt::KeepAspectRatio);
    QRect r(QPoint(0, 0), s);
    r.moveCenter(inside.center());
    p.drawPixmap(r, pix_);
  }

 private:
  std::string file_;
  QPixmap pix_;
};

// A region or a colour swatch: a click is the control's Accepted.
class ClickArea : public QFrame {
 public:
  ClickArea(WinData& d, int feq, QWidget* parent) : QFrame(parent), d_(d), feq_(feq) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The release must fall inside the widget, so dragging off before letting go cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && live(d_)) d_.win->userPressed(feq_);
    QFrame::mouseReleaseEvent(e);
  }

 private:
  // Held by reference and read on release, so it must outlive this widget.
  WinData& d_;
  int feq_;
};

}  // namespace

Qt::CursorShape cursorOf(const std::string& name) {
  if (sameName(name, "hand") || sameName(name, "~hand.cur")) return Qt::PointingHandCursor;
  if (sameName(name, "wait")) return Qt::WaitCursor;
  if (sameName(name, "cross")) return Qt::CrossCursor;
  if (sameName(name, "ibeam")) return Qt::IBeamCursor;
  if (sameName(name, "size") || sameName(name, "sizeall")) return Qt::SizeAllCursor;
  if (sameName(name, "drop") || sameName(name, "~drop.cur")) return Qt::DragCopyCursor;
  if (sameName(name, "nodrop") || sameName(name, "~nodrop.cur")) return Qt::ForbiddenCursor;
  return Qt::ArrowCursor;
}

// syncPicture casts the widget by kind without a check, so the class made for a kind here must
// match the cast there.
QWidget* makePicture(WinData& d, Control& c, QWidget* parent) {
  switch (c.kind) {
    case Kind::Progress: {
      auto* p = new QProgressBar(parent);
      p->setTextVisible(false);
      return p;
    }
    case Kind::Image: {
      auto* l = new Picture(parent);
      if (c.def && c.def->flag("frame")) l->setFrameShape(QFrame::StyledPanel);
      return l;
    }
    case Kind::Line: {
      auto* fr = new QFrame(parent);
      // The longer side gives the direction, and a square counts as horizontal. It is chosen once,
      // as syncPicture leaves lines alone.
      fr->setFrameShape(c.at.w >= c.at.h ? QFrame::HLine : QFrame::VLine);
      return fr;
    }
    case Kind::Region:
    case Kind::Box: {
      auto* fr = new ClickArea(d, c.feq, parent);
      if (c.kind == Kind::Box) fr->setFrameShape(QFrame::Box);
      return fr;
    }
    case Kind::Panel: {
      auto* fr = new QFrame(parent);
      fr->setFrameShape(QFrame::StyledPanel);
      return fr;
    }
    default:
      return new QWidget(parent);
  }
}

void syncPicture(WinData& d, Control& c, QWidget* wd) {
  (void)d;
  switch (c.kind) {
    case Kind::Progress: {
      auto* p = static_cast<QProgressBar*>(wd);
      // The range goes first because QProgressBar ignores a value outside its current range:
      // moving from 0..100 to 0..500 with progress 300, the value set first would be lost.
      p->setRange(static_cast<int>(c.rangeLow), static_cast<int>(c.rangeHigh));
      p->setValue(static_cast<int>(c.progress));
      break;
    }
    case Kind::Image:
      static_cast<Picture*>(wd)->setFile(imageFile(c.image));
      break;
    case Kind::Region:
    case Kind::Box:
      wd->setCursor(cursorOf(c.cursor));
      break;
    default:
      break;
  }
}

}  // namespace ui::qtd
