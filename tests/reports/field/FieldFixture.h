#pragma once
// A small company for field reports: the company settings, jobs and budget
// lines with their pending and posted field report figures, on a company
// file or on the tests' database server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "support/ReportCompany.h"
#include "support/ServerCompany.h"

namespace fieldtest {

inline rt::Decimal dec(const char* s) { return tlytest::decimal(s); }

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  tlytest::addRow(file, fill);
}

class FieldCompany : public tlytest::ReportCompanyTest {
 protected:
  // On the server when `backend` says so (skipped when there is none): the
  // tests' server, or the one at `serverUri` (a test's own).
  void open(tlytest::Backend backend, const std::string& serverUri = {}) {
    ReportCompanyTest::SetUp();
    if (backend == tlytest::Backend::Server) {
      schema_ = serverUri.empty() ? std::make_unique<tlytest::ServerSchema>()
                                  : std::make_unique<tlytest::ServerSchema>(serverUri);
      if (schema_->location().empty()) GTEST_SKIP() << schema_->why();
      db::Company::close();
      ASSERT_TRUE(db::Company::create(schema_->location())) << db::Company::message();
      tlyjc::ResetThreadCalcSource();
    }
    JOBFIELD = "";
    settings(1, false);
  }
  void TearDown() override {
    ReportCompanyTest::TearDown();
    schema_.reset();
  }

  // The first SYSTEMS row's completion method and installed-units switch.
  void settings(int method, bool installedUnits) {
    db::OPEN(SYSTEMS);
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    const bool exists = rt::ERRORCODE() == 0;
    if (!exists) db::CLEAR(SYSTEMS);
    SYS.PercentCompleteMethod = rt::Decimal(method);
    SYS.InstalledUnitsAsQuantity = rt::Decimal(installedUnits ? 1 : 0);
    SYS.CostCodeLength = 4;
    if (exists) db::PUT(SYSTEMS);
    else db::ADD(SYSTEMS);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
    db::CLOSE(SYSTEMS);
  }

  void job(const char* id, const char* name, const char* original = "0", const char* current = "0") {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = 1;
      JCH.OriginalContract = dec(original);
      JCH.CurrentContract = dec(current);
    });
  }
  // A budget line with its budget and cost to date; `more` sets the rest.
  void line(const char* job, const char* code, const char* type, const char* budget, const char* cost,
            const std::function<void()>& more = {}) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + rt::FString<1>(type).str() + "   ";
      JCC.EntryMask = std::string(code) + type;
      JCC.Description = "Line " + std::string(code) + type;
      JCC.CurrentBudget = dec(budget);
      JCC.CostToDate = dec(cost);
      if (more) more();
    });
  }
  // The worksheet's J1 labour line 0110: 1,000 budgeted, 400 spent, 12 HRS
  // budgeted and 3 to date, vendor 12's, 40 percent complete; `more` sets
  // the rest.
  void worksheetLaborLine(const std::function<void()>& more = {}) {
    line("J1", "0110", "L", "1000", "400", [&] {
      JCC.CurrentUnitBudget = dec("12");
      JCC.UnitsToDate = dec("3");
      JCC.UnitName = "HRS";
      JCC.VendorNo = 12;
      JCC.PercentComplete = 40;
      if (more) more();
    });
  }
  // The worksheet's format 5, ADM's "Crews": every cost type, the prior
  // month's budgets, active jobs, every manager and name.
  void worksheetFormat() {
    format_.LimitID = 5;
    format_.Report = "Field Report";
    format_.ReportTitle = "Crews";
    format_.UserID = "ADM";
    format_.TypeL = format_.TypeM = format_.TypeS = format_.TypeE = format_.TypeG = format_.TypeB = 1;
    format_.UsePriorMonthBudgets = 1;
    format_.ActivityStatus = "A";
    for (auto* name : {&format_.ProjectManager, &format_.Superintendent, &format_.Salesman, &format_.Foreman,
                       &format_.Estimator})
      *name = "All";
  }
  // Two labor lines of J1 with values 50 and 60 pending.
  void twoPendingLines() {
    line("J1", "0100", "L", "1000", "400", [] {
      JCC.FieldReportValue = dec("50");
      JCC.FieldReportValueChanged = 1;
    });
    line("J1", "0200", "L", "1000", "400", [] {
      JCC.FieldReportValue = dec("60");
      JCC.FieldReportValueChanged = 1;
    });
  }
  // Reads a line into JCC; false when it is not there.
  static bool read(const char* job, const char* mask) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    JCC.EntryMask = mask;
    db::GET(JCCOST, JCC_KEYJOBID);
    const bool found = rt::ERRORCODE() == 0;
    db::CLOSE(JCCOST);
    rt::clearError();
    return found;
  }
  // Changes a stored line.
  static void change(const char* job, const char* mask, const std::function<void()>& set) {
    tlytest::editRow(
        JCCOST, JCC_KEYJOBID,
        [&] {
          JCC.JobID = job;
          JCC.EntryMask = mask;
        },
        set);
  }
  // A line's field report figures: "value/flag qty/flag | PC CTC ACTC Extra | UTD IU".
  static std::string figures(const char* job, const char* mask) {
    if (!read(job, mask)) return "missing";
    auto d = [](const rt::Decimal& v) { return v.normalized().toString(); };
    return d(JCC.FieldReportValue) + "/" + std::to_string(JCC.FieldReportValueChanged) + " " +
           d(JCC.FieldReportQuantity) + "/" + std::to_string(JCC.FieldReportQuantityChanged) + " | " +
           d(rt::Decimal::fromDouble(JCC.PercentComplete, 2)) + " " + d(JCC.CostToCompleteReported) + " " +
           d(JCC.AddlCostToCompleteReported) + " " + d(JCC.ExtraCostReported) + " | " + d(JCC.UnitsToDate) + " " +
           d(JCC.InstalledUnits);
  }
  static std::int64_t version(const char* job, const char* mask) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    JCC.EntryMask = mask;
    db::GET(JCCOST, JCC_KEYJOBID);
    const std::int64_t v = JCCOST.currentVersion();
    db::CLOSE(JCCOST);
    rt::clearError();
    return v;
  }
  static std::string estimate(const char* job) {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    db::GET(JCHEADER, JCH_KEYJOBID);
    const std::string out = rt::Decimal(JCH.EstimatedTotalCost).toString();
    db::CLOSE(JCHEADER);
    rt::clearError();
    return out;
  }

  static void storeEstimate(const char* job, const char* amount) {
    tlytest::changeJob(job, [&] { JCH.EstimatedTotalCost = dec(amount); });
  }

  // A trigger that refuses updates of one budget line, on either backend.
  static void refuseLine(const char* mask) {
    auto* c = db::Connection::current();
    const std::string when = "rtrim(OLD." + db::quoteId("EntryMask") + ") = '" + mask + "'";
    const std::string sql =
        c->server() ? "CREATE FUNCTION tly_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                      "'disk says no'; END $$; CREATE TRIGGER tly_refuse BEFORE UPDATE ON " +
                          db::quoteId("JCCOST") + " FOR EACH ROW WHEN (" + when + ") EXECUTE FUNCTION tly_refuse()"
                    : "CREATE TEMP TRIGGER tly_refuse BEFORE UPDATE ON " + db::quoteId("JCCOST") + " WHEN " + when +
                          " BEGIN SELECT RAISE(ABORT, 'disk says no'); END";
    ASSERT_TRUE(c->exec(sql)) << rt::FILEERROR();
  }

  bool server() const { return schema_ != nullptr; }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

}  // namespace fieldtest
