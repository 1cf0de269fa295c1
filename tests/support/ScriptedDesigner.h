#pragma once
// The report designer's host for a Qt test: the real designer window opens
// on the kit's setup, `act` drives it (its widgets and its model), and the
// window closes; the run answers whether the template was saved.
#include <functional>

#include <QApplication>

#include "report/TemplateDesigner.h"
#include "report/qt/QtTemplateDesigner.h"

namespace qttest {

struct ScriptedDesigner : report::DesignerHost {
  std::function<void(report::qt::QtTemplateDesigner&, report::TemplateDesigner&)> act;
  bool run(report::DesignerSetup& setup) override {
    report::TemplateDesigner model(setup);
    report::qt::QtTemplateDesigner w(model);
    w.show();
    QApplication::processEvents();
    act(w, model);
    w.close();
    return model.savedOnce();
  }
};

}  // namespace qttest
