/*
 * Each test starts from SetUp, which fills the tables and a default format in format_, and then
 * writes ledger lines through gl and changes format_ as its case needs. From there gather runs the
 * pass and hands back its queues, while print, exported and pdf go through PrintDetailFormat. The
 * table records and the queues are globals shared by every step, so rows must be written before a
 * run and results read before the next one.
 */
#pragma once
// A small company for the detail listings: one job with labor, material and
// subcontract budget lines and their ledger lines, a saved detail format,
// and helpers to run the sorting pass or print through the browse's
// dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailPass.h"
#include "reports/detail/DetailQueues.h"
#include "rt/Errors.h"
#include "support/Files.h"
#include "support/ReportCompany.h"
#include "support/ReportFromMenu.h"
#include "ui/HeadlessDriver.h"

namespace tlyjc::detail {
// The format is passed by value, so what a run fills into its copy does not come back into
// format_.
void PrintDetailFormat(JCLIMITS_Record format);
}

namespace detailtest {

using tlytest::columns;

// The fill callback takes no argument: it sets the table's global record (JCH, GLT and so on),
// which addRow then stores.
template <typename File, typename Fill>
void add(File& file, Fill fill) {
  tlytest::addRow(file, fill);
}

// A ledger line of the job-cost subsidiary.
struct Gl {
  // Give each line its own id, since lineOf finds the filed lines by it.
  std::uint32_t id = 0;
  const char* job = "J100";
  const char* code = "1000";
  const char* type = "L";
  const char* group = "";
  const char* journal = "P/R";
  int journalNo = 10, lineNo = 1;
  // The default date lies inside the 79000 to 80050 window of the date test and before the run
  // date 80100 that gather passes.
  rt::Date date = 80000;
  // Amounts and quantities are written without a sign; "C" here is what makes the pass file them
  // as negative.
  const char* side = "D";
  const char* amount = "0";
  const char* quantity = "0";
  const char* unit = "";
  const char* description = "";
  std::uint32_t employee = 0, vendor = 0, customer = 0, prTrans = 0;
  std::uint32_t apInvoice = 0, arInvoice = 0;
  // Overtime is a part of quantity and amount, not an addition: quantity 10 with otHours 2 means 8
  // regular hours.
  const char* otHours = "0";
  const char* otAmount = "0";
  int period = 1;
  bool jobBilling = false;
};

class DetailTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    // The fixture's cost codes are four characters long ("1000", "2000"). This is a global, so
    // TearDown has to put it back to 10 for the tests that follow.
    COSTCODELEN = 4;
    EXECPR = 1;
    tlyjc::detail::DefaultDetailFormat(format_, "ADM");
    format_.LimitID = 5;
    format_.ReportTitle = "All jobs";
    format_.Orientation = "P";
    add(USERFILE, [] {
      USR.UserID = "ADM";
      USR.PayrollRight = 1;
      USR.ExecutivePayrollRight = 1;
      USR.Options = "1111111111111111";
    });
    add(JCHEADER, [] {
      JCH.JobID = "J100";
      JCH.JobName = "Main Street";
      JCH.Active = 1;
      // 5000 differs on purpose from the 4000.00 income line of usualLedger, so a test can tell
      // which of the two a billed figure came from.
      JCH.Billed = rt::Decimal(5000);
      JCH.CurrentContract = rt::Decimal(20000);
      JCH.TotalBudget = rt::Decimal(15000);
      JCH.TotalCostToDate = rt::Decimal(3000);
      JCH.CustomerID = 9;
    });
    // Of the three budget lines this one alone has a unit budget; the mask test relies on the 0 of
    // the material line.
    budget("J100", "1000", "L", "Framing labor", "Hours", 100);
    budget("J100", "1000", "M", "Framing material", "Boards", 0);
    budget("J100", "2000", "S", "Plumbing sub", "", 0);
    employee(7, "John", "Smith");
    vendor(30, "Acme Lumber Supply");
    add(ARCUST, [] {
      ARC.CustomerID = 9;
      ARC.CustomerName = "Baker Holdings";
    });
  }
  void TearDown() override {
    COSTCODELEN = 10;
    ReportCompanyTest::TearDown();
  }

  static void budget(const char* job, const char* code, const char* type, const char* description, const char* unit,
                     int unitBudget) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      // Job and code each take a fixed ten characters, as in the SubsidiaryCode that gl builds;
      // the three blanks stand where a ledger line has its group.
      JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      JCC.EntryMask = std::string(code) + type;
      JCC.Description = description;
      JCC.UnitName = unit;
      JCC.CurrentUnitBudget = rt::Decimal(unitBudget);
      JCC.CurrentBudget = rt::Decimal(1000);
    });
  }
  // An active job.
  static void job(const char* id, const char* name, void (*more)() = nullptr) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = 1;
      // Runs last, so a caller's settings override the ones above.
      if (more) more();
    });
  }
  static void employee(std::uint32_t id, const std::string& first, const std::string& last, bool executive = false) {
    add(PREMP, [&] {
      PRE.EmployeeID = id;
      PRE.FirstName = first;
      PRE.LastName = last;
      PRE.FullName = first + " " + last;
      PRE.Executive = static_cast<std::uint8_t>(executive);
    });
  }
  static void vendor(std::uint32_t id, const char* name) {
    add(APVENDOR, [&] {
      APV.VendorID = id;
      APV.VendorName = name;
    });
  }
  // Employee 8, Ann Boss, an executive.
  static void addExecutive() { employee(8, "Ann", "Boss", true); }
  static rt::Decimal dec(const char* text) { return tlytest::decimal(text); }
  // The row is always a posted one of subsidiary "J" on account 5000, with the posting date equal
  // to the transaction date.
  static void gl(const Gl& g) {
    add(GLTRANS, [&] {
      GLT.RecordID = g.id;
      GLT.SubsidiaryID = "J";
      GLT.JobID = g.job;
      GLT.CostCode = g.code;
      GLT.CostType = g.type;
      GLT.GroupCode = g.group;
      GLT.SubsidiaryCode = rt::FString<10>(g.job).str() + rt::FString<10>(g.code).str() + g.type + g.group;
      // Code, type and group without padding, such as "1000L"; codeOf looks totals up by text of
      // this form.
      GLT.CodeTypeGroup = std::string(g.code) + g.type + g.group;
      GLT.JournalID = g.journal;
      GLT.JournalNo = rt::Decimal(g.journalNo);
      GLT.LineNo = rt::Decimal(g.lineNo);
      GLT.TransDate = g.date;
      GLT.PostingDate = g.date;
      GLT.CreditDebit = g.side;
      GLT.Amount = dec(g.amount);
      GLT.SubsidiaryQuantity = dec(g.quantity);
      GLT.SubsidiaryUnit = g.unit;
      GLT.Description = g.description;
      GLT.EmployeeID = g.employee;
      GLT.VendorID = g.vendor;
      GLT.CustomerID = g.customer;
      GLT.PRTransIID = g.prTrans;
      GLT.APInvoiceID = g.apInvoice;
      GLT.ARInvoiceID = g.arInvoice;
      GLT.PRQuantityOT = dec(g.otHours);
      GLT.PRAmountOT = dec(g.otAmount);
      GLT.FiscalPeriod = rt::Decimal(g.period);
      GLT.FiscalPeriodLabel = "P" + std::to_string(g.period);
      GLT.AccountNumber = "5000";
      GLT.JobBilling = g.jobBilling ? 1 : 0;
      GLT.Posted = 1;
    });
  }
  // The usual case's ledger after its labor: 3 boards bought from vendor 30
  // for 120.00 (in `unit`) and 1 returned for 20.00, then the vendor's
  // subcontract bill of 1,000.00 on code 2000.
  static void boardsAndSubcontract(const char* unit = "") {
    Gl boards;
    boards.id = 2;
    boards.type = "M";
    boards.journal = "A/P";
    boards.journalNo = 20;
    boards.amount = "120.00";
    boards.quantity = "3";
    boards.unit = unit;
    boards.description = "Boards";
    boards.vendor = 30;
    gl(boards);
    // A copy of the purchase, so type, unit and vendor stay the same and the return nets against
    // it: 120.00 - 20.00 = 100.00 and 3 - 1 = 2 boards.
    Gl back = boards;
    back.id = 3;
    back.journalNo = 21;
    back.side = "C";
    back.amount = "20.00";
    back.quantity = "1";
    back.description = "Returned";
    gl(back);
    Gl sub;
    sub.id = 4;
    sub.code = "2000";
    sub.type = "S";
    sub.journal = "A/P";
    sub.journalNo = 22;
    sub.amount = "1000.00";
    sub.description = "Rough-in";
    sub.vendor = 30;
    gl(sub);
  }
  // The ledger of the usual case: 8 regular and 2 overtime hours of labor,
  // material bought and partly returned, a subcontract bill, an income line.
  static void usualLedger() {
    Gl labor;
    labor.id = 1;
    labor.amount = "250.00";
    labor.quantity = "10";
    labor.unit = "Hrs";
    labor.description = "Week 1";
    labor.employee = 7;
    labor.prTrans = 501;
    labor.otHours = "2";
    labor.otAmount = "70.00";
    gl(labor);
    boardsAndSubcontract();
    Gl bill;
    bill.id = 5;
    // Ten zeros with an empty type are the income code; the line is filed and totalled under
    // "0000000000".
    bill.code = "0000000000";
    bill.type = "";
    bill.journal = "S/J";
    bill.journalNo = 30;
    bill.side = "C";
    bill.amount = "4000.00";
    bill.description = "Progress bill 1";
    bill.customer = 9;
    gl(bill);
  }

  void saveFormat() { tlytest::storeFormat(format_); }

  // The sorting pass alone, without its window.
  tlyjc::detail::DetailQueues& gather() {
    // The pass is given just the LimitID, so the format has to be stored before start or the
    // test's changes would not reach it.
    saveFormat();
    tlyjc::detail::DetailQueues& q = tlyjc::detail::TheDetailQueues();
    tlyjc::detail::DetailPass pass(q);
    EXPECT_TRUE(pass.start(format_.LimitID, 80100));
    // The codes of a job are run to their end before the next job is asked for, and finish comes
    // after the last job.
    while (pass.nextJob())
      while (pass.nextCode()) {
      }
    pass.finish();
    // Code that reads the run state, such as the by-employee test, then sees the format as the
    // pass used it.
    tlyjc::detail::TheDetailRunState().format = pass.format();
    // This is the same shared object on each call: a second gather replaces the lines and totals
    // an earlier reference shows.
    return q;
  }

  // One ledger line may be filed as several entries when overtime is split, and `unit` then picks
  // one, such as "Ovt Hrs". Without it the first match is returned, or null when there is none.
  static const tlyjc::detail::SortLine* lineOf(const tlyjc::detail::DetailQueues& q, std::uint32_t id,
                                               const char* unit = nullptr) {
    for (const auto& l : q.lines)
      if (l.recordId == id && (!unit || l.unit == unit)) return &l;
    return nullptr;
  }
  static const tlyjc::detail::CodeTotal* codeOf(const tlyjc::detail::DetailQueues& q, const char* ctg) {
    for (const auto& c : q.codes)
      if (c.codeTypeGroup == ctg) return &c;
    return nullptr;
  }

  // Prints the saved format through the browse's dispatch, from the
  // menu's state (no table open), the preview doing what `act` asks.
  void print(ui::Script script = {}) {
    // The names are the progress windows the run may open.
    printFromMenu(std::move(script), {"P193$PROGRESSWINDOW", "P44$PROGRESSWINDOW", "P90$PROGRESSWINDOW"},
                  [this] { tlyjc::detail::PrintDetailFormat(format_); });
  }
  std::vector<std::string> exported() {
    // Has to come before print, because the preview acts on the choice while the report runs.
    choosingExport();
    print();
    return exportLines();
  }
  std::string pdf(const char* shot) {
    // The path must be the name the listing gives its PDF; the callback does the printing, so no
    // print is needed beforehand.
    return printedPdf(rt::pdfFolder() + "/Job Cost Detail Listing.pdf", shot, [this](ui::Script s) { print(s); });
  }
  // Matches the start of a line, not any part of it. The pointer leads into `lines` and lives no
  // longer than that vector.
  static const std::string* find(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return &l;
    return nullptr;
  }
};

}  // namespace detailtest
