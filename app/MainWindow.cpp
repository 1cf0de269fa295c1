/*
 * Builds the main window from the procedure table and starts procedures on the user's behalf. The
 * constructor turns table rows into menu entries, submenus and toolbar buttons, greying those
 * whose symbol the library lacks. Their triggers all lead to runProcedure, which leaves the work
 * to startProcedure and turns its answer into a message where one is due. The window keeps only a
 * reference to the Library, which therefore must outlive it.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QFont>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/Library.h"
#include "app/Procedures.h"
#include "data/Globals.h"
#include "kits/tagHTMLHelp.h"
#include "ui/Dialogs.h"

namespace tallyra {

namespace {

template <class S>
QString text(const S& s) { return QString::fromStdString(s.clip()).trimmed(); }

}  // namespace

MainWindow::MainWindow(const Library& lib, const QString& companyFile) : lib_(lib) {
  setWindowTitle("Tallyra Job Cost");
  QMenu* file = menuBar()->addMenu("&File");
  QAction* exitAction = file->addAction("E&xit", this, [this] { close(); });
  exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));  // the desktop's Quit, whatever the platform theme says
  exitAction->setMenuRole(QAction::QuitRole);

  std::map<Menu, QMenu*> menus;
  for (Menu m : {Menu::Jobs, Menu::CostCodes, Menu::ChangeOrders, Menu::Reports, Menu::Tools})
    menus[m] = menuBar()->addMenu(menuCaption(m));
  std::map<std::pair<Menu, std::string>, QMenu*> groups;
  QToolBar* tools = addToolBar("Everyday windows");
  tools->setObjectName("everyday");
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const auto& p : procedures()) {
    if (p.reach != Reach::Entry && p.reach != Reach::JobFirst) continue;
    QMenu* into = menus[p.menu];
    if (p.group) {
      // The reference is to the map's own slot, null the first time a group is met, so storing the
      // new submenu in g records it for later rows. The key includes the menu: the same group
      // title under two menus gives two submenus.
      QMenu*& g = groups[{p.menu, p.group}];
      if (!g) g = into->addMenu(p.group);
      into = g;
    }
    QAction* a = into->addAction(p.caption);
    const bool built = lib_.find(symbolOf(p.name).c_str()) != nullptr;
    a->setEnabled(built);
    const QString tip = built ? QString::fromUtf8(p.what) : QString("Not available yet in this version.");
    a->setToolTip(tip);
    a->setStatusTip(tip);
    // The handlers keep their own copy of the name, since they run long after this loop has ended.
    const QString name = p.name;
    connect(a, &QAction::triggered, this, [this, name] { runProcedure(name); });
    entries_[p.name] = a;
    if (p.toolbar) {
      QAction* t = tools->addAction(QString::fromStdString(p.title ? p.title : plainCaption(p.caption)));
      t->setEnabled(built);
      t->setToolTip(tip);
      t->setStatusTip(tip);
      connect(t, &QAction::triggered, this, [this, name] { runProcedure(name); });
    }
  }
  // Qt menus do not show the tooltips of their entries unless told to.
  for (auto& [m, menu] : menus) menu->setToolTipsVisible(true);
  for (auto& [k, menu] : groups) {
    menu->setToolTipsVisible(true);
    // a submenu of greyed entries only is greyed itself
    bool any = false;
    // Runs after the whole table has been read, because a later row can still add an enabled entry
    // to a group.
    for (QAction* a : menu->actions()) any = any || a->isEnabled();
    menu->menuAction()->setEnabled(any);
  }

  // Without a company name the file's name stands in, less its folder and last extension:
  // "acme.2.db" gives "acme.2".
  const QString company = text(COMPANYNAME).isEmpty() ? QFileInfo(companyFile).completeBaseName() : text(COMPANYNAME);
  const QString user = QString::fromStdString(USERID.clip()).trimmed();
  QMenu* help = menuBar()->addMenu("&Help");
  // The help's contents page, found as every window's F1 finds its page.
  QAction* contents = help->addAction("&Contents", this, [] {
    kits::tagHTMLHelp pages;
    pages.Init(HELPNAME.clip());
    pages.ShowTopic();
  });
  contents->setShortcut(QKeySequence::HelpContents);
  // The two strings are captured by value because they are gone when the constructor returns.
  help->addAction("&About Tallyra Job Cost", this, [company, companyFile, this] {
    ui::MESSAGE(("Tallyra Job Cost " TLY_VERSION "|Job costing for construction contractors.||Company: " +
                 company.toStdString() + "|Company file: " + companyFile.toStdString() +
                 "|Job-costing library: " + lib_.path())
                    .c_str(),
                "About Tallyra Job Cost", ui::Icon::Information);
  });

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  // Plain text in a heading's font (a rich text label would lay out a whole
  // text document as the program starts).
  auto* title = new QLabel(company, central);
  title->setTextFormat(Qt::PlainText);
  QFont heading = title->font();
  heading.setPointSizeF(heading.pointSizeF() * 1.5);
  heading.setBold(true);
  title->setFont(heading);
  auto* info = new QLabel("Open your jobs, cost codes and reports from the menus above, or the everyday "
                          "windows from the toolbar.",
                          central);
  info->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(info);
  layout->addStretch();
  setCentralWidget(central);
  auto* who = new QLabel(QString("%1  ·  User: %2").arg(company, user), this);
  statusBar()->addPermanentWidget(who);
  resize(760, 440);
}

// The name must be spelled as in the table, letter case included; findProcedure is more lenient.
QAction* MainWindow::entry(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second;
}

Started MainWindow::runProcedure(const QString& name) {
  const Started s = startProcedure(lib_, name.toStdString());
  switch (s) {
    case Started::NotBuilt:
      ui::MESSAGE("\"" + usersWords(name.toStdString()) + "\" is not available yet.", "Not Available",
                  ui::Icon::Information);
      break;
    case Started::NeedsCaller:
      ui::MESSAGE("\"" + usersWords(name.toStdString()) + "\" is started by the windows that use it, not by itself.",
                  usersWords(name.toStdString()), ui::Icon::Information);
      break;
    case Started::Unknown:
      // Shows the name as it was given, because usersWords has only an empty string for a
      // procedure that is not in the table.
      ui::MESSAGE("There is no procedure " + name.toStdString() + ".", "Unknown Procedure", ui::Icon::Exclamation);
      break;
    // No message here: a procedure that ran has shown its own windows, and a user who cancelled
    // knows it.
    case Started::Ran:
    case Started::Cancelled:
      break;
  }
  return s;
}

}  // namespace tallyra
