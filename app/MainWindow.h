#pragma once
// The program's main window: a menu per subsystem offering every procedure
// the library exports, and a status bar naming the company and the user.
#include <QMainWindow>

namespace tallyra {

class Library;

class MainWindow : public QMainWindow {
 public:
  MainWindow(const Library& lib, const QString& company, const QString& user);
  // Runs a procedure by its exported name; says so when it is not built yet.
  void runProcedure(const QString& name);

 private:
  const Library& lib_;
};

}  // namespace tallyra
