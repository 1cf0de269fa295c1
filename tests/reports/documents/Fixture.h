#pragma once
// A small company for the change-order documents and the change order
// listing: jobs, budget lines, change orders with their cost details, added
// one by one; reports run under the headless driver with a preview that
// chooses for the user, on the file or the server backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "support/TableRows.h"
#include "reports/common/ReportRun.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "support/MenuState.h"
#include "support/ReportCompany.h"
#include "support/ServerCompany.h"
#include "ui/HeadlessDriver.h"

namespace doctest {

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  tlytest::addRow(file, fill);
}

inline rt::Decimal dec(const char* text) { return tlytest::decimal(text); }

// Export cells without the blanks a number's picture pads them with.
inline std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out = tlytest::columns(line);
  for (std::string& c : out) c = rt::CLIP(rt::LEFT(c));
  return out;
}

class DocumentsTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    rt::setClockHook([this] { return rt::ClockReading{today_, 1}; });
    tlyjc::PdfRequested = 0;
    GLO.PREVIEWZOOM = 0;
  }
  void TearDown() override {
    ReportCompanyTest::TearDown();
    rt::setClockHook({});
  }
  // The company the documents are printed for, its Labor and Material cost
  // types named.
  static void zentrovaBuilders() {
    UDCOSTTYPEL = "Labor";
    UDCOSTTYPEM = "Material";
    add(SYSTEMS, [] {
      SYS.CompanyName = "Zentrova Builders";
      SYS.Address1 = "100 Harbor Way";
      SYS.City = "Portland";
      SYS.State = "OR";
      SYS.Zip = "97201";
      SYS.Phone = "555-0100";
    });
  }
  // Customer 5, Harbor Trust, the owner of job J1; `more` fills in what a
  // test's document prints besides.
  static void harborTrust(const std::function<void()>& more = [] {}) {
    add(ARCUST, [&] {
      ARC.CustomerID = 5;
      ARC.CustomerName = "Harbor Trust";
      ARC.Address = "1 Dock St";
      ARC.City = "Portland";
      ARC.State = "OR";
      ARC.Zip = "97209";
      ARC.Phone = "555-0150";
      more();
    });
  }
  // Job J1, Harbor Tower, of Harbor Trust: a contract of 100,000.00; `more`
  // fills in what a test's document prints besides.
  static void harborTower(const std::function<void()>& more = [] {}) {
    add(JCHEADER, [&] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor Tower";
      JCH.Address = "200 Pier Ave";
      JCH.City = "Portland";
      JCH.State = "OR";
      JCH.Zip = "97202";
      JCH.Phone = "555-0177";
      JCH.Active = 1;
      JCH.CustomerID = 5;
      JCH.OriginalContract = dec("100000");
      more();
    });
  }
  void job(const char* id, const char* name, const char* contract, int active = 1, std::uint32_t customer = 0,
           int closed = 0) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = static_cast<std::uint8_t>(active);
      JCH.Closed = static_cast<std::uint8_t>(closed);
      JCH.OriginalContract = dec(contract);
      JCH.CurrentContract = dec(contract);
      JCH.CustomerID = customer;
    });
  }
  void budget(const char* job, const char* code, const char* type, const char* description) {
    add(JCCOST, [&] {
      JCC.JobID = job;
      JCC.CostCode = code;
      JCC.CostType = type;
      JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + "   ";
      JCC.EntryMask = std::string(code) + type;
      JCC.Description = description;
    });
  }
  void changeOrder(std::int32_t coid, const char* job, const char* id, const char* status, const char* approved,
                   const char* requested, rt::Date date, const char* description = "", std::int32_t phase = 0) {
    add(JCCOH, [&] {
      JCCOH.COID = coid;
      JCCOH.JobID = job;
      JCCOH.ChangeOrderID = id;
      JCCOH.Status = status;
      JCCOH.ApprovedAmt = dec(approved);
      JCCOH.RequestedAmt = dec(requested);
      JCCOH.OriginationDate = date;
      JCCOH.Description = description;
      JCCOH.UserID = "ADM";
      JCCOH.PhaseID = phase;
    });
  }
  void costDetail(std::int32_t coid, const char* job, const char* mask, const char* amount, const char* quantity = "0",
                  const char* specs = "") {
    add(JCCOD, [&] {
      JCCOD.COID = coid;
      JCCOD.JobID = job;
      JCCOD.CostCode = mask;
      JCCOD.BudgetRevisionAmt = dec(amount);
      JCCOD.QuantityRevisionAmt = dec(quantity);
      JCCOD.UnitName = "EA";
      JCCOD.Specs = specs;
    });
  }
  void listRow(const char* type, const char* text, std::uint32_t number = 0) {
    add(LIMLIST, [&] {
      LL.LimitFile = "JCLimits";
      LL.LimitID = format_.LimitID;
      LL.LimitType = type;
      LL.StringValue = text;
      LL.NumericValue = number;
    });
  }

  // Stores the format and runs `report` on it.
  void print(void (*report)(), const char* progress, ui::Script script = {}) {
    printHandedOver(report, progress, std::move(script));
  }
  // Prints and chooses "Export This Report" in the preview.
  std::vector<std::string> exported(void (*report)(), const char* progress) {
    return exportHandedOver(report, progress);
  }
  static std::size_t indexOf(const std::vector<std::string>& lines, const std::string& start, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return i;
    return std::string::npos;
  }

  rt::Date today_ = rt::DATE(3, 15, 2026);
};

}  // namespace doctest
