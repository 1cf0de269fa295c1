#pragma once
// A small company for the unit price reports end to end: jobs, budget lines
// and ledger rows added one by one, a unit price format saved and printed
// through the family's launcher as the browse does, and a printer that
// records what it was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "support/TableRows.h"
#include "report/PageRenderer.h"
#include "report/qt/QtRenderers.h"
#include "reports/common/SummaryVariants.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "support/Files.h"
#include "support/MenuState.h"
#include "support/ReportCompany.h"
#include "support/ReportFromMenu.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTUNITPRICESERVER();

namespace unitpricetest {

using tlytest::columns;

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  tlytest::addRow(file, fill);
}

inline rt::Decimal dec(const char* s) { return tlytest::decimal(s); }

// Prints nowhere: keeps the pages it was given.
struct RecordingPrinter : report::PageRenderer {
  std::unique_ptr<report::PageRenderer> qt = report::qt::makeQtPageRenderer();
  std::vector<std::vector<std::string>> printed;
  std::unique_ptr<report::PdfPageWriter> newPdfWriter() override { return qt->newPdfWriter(); }
  int print(const std::vector<std::string>& files, const report::PrintOptions&, std::string&) override {
    printed.push_back(files);
    return 0;
  }
  bool hasPrinter() override { return true; }
};

class UnitPriceTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    INIPATH = dir_.path();
    tlyjc::ReloadSummaryVariants();
    auto printer = std::make_unique<RecordingPrinter>();
    printer_ = printer.get();
    report::installPageRenderer(std::move(printer));
    format_.LimitID = 7;
    format_.Report = "Unit Price Report";
    format_.ReportTitle = "Field crews";
    format_.UserID = "ADM";
    format_.SummaryType = "L";
    for (auto* name : {&format_.ProjectManager, &format_.Superintendent, &format_.Salesman, &format_.Foreman,
                       &format_.Estimator})
      *name = "All";
  }
  void TearDown() override {
    report::installPageRenderer(nullptr);
    ReportCompanyTest::TearDown();
    INIPATH = "";
    tlyjc::ReloadSummaryVariants();
  }

  void job(const char* id, const char* name) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = 1;
    });
  }
  // A budget line: budgeted quantity and amount, quantity and cost to date.
  void line(const char* job, const char* code, const char* type, const char* group, const char* Q, const char* B,
            const char* q, const char* c, const char* description = "", const char* unit = "", double stored = 0) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.GroupCode = group;
      JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + rt::FString<1>(type).str() +
                     rt::FString<3>(group).str();
      JCC.EntryMask = std::string(code) + type;
      JCC.CurrentUnitBudget = dec(Q);
      JCC.CurrentBudget = dec(B);
      JCC.UnitsToDate = dec(q);
      JCC.CostToDate = dec(c);
      JCC.Description = description;
      JCC.UnitName = unit;
      JCC.PercentComplete = stored;
    });
  }
  // The two jobs and J100's 0100 framing lines: 40 hours and 100 SF
  // budgeted, 30 hours and 60 SF so far.
  void framingJobs() {
    job("J100", "Main Street Offices");
    job("J200", "Harbor Bridge");
    line("J100", "0100", "L", "", "40", "1000", "30", "900", "Framing");
    line("J100", "0100", "M", "", "100", "2500", "60", "1200", "Framing lumber", "SF");
  }
  // A ledger row of a budget line.
  void ledger(const char* job, const char* code, const char* type, rt::Date date, int period, const char* amount,
              const char* quantity, const char* creditDebit = "D") {
    add(GLTRANS, [&] {
      GLT.SubsidiaryCode = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      GLT.JobID = job;
      GLT.TransDate = date;
      GLT.FiscalPeriod = rt::Decimal(period);
      GLT.Amount = dec(amount);
      GLT.SubsidiaryQuantity = dec(quantity);
      GLT.CreditDebit = creditDebit;
    });
  }

  // Saves the format, then prints it as the browse does: the format in the
  // JCLIMITS buffer, its id in REPORTFILTER, the family's launcher.
  void print(ui::Script script = {}) {
    printLaunched(std::move(script), {"P48$PROGRESSWINDOW", "P25$PROGRESSWINDOW"}, PRINTUNITPRICESERVER);
  }
  void saveFormat() { tlytest::storeFormat(format_); }
  // The export rows after the heading rows (company, title, blank, three
  // headings), up to the parameter block.
  std::vector<std::string> exported(ui::Script script = {}) {
    choosingExport();
    print(std::move(script));
    return exportBody(6);
  }
  // The rows of the parameter block.
  std::vector<std::string> parameters() { return exportParameters(); }

  RecordingPrinter* printer_ = nullptr;
};

}  // namespace unitpricetest
