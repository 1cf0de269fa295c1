// Buttons, check boxes, option groups with their radios, and groups.
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "ui/qt/QtIcons.h"
#include "ui/qt/QtWindowData.h"

namespace ui::qtd {

namespace {

// A group or option as the dialog units placing its controls expect: the
// frame's top line through the middle of the caption, the caption on it, and
// no frame without a caption. (Fusion draws the caption above the frame, so
// the line would run through the first row of controls.)
class BoxWidget : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    const QRect line = frameLine(*this);
    if (line.isNull()) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Window).darker(130));
    p.drawRect(line.adjusted(0, 0, -1, -1));
    const QRect caption = captionRect(*this);
    p.fillRect(caption.adjusted(-2, 0, 2, 0), palette().color(QPalette::Window));
    style()->drawItemText(&p, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                          title(), QPalette::WindowText);
  }
};

// A group or option marked `nobox` only holds its controls: its caption is
// the layout's name for it, never shown, and it draws no frame.
QString boxTitle(const Control& c) { return c.def && c.def->flag("nobox") ? QString() : qs(c.text); }

}  // namespace

QRect frameLine(const QGroupBox& box) {
  if (box.title().isEmpty()) return {};
  return box.rect().adjusted(0, box.fontMetrics().height() / 2, 0, 0);
}

QRect captionRect(const QGroupBox& box) {
  const QFontMetrics fm = box.fontMetrics();
  const int left = fm.averageCharWidth();
  QString plain = box.title();
  plain.replace("&&", QString(QChar(1))).remove('&').replace(QChar(1), '&');
  return QRect(left, 0, std::min(fm.horizontalAdvance(plain), box.width() - 2 * left), fm.height());
}

QWidget* makeButton(WinData& d, Control& c, QWidget* parent) {
  const int f = c.feq;
  switch (c.kind) {
    case Kind::Button: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);
      QObject::connect(b, &QPushButton::clicked, b, [&d, f] {
        if (live(d)) d.win->userPressed(f);
      });
      return b;
    }
    case Kind::Check: {
      auto* cb = new QCheckBox(qs(c.text), parent);
      QObject::connect(cb, &QCheckBox::clicked, cb, [&d, f](bool on) {
        if (live(d)) d.win->userChecked(f, on);
      });
      return cb;
    }
    case Kind::Radio: {
      auto* r = new QRadioButton(qs(c.text), parent);
      r->setAutoExclusive(false);
      QObject::connect(r, &QRadioButton::clicked, r, [&d, f] {
        if (!live(d)) return;
        d.win->userChoseRadio(f);
        // the option shows its one choice at once, whether or not the
        // window redisplays it
        const Control* rc = d.win->control(f);
        if (Control* opt = rc ? d.win->control(rc->parent) : nullptr; opt && d.widgets.count(opt->feq))
          syncButton(d, *opt, d.widgets[opt->feq]);
      });
      return r;
    }
    default:
      return new BoxWidget(boxTitle(c), parent);
  }
}

void syncButton(WinData& d, Control& c, QWidget* wd) {
  switch (c.kind) {
    case Kind::Button: {
      auto* b = static_cast<QPushButton*>(wd);
      const QIcon icon = c.icon.empty() ? QIcon() : iconFor(c.icon);
      b->setIcon(icon);
      // a button without a caption shows its icon; an icon the table does
      // not know shows nothing
      const QString text = qs(c.text);
      b->setText(text);
      if (!icon.isNull()) {
        const int side = std::max(8, std::min(wd->height(), wd->width()) - 6);
        b->setIconSize(QSize(side, side));
      }
      break;
    }
    case Kind::Check:
      static_cast<QCheckBox*>(wd)->setText(qs(c.text));
      static_cast<QCheckBox*>(wd)->setChecked(c.selected != 0);
      break;
    case Kind::Option: {
      int i = 0;
      for (int r : d.win->children(c.feq)) {
        Control* rc = d.win->control(r);
        if (rc->kind != Kind::Radio) continue;
        ++i;
        if (d.widgets.count(r)) static_cast<QRadioButton*>(d.widgets[r])->setChecked(i == c.selected);
      }
      static_cast<QGroupBox*>(wd)->setTitle(boxTitle(c));
      break;
    }
    case Kind::Radio:
      static_cast<QRadioButton*>(wd)->setText(qs(c.text));
      break;
    case Kind::Group:
      static_cast<QGroupBox*>(wd)->setTitle(boxTitle(c));
      break;
    default:
      break;
  }
}

}  // namespace ui::qtd
