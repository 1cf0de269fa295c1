// The two calculations of a budget line's figures over the small demo
// company: JCCALC line by line and the batch pass of JCCALCVIEW give every
// line the same cost, labor and burden, for a date window, a
// fiscal-period window and no window, and a window holding every row gives
// the stored figures. The demo applies labor burden in the job-cost journal
// ("J/C"), so every job's burden lines carry such rows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calc/CalcQueues.h"
#include "calc/JobCostCalc.h"
#include "data/DemoCompany.h"
#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCLIMITS.h"
#include "db/ColumnReader.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/HeadlessDriver.h"

namespace {

constexpr std::uint32_t kDates = 9001, kPeriods = 9002, kNone = 9003, kEveryDate = 9004;

class DemoAgreement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new tlytest::TempDir;
    path_ = dir_->file("demo.tly");
    std::string why;
    ASSERT_TRUE(data::generateDemoCompany(path_, data::demoOptions(data::DemoSize::Small), &why)) << why;
    ASSERT_TRUE(db::Company::open(path_)) << db::Company::message();
    // Windows of transaction dates (January 2025 to the middle of June 2026:
    // every period to May 2026 is closed), of fiscal periods 13 to 30 (the
    // same months), none, and of every date.
    format(kDates, [](JCLIMITS_Record& f) {
      f.SelectedDates = 1;
      f.DateFrom = rt::DATE(1, 1, 2025);
      f.DateTo = rt::DATE(6, 15, 2026);
    });
    format(kPeriods, [](JCLIMITS_Record& f) {
      f.SelectedFP = 1;
      f.FPFrom = 13;
      f.FPTo = 30;
    });
    format(kNone, [](JCLIMITS_Record&) {});
    format(kEveryDate, [](JCLIMITS_Record& f) {
      f.SelectedDates = 1;
      f.DateFrom = 1;
      f.DateTo = rt::DATE(12, 31, 2099);
    });
    db::Company::close();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(db::Company::open(path_)) << db::Company::message();
    tlyjc::ResetThreadCalcSource();
  }
  void TearDown() override {
    tlyjc::ResetThreadCalcSource();
    db::Company::close();
  }

  template <typename Fill>
  static void format(std::uint32_t id, Fill fill) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    JCL.Report = "Bonding Report";
    fill(JCL);
    db::ADD(JCLIMITS);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    db::CLOSE(JCLIMITS);
  }

  // The batch pass's budget-line rows under a format (none: stored figures).
  static std::vector<JcCalcQueueRow> view(std::optional<std::uint32_t> limit) {
    db::OPEN(JCLIMITS);
    db::CLEAR(JCLIMITS);
    JCL.LimitID = limit.value_or(kNone);
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    db::CLOSE(JCLIMITS);
    ui::Script s;
    s.allow("Retrieving Job Information ...");
    ui::HeadlessDriver d(s);
    calc::CalcResults unused{};
    EXPECT_EQ(tlyjc::JCCALCVIEW("", "", unused, "V", limit, ""), 1);
    EXPECT_TRUE(d.ok()) << d.report();
    std::vector<JcCalcQueueRow> rows;
    auto guard = JCCALCQUEUE.lock();
    for (std::size_t i = 1; i <= JCCALCQUEUE.records(); ++i) {
      JCCALCQUEUE.get(i);
      if (!JCCALCQUEUE.buffer().RecordID.blank()) rows.push_back(JCCALCQUEUE.buffer());
    }
    JCCALCQUEUE.free();
    return rows;
  }

  // Every budget line's stored cost to date, by record id.
  static std::map<std::string, rt::Decimal> storedCosts() {
    std::map<std::string, rt::Decimal> out;
    db::OPEN(JCCOST);
    EXPECT_TRUE(db::eachKeyRow(JCC_KEYRECORDID, {"RecordID", "CostToDate"}, {}, [&](const db::ColumnRow& r) {
      out[rt::CLIP(std::string(r.text(0)))] = r.decimal(1);
    }));
    db::CLOSE(JCCOST);
    return out;
  }

  static tlytest::TempDir* dir_;
  static std::string path_;
};
tlytest::TempDir* DemoAgreement::dir_ = nullptr;
std::string DemoAgreement::path_;

TEST_F(DemoAgreement, TheLineAndTheBatchGiveEveryLineTheSameFigures) {
  const std::map<std::string, rt::Decimal> stored = storedCosts();
  struct Case {
    const char* name;
    std::optional<std::uint32_t> limit;
  } cases[] = {{"dates", kDates}, {"periods", kPeriods}, {"format without a window", kNone}, {"stored", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<JcCalcQueueRow> rows = view(c.limit);
    ASSERT_GT(rows.size(), 500u);
    rt::Decimal burden;
    std::size_t compared = 0;
    for (const JcCalcQueueRow& row : rows) {
      const std::string id = row.RecordID.str();
      if (!stored.count(row.RecordID.clip())) continue;  // a ledger row's line that has no budget line
      calc::CalcResults r{};
      ASSERT_EQ(tlyjc::JCCALC("", id, r, "D", c.limit), 1) << id;
      SCOPED_TRACE(id);
      EXPECT_EQ(calc::slot(r, 3), calc::toReal(row.CostToDate));
      EXPECT_EQ(calc::slot(r, 11), calc::toReal(row.LaborCost));
      EXPECT_EQ(calc::slot(r, 12), calc::toReal(row.BurdenCost));
      burden += row.BurdenCost.value();
      ++compared;
    }
    EXPECT_EQ(compared, stored.size());
    EXPECT_GT(burden.sign(), 0);
  }
}

// A window of every date counts what the stored costs to date hold; with a
// date range the rows through its boundary are the whole window.
TEST_F(DemoAgreement, AWindowOfEveryRowGivesTheStoredFigures) {
  const std::map<std::string, rt::Decimal> stored = storedCosts();
  for (const JcCalcQueueRow& row : view(kEveryDate)) {
    const auto it = stored.find(row.RecordID.clip());
    ASSERT_NE(it, stored.end()) << row.RecordID.str();
    EXPECT_EQ(row.CostToDate.value(), it->second) << row.RecordID.str();
  }
  for (const JcCalcQueueRow& row : view(kDates))
    EXPECT_EQ(row.CostThroughBoundary.value(), row.CostToDate.value()) << row.RecordID.str();
}

}  // namespace
