// The chart as a PDF: vector pages that qpdf accepts, no images, the title
// and the day numbers as text; its first page as a picture to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "../ScheduleFixture.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/ReportLoader.h"
#include "report/ReportOutput.h"
#include "report/PdfFile.h"
#include "report/PrintPreview.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/ReportRun.h"
#include "schedule/ChartPrinter.h"
#include "schedule/CriticalPathEngine.h"
#include "schedule/FillCPQ.h"
#include "schedule/ScheduleProcedures.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "support/QtTestSupport.h"
#include "rt/Paths.h"

namespace {

using namespace tlyjc;

// Runs a program and answers what it wrote (stdout), empty when it failed.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    if (::pclose(f) != 0) out.clear();
  }
  return out;
}

class ChartPdf : public schedtest::ScheduleCompany {
 protected:
  static void SetUpTestSuite() {
    qttest::app();
    report::qt::installQtRenderers(false);
  }
};

TEST_F(ChartPdf, VectorPdfWithTitleAndDays) {
  const auto a = addActivity("J100", "10", "Excavation", 4, 0, 1, 1);
  const auto b = addActivity("J100", "20", "Foundations", 6, 0, 2, 2);
  const auto c = addActivity("J100", "30", "Framing", 9, 0, 3, 3);
  const auto d = addActivity("J100", "40", "Plumbing rough-in", 3, 0, 4, 4);
  const auto e = addActivity("J100", "50", "Roofing", 5, 0, 5, 5);
  addPrerequisite(b, a);
  addPrerequisite(c, b);
  addPrerequisite(d, b);
  addPrerequisite(e, c);
  StoreCriticalPath(schedule::ComputeCriticalPath(ReadJobNetwork("J100")));
  JOBFIELD = "J100";
  for (const char* type : {"N", "E"}) {
    JCLIMITS_Record f;
    f.AnalysisType = type;
    f.PaginateJobs = 11;
    f.Orientation = "L";
    report::ReportLayout layout;
    ASSERT_TRUE(report::loadReportLayout("schedule/tlyjccps::P83$REPORT", layout));
    report::Report r(layout);
    schedtest::printChart(r, f, 25);
    const std::string pdf = dir_.file(std::string("chart_") + type + ".pdf");
    ASSERT_EQ(report::writePdf(r.pages().files(), pdf, {}), 0);
    r.discardPages();
    EXPECT_NE(run("qpdf --check '" + pdf + "' 2>&1"), "") << "qpdf --check failed";
    const std::string images = run("pdfimages -list '" + pdf + "'");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the two heading lines only
    const std::string text = run("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find(type[0] == 'N' ? "Critical Path Network Diagram for Job J100" : "Critical Path Bar Chart for Job J100"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Project Day"), std::string::npos);
    EXPECT_NE(text.find("24"), std::string::npos);  // the last day of the scale
    const std::string png = qttest::shotPath(std::string("critical_path_chart_") + type);
    run("pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'");
    EXPECT_TRUE(std::filesystem::exists(png + ".png"));
  }
}


// The preview as the user meets it: what it was handed, then the user's act.
struct ChartPreview : report::PreviewHost {
  std::function<void(report::PreviewSession&)> act;
  int runs = 0, pages = 0;
  std::size_t choices = 0;
  std::string pdfName;
  void run(report::PreviewSession& s) override {
    ++runs;
    pages = s.pageCount();
    choices = s.request().choices.size();
    pdfName = PDFFILENAME.clip();
    if (act) act(s);
    if (!s.finished()) s.close();
  }
};

// The exported report on its saved format: the chart in the preview with the
// e-mail and PDF choices only, then "Generate PDF File" writes the chart
// under the name the report gives it; a format that is not there prints
// nothing and says so, counting the jobs.
TEST_F(ChartPdf, TheReportProcedurePreviewsThenMakesItsPdf) {
  const auto a = addActivity("J100", "10", "Excavation", 4, 0, 1, 1);
  const auto b = addActivity("J100", "20", "Foundations", 6, 0, 2, 2);
  addPrerequisite(b, a);
  StoreCriticalPath(schedule::ComputeCriticalPath(ReadJobNetwork("J100")));
  JOBFIELD = "J100";
  db::SHARE(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Critical Path";
  JCL.ReportTitle = "Annex chart";
  JCL.AnalysisType = "N";
  JCL.PaginateJobs = 11;
  JCL.Orientation = "L";
  db::ADD(JCLIMITS);
  const std::uint32_t id = JCL.LimitID;
  db::CLOSE(JCLIMITS);

  auto preview = std::make_shared<ChartPreview>();
  preview->act = [](report::PreviewSession& s) { s.choose(1); };  // "Generate PDF File"
  const auto before = report::previewHost();
  report::installPreviewHost(preview);
  PDFPATH = dir_.file("pdf");
  std::filesystem::create_directories(dir_.file("pdf"));
  const std::string pdf = dir_.file("pdf/Critical Path Chart.pdf");
  GLO.PRINTPREVIEW = 1;
  MAKEPDF = 1;  // left from an earlier run: cleared when the format starts printing
  EMAILME = 0;
  REPORTFILTER = std::to_string(id);
  ui::Script s;
  s.allow("P83$PROGRESSWINDOW");
  s.file(pdf).answer("&No", "Do you wish to view the PDF file when it is created?");
  {
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(PRINTNETWORKDIAGRAM);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(preview->runs, 1);
  EXPECT_EQ(preview->pages, 1);
  EXPECT_EQ(preview->choices, 2u) << "no export";
  EXPECT_EQ(preview->pdfName, PDFPATH.clip() + "\\Critical Path Chart.pdf");
  EXPECT_EQ(GLOBALRESPONSE, 1);
  EXPECT_EQ(MAKEPDF, 1);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(report::pdfPageCount(pdf), 1);
  EXPECT_NE(run("pdftotext -layout '" + pdf + "' -").find("Critical Path Network Diagram for Job J100 - Library Annex"),
            std::string::npos);
  const std::string png = qttest::shotPath("critical_path_report");
  run("pdftoppm -png -r 80 -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'");
  EXPECT_TRUE(std::filesystem::exists(png + ".png"));

  // A format id that is not on file.
  REPORTFILTER = std::to_string(id + 100);
  ui::Script none;
  none.allow("P83$PROGRESSWINDOW");
  none.answer(ui::Button::Ok, "Your Limits have excluded both records!");
  {
    ui::HeadlessDriver d(none);
    tlytest::fromMenu(PRINTNETWORKDIAGRAM);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(preview->runs, 1);
  report::installPreviewHost(before);
}

}  // namespace
