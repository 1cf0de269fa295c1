// The manager limit of a detail listing's pass (both entries, the menu's and
// the suite's, run it): a job passes when every manager named (the signed-on
// user's forced manager, the format's project manager and superintendent)
// has a personnel row on it, whatever its role; the pass reads the managers'
// jobs whole before the first job. Before, the passes looked each job up in a
// table they never opened: every look-up failed and read as "not managed", so
// a manager's user, or a format naming a manager, got a listing without a job
// and no word of why.
#include "DetailFixture.h"

#include <set>
#include <tuple>

#include "support/FailingReads.h"

extern "C" void PRINTJCDETAILBUILD();

namespace detailtest {
namespace {

using tlyjc::detail::DetailQueues;

class DetailManagerLimit : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    usualLedger();
    // A second job with a labor row of its own.
    job("J200", "Oak Lane");
    budget("J200", "1000", "L", "Framing labor", "Hours", 10);
    Gl labor;
    labor.id = 6;
    labor.job = "J200";
    labor.amount = "80.00";
    labor.quantity = "2";
    gl(labor);
    employee(21, "Pat", "Manager");
    employee(22, "Sam", "Super");
    db::OPEN(PREMP);
    db::CLEAR(PREMP);
    PRE.EmployeeID = 22;
    db::GET(PREMP, PRE_KEYEMPLOYEEID);
    PRE.Superintendent = 1;
    db::PUT(PREMP);
    EXPECT_EQ(rt::ERRORCODE(), 0);
    db::CLOSE(PREMP);
    // Pat manages J100 and J200; Sam is J100's superintendent only.
    for (const auto& [jobId, employeeId, role] : {std::tuple{"J100", 21u, "Project Manager"},
                                                  std::tuple{"J200", 21u, "Project Manager"},
                                                  std::tuple{"J100", 22u, "Superintendent"}})
      add(JCMANAGER, [&] {
        JCM.JobID = jobId;
        JCM.EmployeeID = employeeId;
        JCM.Type = role;
      });
    // The user kept to Sam's jobs (option 12 "0"), told of it by no window
    // (option 13 "0").
    add(USERFILE, [] {
      USR.UserID = "SAM";
      USR.EmployeeID = 22;
      USR.PayrollRight = 1;
      USR.ExecutivePayrollRight = 1;
      USR.Options = "1111111111100111";
      USR.ManagerFilter = "0";
    });
  }

  static std::set<std::string> jobsOf(const DetailQueues& q) {
    std::set<std::string> out;
    for (const auto& j : q.jobs) out.insert(j.jobId.clip());
    return out;
  }
  std::set<std::string> sorted(std::uint32_t forced) {
    saveFormat();
    DetailQueues& q = tlyjc::detail::TheDetailQueues();
    tlyjc::detail::DetailPass pass(q);
    pass.forcedManager = forced;
    EXPECT_TRUE(pass.start(format_.LimitID, 80100));
    while (pass.nextJob())
      while (pass.nextCode()) {
      }
    pass.finish();
    return jobsOf(q);
  }
};

TEST_F(DetailManagerLimit, ThePassKeepsTheJobsEveryNamedManagerManages) {
  const struct {
    const char* what;
    std::uint32_t forced, projectManager, superintendent;
    std::set<std::string> jobs;
  } cases[] = {
      {"no manager limit", 0, 0, 0, {"J100", "J200"}},
      {"the format's project manager, Pat: both his jobs", 0, 21, 0, {"J100", "J200"}},
      {"the format's superintendent, Sam: J100 alone", 0, 0, 22, {"J100"}},
      {"Pat and Sam together: the job both are on", 0, 21, 22, {"J100"}},
      {"the user's forced manager, Sam", 22, 0, 0, {"J100"}},
      {"Sam forced and Pat named: J100", 22, 21, 0, {"J100"}},
      {"a manager of no job", 0, 7, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    format_.ProjectManagerID = c.projectManager;
    format_.SuperintendentID = c.superintendent;
    EXPECT_EQ(sorted(c.forced), c.jobs);
  }
}

// The listing a manager's user prints from the menu: his job, its lines.
TEST_F(DetailManagerLimit, AManagersUserPrintsHisJobsAndOnlyThose) {
  USERID = "SAM";
  const std::vector<std::string> lines = exported();
  const std::string page = pdf("detail-listing-managers-user");
  USERID = "ADM";
  EXPECT_NE(find(lines, "Job: J100 - Main Street"), nullptr);
  EXPECT_EQ(find(lines, "Job: J200 - Oak Lane"), nullptr);
  EXPECT_NE(page.find("Main Street"), std::string::npos);
  EXPECT_EQ(page.find("Oak Lane"), std::string::npos);
}

// The managers' jobs cannot be read: the listing stops with one "Record
// Retrieval Error" naming the table, and prints nothing.
TEST_F(DetailManagerLimit, AManagersJobsThatCannotBeReadStopTheListing) {
  format_.ProjectManagerID = 21;
  saveFormat();
  preview_->runs = 0;
  REPORTFILTER = std::to_string(format_.LimitID);
  GLOBALRESPONSE = 0;
  ui::Script s;
  s.allow("P193$PROGRESSWINDOW").allow("P44$PROGRESSWINDOW");
  s.answer("&OK", "from the JCManager file");
  ui::HeadlessDriver d(s);
  {
    tlytest::FailingReads damaged("JCMANAGER", {.stays = true});
    tlytest::reportFromMenu(PRINTJCDETAILBUILD);
  }
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  EXPECT_EQ(preview_->runs, 0);
  ASSERT_EQ(d.messages().size(), 1u) << "the failure told once";
  EXPECT_EQ(d.messages()[0].title, "Record Retrieval Error");
}

}  // namespace
}  // namespace detailtest
