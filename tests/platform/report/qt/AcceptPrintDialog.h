#pragma once
// Accepts the print dialog (printer, copies, pages) once it is up, as it
// stands; `seen` is set when it came.
#include <QAbstractPrintDialog>
#include <QApplication>
#include <QTimer>

inline void acceptPrintDialog(bool* seen, int tries = 3000) {
  QTimer::singleShot(10, [=] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QAbstractPrintDialog*>(w); d && d->isVisible()) {
        if (seen) *seen = true;
        d->accept();
        return;
      }
    if (tries > 0) acceptPrintDialog(seen, tries - 1);
  });
}
