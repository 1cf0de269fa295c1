#pragma once
// A small company for the bonding family: the signed-on user, jobs with
// budget lines and formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "reports/bonding/BondingFormat.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "support/MenuState.h"
#include "support/ReportCompany.h"
#include "support/ReportFromMenu.h"
#include "ui/HeadlessDriver.h"

namespace bondingtest {

inline rt::Decimal dec(const char* text) {
  rt::Decimal d;
  EXPECT_TRUE(rt::Decimal::parse(text, d)) << text;
  return d;
}

template <typename File, typename Fill>
void add(File& file, Fill fill) {
  db::OPEN(file);
  db::CLEAR(file);
  fill();
  db::ADD(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(file);
}

struct Job {
  const char* id;
  const char* name;
  int active = 1, closed = 0;
};

// A bonded job and its one labor line 0100L: the job's stored completion
// status, contract, estimate and billing, the line's budget and cost.
struct BondJob {
  const char* id;
  const char* name;
  const char* status;  // stored completion status
  const char *contract, *estimate, *budget, *cost, *billed;
};

class BondingTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    GLOBALREPORTLIMIT = 0;
    add(USERFILE, [] {
      USR.UserID = "ADM";
      USR.Options = "11111111111111111111";
    });
    add(USERFILE, [] {
      USR.UserID = "BOB";
      USR.Options = "11111111111111111111";
    });
  }
  static void job(const Job& j) {
    add(JCHEADER, [&] {
      JCH.JobID = j.id;
      JCH.JobName = j.name;
      JCH.Active = static_cast<std::uint8_t>(j.active);
      JCH.Closed = static_cast<std::uint8_t>(j.closed);
    });
  }
  // A line's record id is its subsidiary code: job and code of ten, type.
  static std::string lineId(const char* jobId, const std::string& mask) {
    return rt::FString<10>(jobId).str() + rt::FString<10>(mask.substr(0, mask.size() - 1)).str() + mask.back();
  }
  // Each of `jobs`, active and printed on the bonding report, with its line;
  // the format the report runs under: the default one of ADM, "Year end",
  // effective 12/31/25.
  template <typename Jobs>
  void bondedJobsAtYearEnd(const Jobs& jobs) {
    for (const BondJob& b : jobs) bondedJob(b);
    tlyjc::bonding::DefaultBondingFormat(format_, "ADM");
    format_.LimitID = 9;
    format_.ReportTitle = "Year end";
    format_.EffectiveDate = rt::DATE(12, 31, 2025);
  }
  // One job, active and printed on the bonding report, with its line; its
  // completion date `completed` where one is given.
  static void bondedJob(const BondJob& b, rt::Date completed = {}) {
    add(JCHEADER, [&] {
      JCH.JobID = b.id;
      JCH.JobName = b.name;
      JCH.Active = 1;
      JCH.PrintBonding = 1;
      JCH.CompletionStatus = b.status;
      if (completed) JCH.CompletionDate = completed;
      JCH.CurrentContract = dec(b.contract);
      JCH.EstimatedTotalCost = dec(b.estimate);
      JCH.Billed = dec(b.billed);
    });
    line(b.id, "0100L", b.budget, b.cost);
  }
  static void line(const char* jobId, const char* mask, const char* budget, const char* cost = "0") {
    add(JCCOST, [&] {
      JCC.JobID = jobId;
      // A mask is the code and the type ("0100L").
      const std::string m = mask;
      JCC.EntryMask = m;
      JCC.CostCode = m.substr(0, m.size() - 1);
      JCC.CostType = m.substr(m.size() - 1);
      JCC.RecordID = lineId(jobId, mask);
      JCC.CurrentBudget = dec(budget);
      JCC.CostToDate = dec(cost);
    });
  }
  static JCHEADER_Record fetchJob(const char* id) {
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    EXPECT_EQ(rt::ERRORCODE(), 0) << id;
    const JCHEADER_Record r = JCH;
    db::CLOSE(JCHEADER);
    return r;
  }
  static JCCOST_Record fetchLine(const std::string& recordId) {
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.RecordID = recordId;
    db::GET(JCCOST, JCC_KEYRECORDID);
    EXPECT_EQ(rt::ERRORCODE(), 0) << recordId;
    const JCCOST_Record r = JCC;
    db::CLOSE(JCCOST);
    return r;
  }
  static void format(std::uint32_t id, const char* title, const char* owner = "ADM", bool locked = false) {
    add(JCLIMITS, [&] {
      tlyjc::bonding::DefaultBondingFormat(JCL, owner);
      JCL.LimitID = id;
      JCL.ReportTitle = title;
      JCL.Locked = locked ? 1 : 0;
    });
  }
  static JCLIMITS_Record fetchFormat(std::uint32_t id) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    const JCLIMITS_Record r = JCL;
    db::CLOSE(JCLIMITS);
    return r;
  }
};

}  // namespace bondingtest
