#include "app/MainWindow.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <map>

#include "app/Library.h"
#include "app/Procedures.h"
#include "ui/Dialogs.h"

namespace tallyra {

MainWindow::MainWindow(const Library& lib, const QString& company, const QString& user) : lib_(lib) {
  setWindowTitle("Tallyra Job Cost");
  std::map<int, QMenu*> menus;
  // Ten subsystems to a top-level menu keeps the bar readable
  QMenu* groups[3] = {menuBar()->addMenu("&Jobs and Budgets"), menuBar()->addMenu("&Reports"),
                      menuBar()->addMenu("&Documents and Tools")};
  for (const auto& s : subsystems()) {
    QMenu* top = s.number <= 5 || s.number == 10 || s.number == 11 || s.number == 12 || s.number == 13 ? groups[0]
                 : s.number >= 27                                                                    ? groups[2]
                                                                                                     : groups[1];
    menus[s.number] = top->addMenu(QString("%1. %2").arg(s.number).arg(s.name));
  }
  int available = 0, total = 0;
  for (const auto& p : procedures()) {
    if (!p.menu || QString(p.kind) == "entry") continue;
    ++total;
    bool here = lib_.find(p.symbol) != nullptr;
    if (here) ++available;
    QString label = QString("%1%2").arg(p.name).arg(here ? "" : "  (not available yet)");
    QAction* a = menus[p.subsystem]->addAction(label);
    a->setToolTip(p.what);
    a->setStatusTip(p.what);
    QString name = p.name;
    connect(a, &QAction::triggered, this, [this, name] { runProcedure(name); });
  }
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction("&About", this, [] {
    ui::MESSAGE("Tallyra Job Cost " TLY_VERSION "|The job-costing library and its host program.", "About",
                ui::Icon::Information);
  });
  help->addAction("E&xit", this, [this] { close(); });

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* title = new QLabel("<h2>Tallyra Job Cost</h2>", central);
  auto* info = new QLabel(QString("Company: %1<br>User: %2<br>Procedures available: %3 of %4<br><br>"
                                  "Choose a procedure from the menus.")
                              .arg(company.toHtmlEscaped(), user.toHtmlEscaped())
                              .arg(available)
                              .arg(total),
                          central);
  layout->addWidget(title);
  layout->addWidget(info);
  layout->addStretch();
  setCentralWidget(central);
  statusBar()->showMessage(QString("%1 — %2").arg(company, user));
  resize(720, 420);
}

void MainWindow::runProcedure(const QString& name) {
  for (const auto& p : procedures()) {
    if (name.compare(p.name, Qt::CaseInsensitive) != 0) continue;
    if (!p.menu) {
      ui::MESSAGE(std::string(p.name) + " takes arguments and is called by other procedures, not from the menu.",
                  p.name, ui::Icon::Information);
      return;
    }
    if (!lib_.run(p.symbol))
      ui::MESSAGE(std::string("The procedure ") + p.name + " is not available yet.", "Not Available",
                  ui::Icon::Information);
    return;
  }
  ui::MESSAGE("There is no procedure " + name.toStdString() + ".", "Unknown Procedure", ui::Icon::Exclamation);
}

}  // namespace tallyra
