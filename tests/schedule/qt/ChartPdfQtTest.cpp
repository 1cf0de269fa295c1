// The chart as a PDF: vector pages that qpdf accepts, no images, the title
// and the day numbers as text; its first page as a picture to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../ScheduleFixture.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/ReportLoader.h"
#include "report/ReportOutput.h"
#include "report/qt/QtRenderers.h"
#include "schedule/ChartPrinter.h"
#include "schedule/CriticalPathEngine.h"
#include "schedule/FillCPQ.h"
#include "support/QtTestSupport.h"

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
    ASSERT_TRUE(report::loadReportLayout("P83$REPORT", layout));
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

}  // namespace
