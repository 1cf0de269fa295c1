// Every job list offered to a manager's user held to his jobs holds those
// alone, as the job browse does: its Search, "Select a Job", the budget-line
// lookup of all jobs and the limit windows' job search.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "frame/HandOver.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "tables/jobaux/ManagedJobs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void BROWSEJCHEADER();
extern "C" void BROWSEJCHEADERALIAS();
extern "C" void BROWSEJCCOST();
extern "C" void DUPLICATEJOB();

namespace {

using namespace jobaux_test;
using namespace tlyjc;
using Ids = std::vector<std::string>;

Ids cells(ui::Window& w, const char* list, int column) {
  Ids out;
  const ui::ListSource* rows = w.control(list)->source;
  for (int r = 1; r <= rows->rowCount(); ++r) out.push_back(rt::CLIP(rows->cell(r, column)));
  return out;
}

// Employee 7 manages J1 as its project manager and J3 as its
// superintendent; J2 is employee 8's. Each job has one budget line whose code
// names it. ADM is employee 7.
class ManagedJobs : public CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    USERID = "ADM";
    const struct {
      const char *id, *pm, *super, *code;
    } jobs[] = {{"J1", "*7*", "", "0100"}, {"J2", "*8*", "*8*", "0200"}, {"J3", "*8*", "*7*", "0300"}};
    for (const auto& j : jobs) {
      tlytest::addRow(JCHEADER, [&] {
        JCH.JobID = j.id;
        JCH.JobName = std::string("Job ") + j.id;
        JCH.Active = 1;
        JCH.PMList = j.pm;
        JCH.SuperList = j.super;
      });
      tlytest::addRow(JCCOST, [&] {
        JCC.JobID = j.id;
        JCC.CostCode = j.code;
        JCC.CostType = "L";
        JCC.EntryMask = std::string(j.code) + "L";
        JCC.RecordID = rt::FString<10>(j.id).str() + rt::FString<10>(j.code).str() + "L   ";
      });
    }
    tlytest::addRow(USERFILE, [] {
      USR.UserID = "ADM";
      USR.EmployeeID = 7;
      USR.JobCostAccess = 1;
    });
    SearchJobShowActive.set(1);
    SearchJobShowInactive.set(1);
    SearchJobShowClosed.set(1);
  }
  // Employee 7 with these roles; ADM's manager filter `filter`.
  void manager(bool pm, bool super, const char* filter) {
    Relate_PREMP.Open();
    db::CLEAR(PREMP);
    PRE.EmployeeID = 7;
    if (Access_PREMP.TryFetch(PRE_KEYEMPLOYEEID) == db::Level::Benign) db::DELETE(PREMP);
    db::CLEAR(PREMP);
    PRE.EmployeeID = 7;
    PRE.FullName = "Pat Manager";
    PRE.Status = 1;
    PRE.ProjectManager = pm;
    PRE.Superintendent = super;
    db::ADD(PREMP);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    Relate_PREMP.Close();
    tlytest::editRow(USERFILE, USR_KEYUSERID, [] { USR.UserID = "ADM"; }, [&] { USR.ManagerFilter = filter; });
  }
  static void run(ui::Script& s, const std::function<void()>& procedure) {
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(procedure);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The jobs each list offers.
  static Ids browseSearch() {
    Ids got;
    ui::Script s;
    s.window("Job Setup")
        .press("?SEARCH")
        .window("Search the Job File")
        .call([&](ui::Window& w) { got = cells(w, "?LIST1", 1); })
        .press("?CANCEL")
        .press("?CLOSE");
    GLOBALREQUEST = 0;
    run(s, BROWSEJCHEADER);
    return got;
  }
  static Ids selectAJob() {
    Ids got;
    ui::Script s;
    s.window("Select a Job").call([&](ui::Window& w) { got = cells(w, "?BROWSE:1", 1); }).press("?CLOSE");
    GLOBALREQUEST = SelectRecord;  // as the menu's job step asks
    run(s, BROWSEJCHEADERALIAS);
    return got;
  }
  // The budget lines of every job, by the job their code names.
  static Ids allJobsLines() {
    Ids got;
    ui::Script s;
    s.window("Budgeted Cost Code Lookup for All Jobs")
        .call([&](ui::Window& w) {
          for (const std::string& code : cells(w, "?CODELIST", 1)) got.push_back("J" + code.substr(1, 1));
        })
        .press("?CANCEL");
    JOBFIELD = "";
    REPORTFILTER = "UPBilling";
    run(s, BROWSEJCCOST);
    return got;
  }
};

class ManagedJobLists : public tlytest::OnBackend<ManagedJobs> {};

INSTANTIATE_TEST_SUITE_P(Backends, ManagedJobLists, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(ManagedJobLists, EveryJobListHoldsTheJobsTheBrowseShows) {
  struct Case {
    const char* who;
    bool pm, super;
    const char* filter;
    Ids shown;
  };
  const Case cases[] = {
      {"project manager held to his jobs", true, false, "0", {"J1"}},
      {"superintendent held to his jobs", false, true, "0", {"J3"}},
      {"both, held to his jobs", true, true, "0", {"J1", "J3"}},
      {"project manager who may choose", true, false, "1", {"J1", "J2", "J3"}},
      {"project manager without the filter", true, false, "2", {"J1", "J2", "J3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    manager(c.pm, c.super, c.filter);
    Ids browsed;
    {
      ui::Script s;
      s.window("Job Setup").call([&](ui::Window& w) { browsed = cells(w, "?BROWSE:1", 4); }).press("?CLOSE");
      GLOBALREQUEST = 0;
      run(s, BROWSEJCHEADER);
    }
    EXPECT_EQ(browsed, c.shown) << "the browse";
    EXPECT_EQ(browseSearch(), c.shown) << "the browse's Search";
    EXPECT_EQ(selectAJob(), c.shown) << "Select a Job";
    EXPECT_EQ(allJobsLines(), c.shown) << "the budget lines of all jobs";
  }
}

// The limit windows' job search (here duplication's source job) offers the
// held user's jobs alone: "J" names his one job, taken without a pick list.
TEST_P(ManagedJobLists, TheLimitWindowsJobSearchOffersHisJobsAlone) {
  manager(true, false, "0");
  Relate_JCHEADER.Open();
  db::CLEAR(JCHEADER);
  JCH.JobID = "J2";  // the job to copy into
  ASSERT_EQ(Access_JCHEADER.TryFetch(JCH_KEYJOBID), db::Level::Benign);
  Relate_JCHEADER.Close();
  ui::Script s;
  s.window("DUPLICATEJOB$WINDOW").type("?SOURCEJOB", "J").expect("?SOURCEJOB", "J1").press("?CANCEL");
  run(s, DUPLICATEJOB);
}

// A job is his by the list of his role and his whole id; when who he manages
// cannot be read he is held to no job, never taken for no manager.
TEST(JobManagerRule, ManagesByTheListsOfHisRoles) {
  JobManager m;
  m.empCode = "*7*";
  m.projectManager = true;
  EXPECT_TRUE(m.manages("*12*7*", ""));
  EXPECT_FALSE(m.manages("*77*", "*7*"));  // a whole id, and his role's list
  m.superintendent = true;
  EXPECT_TRUE(m.manages("", "*7*"));
  EXPECT_EQ(m.condition("JCH1"), "(INSTRING(LOC:EmpCode,JCH1:PMList,1,1) OR INSTRING(LOC:EmpCode,JCH1:SuperList,1,1))");
  m.unread = true;
  EXPECT_TRUE(m.limits());
  EXPECT_FALSE(m.manages("*7*", "*7*"));
}

}  // namespace
