#pragma once
// A small company for the job listings end to end: jobs, customers and
// budget lines added one by one, a "Job Listing" format saved and printed
// through the family's launcher as the browse does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "support/TableRows.h"
#include "frame/TempDir.h"
#include "rt/Paths.h"
#include "reports/listings/JobListFormat.h"
#include "rt/Errors.h"
#include "support/MenuState.h"
#include "support/ReportCompany.h"
#include "support/ReportFromMenu.h"
#include "ui/HeadlessDriver.h"
#include "support/SavedFormats.h"

namespace listingtest {

using tlytest::columns;

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  tlytest::addRow(file, fill);
}

inline rt::Decimal dec(const char* s) { return tlytest::decimal(s); }

// A company for the limits forms: the signed-on user; what they print goes
// to the test's preview.
class FormTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    PDFPATH = "C:\\PDF";
    add(USERFILE, [] { USR.UserID = "ADM"; });
  }
  // The format `id` in the JCLIMITS buffer.
};

class ListingTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    format_.LimitID = 5;
    format_.ReportTitle = "All jobs";
    tlyjc::listings::DefaultJobListFormat(format_);
    tlyjc::listings::CompleteJobListFormat(format_);
    format_.Unfinished = 0;
  }

  // Job J100, Harbor Tower, at Pier 4: contracts of 100,000.00 and
  // 112,500.50, billed monthly on the 25th, last on 3/05/26; `more` fills in
  // what a test prints besides.
  static void harborTower(const std::function<void()>& more = [] {}) {
    add(JCHEADER, [&] {
      JCH.JobID = "J100";
      JCH.JobName = "Harbor Tower";
      JCH.Active = 1;
      JCH.Address2 = "Pier 4";
      JCH.Phone = "555-0100";
      JCH.OriginalContract = dec("100000.00");
      JCH.CurrentContract = dec("112500.50");
      JCH.BillingFrequency = 1;
      JCH.BillingDay = 25;
      JCH.TaxCode = "IA";
      JCH.LastBillingDate = rt::DATE(3, 5, 2026);
      more();
    });
  }
  void job(const char* id, const char* name, std::uint32_t customer = 0, std::uint32_t customer2 = 0,
           std::uint8_t active = 1, std::uint8_t closed = 0) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.CustomerID = customer;
      JCH.CustomerID2 = customer2;
      JCH.Active = active;
      JCH.Closed = closed;
    });
  }
  void customer(std::uint32_t id, const char* name) {
    add(ARCUST, [&] {
      ARC.CustomerID = id;
      ARC.CustomerName = name;
    });
  }
  // `n` jobs J0001 … named "Job n".
  void jobs(int n) {
    db::OPEN(JCHEADER);
    for (int i = 1; i <= n; ++i) {
      db::CLEAR(JCHEADER);
      char id[16];
      std::snprintf(id, sizeof id, "J%04d", i);
      JCH.JobID = id;
      JCH.JobName = "Job " + std::to_string(i);
      JCH.Active = 1;
      db::ADD(JCHEADER);
    }
    db::CLOSE(JCHEADER);
  }

  // Saves the format, then prints it as the browse does.
  void print(ui::Script script = {}) {
    printLaunched(std::move(script), {"P144$PROGRESSWINDOW"}, tlyjc::listings::LaunchJobListing);
  }
  void saveFormat() { tlytest::storeFormat(format_); }
  // The export rows after the company name, the title and the empty row,
  // up to the parameter block.
  std::vector<std::string> exported(ui::Script script = {}) {
    choosingExport();
    print(std::move(script));
    return exportBody(3);
  }
  std::vector<std::string> parameters() { return exportParameters(); }
  void listRow(const char* type, const char* text, std::uint32_t number = 0) {
    add(LIMLIST, [&] {
      LL.LimitFile = "JCLimits";
      LL.LimitID = format_.LimitID;
      LL.LimitType = type;
      LL.StringValue = text;
      LL.NumericValue = number;
    });
  }
};

}  // namespace listingtest
