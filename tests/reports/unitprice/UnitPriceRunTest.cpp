// How a unit price run ends: Cancel answered No or Yes, an empty table of
// formats, a job whose row is missing; the report answers completed
// throughout.
#include <gtest/gtest.h>

#include "Fixture.h"

#include <memory>

#include "calc/JobCostCalc.h"
#include "db/Company.h"
#include "support/ServerCompany.h"

namespace unitpricetest {
namespace {

using Lines = std::vector<std::string>;

class UnitPriceRun : public UnitPriceTest {
 protected:
  // Thirty jobs of one labor line each: six slices of printing.
  void manyJobs() {
    for (int j = 0; j < 30; ++j) {
      const std::string id = "J" + std::to_string(100 + j);
      job(id.c_str(), ("Job " + id).c_str());
      line(id.c_str(), "0100", "L", "", "10", "100", "5", "50", "Framing");
    }
  }
};

TEST_F(UnitPriceRun, CancelAnsweredNoGoesOn) {
  manyJobs();
  ui::Script s;
  s.timer(2).press("?PROGRESS:CANCEL").answer("&No", "Are you sure you want to CANCEL this Report?");
  print(s);
  EXPECT_EQ(preview_->runs, 1);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

// Cancel answered Yes, then the preview of the pages made declined (nothing
// shown) or taken (the pages made shown). A job prints as soon as the scan
// of the lines has passed it (a run holds one job's entries): cancelled at
// its third slice, with most of the thirty jobs' lines not read yet, the run
// already has pages to preview.
struct CancelCase {
  const char* name;
  int slice;  // the timer tick the Cancel comes at
  const char* previewAnswer;
  int previews;
};

class UnitPriceCancel : public UnitPriceRun, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(UnitPriceCancel, AnsweredYesThenThePreviewOfThePagesMade) {
  manyJobs();
  ui::Script s;
  s.timer(GetParam().slice)
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer(GetParam().previewAnswer, "Preview Report generated so far?");
  print(s);
  EXPECT_EQ(preview_->runs, GetParam().previews);
  if (GetParam().previews) EXPECT_GE(preview_->pages, 1);
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted) << "a report answers completed after a cancel too";
}

INSTANTIATE_TEST_SUITE_P(Answers, UnitPriceCancel,
                         ::testing::Values(CancelCase{"NoShowsNothing", 4, "&No", 0},
                                           CancelCase{"YesPreviewsThePagesMade", 4, "&Yes", 1},
                                           CancelCase{"AtTheThirdSliceTheJobsScannedArePrinted", 3, "&Yes", 1}),
                         [](const ::testing::TestParamInfo<CancelCase>& i) { return std::string(i.param.name); });

// "&Ignore" goes on, a job a slice, to the end.
TEST_F(UnitPriceRun, CancelAnsweredYesThenIgnoreGoesOnToTheEnd) {
  manyJobs();
  ui::Script s;
  s.timer(4)
      .press("?PROGRESS:CANCEL")
      .answer("&Yes", "Are you sure you want to CANCEL this Report?")
      .answer("&Ignore", "Preview Report generated so far?");
  exported(s);
  EXPECT_EQ(preview_->runs, 1);
  int jobs = 0;
  for (const auto& l : exportLines())
    if (l.rfind("J1", 0) == 0) ++jobs;
  EXPECT_EQ(jobs, 30) << "every job printed";
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
}

// No format at all: the counted text when previewing, the loaded one when
// printing.
TEST_F(UnitPriceRun, EmptyTableOfFormats) {
  line("J100", "0100", "L", "", "10", "100", "5", "50");
  for (const std::uint8_t preview : {1, 0}) {
    GLO.PRINTPREVIEW = preview;
    ui::Script s;
    s.allow("P48$PROGRESSWINDOW").answer("&Ok", preview ? "Your Limits have excluded the one record!" : "Nothing to Print.");
    ui::HeadlessDriver d(s);
    JCL = format_;
    REPORTFILTER = "7";
    PRINTUNITPRICESERVER();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  }
}

// A budget line whose job has no row is tested against a blank job: it
// passes the limits it cannot fail and prints without a name; a limit on
// the job's own fields leaves it out.
TEST_F(UnitPriceRun, LineOfAMissingJob) {
  add(JCHEADER, [] {
    JCH.JobID = "J100";
    JCH.JobName = "Main Street Offices";
    JCH.Salesman = "Lee";
  });
  line("J100", "0100", "L", "", "10", "100", "5", "50", "Framing");
  line("J900", "0100", "L", "", "4", "40", "2", "20", "Ghost");
  Lines rows = exported();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "J100    Main Street Offices");
  EXPECT_EQ(rows[4], "J900");  // the export drops trailing blanks
  EXPECT_EQ(columns(rows[5])[2], "Ghost");
  format_.Salesman = "Lee";
  rows = exported();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "J100    Main Street Offices");
}

// The ledger window on both kinds of company: each line sums its own rows
// inside the window (ends included), credits off; job ids in either case
// come in the key's order.
class UnitPriceBackends : public UnitPriceTest, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  void SetUp() override {
    UnitPriceTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == tlytest::Backend::Server) moveToServer();
    if (HasFatalFailure() || IsSkipped()) return;
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, UnitPriceBackends,
                         ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(UnitPriceBackends, LedgerWindowPerLine) {
  for (const char* id : {"a100", "B200", "c300"}) {
    job(id, (std::string("Job ") + id).c_str());
    line(id, "0100", "L", "", "40", "1000", "0", "0", "Framing");
  }
  // a100: 100 in, 10 credited, 500 after the window. B200: one row on each
  // end. c300: nothing inside.
  ledger("a100", "0100", "L", rt::DATE(2, 1, 2026), 2, "100", "4");
  ledger("a100", "0100", "L", rt::DATE(2, 2, 2026), 2, "10", "1", "C");
  ledger("a100", "0100", "L", rt::DATE(4, 2, 2026), 4, "500", "20");
  ledger("B200", "0100", "L", rt::DATE(1, 1, 2026), 1, "30", "2");
  ledger("B200", "0100", "L", rt::DATE(3, 31, 2026), 3, "70", "3");
  ledger("c300", "0100", "L", rt::DATE(12, 31, 2025), 12, "999", "9");
  format_.SelectedDates = 1;
  format_.DateFrom = rt::DATE(1, 1, 2026);
  format_.DateTo = rt::DATE(3, 31, 2026);
  Lines actual;
  for (const auto& r : exported())
    if (r.find("Actual:") != std::string::npos) actual.push_back(columns(r)[5] + " " + columns(r)[9]);
    else if (!r.empty() && r.find("Estimated:") == std::string::npos) actual.push_back(r.substr(0, 4));
  // Hours and cost an hour: 3 at 30.000, 5 at 20.000; c300 has no hours
  // in the window but its budgeted ones, and prints with 0.
  EXPECT_EQ(actual, (Lines{"a100", "3.0 30.000", "B200", "5.0 20.000", "c300", "0.0 0.000"}));
}

}  // namespace
}  // namespace unitpricetest
