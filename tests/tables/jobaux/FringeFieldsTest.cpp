// What a job's fringe table writes, field by field, as the wage window's
// Fringe Table Setup hands it over (the job and craft in the report filter,
// an insert where the job has no table for the craft, a change where it
// has): the table keyed to the job and craft, and its fringe line with the
// fringe's defaults and the rates typed. The stored table is then opened
// again and its line changed with nothing typed, and a new table cancelled.
//
// Fringe 6 "Pension" is paid by the employee through deduction 12, with a
// weekly limit of 40 hours. Job J-1, craft CARP01.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "db/Connection.h"
#include "support/FailingReads.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "tables/jobaux/Fringes.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kTable = "JobID=J-1; CertifiedID=CARP01";
const char* kLine = "FringeID=6";

const wf::FieldTable kJobFringes = {
    {"PRUNTABL", kTable, wf::kRowItself, wf::kAdded, "OK on the new table"},
    {"PRUNTABL", kTable, "TableID", wf::kAny, "numbered by the table as the form opens"},
    {"PRUNTABL", kTable, "JobID", "J-1", "the job handed over"},
    {"PRUNTABL", kTable, "CertifiedID", "CARP01", "the craft handed over"},
    {"PRUNTABL", kTable, "Description", "Job J-1 Craft CARP01", "\"Job \", the job, \" Craft \", the craft"},
    // The prevailing wage rates are hidden for a job's table: they stay 0.
    {"PRUNDET", kLine, wf::kRowItself, wf::kAdded, "OK on the fringe line form"},
    {"PRUNDET", kLine, "RecordID", wf::kAny, "numbered by the table"},
    {"PRUNDET", kLine, "TableID", wf::kAny, "the table's id"},
    {"PRUNDET", kLine, "FringeID", "6", "typed"},
    {"PRUNDET", kLine, "Type", "W", "Hours Worked chosen"},
    {"PRUNDET", kLine, "Rate", "2.5", "typed"},
    {"PRUNDET", kLine, "OvertimeRate", "3.75", "typed"},
    {"PRUNDET", kLine, "PaidBy", "Employee", "the fringe's paid-by"},
    {"PRUNDET", kLine, "DedNumber", "12", "the fringe's deduction"},
    {"PRUNDET", kLine, "WeeklyHourLimit", "40", "the fringe's weekly hour limit"},
};

class FringeFields : public tlytest::OnBackend<jobaux_test::CompanyTest> {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tlytest::addRow(PRFRINGE, [] {
      PRF.FringeID = 6;
      PRF.Description = "Pension";
      PRF.Account = "5000";
      PRF.PaidBy = "Employee";
      PRF.DedNumber = 12;
      PRF.WeeklyHourLimit = 40;
    });
    tlytest::addRow(PRDED, [] { PRD.DedNumber = 12; });
    before_ = watched_.read();
  }
  void TearDown() override {
    REPORTFILTER = "";
    OnBackend::TearDown();
  }
  // The fringe table of J-1's craft CARP01 as the wage window opens it.
  static void setUp(const std::function<void(ui::Script&)>& act) {
    ui::Script s;
    act(s);
    ui::HeadlessDriver d(s);
    REPORTFILTER = "Job FringesJ-1       CARP01  ";
    db::OPEN(PRUNTABL);
    db::CLEAR(PRUNTABL);
    PRUT.JobID = "J-1";
    PRUT.CertifiedID = "CARP01";
    db::GET(PRUNTABL, PRUT_KEYJOBCERT);
    GLOBALREQUEST = rt::ERRORCODE() ? InsertRecord : ChangeRecord;
    rt::clearError();
    tlytest::fromCaller(UPDATEPRUNTABLJC, {&PRUNTABL});
    db::CLOSE(PRUNTABL);
    REPORTFILTER = "";
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void newTable(ui::Script& s, const char* leave) {
    s.window("Adding Fringe Benefits")
        .press("?INSERT")
        .window("Adding a Fringe Benefit")
        .type("?LOC:FRINGEID", "6")
        .radio("?TYPE:W")
        .type("?PRUD:RATE", "2.5")
        .type("?PRUD:OVERTIMERATE", "3.75")
        .press("?OK")
        .press(leave);
  }

  wf::Watched watched_{wf::watch<PRUNTABL_Record>(PRUNTABL_Decl), wf::watch<PRUNDET_Record>(PRUNDET_Decl)};
  wf::Rows before_;
};

TEST_P(FringeFields, AddedThenItsLineChangedWithNothingTyped) {
  setUp([](ui::Script& s) { newTable(s, "?OK"); });
  wf::expectFields(kJobFringes, wf::Stage::First, before_, watched_.read());
  setUp([](ui::Script& s) {
    s.window("Changing Fringe Benefits")
        .choose("?LIST", 1)
        .press("?CHANGE")
        .window("Changing a Fringe Benefit")
        .press("?OK")
        .press("?OK");
  });
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{});
  wf::expectFields(kJobFringes, wf::Stage::Again, before_, watched_.read());
}

TEST_P(FringeFields, ANewTableCancelledLeavesNeitherItNorItsLine) {
  setUp([](ui::Script& s) { newTable(s, "?CANCEL"); });
  wf::expectFields(kJobFringes, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, FringeFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
