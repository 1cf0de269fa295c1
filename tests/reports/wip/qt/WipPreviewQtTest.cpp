// Work in progress by project manager in the real Qt preview (offscreen):
// the report runs under the Qt driver with its progress window, opens the
// preview with its pages, and the screenshot shows the first page; printed
// from its browse, the preview's F1 and Help open the family's help page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "reports/common/ReportRun.h"
#include "rt/FString.h"
#include "support/MenuState.h"
#include "support/HelpPages.h"
#include "support/PreviewCapture.h"
#include "support/TableRows.h"

extern "C" void PRINTJCWORKINPROGRESS2();
extern "C" void BROWSEJCSUMMARYLIMITS();
extern "C" void PRINTJOBSUMMARYSERVER();

namespace {

class WipPreviewQt : public qttest::PreviewCompanyTest {
 protected:
  // Two jobs of one project manager and format 3, "By manager".
  static void company();
};

TEST_F(WipPreviewQt, ByManagerReportInThePreview) {
  company();
  const qttest::PreviewShot shot =
      qttest::capturePreview("wip_by_manager_preview.png", [] { tlytest::fromMenu(PRINTJCWORKINPROGRESS2); });
  expectOnePageInked(shot);
}

// A report without an export (the KLW report, summary type F) says so in its
// preview's bar, where another offers "Export This Report".
TEST_F(WipPreviewQt, APreviewWithoutAnExportSaysSo) {
  company();
  tlytest::addRow(JCLIMITS, [] {
    JCL.LimitID = 4;
    JCL.Report = "Summary Report";
    JCL.ReportTitle = "KLW";
    JCL.SummaryType = "F";
  });
  REPORTFILTER = "4";
  QString note;
  bool exportOffered = true;
  qttest::Robot robot({{"the preview", [&] {
                          report::qt::QtPreviewDialog* dlg = qttest::openPreview();
                          if (!dlg || !dlg->firstPageShown()) return false;
                          exportOffered = false;
                          for (QAction* a : dlg->findChildren<QAction*>())
                            exportOffered = exportOffered || a->text() == "Export This Report";
                          for (QLabel* l : dlg->findChildren<QLabel*>())
                            if (l->isVisible() && l->text().contains("export")) note = l->text();
                          EXPECT_TRUE(dlg->grab().save(QString::fromStdString(qttest::shotPath("preview_without_export.png"))));
                          dlg->reject();
                          return true;
                        }}});
  {
    ui::QtDriver driver;
    tlytest::fromMenu(PRINTJOBSUMMARYSERVER);
  }
  EXPECT_TRUE(robot.done());
  EXPECT_FALSE(exportOffered);
  EXPECT_EQ(note.toStdString(), "This report has no export.");
}

// Printed from the family's browse: F1 in the preview and its Help button
// open the page of the window the report was started from, at its top (the
// browse's own topic), and the preview stays open.
TEST_F(WipPreviewQt, F1AndHelpInThePreviewOpenTheFamilysPage) {
  company();
  tlytest::HelpOpened help;
  QAbstractButton* helpButton = nullptr;
  qttest::Robot robot({
      {"Print in the browse", [&] {
         ui::Window* w = qttest::Robot::window("Job Summary Reports");
         auto* print = w ? qttest::widgetOf<QPushButton>(*w, "?PRINT") : nullptr;
         if (!print || !print->isEnabled()) return false;
         print->click();
         return true;
       }},
      {"F1 in the preview", [&] {
         report::qt::QtPreviewDialog* dlg = qttest::openPreview();
         if (!dlg || !dlg->firstPageShown()) return false;
         QAction* a = dlg->helpAction();
         EXPECT_TRUE(a && a->isVisible() && a->isEnabled());
         for (QToolBar* bar : dlg->findChildren<QToolBar*>())
           if (auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(a))) helpButton = b;
         EXPECT_TRUE(helpButton && helpButton->isVisible()) << "a Help button on the preview's bar";
         EXPECT_TRUE(dlg->grab().save(QString::fromStdString(qttest::shotPath("wip_preview_with_help.png"))));
         QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_F1);
         return true;
       }},
      {"Help in the preview", [&] {
         report::qt::QtPreviewDialog* dlg = qttest::openPreview();
         if (!dlg || help.urls.size() != 1 || !helpButton) return false;
         helpButton->click();
         return true;
       }},
      {"the preview still open, closed", [&] {
         report::qt::QtPreviewDialog* dlg = qttest::openPreview();
         if (!dlg || help.urls.size() != 2) return false;
         dlg->reject();
         return true;
       }},
      {"the browse closed", [&] {
         ui::Window* w = qttest::Robot::window("Job Summary Reports");
         auto* close = w ? qttest::widgetOf<QPushButton>(*w, "?CLOSE") : nullptr;
         if (!close) return false;
         close->click();
         return true;
       }},
  });
  {
    ui::QtDriver driver;
    tlytest::fromMenu(BROWSEJCSUMMARYLIMITS);
  }
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(help.topics(), (std::vector<std::string>{"html/JC_Job_Cost_Summary.htm", "html/JC_Job_Cost_Summary.htm"}));
  for (const std::string& u : help.urls) EXPECT_EQ(tlytest::helpUrlFault(u), "");
}

void WipPreviewQt::company() {
  tlytest::addRow(PREMP, [] {
    PRE.EmployeeID = 10;
    PRE.FirstName = "Ann";
    PRE.LastName = "Baker";
    PRE.FullName = "Ann Baker";
  });
  const struct {
    const char *id, *name;
    int cost, budget, contract, billed;
  } jobs[] = {{"J1", "Harbor Tower", 1, 3, 1000, 500}, {"J2", "Mill Street", 500, 400, 800, 0}};
  for (const auto& j : jobs) {
    tlytest::addRow(JCHEADER, [&] {
      JCH.JobID = j.id;
      JCH.JobName = j.name;
      JCH.Active = 1;
      JCH.CurrentContract = rt::Decimal(j.contract);
      JCH.Billed = rt::Decimal(j.billed);
    });
    tlytest::addRow(JCCOST, [&] {
      JCC.JobID = j.id;
      JCC.CostCode = "01-100";
      JCC.CostType = "L";
      JCC.RecordID = rt::FString<10>(j.id).str() + "01-100    L   ";
      JCC.CostToDate = rt::Decimal(j.cost);
      JCC.CurrentBudget = rt::Decimal(j.budget);
    });
    tlytest::addRow(JCMANAGER, [&] {
      JCM.JobID = j.id;
      JCM.EmployeeID = 10;
      JCM.Type = "Project Manager";
    });
  }
  tlytest::addRow(JCLIMITS, [] {
    JCL.LimitID = 3;
    JCL.Report = "Summary Report";
    JCL.ReportTitle = "By manager";
    JCL.SummaryType = "G";
  });
  REPORTFILTER = "3";
}

}  // namespace
