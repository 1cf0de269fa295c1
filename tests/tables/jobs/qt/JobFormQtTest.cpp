// The job form's lists and attachment preview in real Qt widgets
// (offscreen): a right click on a list opens its pop-up menu whose "SendTo"
// item sends the list; the highlighted attachment is shown fitted beside the
// list and fitted again when the window grows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../JobsFixture.h"
#include "report/PrintPreview.h"
#include "report/qt/QtPreviewDialog.h"
#include "report/qt/QtRenderers.h"
#include "support/HelpPages.h"
#include "support/QtTestSupport.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/Dialogs.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;
using qttest::widgetOf;

// The caption by which the steps find the form. It carries the job's number and name as addJob
// stores them in SetUp, so a change to either there must be made here too. Typing another name on
// the form leaves it as it is: the Esc test still finds the form by this title after typing
// "Bridge X".
constexpr const char* kTitle = "Changing a Job  (J100 - Bridge)";

// Gives the tests job J100 and the means to play a user on its form. A test builds its Robot first
// and then calls change(), which comes back once the form has closed. The steps therefore run
// while the form is open, and each returns false until what it waits for is there. A script has to
// end by closing the form.
class JobFormQt : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    for (auto* f : files()) db::SHARE(*f);
    // The one SYSTEMS row. The envelope test reads it back with SET and NEXT and fills in the
    // company's address, so it relies on this insert.
    Access_SYSTEMS.PrimeRecord();
    ASSERT_EQ(Access_SYSTEMS.Insert(), 0);
    addJob({"J100", "Bridge"});
    // A screen tall enough for the form at more than its designed height.
    // What needs it is checked only there: in a run of the whole program an
    // earlier test made the application, on whatever screen the run was
    // given.
    tallScreen_ = qttest::appOnScreen(dir_.file("screen.json"), 1920, 2400);
  }
  void TearDown() override {
    // The files are closed before the base class takes down the company they belong to, the
    // reverse of SetUp's order.
    for (auto* f : files()) db::CLOSE(*f);
    JobsCompany::TearDown();
  }
  // SetUp opens and TearDown closes from this one list, so the two stay in step. A test that
  // inserts into a further table needs it added here.
  static std::vector<db::File*> files() { return {&SYSTEMS, &JCCOST, &IMAGES, &IMAGEDATA}; }
  bool tallScreen_ = false;
  static void change() {
    // A failed ASSERT returns from change() alone, with the form not opened. The caller goes on to
    // its check of the robot, which then reports the steps that were not played.
    ASSERT_TRUE(jobExists("J100"));
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
  }
  // The job changed from the job list, the robot's steps played on its form.
  static void changeThrough(Robot& robot) {
    change();
    EXPECT_TRUE(robot.done()) << robot.stuck();
  }
  // Cancel clicked: the robot's last step.
  static bool cancel(ui::Window& w) {
    // Returns true once the click is sent, whatever the form does with it. On a form with unsaved
    // changes a question follows, and the script then needs a further step to answer it.
    QTest::mouseClick(widgetOf<QPushButton>(w, "?CANCEL"), Qt::LeftButton);
    return true;
  }
  // Shows tab `n` of the form's sheet as a click on its header would.
  static bool showTab(ui::Window& w, int n) {
    // Tabs are counted from 1 here, as in the ?TAB:n labels, and from 0 in Qt: showTab(w, 11) sets
    // index 10. The events are run before returning so that the page is laid out when the caller
    // measures or clicks on it.
    auto* sheet = widgetOf<QTabWidget>(w, "?CURRENTTAB");
    if (!sheet) return false;
    sheet->setCurrentIndex(n - 1);
    QApplication::processEvents();
    return true;
  }
  // The row of `tv` whose first column reads `text`; -1 when none.
  static int rowOf(QTreeView* tv, const QString& text) {
    // A null view ends the loop before its first pass and gives -1, so callers can pass on what
    // widgetOf returned without a check. The cell's blanks are trimmed, but not those of the text
    // looked for.
    for (int r = 0; tv && r < tv->model()->rowCount(); ++r)
      if (tv->model()->index(r, 0).data().toString().trimmed() == text) return r;
    return -1;
  }
  // Typed as a user types: into the entry, then on to the next.
  static bool typeInto(ui::Window& w, const char* label, const char* text) {
    auto* e = widgetOf<QLineEdit>(w, label);
    if (!e) return false;
    e->setFocus();
    // Without the focus nothing has been typed yet, so the step can be tried again from the start.
    // selectAll then makes the first key replace the old value: "Bridge" becomes "Bridge X" and
    // not "BridgeBridge X".
    if (!e->hasFocus()) return false;
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
    return true;
  }
  static bool press(QMessageBox* b, const char* caption) {
    // A null box gives an empty list and so false, which lets a step pass the result of
    // Robot::messageBox straight in and wait for the box to appear. The caption is compared whole,
    // with its mnemonic mark: "&Yes" matches, "Yes" does not.
    for (QAbstractButton* x : b ? b->buttons() : QList<QAbstractButton*>{})
      if (x->text() == caption) {
        x->click();
        return true;
      }
    return false;
  }
  // Esc where the user's focus is.
  static void escape(ui::Window& w) {
    QWidget* d = ui::QtDriver::widget(w);
    QWidget* focus = QApplication::focusWidget();
    // QTest sends the key to the widget it is given, not to the one with the focus, so the focused
    // one is looked up here. A focus outside this dialog, or none, sends the key to the dialog
    // itself.
    QTest::keyClick(focus && d->isAncestorOf(focus) ? focus : d, Qt::Key_Escape);
  }
  // A control's rectangle in the dialog's coordinates, so that controls with different parents can
  // be compared. Without a widget it is a null QRect, which Qt counts as contained in nothing and
  // intersecting nothing.
  static QRect inDialog(ui::Window& w, const char* label) {
    QWidget* c = ui::QtDriver::controlWidget(w, w.feq(label));
    return c ? QRect(c->mapTo(ui::QtDriver::widget(w), QPoint(0, 0)), c->size()) : QRect();
  }
};

TEST_F(JobFormQt, BudgetListPopUpSendsTheList) {
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "J100";
  JCC.CostCode = "0100";
  JCC.CostType = "L";
  JCC.EntryMask = "0100L";
  // The key is laid out in fixed widths: the job in 10 places, the cost code in 10, then the type.
  // "J100" and "0100" are each followed by 6 blanks, which puts the "L" in place 21.
  JCC.RecordID = "J100      0100      L";
  ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  ui::QtDriver driver;
  // Emptied first because the last step takes a filled clipboard as the sign that the list was
  // sent. Text left from before would let it cancel too early.
  ui::SETCLIPBOARD("");
  QPoint clicked;
  Robot robot({
      {"right click on the budget list", [&] {
         ui::Window* w = Robot::window(kTitle);
         if (!w || !showTab(*w, 2)) return false;
         auto* tv = widgetOf<QTreeView>(*w, "?BROWSE:2");
         // The view may be there before its row is. Waiting for exactly one row keeps visualRect
         // below from being asked about a row that does not exist yet.
         if (!tv || tv->model()->rowCount() != 1) return false;
         const QRect row = tv->visualRect(tv->model()->index(0, 0));
         // Kept in the dialog's coordinates for the next step, which passes it on with the menu
         // for the screenshot. The click itself takes the viewport's coordinates, hence the two
         // forms of one point.
         clicked = tv->viewport()->mapTo(ui::QtDriver::widget(*w), row.center());
         QTest::mouseClick(tv->viewport(), Qt::RightButton, {}, row.center());
         return true;
       }},
      {"the menu", [&] {
         ui::Window* w = ui::Window::top();
         auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         if (!w || !m) return false;
         EXPECT_TRUE(qttest::screenshotWithPopup(*w, m, clicked, qttest::shotPath("job_form_list_popup.png")));
         QAction* sendTo = nullptr;
         for (QAction* a : m->actions())
           if (a->text() == "SendTo") sendTo = a;
         EXPECT_TRUE(sendTo && sendTo->isEnabled());
         if (!sendTo) {
           // The missing item is already reported above. The menu is closed all the same, as an
           // open pop-up would keep the input from the form.
           m->close();
           return true;
         }
         // The item is chosen by the keyboard: made the active one, then taken with Return, which
         // also closes the menu.
         m->setActiveAction(sendTo);
         QTest::keyClick(m, Qt::Key_Return);
         return true;
       }},
      {"send to the clipboard", [] {
         ui::Window* w = Robot::window("Send List Contents To...");
         if (!w) return false;
         EXPECT_EQ(w->control(w->feq("?SENDTO:HEADER"))->screen, "Budgeted Cost Codes for Job J100 - Bridge");
         widgetOf<QRadioButton>(*w, "?SENDTO:CLIPBOARD")->click();
         // With the headers off the clipboard holds the rows alone, so the "0100\tL" looked for at
         // the end can come only from the budget line: its code and type, parted by a tab.
         widgetOf<QCheckBox>(*w, "?SENDTO:HEADERS")->setChecked(false);
         QTest::mouseClick(widgetOf<QPushButton>(*w, "?OK"), Qt::LeftButton);
         return true;
       }},
      {"back on the form", [] {
         ui::Window* w = Robot::window(kTitle);
         if (!w || ui::CLIPBOARD().empty()) return false;
         return cancel(*w);
       }},
  });
  changeThrough(robot);
  EXPECT_NE(ui::CLIPBOARD().find("0100\tL"), std::string::npos) << ui::CLIPBOARD();
}

TEST_F(JobFormQt, AttachmentPreviewShowsTheHighlightedOneFitted) {
  const std::string photo = dir_.file("site.png");
  QImage image(150, 900, QImage::Format_RGB32);  // taller than its box: fitted to its height
  image.fill(QColor(40, 120, 200));
  ASSERT_TRUE(image.save(QString::fromStdString(photo), "PNG"));
  auto attach = [](const char* caption, const char* type, const std::string& path) {
    Access_IMAGES.PrimeRecord();
    IMG.Type = "JCHeader";
    IMG.StringID = "J100";
    IMG.Caption = caption;
    IMG.ImageType = type;
    IMG.FilePath = path;
    ASSERT_EQ(Access_IMAGES.Insert(), 0) << rt::ERROR();
  };
  // Two attachments of different kinds: the bitmap is shown from its own file, while for the type
  // PDF the form shows the stock picture "~pdf.png". Going from one to the other shows that the
  // preview follows the highlight.
  attach("Plans", "PDF", "");
  attach("Site photo", "Bitmap", photo);
  ui::QtDriver driver;
  // Measured in one step and compared in a later one, so they live outside the steps. They are in
  // pixels, as Qt gives them.
  int height = 0, dialogHeight = 0;
  auto choose = [](ui::Window& w, const char* caption) {
    auto* tv = widgetOf<QTreeView>(w, "?IMAGELIST");
    const int row = rowOf(tv, caption);
    if (row < 0) return false;
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(row, 0)).center());
    return true;
  };
  Robot robot({
      {"the picture highlighted", [&] {
         ui::Window* w = Robot::window(kTitle);
         return w && showTab(*w, 11) && choose(*w, "Site photo");
       }},
      {"the picture shown beside the list", [&] {
         ui::Window* w = Robot::window(kTitle);
         // Waits until the control names the photo's file. The measurements below would otherwise
         // be those of the preview before the highlight moved.
         if (!w || w->control(w->feq("?IMAGE"))->image != photo) return false;
         QApplication::processEvents();
         QWidget* pic = ui::QtDriver::controlWidget(*w, w->feq("?IMAGE"));
         EXPECT_TRUE(pic && pic->isVisible());
         const QRect p = inDialog(*w, "?IMAGE"), list = inDialog(*w, "?IMAGELIST"), sheet = inDialog(*w, "?CURRENTTAB");
         EXPECT_GT(p.left(), list.right());
         EXPECT_GE(p.top(), list.top());
         EXPECT_TRUE(sheet.contains(p)) << "the picture stays on the tab";
         // The click region has to lie exactly over the fitted picture, whose size depends on the
         // image. A region left at the designed box would take clicks beside the picture.
         EXPECT_EQ(inDialog(*w, "?ATTACHMENTCLICKREGION"), p);
         height = p.height();
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_form_attachment_preview.png")));
         // the window grows only where the screen has room for it
         if (!tallScreen_) return choose(*w, "Plans");
         QWidget* dlg = ui::QtDriver::widget(*w);
         dialogHeight = dlg->height();
         dlg->resize(dlg->width(), dlg->height() + 120);
         return true;
       }},
      {"fitted again in the taller window", [&] {
         ui::Window* w = Robot::window(kTitle);
         // On a low screen the step before did not resize and has already chosen "Plans", so there
         // is nothing to wait for or to measure.
         if (w && !tallScreen_) return true;
         if (!w || ui::QtDriver::widget(*w)->height() == dialogHeight) return false;
         QApplication::processEvents();
         const QRect p = inDialog(*w, "?IMAGE");
         // The dialog can have its new height before the picture is fitted again, so an unchanged
         // height means try again. A picture that stays as it was leaves the robot stuck on this
         // step, which changeThrough reports.
         if (p.height() == height) return false;
         // The picture is six times as high as wide, so its height is what limits it and it takes
         // up the whole 120 px the window gained. The 8 px allow for rounding in the layout.
         EXPECT_NEAR(p.height() - height, 120, 8);
         EXPECT_TRUE(inDialog(*w, "?CURRENTTAB").contains(p));
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_form_attachment_preview_taller.png")));
         return choose(*w, "Plans");
       }},
      {"the document's type shown", [&] {
         ui::Window* w = Robot::window(kTitle);
         if (!w || w->control(w->feq("?IMAGE"))->image != "~pdf.png") return false;
         EXPECT_TRUE(ui::QtDriver::controlWidget(*w, w->feq("?IMAGE"))->isVisible());
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_form_attachment_pdf.png")));
         return cancel(*w);
       }},
  });
  changeThrough(robot);
}

// F1 where the user's focus is opens the part of the help page of the tab
// showing: the Attachments tab its own part, not the one of the tab shown
// before it.
TEST_F(JobFormQt, F1OpensThePartOfTheTabShowing) {
  ui::QtDriver driver;
  tlytest::HelpOpened help;
  // Sends F1 by the same rule as escape(): to the focused widget inside the dialog, else to the
  // dialog. The help part opened thus depends on where the focus went when the tab changed.
  auto f1 = [](ui::Window& w) {
    QWidget* d = ui::QtDriver::widget(w);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && d->isAncestorOf(focus) ? focus : d, Qt::Key_F1);
  };
  Robot robot({
      {"F1 on the Budget tab", [&] {
         ui::Window* w = Robot::window(kTitle);
         if (!w || !showTab(*w, 2)) return false;
         f1(*w);
         return true;
       }},
      {"F1 on the Attachments tab", [&] {
         ui::Window* w = Robot::window(kTitle);
         // Changes the tab only after the first F1 has opened its page. Otherwise the first
         // request could be answered with the Attachments tab already showing.
         if (!w || help.urls.size() != 1 || !showTab(*w, 11)) return false;
         f1(*w);
         return true;
       }},
      {"both parts opened", [&] {
         ui::Window* w = Robot::window(kTitle);
         if (!w || help.urls.size() != 2) return false;
         return cancel(*w);
       }},
  });
  changeThrough(robot);
  // Compared in order: the Budget part from the first key, then the Attachments part. Two equal
  // topics would mean that the second F1 still used the tab shown before.
  EXPECT_EQ(help.topics(), (std::vector<std::string>{"html/JC_Job_Setup.htm#jc_js_budget_tab",
                                                     "html/JC_Job_Setup.htm#attachments_tab"}));
  for (const std::string& u : help.urls) EXPECT_EQ(tlytest::helpUrlFault(u), "");
}

// The form opens with one "Job Overview" button below the sheet, not two
// side by side, and the sheet's headers at its top, with no empty band
// above them for the wizard's step title; with the Wizard box ticked the
// headers' strip shows the step's title instead, clear of the page's first
// group below it.
TEST_F(JobFormQt, OneJobOverviewButtonAndTheTabsAtTheTopWithTheWizardTitleInTheirStrip) {
  ui::QtDriver driver;
  Robot robot({
      {"the form as it opens", [&] {
         ui::Window* w = Robot::window(kTitle);
         if (!w) return false;
         QApplication::processEvents();
         auto* sheet = widgetOf<QTabWidget>(*w, "?CURRENTTAB");
         if (!sheet) return false;
         const QWidget* dlg = ui::QtDriver::widget(*w);
         // The tab bar's own position is relative to the sheet, so it is mapped into the dialog,
         // where the distance from the window's top can be read.
         const QRect bar(sheet->tabBar()->mapTo(dlg, QPoint(0, 0)), sheet->tabBar()->size());
         // the window's margin above the headers, 6 units of about 2 px: no
         // band of 40 units (about 80 px)
         EXPECT_LT(bar.top(), 20) << "the tab headers start " << bar.top() << " px down";
         EXPECT_TRUE(sheet->tabBar()->isVisible());
         EXPECT_FALSE(widgetOf<QWidget>(*w, "?TABTITLE")->isVisible());
         // Buttons are counted by their text with the mnemonic mark removed, and only those that
         // show. A second button hidden by the form does no harm; a second visible one makes the
         // count 2.
         int shown = 0;
         for (auto* b : ui::QtDriver::widget(*w)->findChildren<QPushButton*>())
           if (b->isVisible() && b->text().remove('&') == "Job Overview") ++shown;
         EXPECT_EQ(shown, 1);
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_form_top.png")));
         // The box is ticked as the last act of this step. The next step waits for the title label
         // to show before it measures anything.
         QTest::mouseClick(widgetOf<QCheckBox>(*w, "?ENTRYWIZARD"), Qt::LeftButton);
         return true;
       }},
      {"the wizard", [&] {
         ui::Window* w = Robot::window(kTitle);
         if (!w) return false;
         QApplication::processEvents();
         auto* title = widgetOf<QLabel>(*w, "?TABTITLE");
         auto* sheet = widgetOf<QTabWidget>(*w, "?CURRENTTAB");
         if (!title || !title->isVisible() || !sheet) return false;
         const QWidget* dlg = ui::QtDriver::widget(*w);
         const QRect at(title->mapTo(dlg, QPoint(0, 0)), title->size());
         EXPECT_EQ(title->text().trimmed().toStdString(), "General Information");
         EXPECT_LT(at.top(), 20);
         // The label must be at least as wide as its text in its own font, or the title would be
         // cut.
         EXPECT_GE(at.width(), title->fontMetrics().horizontalAdvance(title->text().trimmed()));
         // the page's first group lies below the title, and nothing on the
         // page covers it
         auto* group = widgetOf<QGroupBox>(*w, "?GENERALGROUP");
         if (!group) return false;
         const QRect groupAt(group->mapTo(dlg, QPoint(0, 0)), group->size());
         // QRect::bottom() is the last row inside the rectangle: a title at 10 with a height of 20
         // has its bottom at 29. A group starting at 29 passes, one at 28 does not.
         EXPECT_GE(groupAt.top(), at.bottom()) << "the title over the General group";
         EXPECT_TRUE(sheet->tabBar()->testAttribute(Qt::WA_TransparentForMouseEvents))
             << "a header takes clicks in the wizard";
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("job_form_wizard_title.png")));
         return cancel(*w);
       }},
      // the box changed the form: Cancel asks first
      {"Yes", [] { return press(Robot::messageBox("Are you sure you want to cancel?"), "&Yes"); }},
  });
  changeThrough(robot);
}

// OPENMAX opens the form at MAXHEIGHT: the dialog is that much taller and
// the buttons under the sheet keep to its bottom.
TEST_F(JobFormQt, OpenMaxOpensTheFormTallerWithTheButtonsAtTheBottom) {
  if (!tallScreen_) GTEST_SKIP() << "the screen was set by an earlier test of this run";
  // Built from the form's layout without opening the form, to read the designed height that the
  // two openings are measured against.
  const ui::Window designed("P106$QUICKWINDOW");
  ASSERT_TRUE(designed.ok());
  // Both are globals that other tests of the same run would see, so they are put back after the
  // second opening.
  const auto keep = std::make_tuple(OPENMAX, MAXHEIGHT);
  struct Seen {
    // units and desk are heights in the layout's units, the other three are pixels. okGap runs
    // from the OK button down to the dialog's edge, sheetToOk from the sheet down to the button.
    int units = 0, dialog = 0, okGap = 0, sheetToOk = 0, desk = 0;
  };
  auto open = [&](int openMax, Seen& seen) {
    OPENMAX = static_cast<std::uint8_t>(openMax);
    // Set for both openings, so that OPENMAX alone makes the difference. With it off the form has
    // to keep its designed height even though MAXHEIGHT is larger.
    MAXHEIGHT = designed.at.h + 100;
    ui::QtDriver driver;
    Robot robot({{"opened", [&] {
                    ui::Window* w = Robot::window(kTitle);
                    if (!w) return false;
                    QApplication::processEvents();
                    QWidget* dlg = ui::QtDriver::widget(*w);
                    const QRect ok = inDialog(*w, "?OK"), sheet = inDialog(*w, "?CURRENTTAB");
                    seen = {w->at.h, dlg->height(), dlg->height() - ok.bottom(), ok.top() - sheet.bottom(),
                            ui::Driver::current().desktop(*w).h};
                    EXPECT_TRUE(ui::QtDriver::screenshot(
                        *w, qttest::shotPath(openMax ? "job_form_openmax.png" : "job_form_designed_height.png")));
                    return cancel(*w);
                  }}});
    change();
    EXPECT_TRUE(robot.done()) << robot.stuck();
  };
  Seen off, on;
  open(0, off);
  open(1, on);
  std::tie(OPENMAX, MAXHEIGHT) = keep;
  EXPECT_EQ(off.units, designed.at.h);
  // the desktop check keeps the window on a screen lower than MAXHEIGHT
  EXPECT_EQ(on.units, std::min(designed.at.h + 100, std::max(on.desk, designed.at.h)));
  // On a lower screen the formula above could hold with both openings equally high, and the
  // comparison would show nothing.
  EXPECT_GT(on.desk, designed.at.h + 100) << "the test's screen is too low to show the taller form";
  if (on.units > off.units) { EXPECT_GT(on.dialog, off.dialog + 100); }
  // Equal gaps in both openings mean that the buttons moved down by the whole growth and that the
  // sheet was stretched by as much, not left short above them.
  EXPECT_NEAR(on.okGap, off.okGap, 2);
  EXPECT_NEAR(on.sheetToOk, off.sheetToOk, 2);
}

// Every tab at the designed size and with the dialog grown taller and wider,
// the Billing Information tab in two billing states: the real widgets of the
// page that show lie inside the sheet, none covers another (a group and
// what it frames aside) and no caption is cut. Screenshots job_form_{designed,taller}_tabNN.png.
TEST_F(JobFormQt, EveryTabKeepsItsWidgetsApartWhenTheDialogGrows) {
  if (!tallScreen_) GTEST_SKIP() << "the screen was set by an earlier test of this run";
  // jobExists leaves J100's row in the JCH buffer, which the two fields are set in and PUT then
  // writes back. The form thus opens with the phase list ?PHASELISTAJB on the Billing Information
  // tab.
  ASSERT_TRUE(jobExists("J100"));
  JCH.BillingType = "B";
  JCH.UseBillingPhases = 1;
  db::PUT(JCHEADER);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  ui::QtDriver driver;
  auto within = [](ui::Window& w, const ui::Control& inner, int outer) {
    // Climbs from parent to parent until there is none, which is 0. A control does not count as
    // within itself, and a control nested several groups deep still counts as within its page.
    for (int p = inner.parent; p; p = w.control(p)->parent)
      if (p == outer) return true;
    return false;
  };
  auto checkPage = [&](ui::Window& w, int tab, const std::string& shot) {
    SCOPED_TRACE(shot);
    const int page = w.feq(("?TAB:" + std::to_string(tab)).c_str());
    auto* sheet = widgetOf<QTabWidget>(w, "?CURRENTTAB");
    ASSERT_NE(sheet, nullptr);
    const QRect area(sheet->currentWidget()->mapTo(ui::QtDriver::widget(w), QPoint(0, 0)),
                     sheet->currentWidget()->size());
    std::vector<const ui::Control*> shown;
    for (const auto& c : w.controls()) {
      // Regions are left out because they lie over other controls on purpose, as the click region
      // does over the attachment's picture. The form and Qt must both say that a control shows
      // before it is checked.
      if (c.kind == ui::Kind::Region || !within(w, c, page) || !w.shown(c.feq)) continue;
      QWidget* wd = ui::QtDriver::controlWidget(w, c.feq);
      if (!wd || !wd->isVisible()) continue;
      shown.push_back(&c);
      EXPECT_TRUE(area.contains(inDialog(w, c.label.c_str()))) << c.label << " runs past the sheet";
    }
    // Comparing feq takes each pair once: three controls give 3 pairs, not 9. Pairs where one
    // frames the other are passed over, and so are controls whose parent is a list. Each control
    // here lies within the page and so has a parent to look at.
    for (const ui::Control* a : shown)
      for (const ui::Control* b : shown)
        if (a->feq < b->feq && !within(w, *a, b->feq) && !within(w, *b, a->feq) &&
            w.control(a->parent)->kind != ui::Kind::List && w.control(b->parent)->kind != ui::Kind::List)
          { EXPECT_FALSE(inDialog(w, a->label.c_str()).intersects(inDialog(w, b->label.c_str())))
              << a->label << " covers " << b->label; }
    EXPECT_EQ(qttest::cutCaptions(w), std::vector<std::string>{});
    EXPECT_TRUE(ui::QtDriver::screenshot(w, qttest::shotPath(shot)));
  };
  auto name = [](const char* size, int tab, const char* more = "") {
    // The tab gets two digits so that the shots sort in order: "designed", 8 and "_draw" give
    // job_form_designed_tab08_draw.png.
    return std::string("job_form_") + size + "_tab" + (tab < 10 ? "0" : "") + std::to_string(tab) + more + ".png";
  };
  // One step shows a tab and the next looks at it: a step that spun the
  // event loop itself would let the following steps run inside it.
  std::vector<std::pair<std::string, Robot::Step>> steps;
  using Ready = std::function<bool(ui::Window&)>;
  auto look = [&](const char* size, int tab, const char* more, Ready ready) {
    // The steps run long after look() has returned, so they copy what they were given. The first
    // turns to the tab; the second comes back until ready() holds and then checks the page once.
    steps.push_back({std::string(size) + " tab " + std::to_string(tab) + more, [=] {
                       ui::Window* w = Robot::window(kTitle);
                       auto* sheet = w ? widgetOf<QTabWidget>(*w, "?CURRENTTAB") : nullptr;
                       if (!sheet) return false;
                       sheet->setCurrentIndex(tab - 1);
                       return true;
                     }});
    steps.push_back({std::string(size) + " tab " + std::to_string(tab) + more + " shown", [=] {
                       ui::Window* w = Robot::window(kTitle);
                       if (!w || !ready(*w)) return false;
                       checkPage(*w, tab, name(size, tab, more));
                       return true;
                     }});
  };
  auto click = [&](const char* what, std::function<void(ui::Window&)> act) {
    steps.push_back({what, [=] {
                       ui::Window* w = Robot::window(kTitle);
                       if (!w) return false;
                       act(*w);
                       return true;
                     }});
  };
  // a radio takes a click on its button, not past its text, on the tab shown
  auto billing = [&](const char* radio) {
    // This step is added while billing() is called, as an argument of the outer click(), so it
    // goes into the list before the radio's own step. The tab is then showing when the returned
    // function clicks the radio. Index 7 is tab 8.
    click("Billing Information", [](ui::Window& w) { widgetOf<QTabWidget>(w, "?CURRENTTAB")->setCurrentIndex(7); });
    return [radio](ui::Window& w) {
      auto* r = widgetOf<QRadioButton>(w, radio);
      QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
    };
  };
  auto showing = [](const char* list) -> Ready { return [list](ui::Window& w) { return w.shown(w.feq(list)); }; };
  const Ready any = [](ui::Window&) { return true; };
  // Filled when the resizing step runs and read by the steps after it, not while the list is being
  // built. Hence those lambdas hold it by reference.
  int designedHeight = 0;
  // Tab 8 has to show the phase list of the stored billing type before it is checked; the other
  // tabs are taken as they come.
  for (int tab = 1; tab <= 11; ++tab) look("designed", tab, "", tab == 8 ? showing("?PHASELISTAJB") : any);
  click("contractor draw", billing("?JCH:BILLINGTYPE:RADIO2"));
  look("designed", 8, "_draw", showing("?PHASELISTDRAW"));
  click("taller and wider", [&](ui::Window& w) {
    designedHeight = w.at.h;
    QWidget* dlg = ui::QtDriver::widget(w);
    // Done in pixels on the Qt dialog. The looks that follow wait until the form's own height in
    // units has grown too, so they do not measure the old layout.
    dlg->resize(dlg->width() + 160, dlg->height() + 240);
  });
  for (int tab = 1; tab <= 11; ++tab)
    look("taller", tab, "", [&, tab](ui::Window& w) {
      // The billing type chosen before the resize is still in force, so tab 8 has to show the draw
      // list here. The tab number is copied, as the loop has moved on by the time the step runs.
      return w.at.h > designedHeight && (tab != 8 || w.shown(w.feq("?PHASELISTDRAW")));
    });
  click("automatic job billing", billing("?JCH:BILLINGTYPE:RADIO1"));
  // Back in the billing state the tab opened with, now in the grown dialog, so that both phase
  // lists have been checked at the larger size.
  look("taller", 8, "_phases", showing("?PHASELISTAJB"));
  click("cancel", [](ui::Window& w) { QTest::mouseClick(widgetOf<QPushButton>(w, "?CANCEL"), Qt::LeftButton); });
  Robot robot(steps);
  changeThrough(robot);
}

// The billing method's three holders on the Billing Information tab (one
// shown by the billing type) hold their controls only: the names their
// layout gives them ("AutoJobGroup" …) are never shown, and they draw no frame.
TEST_F(JobFormQt, BillingMethodHoldersShowNoCaptionOfTheirOwn) {
  ASSERT_TRUE(jobExists("J100"));
  JCH.UseBillingPhases = 1;
  db::PUT(JCHEADER);
  ui::QtDriver driver;
  struct Case {
    const char* radio;
    const char* holder;
    const char* name;
  };
  const Case cases[] = {{"?JCH:BILLINGTYPE:RADIO1", "?AUTOJOBGROUP", "AutoJobGroup"},
                        {"?JCH:BILLINGTYPE:RADIO2", "?AIAGROUP", "AIA Group"},
                        {"?JCH:BILLINGTYPE:RADIO3", "?UNITPRICEGROUP", "UnitPriceGroup"}};
  std::vector<std::pair<std::string, Robot::Step>> steps;
  steps.push_back({"Billing Information", [] {
                     ui::Window* w = Robot::window(kTitle);
                     return w && showTab(*w, 8);
                   }});
  // Counts the holders that were really checked. The comparison with 3 at the end keeps the test
  // from passing when a holder was not reached.
  int looked = 0;
  for (const Case& c : cases) {
    steps.push_back({c.radio, [c] {
                       ui::Window* w = Robot::window(kTitle);
                       auto* r = w ? widgetOf<QRadioButton>(*w, c.radio) : nullptr;
                       if (!r || !r->isVisible()) return false;
                       QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
                       return true;
                     }});
    steps.push_back({c.holder, [c, &looked] {
                       ui::Window* w = Robot::window(kTitle);
                       auto* box = w ? widgetOf<QGroupBox>(*w, c.holder) : nullptr;
                       // The holder appears after the click on its radio has been handled, so a
                       // hidden one means wait.
                       if (!box || !box->isVisible()) return false;
                       SCOPED_TRACE(c.name);
                       EXPECT_EQ(box->title(), QString());
                       EXPECT_TRUE(ui::QtDriver::boxFrame(*w, w->feq(c.holder)).isNull());
                       // The name must still be in the layout's control while the widget shows
                       // none. This tells a caption held back by the Qt side from one that was
                       // simply taken out of the layout.
                       EXPECT_EQ(w->control(c.holder)->text, c.name) << "the layout keeps its name";
                       // The name could also be drawn by a label beside the box, so the labels of
                       // the whole dialog are gone through.
                       for (QLabel* l : ui::QtDriver::widget(*w)->findChildren<QLabel*>())
                         EXPECT_FALSE(l->isVisible() && l->text() == c.name);
                       ++looked;
                       return true;
                     }});
  }
  steps.push_back({"cancel", [] {
                     ui::Window* w = Robot::window(kTitle);
                     if (!w) return false;
                     return cancel(*w);
                   }});
  steps.push_back({"discard", [] {
                     // Takes either ending: a question that is showing gets "&Yes", or "&No" where
                     // it has no such button, and without a question the step is done once the
                     // form has gone.
                     for (QWidget* t : QApplication::topLevelWidgets())
                       if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible()) return press(b, "&Yes") || press(b, "&No");
                     return Robot::window(kTitle) == nullptr;
                   }});
  Robot robot(steps);
  changeThrough(robot);
  EXPECT_EQ(looked, 3);
}

// Totals stand right under the figures they add up: the budget totals end
// where their list columns end (the last column keeps its width), and the
// change-order totals stand under their own column headings, all flush right.
TEST_F(JobFormQt, TotalsStandUnderTheirColumns) {
  ui::QtDriver driver;
  // Does what inDialog does, but for a widget in hand: the list's viewport has no label to look it
  // up by.
  auto rectIn = [](ui::Window& w, QWidget* c) {
    return QRect(c->mapTo(ui::QtDriver::widget(w), QPoint(0, 0)), c->size());
  };
  auto flushRight = [](ui::Window& w, const char* label) {
    auto* l = widgetOf<QLabel>(w, label);
    return l && (l->alignment() & Qt::AlignRight);
  };
  Robot robot({
      {"budget", [&] {
         ui::Window* w = Robot::window(kTitle);
         auto* sheet = w ? widgetOf<QTabWidget>(*w, "?CURRENTTAB") : nullptr;
         if (!sheet) return false;
         sheet->setCurrentIndex(1);
         return true;
       }},
      {"budget totals", [&] {
         ui::Window* w = Robot::window(kTitle);
         auto* list = w ? widgetOf<QTreeView>(*w, "?BROWSE:2") : nullptr;
         if (!list || !list->isVisible()) return false;
         const QRect view = rectIn(*w, list->viewport());
         // The numbers are the list's columns, counted from 0.
         const std::pair<const char*, int> totals[] = {
             {"?TOTALORIGINALBUDGET", 6}, {"?TOTALCURRENTBUDGET", 7}, {"?TOTALCOSTTODATE", 8}};
         for (const auto& [label, column] : totals) {
           SCOPED_TRACE(label);
           QHeaderView* h = list->header();
           // The header gives positions relative to the viewport, so the viewport's left edge is
           // added. With an edge at 10, a column at 400 and a width of 80, the total has to end
           // within 4 px of 490.
           const int columnRight = view.left() + h->sectionViewportPosition(column) + h->sectionSize(column);
           const QRect total = rectIn(*w, widgetOf<QLabel>(*w, label));
           EXPECT_TRUE(flushRight(*w, label));
           EXPECT_NEAR(total.right(), columnRight, 4);
           // Each figure column is held against column 6. A last column stretched to fill the list
           // would be wider, and its total would move away from the figures.
           EXPECT_NEAR(h->sectionSize(column), list->header()->sectionSize(6), 2) << "a figure column keeps its width";
         }
         widgetOf<QTabWidget>(*w, "?CURRENTTAB")->setCurrentIndex(2);
         return true;
       }},
      {"change-order totals", [&] {
         ui::Window* w = Robot::window(kTitle);
         auto* heading = w ? widgetOf<QLabel>(*w, "?CONTRACTCHANGES:HEADING") : nullptr;
         if (!heading || !heading->isVisible()) return false;
         const std::pair<const char*, std::vector<const char*>> columns[] = {
             {"?CONTRACTCHANGES:HEADING",
              {"?APPROVEDCONTRACTCHANGES", "?PENDINGCONTRACTCHANGES", "?REJECTEDCONTRACTCHANGES",
               "?TOTALCONTRACTCHANGES"}},
             {"?BUDGETCHANGES:HEADING",
              {"?INTERNALBUDGETCHANGES", "?APPROVEDBUDGETCHANGES", "?PENDINGBUDGETCHANGES", "?REJECTEDBUDGETCHANGES",
               "?TOTALBUDGETCHANGES"}}};
         for (const auto& [head, figures] : columns) {
           SCOPED_TRACE(head);
           const QRect h = rectIn(*w, widgetOf<QLabel>(*w, head));
           EXPECT_TRUE(flushRight(*w, head));
           for (const char* f : figures) {
             const QRect r = rectIn(*w, widgetOf<QLabel>(*w, f));
             EXPECT_TRUE(flushRight(*w, f)) << f;
             // Heading and figure are both labels in one dialog, so their right edges are compared
             // exactly, without the 4 px allowed against a list column above.
             EXPECT_EQ(r.right(), h.right()) << f;
             EXPECT_GT(r.top(), h.bottom()) << f << " stands under its heading";
           }
         }
         return cancel(*w);
       }},
  });
  changeThrough(robot);
}

// The job site's "Print Envelope/Label": the address typed on the form goes
// on a No. 10, then a DL envelope in the real preview, whose PDF choice
// writes it where the user says; the company's address is the return
// address.
// Esc after a budget line's window stored a new amount (the job's totals
// change) closes the form unasked. With the name typed it asks "Are you
// sure you want to cancel?": No keeps the form and the name, Yes closes it
// with the name as stored.
TEST_F(JobFormQt, EscAsksAboutTypedChangesOnly) {
  COSTCODELEN = 4;
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "J100";
  JCC.CostCode = "0100";
  JCC.CostType = "L";
  JCC.EntryMask = "0100L";
  JCC.RecordID = "J100      0100      L";
  JCC.ControlAccount = "5200";
  JCC.OriginalBudget = 2000;
  JCC.CurrentBudget = 2000;
  ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  ui::QtDriver driver;
  // Stricter than Robot::window: the window must also be the active one. The form stays in place
  // behind the budget line's window, and a step must not click on it while it is covered.
  const auto active = [](const std::string& title) -> ui::Window* {
    ui::Window* w = Robot::window(title);
    return w && QApplication::activeWindow() == ui::QtDriver::widget(*w) ? w : nullptr;
  };
  bool asked = false;
  {
    Robot child({
        {"the budget line's window", [&] {
           ui::Window* w = active(kTitle);
           if (!w || !showTab(*w, 2)) return false;
           auto* tv = widgetOf<QTreeView>(*w, "?BROWSE:2");
           if (!tv || tv->model()->rowCount() != 1) return false;
           QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(tv->model()->index(0, 0)).center());
           QTest::mouseClick(widgetOf<QPushButton>(*w, "?CHANGE:3"), Qt::LeftButton);
           return true;
         }},
        {"a new amount", [&] {
           ui::Window* w = active("Changing a Cost Code Budget");
           if (!w || !typeInto(*w, "?JCC:ORIGINALBUDGET", "3000")) return false;
           QTest::mouseClick(widgetOf<QPushButton>(*w, "?OK"), Qt::LeftButton);
           return true;
         }},
        {"the code kept", [] { return press(Robot::messageBox("does not exist in the cost code"), "&Yes"); }},
        {"Esc on the form", [&] {
           ui::Window* w = Robot::window(kTitle);
           if (!w) return false;
           escape(*w);
           return true;
         }},
        {"asked, against what is wanted", [&] {  // the form closing first leaves this step untried
           // This step is played only when the form asks, which is the wrong outcome. It notes
           // that and answers Yes all the same, so that the form closes and the test ends with a
           // failure and does not hang.
           if (QMessageBox* b = Robot::messageBox("Are you sure you want to cancel?")) {
             asked = true;
             return press(b, "&Yes");
           }
           return false;
         }},
    });
    // changeThrough would not do here, as it expects each step to have been played, while a good
    // run leaves the last one untried.
    change();
    EXPECT_EQ(child.stuck(), "");
  }  // its last step, left untried, answers no later question
  EXPECT_FALSE(asked) << "Esc asked after the budget line's window";
  // Amounts are stored in hundredths, so the 3000 typed is 300000 in the table. The line was saved
  // by its own window's OK and stays changed although the form was left by Esc.
  EXPECT_EQ(count("JCCOST", "EntryMask='0100L' AND OriginalBudget=300000"), 1);

  std::string kept;
  Robot typed({
      {"the name typed", [&] {
         ui::Window* w = active(kTitle);
         return w && typeInto(*w, "?JCH:JOBNAME", "Bridge X");
       }},
      {"Esc", [&] {
         ui::Window* w = Robot::window(kTitle);
         if (!w) return false;
         escape(*w);
         return true;
       }},
      {"No", [] { return press(Robot::messageBox("Are you sure you want to cancel?"), "&No"); }},
      {"the form and the name kept", [&] {
         ui::Window* w = Robot::window(kTitle);
         if (!w) return false;
         // The name is read off the entry after No, before the second Esc, to show that the
         // refusal lost nothing. The comparison waits until the form has closed.
         kept = widgetOf<QLineEdit>(*w, "?JCH:JOBNAME")->text().toStdString();
         escape(*w);
         return true;
       }},
      {"Yes", [] { return press(Robot::messageBox("Are you sure you want to cancel?"), "&Yes"); }},
  });
  change();
  EXPECT_TRUE(typed.done()) << typed.stuck();
  EXPECT_EQ(kept, "Bridge X");
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  // After Yes the table still has "Bridge": the typed name stayed on the form and was not written.
  EXPECT_EQ(count("JCHEADER", "JobID='J100' AND JobName='Bridge'"), 1);
}

TEST_F(JobFormQt, PrintEnvelopeShowsTheEnvelopeAndWritesItsPdf) {
  // Reads the row that SetUp inserted into the buffer, so that PUT updates that row with the
  // return address.
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.CompanyName = "Zentrova Builders";
  SYS.Address1 = "40 Quarry Road";
  SYS.City = "Dunmore";
  SYS.State = "PA";
  SYS.Zip = "18512";
  db::PUT(SYSTEMS);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  const auto previous = report::previewHost();
  report::qt::installQtRenderers(true);
  ui::QtDriver driver;
  // Makes one typing step. It waits for the form and for the entry to take the focus, so several
  // can stand in a row without waits between them.
  auto type = [](const char* label, const char* text) {
    return std::pair<std::string, Robot::Step>{std::string("type ") + label, [label, text] {
      ui::Window* w = Robot::window(kTitle);
      return w && typeInto(*w, label, text);
    }};
  };
  // Returns what the command prints to its standard output. A command that cannot be started gives
  // an empty text, which fails the checks made on it.
  auto run = [](const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[512];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      pclose(p);
    }
    return out;
  };
  struct Size {
    const char* button;
    const char* name;
    // At 72 points to the inch, 9.5 x 72 = 684 and 4.125 x 72 = 297; 220 mm / 25.4 x 72 = 623.6
    // and 110 mm gives 311.8, rounded to 624 and 312.
    const char* pageSize;  // 9 1/2 x 4 1/8 in; 220 x 110 mm in whole points
  } sizes[] = {{"No. &10 Envelope", "envelope_no10", "684 x 297 pts"},
               {"&DL Envelope", "envelope_dl", "624 x 312 pts"}};
  // The address is typed for the first envelope only. That round ends with OK, which saves the
  // job, so the second round finds the address in the stored row.
  bool typed = false;
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.name);
    const std::string pdf = dir_.file(std::string(size.name) + ".pdf");
    QString title;
    std::vector<std::pair<std::string, Robot::Step>> steps;
    if (!typed) {
      steps = {{"the job site tab", [&] {
                  ui::Window* w = Robot::window(kTitle);
                  return w && QApplication::activeWindow() == ui::QtDriver::widget(*w) && showTab(*w, 4);
                }},
               type("?JCH:ADDRESS", "1 Main St"), type("?JCH:CITY", "Springfield"), type("?JCH:STATE", "IL"),
               type("?JCH:ZIP", "62701")};
      typed = true;
    }
    const std::vector<std::pair<std::string, Robot::Step>> print = {
        {"print the envelope", [&] {
           ui::Window* w = Robot::window(kTitle);
           // Waits for the form to be active again, as it is not while another window lies over
           // it.
           if (!w || QApplication::activeWindow() != ui::QtDriver::widget(*w) || !showTab(*w, 4)) return false;
           QTest::mouseClick(widgetOf<QPushButton>(*w, "?PRINTENVELOPE"), Qt::LeftButton);
           return true;
         }},
        {"the envelope's size", [&] {
           QMessageBox* b = Robot::messageBox("Print an envelope to:");
           if (!b) return false;
           // In the first round the address has been typed but not saved, so the question must
           // take it from the form and not from the table.
           EXPECT_TRUE(b->text().contains("Springfield, IL  62701")) << b->text().toStdString();
           return press(b, size.button);
         }},
        {"the preview", [&] {
           auto* d = qobject_cast<report::qt::QtPreviewDialog*>(QApplication::activeModalWidget());
           // The dialog can be visible before its page is drawn; the shot and the choice wait for
           // the first page.
           if (!d || !d->isVisible() || !d->firstPageShown()) return false;
           // Copied here because the dialog is gone by the time the title is checked.
           title = d->windowTitle();
           EXPECT_TRUE(d->grab().save(QString::fromStdString(qttest::shotPath(std::string(size.name) + "_preview.png"))));
           // The first choice is taken as the PDF one, which holds only while the preview offers
           // exactly one.
           if (d->choiceActions().size() != 1) return false;
           d->choiceActions()[0]->trigger();
           return true;
         }},
        {"the PDF's name", [&] {
           for (QWidget* t : QApplication::topLevelWidgets())
             if (auto* f = qobject_cast<QFileDialog*>(t); f && f->isVisible()) {
               f->selectFile(QString::fromStdString(pdf));
               // Queued, so the dialog is accepted after this step has returned. Called directly,
               // whatever follows the choice of the file would run inside the step.
               QMetaObject::invokeMethod(f, "accept", Qt::QueuedConnection);
               return true;
             }
           return false;
         }},
        {"not viewed", [&] {
           QMessageBox* b = Robot::messageBox("Do you wish to view the PDF file");
           return b && press(b, "&No");
         }},
        {"back on the form", [&] {
           ui::Window* w = Robot::window(kTitle);
           if (!w) return false;
           // OK and not Cancel: the second envelope depends on the address being saved.
           QTest::mouseClick(widgetOf<QPushButton>(*w, "?OK"), Qt::LeftButton);
           return true;
         }},
    };
    steps.insert(steps.end(), print.begin(), print.end());
    Robot robot(steps);
    change();
    EXPECT_TRUE(robot.done()) << robot.stuck();
    EXPECT_TRUE(title.contains("Envelope")) << title.toStdString();
    // Stops here when no file was written, as the tools below would only report their own failure
    // to open it.
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // One landscape page.
    const std::string info = run("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Page size:       ") + size.pageSize), std::string::npos) << info;
    // The text as it reads, blanks between words taken as one.
    std::string text;
    // A blank is dropped when the text already ends in one, and line ends count as blanks: "40
    // Quarry Road", a line end and "Dunmore" read as "40 Quarry Road Dunmore". The lines looked
    // for can then be written in one piece.
    for (char c : run("pdftotext '" + pdf + "' -"))
      if (!(std::isspace(static_cast<unsigned char>(c)) && !text.empty() && text.back() == ' '))
        text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    for (const char* lines : {"Zentrova Builders 40 Quarry Road Dunmore, PA 18512", "Bridge 1 Main St Springfield, IL 62701"})
      EXPECT_NE(text.find(lines), std::string::npos) << lines << "\n" << text;
    EXPECT_LT(text.find("Zentrova Builders"), text.find("Bridge")) << "the return address first";
    // Draws the page as a picture for looking at; the test itself asks only that the tool can read
    // the file and exits with 0.
    EXPECT_EQ(std::system(("pdftoppm -png -r 60 -singlefile '" + pdf + "' '" + qttest::shotPath(size.name) +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
  }
  // Gives back the preview host found at the start, which later tests of the same run go on using.
  report::installPreviewHost(previous);
}

}  // namespace
