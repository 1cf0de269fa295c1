// Buttons, check boxes, option groups with their radios, and groups.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/qt/QtIcons.h"
#include "ui/qt/QtWindowData.h"

namespace ui::qtd {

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
      return new QGroupBox(qs(c.text), parent);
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
      static_cast<QGroupBox*>(wd)->setTitle(qs(c.text));
      break;
    }
    case Kind::Radio:
      static_cast<QRadioButton*>(wd)->setText(qs(c.text));
      break;
    case Kind::Group:
      static_cast<QGroupBox*>(wd)->setTitle(qs(c.text));
      break;
    default:
      break;
  }
}

}  // namespace ui::qtd
