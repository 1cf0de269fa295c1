// A run's limits as every family takes them: the open ends of a format's
// ranges completed in the run's copy by one rule (the calculation completes
// the row it reads by the same), and a manager limit as the jobs it admits,
// read whole; a failed read of them stops the run rather than reading as
// "not managed".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "calc/OpenEnds.h"
#include "data/Globals.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/JCMANAGER.h"
#include "db/Company.h"
#include "db/KeyText.h"
#include "frame/TempDir.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/RunLimits.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Strings.h"
#include "support/FailingReads.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"

namespace runlimitstest {
namespace {

using tlyjc::CompleteRunLimits;
using tlyjc::ManagerLimit;

// Day 80100 (04/20/2020): an open date end is day 81100 (01/15/2023).
TEST(CompleteRunLimits, AnEmptyEndIsTheOpenEndAnEmptyStartTheFirst) {
  const struct {
    const char* what;
    void (*set)(JCLIMITS_Record&);
    void (*check)(const JCLIMITS_Record&);
  } cases[] = {
      {"a date window without an end: today + 1000 days",
       [](JCLIMITS_Record& f) {
         f.SelectedDates = 1;
         f.DateFrom = 80000;
       },
       [](const JCLIMITS_Record& f) {
         EXPECT_EQ(f.DateFrom, 80000);
         EXPECT_EQ(f.DateTo, 80100 + 1000);
       }},
      {"a payment-date window too",
       [](JCLIMITS_Record& f) { f.SelectedDates = 2; },
       [](const JCLIMITS_Record& f) {
         EXPECT_EQ(f.DateFrom, 0) << "an empty start is the first day";
         EXPECT_EQ(f.DateTo, 81100);
       }},
      {"a date window's own end stays",
       [](JCLIMITS_Record& f) {
         f.SelectedDates = 1;
         f.DateTo = 80050;
       },
       [](const JCLIMITS_Record& f) { EXPECT_EQ(f.DateTo, 80050); }},
      {"no date window: nothing completed",
       [](JCLIMITS_Record&) {},
       [](const JCLIMITS_Record& f) {
         EXPECT_EQ(f.DateTo, 0);
         EXPECT_EQ(f.FPTo.value(), rt::Decimal());
       }},
      {"a period window without a last period: the last the field holds",
       [](JCLIMITS_Record& f) {
         f.SelectedFP = 1;
         f.FPFrom = rt::Decimal(20);
       },
       [](const JCLIMITS_Record& f) {
         EXPECT_EQ(f.FPFrom.value(), rt::Decimal(20));
         EXPECT_EQ(f.FPTo.value(), rt::Decimal(99999));
       }},
      {"a period window's own end stays",
       [](JCLIMITS_Record& f) {
         f.SelectedFP = 1;
         f.FPTo = rt::Decimal(30);
       },
       [](const JCLIMITS_Record& f) { EXPECT_EQ(f.FPTo.value(), rt::Decimal(30)); }},
      {"job, customer and cost-code ranges without an end",
       [](JCLIMITS_Record& f) {
         f.SelectedJobs = 1;
         f.JobFrom = "A100";
         f.SelectedCustomers = 1;
         f.CustomerFrom = 5;
         f.SelectedCostCodes = 1;
       },
       [](const JCLIMITS_Record& f) {
         EXPECT_EQ(f.JobFrom.clip(), "A100");
         EXPECT_EQ(f.JobTo.clip(), tlyjc::kOpenTextEnd);
         EXPECT_EQ(f.CustomerTo, 99999999u);
         EXPECT_EQ(f.CostCodeTo.clip(), tlyjc::kOpenTextEnd);
       }},
      {"no job range: every job, whatever the format's range fields hold",
       [](JCLIMITS_Record& f) {
         f.SelectedJobs = 0;
         f.JobFrom = "C300";
         f.JobTo = "D400";
       },
       [](const JCLIMITS_Record& f) {
         EXPECT_EQ(f.JobFrom.clip(), "");
         EXPECT_EQ(f.JobTo.clip(), tlyjc::kOpenTextEnd);
       }},
      {"a range's own ends stay",
       [](JCLIMITS_Record& f) {
         f.SelectedJobs = 1;
         f.JobFrom = "B200";
         f.JobTo = "C300";
       },
       [](const JCLIMITS_Record& f) {
         EXPECT_EQ(f.JobFrom.clip(), "B200");
         EXPECT_EQ(f.JobTo.clip(), "C300");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JCLIMITS_Record f{};
    c.set(f);
    CompleteRunLimits(f, 80100);
    c.check(f);
    // The calculation's own completion of the row it reads agrees.
    JCLIMITS_Record g{};
    c.set(g);
    calc::CompleteWindowEnds(g, 80100);
    EXPECT_EQ(g.DateTo, f.DateTo);
    EXPECT_EQ(g.FPTo.value(), f.FPTo.value());
  }
}

// The open end of a text range lies above every id a ten-character key
// holds, as the keys order them and as the families' upper-case tests do.
TEST(CompleteRunLimits, TheOpenTextEndLiesAboveEveryId) {
  for (const char* id : {"ZZZZZZZZZZ", "zzzzzzzzzz", "~TOP", "{A}", "~~~~~~~~~~", "\xC3\x89TAGE",
                         "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF"
                         "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBE"}) {
    EXPECT_LT(db::compareKeyText(id, tlyjc::kOpenTextEnd), 0) << id;
    EXPECT_LT(rt::UPPER(id), std::string(tlyjc::kOpenTextEnd)) << id;
  }
  // Ten characters: a job or cost-code field holds it whole.
  JCLIMITS_Record f{};
  f.JobTo = tlyjc::kOpenTextEnd;
  EXPECT_EQ(f.JobTo.clip(), tlyjc::kOpenTextEnd);
}

class ManagerLimitTest : public tlytest::OwnCompanyTest {
 protected:
  void SetUp() override {
    OwnCompanyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Employee 21 manages A1 and B2; 22 is superintendent of A1 and C3.
    for (const auto& [job, employee, role] :
         {std::tuple{"A1", 21u, "Project Manager"}, std::tuple{"B2", 21u, "Project Manager"},
          std::tuple{"A1", 22u, "Superintendent"}, std::tuple{"C3", 22u, "Superintendent"}})
      tlytest::addRow(JCMANAGER, [&] {
        JCM.JobID = job;
        JCM.EmployeeID = employee;
        JCM.Type = role;
      });
    tlyjc::TakeReadFailure();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ManagerLimitTest, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(ManagerLimitTest, AdmitsTheJobsEveryNamedManagerIsOn) {
  const struct {
    const char* what;
    std::uint32_t forced, projectManager, superintendent;
    std::vector<std::string> jobs;  // in id order
  } cases[] = {
      {"the format's project manager: his two jobs", 0, 21, 0, {"A1", "B2"}},
      {"the user's forced manager, whatever his role", 22, 0, 0, {"A1", "C3"}},
      {"both: the job both are on", 22, 21, 0, {"A1"}},
      {"all three named, two of them the same", 22, 21, 22, {"A1"}},
      {"a manager of no job: none", 0, 7, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JCLIMITS_Record f{};
    f.ProjectManagerID = c.projectManager;
    f.SuperintendentID = c.superintendent;
    const ManagerLimit limit(f, c.forced);
    EXPECT_TRUE(limit.limits());
    EXPECT_FALSE(limit.failed());
    EXPECT_EQ(limit.jobs(), c.jobs);
    for (const char* job : {"A1", "B2", "C3", "D4"})
      EXPECT_EQ(limit.admits(job), std::find(c.jobs.begin(), c.jobs.end(), job) != c.jobs.end()) << job;
  }
  // Job ids compare without case and trailing blanks, as the key holds them.
  const ManagerLimit pat({21});
  EXPECT_TRUE(pat.admits("a1"));
  EXPECT_TRUE(pat.admits("B2   "));
  // No manager named: every job, nothing read.
  const ManagerLimit none(JCLIMITS_Record{}, 0);
  EXPECT_FALSE(none.limits());
  EXPECT_TRUE(none.admits("D4"));
  EXPECT_FALSE(tlyjc::TakeReadFailure());
}

// A manager's jobs that cannot be read admit none, and the run is told of
// the table (standard warning 35): never "not managed" for every job.
TEST_P(ManagerLimitTest, AReadThatFailsAdmitsNoJobAndStopsTheRun) {
  tlytest::FailingReads damaged("JCMANAGER", {.stays = true});
  const ManagerLimit limit({21});
  EXPECT_TRUE(limit.failed());
  EXPECT_FALSE(limit.admits("A1"));
  const auto failure = tlyjc::TakeReadFailure();
  ASSERT_TRUE(failure);
  ASSERT_TRUE(failure->message);
}

// The last day of a period window, on a calendar of periods 3, 4 and 6
// (ending 3/31, 4/30 and 6/30/26; no period 5).
class PeriodWindowEndTest : public ManagerLimitTest {
 protected:
  void SetUp() override {
    ManagerLimitTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [period, end] : {std::pair{3, rt::DATE(3, 31, 2026)}, std::pair{4, rt::DATE(4, 30, 2026)},
                                      std::pair{6, rt::DATE(6, 30, 2026)}})
      tlytest::addRow(GLFISCAL, [&] {
        GLF.FiscalPeriod = static_cast<std::uint16_t>(period);
        GLF.EndDate = end;
      });
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, PeriodWindowEndTest, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(PeriodWindowEndTest, TheEndOfItsLastPeriodOrOfTheLastBeforeIt) {
  const struct {
    const char* what;
    int selected, to;
    rt::Date end;
  } cases[] = {
      {"a period of the calendar: its end", 1, 4, rt::DATE(4, 30, 2026)},
      {"no such period: the end of the one before it", 1, 5, rt::DATE(4, 30, 2026)},
      {"an open end: the calendar's last period", 1, 0, rt::DATE(6, 30, 2026)},
      {"past what a period number holds (65541): the calendar's last, never period 5", 1, 65541,
       rt::DATE(6, 30, 2026)},
      {"before the calendar's first period: none", 1, 2, 0},
      {"no period window: none", 0, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JCLIMITS_Record f{};
    f.SelectedFP = static_cast<std::uint8_t>(c.selected);
    f.FPFrom = rt::Decimal(1);
    f.FPTo = rt::Decimal(c.to);
    CompleteRunLimits(f, rt::DATE(11, 15, 2026));
    GLF.FiscalPeriod = 77;
    EXPECT_EQ(tlyjc::PeriodWindowEnd(f), c.end);
    EXPECT_EQ(GLF.FiscalPeriod, 77) << "the calendar's buffer is left as it was";
  }
  EXPECT_FALSE(tlyjc::TakeReadFailure());
}

// A calendar that cannot be read gives no day, and the run is told.
TEST_P(PeriodWindowEndTest, AReadThatFailsGivesNoDayAndStopsTheRun) {
  tlytest::FailingReads damaged("GLFISCAL", {.stays = true});
  JCLIMITS_Record f{};
  f.SelectedFP = 1;
  f.FPTo = rt::Decimal(4);
  EXPECT_EQ(tlyjc::PeriodWindowEnd(f), 0);
  const auto failure = tlyjc::TakeReadFailure();
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->message);
}

}  // namespace
}  // namespace runlimitstest
