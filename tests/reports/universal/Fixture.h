/*
 * Builds a report company's rows through global record buffers: each helper hands a lambda to add,
 * which passes it to tlytest::addRow, and the lambda writes the fields of that table's buffer.
 * UniversalFixture first lets its base set up, then points the temporary path and the desktop
 * opener into the test's own folder. Results are read back the other way: shownIn turns preview
 * pages into text, listRows and rows read tables, and opened reads what the opener script wrote.
 */
#pragma once
// A small company for the universal runner and the equipment usage report:
// jobs with budget lines, universal formats with their list rows, a desktop
// opener that only notes what it was asked to open, and the temporary
// folder in the test's own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include <sys/stat.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "support/TableRows.h"
#include "ui/OpenFile.h"
#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "support/Files.h"
#include "support/ReportCompany.h"

namespace universaltest {

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  tlytest::addRow(file, fill);
}

template <typename File>
std::int64_t rows(File& file) {
  db::OPEN(file);
  const std::int64_t n = db::RECORDS(file);
  db::CLOSE(file);
  return n;
}

// What a preview showed: the texts of its pages, one a line, and whether
// they are landscape.
struct Shown {
  std::string texts;
  bool landscape = false;
};
// Pages are numbered from 1. A page that cannot be read is skipped without an error, so it shows
// only as missing text, and landscape ends up as the value of the last page read.
inline Shown shownIn(report::PreviewSession& s) {
  Shown out;
  for (int p = 1; p <= s.pageCount(); ++p) {
    report::PageData d;
    if (!report::readPage(s.pageFile(p), d)) continue;
    out.landscape = d.header.landscape;
    for (const auto& op : d.ops)
      if (const auto* t = std::get_if<report::TextOp>(&op)) out.texts += rt::CLIP(d.resolvedText(*t)) + "\n";
  }
  return out;
}

class UniversalFixture : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    std::filesystem::create_directories(dir_.file("temp"));
    GLO.TEMPPATH = dir_.file("temp");
    const std::string opener = dir_.file("opener.sh");
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before it is made executable and registered. Each run appends its first argument as one
    // line.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << dir_.file("opened.txt") << "'\n";
    ::chmod(opener.c_str(), 0755);
    ui::SetDesktopOpener(opener);
  }
  void TearDown() override {
    ui::SetDesktopOpener("");
    ReportCompanyTest::TearDown();
  }

  // The defaults, active and not closed, are what the equipment filter asks for unless a format
  // lets the other jobs in.
  void job(const char* id, const char* name, int active = 1, int closed = 0) {
    add(JCHEADER, [&] {
      JCH.JobID = id;
      JCH.JobName = name;
      JCH.Active = static_cast<std::uint8_t>(active);
      JCH.Closed = static_cast<std::uint8_t>(closed);
    });
  }
  // Changes a stored job's row.
  template <typename Fill>
  void editJob(const char* id, Fill fill) {
    tlytest::changeJob(id, fill);
  }
  // A posted job cost entry of the ledger (no employee, vendor or customer).
  void entry(std::uint32_t id, const char* job, const char* code, const char* type, rt::Date date, int period,
             int amount, const char* description) {
    add(GLTRANS, [&] {
      GLT.RecordID = id;
      GLT.SubsidiaryID = "J";
      GLT.JobID = job;
      GLT.CostCode = code;
      GLT.CostType = type;
      // Job and code pass through ten-character strings here, while the next field joins code and
      // type with no width: 01-100 and E give 01-100E.
      GLT.SubsidiaryCode = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type;
      GLT.CodeTypeGroup = std::string(code) + type;
      GLT.JournalID = "J/C";
      GLT.JournalNo = rt::Decimal(static_cast<int>(id));
      GLT.LineNo = rt::Decimal(1);
      GLT.TransDate = date;
      GLT.PostingDate = date;
      GLT.CreditDebit = "D";
      // Whole currency units, unlike charge, which takes cents.
      GLT.Amount = rt::Decimal(amount);
      GLT.Description = description;
      GLT.FiscalPeriod = rt::Decimal(period);
      GLT.AccountNumber = "5000";
      GLT.Posted = 1;
    });
  }
  // An equipment charge of the ledger on a day of November 2026.
  void charge(const char* job, const char* code, const char* eq, const char* description, int quantity, int cents,
              const char* debit, int day, const char* journal = "E/C", const char* category = "") {
    add(GLTRANS, [&] {
      GLT.JournalID = journal;
      GLT.JobID = job;
      GLT.CodeTypeGroup = code;
      // The code comes in with its type attached and the cost code is its first six characters:
      // 01-100E gives 01-100. A code of another length would be cut wrongly.
      GLT.CostCode = std::string(code).substr(0, 6);
      GLT.EquipmentID = eq;
      GLT.Description = description;
      GLT.SubsidiaryQuantity = rt::Decimal(quantity);
      GLT.SubsidiaryUnit = "HOURS";
      // Two decimals are implied: 45000 is stored as 450.00.
      GLT.Amount = rt::Decimal::fromRaw(cents, 2);
      // The amount stays positive and the side carries the sign: 30000 with C is reported as
      // -300.00.
      GLT.CreditDebit = debit;
      GLT.CostCategory = category;
      GLT.TransDate = rt::DATE(11, day, 2026);
    });
  }
  void line(const char* job, const char* code, const char* type, int cost, int budget) {
    add(JCCOST, [&] {
      tlytest::budgetKeys(job, code, type);
      JCC.Description = std::string("Line ") + code;
      JCC.CostToDate = rt::Decimal(cost);
      JCC.OriginalBudget = rt::Decimal(budget);
      // Both budgets get the same figure, so a line starts without budget changes.
      JCC.CurrentBudget = rt::Decimal(budget);
    });
  }
  void limitRow(const char* file, std::uint32_t id, const char* type, const char* value, std::uint32_t number = 0) {
    add(LIMLIST, [&] {
      LL.LimitFile = file;
      LL.LimitID = id;
      LL.LimitType = type;
      LL.StringValue = value;
      LL.NumericValue = number;
    });
  }
  void universal(const APLIMITS_Record& f) {
    add(APLIMITS, [&] { APL = f; });
  }
  // "JCLimits 12 JobID J1" for every list row, in key order.
  std::vector<std::string> listRows() {
    std::vector<std::string> out;
    db::OPEN(LIMLIST);
    db::SET(LL_KEYLIMIT);
    for (;;) {
      db::NEXT(LIMLIST);
      // Any error code ends the loop, the end of the table being the usual one.
      if (rt::ERRORCODE()) break;
      // The number is written only when it is not zero: value x with number 3 reads x=3, with 0
      // just x.
      out.push_back(LL.LimitFile.clip() + " " + std::to_string(LL.LimitID) + " " + LL.LimitType.clip() + " " +
                    LL.StringValue.clip() + (LL.NumericValue ? "=" + std::to_string(LL.NumericValue) : ""));
    }
    db::CLOSE(LIMLIST);
    return out;
  }
  std::vector<std::string> opened() {
    std::vector<std::string> out;
    // If nothing was opened the file does not exist, the first read fails and the list is empty.
    std::ifstream in(dir_.file("opened.txt"));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

}  // namespace universaltest
