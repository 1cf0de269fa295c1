// The designer-laid job cost analysis opened in the real designer window
// (Qt, offscreen) on its own dictionary: the files in the field tree, a
// field of a joined file placed on the detail band, the template saved
// under the report type, a screenshot kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <memory>

#include "data/Globals.h"
#include "db/Company.h"
#include "frame/TempDir.h"
#include "kits/ReportDesignerKit.h"
#include "kits/RuntimeReport.h"
#include "report/Template.h"
#include "report/TemplateDesigner.h"
#include "report/qt/QtTemplateDesigner.h"
#include "reports/analysis/AnalysisTemplate.h"
#include "support/QtTestSupport.h"
#include "support/ScriptedDesigner.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;

QTreeWidgetItem* item(QTreeWidget* tree, const QString& caption) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == caption) return *it;
  return nullptr;
}

TEST(AnalysisDesignerQt, DesignsOnTheAnalysisDictionary) {
  qttest::app();
  tlytest::TempDir dir;
  ASSERT_TRUE(db::Company::openOrCreate(dir.file("c.tly"))) << db::Company::message();
  auto host = std::make_shared<qttest::ScriptedDesigner>();
  host->act = [&](report::qt::QtTemplateDesigner& w, report::TemplateDesigner& m) {
    QTreeWidget* tree = w.fieldTree();
    for (const char* file : {"'JCCost'", "'JCHeader'", "'ARCust'", "'APVendor'"})
      EXPECT_NE(item(tree, file), nullptr) << file;
    // A joined file's field under its file; the captions of the list.
    QTreeWidgetItem* tax = item(tree, "APT ax Rate");
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->parent()->text(0), "'JCHeader'");
    ASSERT_NE(item(tree, "Vendor is an individual Doing Business As a company name"), nullptr);
    const report::BandRef detail{report::TBandKind::Detail};
    const std::size_t before = m.band(detail)->controls.size();
    m.place(detail, report::TControlKind::Field, {5600, 0, 1400, 180}, "ARC:CustomerName");
    w.refresh();
    ASSERT_EQ(m.band(detail)->controls.size(), before + 1);
    QApplication::processEvents();
    w.grab().save(QString::fromStdString(qttest::shotPath("template_job_cost_analysis_designer.png")));
    w.saveAction()->trigger();
  };
  report::installDesignerHost(host);
  kits::FRB_REPORTSEARCHPATH = dir.path();
  kits::FRB_REPORTFILENAME = "My Analysis.tpl";
  kits::FRB_REPORTEDITACTION = 1;
  ui::HeadlessDriver drv;
  PRINTJCANALYSIS();
  report::installDesignerHost(nullptr);
  kits::FRB_ReleaseDesktop();
  EXPECT_TRUE(drv.ok()) << drv.report();
  // Saved under the report type, started from the shipped layout.
  const report::TemplateLoad l = report::TemplateFile::load((fs::path(dir.path()) / "My Analysis.tpl").string());
  ASSERT_TRUE(l.ok) << l.errorText("My Analysis.tpl");
  EXPECT_EQ(l.tpl.reportType, "PrintJCAnalysis");
  EXPECT_EQ(l.tpl.name, "My Analysis");
  EXPECT_FALSE(l.tpl.groups.empty());
  db::Company::close();
}

}  // namespace
