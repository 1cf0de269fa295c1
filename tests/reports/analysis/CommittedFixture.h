#pragma once
// The small company of the committed-cost reports: two jobs, labour,
// material, subcontract and burden lines in two series (each with its
// sub-series), stored commitments, a vendor, and a format that projects
// each line at its budget so that every figure can be worked by hand.
//
//   J1 Harbor Tower (series 100000: sub-series 100100 and 100200; 200000)
//     100100 L  original 1000, current 1200, cost  900, committed 200
//     100105 M            500,          400,       250,           300
//     100200 S           2000,         2000,      1500,             0   (no vendor)
//     200100 B            100,            0,        50,             0
//     200100 L            200,          250,       100,            20
//   J2 Mill Street
//     100100 L            300,          300,       300,            60   (vendor 7)
#include <string>
#include <vector>

#include "ReportFixture.h"

namespace analysistest {

class CommittedReportTest : public AnalysisReportTest {
 protected:
  void SetUp() override {
    AnalysisReportTest::SetUp();
    if (HasFatalFailure()) return;
    beforeRows();
    if (HasFatalFailure() || IsSkipped()) return;
    add(SYSTEMS, [] {
      SYS.CostCodeLength = 6;
      SYS.SeriesHeaderLevel1 = rt::Decimal(4);
      SYS.SeriesHeaderLevel2 = rt::Decimal(2);
      SYS.UDCOSTTYPEL = "Labor";
      SYS.UDCOSTTYPEM = "Material";
      SYS.UDCOSTTYPES = "Subcontract";
      SYS.UDCOSTTYPE = "Burden";
    });
    add(APVENDOR, [] {
      APV.VendorID = 7;
      APV.VendorName = "Keel Concrete";
    });
    job("J1", "Harbor Tower", 1, 0);
    job("J2", "Mill Street", 1, 0);
    committedLine("J1", "100100", "L", 900, 1000, 1200, 200);
    committedLine("J1", "100105", "M", 250, 500, 400, 300);
    committedLine("J1", "100200", "S", 1500, 2000, 2000, 0);
    committedLine("J1", "200100", "B", 50, 100, 0, 0);
    committedLine("J1", "200100", "L", 100, 200, 250, 20);
    committedLine("J2", "100100", "L", 300, 300, 300, 60, 7);
    // "Use Budget for Projected Cost": each line's projected cost is its
    // current budget, its projected overrun 0.
    format_.UDJournal1Text = "1";
    format_.CostTypeSummary = 1;
  }

  // Before the rows are added (another company, for instance).
  virtual void beforeRows() {}

  // A budget line with its stored commitments.
  void committedLine(const char* job, const char* code, const char* type, int cost, int original, int current,
                     int committed, std::uint32_t vendor = 0, int unitBudget = 0, int units = 0) {
    line(job, code, type, cost, original, current, vendor, unitBudget, units);
    changeLine(job, code, type, [&] { JCC.CommittedCosts = rt::Decimal(committed); });
  }

  // Changes a stored budget line.
  template <typename Change>
  void changeLine(const char* job, const char* code, const char* type, Change c) {
    db::OPEN(JCCOST);
    db::SET(JCCOST);
    for (;;) {
      db::NEXT(JCCOST);
      if (rt::ERRORCODE()) break;
      if (JCC.JobID.clip() == job && JCC.CostCode.clip() == code && JCC.CostType.clip() == type) {
        c();
        db::PUT(JCCOST);
        EXPECT_EQ(rt::ERRORCODE(), 0);
        break;
      }
    }
    db::CLOSE(JCCOST);
  }

  // Runs the format through the dispatcher and answers the export.
  std::vector<std::string> run() {
    std::filesystem::remove(dir_.file("export.txt"));
    preview_->act = [](report::PreviewSession& s) { s.choose(2); };
    print();
    format_.LimitID = format_.LimitID + 1;
    return exported();
  }

  // Prints the format with extended headers and footers into the PDF
  // folder, renders its first page to build/screenshots/<shot>.png and
  // answers the PDF's text.
  std::string firstPageText(const char* shot) {
    format_.JCJournal = 1;
    format_.CRJournal = 1;
    preview_->act = [](report::PreviewSession& s) { s.choose(1); };
    const std::string pdf = rt::pdfFolder() + "/Job Cost Analysis Report.pdf";
    ui::Script s;
    s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    print(s);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    picture(pdf, shot);
    return tlytest::pdfText(pdf);
  }

  // The export lines from `first` (a line starting so) up to, not
  // including, the first line starting with `last`; the columns listed in
  // `masked` of every budget line's row (its code first) are "*".
  static std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& first,
                                          const std::string& last, const std::vector<int>& masked = {}) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : lines) {
      if (!in && l.rfind(first, 0) == 0) in = true;
      else if (in && l.rfind(last, 0) == 0) break;
      if (!in) continue;
      std::vector<std::string> c = columns(l);
      if (!masked.empty() && c.size() > 1 && c[1].rfind("Line ", 0) == 0) {
        for (int m : masked) c[static_cast<std::size_t>(m)] = "*";
        std::string joined;
        for (std::size_t i = 0; i < c.size(); ++i) joined += (i ? "\t" : "") + c[i];
        out.push_back(joined);
      } else {
        out.push_back(l);
      }
    }
    return out;
  }
};

}  // namespace analysistest
