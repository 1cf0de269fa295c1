#pragma once
// The program's main window: menus by what users do (Jobs, Cost Codes and
// Budgets, Change Orders and Billing, Reports, Tools) built from the
// procedure table, a toolbar of the everyday windows, and a status bar
// naming the company and the signed-on user.
#include <QMainWindow>
#include <map>
#include <string>

#include "app/JobStep.h"

class QAction;

namespace tallyra {

class Library;

class MainWindow : public QMainWindow {
 public:
  // `companyFile` is shown in Help › About only.
  MainWindow(const Library& lib, const QString& companyFile);
  // Runs a procedure as its menu entry does; says why when it cannot.
  Started runProcedure(const QString& name);
  // The entry of a procedure's menu row; null when it has none.
  QAction* entry(const std::string& name) const;

 private:
  const Library& lib_;
  std::map<std::string, QAction*> entries_;
};

}  // namespace tallyra
