/*
 * Builds test data for report tests and runs the reports on it. SetUp pins the clock and fills a
 * default format_; a test then adjusts format_, adds rows through the helpers and calls print or
 * exported, so rows and format must be complete before that call. The helpers fill global record
 * buffers, which are shared state, and take amounts as text that dec parses. The two searches at
 * the end look through the exported lines.
 */
#pragma once
// A small company for the work-in-progress reports: jobs, budget lines,
// ledger rows and fiscal periods added one by one; the report run under the
// headless driver with a preview that chooses for the user; the export file
// read back as lines of columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/ReportExportSource.h"
#include "support/MenuState.h"
#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "support/TableRows.h"
#include "frame/TempDir.h"
#include "report/PrintPreview.h"
#include "report/ReportExport.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "support/Files.h"
#include "support/ReportCompany.h"
#include "ui/HeadlessDriver.h"

namespace wiptest {

// The fill takes no argument: it writes straight to the global buffer of the file, so the caller
// must pair them correctly, as JCHEADER with JCH.
template <typename File, typename Fill>
void add(File& file, Fill fill) {
  tlytest::addRow(file, fill);
}

using tlytest::columns;
using ChoosingPreview = tlytest::ChoosingPreview;

// A derived fixture's SetUp calls this one first, then changes format_ and adds its rows.
class WipFixture : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    // The hook reads today_ at each call, so a test that changes today_ also moves the clock.
    rt::setClockHook([this] { return rt::ClockReading{today_, 1}; });
    tlytest::nameCostTypes();
    COSTCODELEN = 10;
    tlyjc::ReportPdfRequested = 0;
    // Tests that save several formats raise this number before each save, so the first of them is
    // stored as 8.
    format_.LimitID = 7;
    format_.Report = "Summary Report";
    format_.ReportTitle = "Open jobs";
  }
  void TearDown() override {
    ReportCompanyTest::TearDown();
    // The hook captured this fixture, so it must go before the object does, or a later clock
    // reading would use a dangling pointer.
    rt::setClockHook({});
  }

  void job(const char* id, const char* name, const char* contract, const char* billed = "0",
           const char* received = "0", const char* classification = "") {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = 1;
      // Current and original contract get the same figure, so these rows can't show which of the
      // two a report reads.
      JCH.CurrentContract = dec(contract);
      JCH.OriginalContract = dec(contract);
      JCH.Billed = dec(billed);
      JCH.Received = dec(received);
      JCH.Classification = classification;
      JCH.Phone = "555-0100";
    });
  }
  void line(const char* job, const char* code, const char* type, const char* cost, const char* budget,
            const char* units = "0", const char* unitBudget = "0", const char* committed = "0",
            const char* original = nullptr) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      // Same expression as SubsidiaryCode in ledger, so equal job, code and type give equal keys;
      // change both together.
      JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      JCC.EntryMask = std::string(code) + type;
      JCC.CostToDate = dec(cost);
      JCC.CurrentBudget = dec(budget);
      // Only a null original falls back to the current budget; "0" stores a real zero.
      JCC.OriginalBudget = dec(original ? original : budget);
      JCC.UnitsToDate = dec(units);
      JCC.CurrentUnitBudget = dec(unitBudget);
      JCC.CommittedCosts = dec(committed);
    });
  }
  // A posted job-cost ledger row.
  void ledger(const char* job, const char* journal, const char* code, const char* type, int period,
              const char* amount, const char* creditDebit = "D", rt::Date date = 0, const char* quantity = "0",
              int posted = 1) {
    add(GLTRANS, [&] {
      GLT.SubsidiaryID = "J";
      GLT.JobID = job;
      GLT.JournalID = journal;
      GLT.CostCode = code;
      GLT.CostType = type;
      GLT.SubsidiaryCode = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      // The period isn't derived from the date: a row may carry period 3 and a date in April, and
      // the caller keeps them in step.
      GLT.FiscalPeriod = rt::Decimal(period);
      // Date 0 stands for "not given" and becomes today_.
      GLT.TransDate = date ? date : today_;
      GLT.Posted = static_cast<std::uint8_t>(posted);
      GLT.CreditDebit = creditDebit;
      GLT.Amount = dec(amount);
      GLT.SubsidiaryQuantity = dec(quantity);
    });
  }
  // A billing posted with the job-billing mark, as the sales journal posts one.
  void jobBilling(const char* job, int period, const char* amount, rt::Date date = 0) {
    add(GLTRANS, [&] {
      GLT.SubsidiaryID = "J";
      GLT.JobID = job;
      GLT.JournalID = "S/J";
      GLT.CostCode = "0000000000";
      GLT.JobBilling = 1;
      GLT.Posted = 1;
      GLT.FiscalPeriod = rt::Decimal(period);
      GLT.TransDate = date ? date : today_;
      // A credit, so a positive amount raises the invoiced figure.
      GLT.CreditDebit = "C";
      GLT.Amount = dec(amount);
    });
  }
  // Periods 1-12 for 2026, one a month, period 13 the closing period.
  void fiscalYear2026() {
    for (int m = 1; m <= 13; ++m)
      add(GLFISCAL, [&] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(m);
        GLF.PeriodLabel = m == 13 ? "CLOSE" : std::string("P") + std::to_string(m);
        // Periods 1 to 12 end on the 28th, so March 29 to 31 lie past the end of period 3.
        GLF.EndDate = m == 13 ? rt::DATE(12, 31, 2026) : rt::DATE(m, 28, 2026);
        GLF.Closed = m == 13 ? 1 : 0;
      });
  }

  // Static, so fills without a capture can call it. Text that doesn't parse fails the test but
  // doesn't stop it.
  static rt::Decimal dec(const char* text) {
    rt::Decimal d;
    EXPECT_TRUE(rt::Decimal::parse(text, d)) << text;
    return d;
  }

  // Saves the format, hands it over as the dispatcher does and runs `report`.
  void print(void (*report)(), const char* progress, ui::Script script = {}) {
    printHandedOver(report, progress, std::move(script));
  }
  // Prints and chooses "Export This Report" in the preview.
  std::vector<std::string> exported(void (*report)(), const char* progress) {
    return exportHandedOver(report, progress);
  }
  // Matches the start of a line only; end the text with a tab to keep "\tJ2\t" from matching J20.
  // The pointer lives only as long as the vector.
  static const std::string* find(const std::vector<std::string>& lines, const std::string& start,
                                 std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return &lines[i];
    return nullptr;
  }
  static std::size_t indexOf(const std::vector<std::string>& lines, const std::string& start, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return i;
    // Passing this value back as from finds nothing again, so chained searches stay in bounds.
    return std::string::npos;
  }

  rt::Date today_ = rt::DATE(3, 15, 2026);
};

}  // namespace wiptest
