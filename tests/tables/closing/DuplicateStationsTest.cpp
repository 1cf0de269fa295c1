// Two stations duplicating into one job, on a company file and on the
// tests' server alike: the copy of the station whose window was opened
// before the other's copy is refused and writes nothing, so the job holds
// the source's rows once.
#include <gtest/gtest.h>

#include "StationsFixture.h"

#include <memory>
#include <thread>

#include "db/Connection.h"
#include "rt/DateTime.h"
#include "support/MenuState.h"
#include "support/TableRows.h"
#include "tables/closing/DuplicateJob.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace tlyjc;

class CopyStations : public closingtest::StationsTest {
 protected:
  void SetUp() override {
    StationsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GLO.LOGUSERACTIVITY = 0;
    tlytest::addRow(SYSTEMS, [] {});
    addJob("SRC", "Source job");
    addJob("NEW", "New job");
    for (const char* craft : {"CARP", "ELEC"})
      tlytest::addRow(JCWAGE, [craft] {
        JCW.JobID = "SRC";
        JCW.CertifiedID = craft;
        JCW.RegularRate = 30;
      });
  }
  static int wages(const char* job) {
    int n = 0;
    tlytest::forEachRow(JCWAGE, [&] {
      if (JCW.JobID.clip() == job) ++n;
    });
    return n;
  }
  // Station B, on its own thread and connection: the source's wage rates
  // duplicated into NEW from its own job form.
  static bool copiedElsewhere() {
    bool ok = false;
    std::thread b([&] {
      db::OPEN(JCHEADER);
      db::CLEAR(JCHEADER);
      JCH.JobID = "NEW";
      db::GET(JCHEADER, JCH_KEYJOBID);
      DuplicateChoices c;
      c.wages = true;
      std::string failure;
      ok = rt::ERRORCODE() == 0 && DuplicateFromJob("SRC", c, {}, {}, failure);
      EXPECT_TRUE(ok) << failure;
      db::CLOSE(JCHEADER);
      db::Connection::closeThread();
    });
    b.join();
    return ok;
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, CopyStations, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// A's duplication window is open on NEW, from its job form or from the
// menu's job choice, when B copies SRC's two wage rates into NEW. A's
// Proceed with the same choice is refused and copies nothing: NEW holds
// the two rates once.
TEST_P(CopyStations, ACopyIntoAJobAnotherStationCopiedIntoIsRefused) {
  struct Case {
    const char* name;
    bool fromTheForm;  // the job form's buffer holds the job's row
  } cases[] = {{"from the job form", true}, {"from the menu", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tlytest::forEachRow(JCWAGE, [] {
      if (JCW.JobID.clip() == "NEW") db::DELETE(JCWAGE);
    });
    ASSERT_EQ(wages("NEW"), 0);
    ui::Script s;
    s.window("DUPLICATEJOB$WINDOW")
        .type("?SOURCEJOB", "SRC")
        .check("?INCLUDEWAGERATES", true)
        .check("?CONFIRM", false)
        .call([](ui::Window&) { EXPECT_TRUE(copiedElsewhere()); })
        .press("?OKBUTTON")
        .answer(1, "Job NEW was saved at another station after it was opened here; nothing was copied.")
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    // The job read into the buffer, as the job form or the menu's job
    // choice reads it; the menu's closes the table again.
    db::OPEN(JCHEADER);
    db::CLEAR(JCHEADER);
    JCH.JobID = "NEW";
    db::GET(JCHEADER, JCH_KEYJOBID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    if (c.fromTheForm) {
      tlytest::fromCaller(DUPLICATEJOB, {&JCHEADER});
      db::CLOSE(JCHEADER);
    } else {
      db::CLOSE(JCHEADER);
      tlytest::fromMenu(DUPLICATEJOB);
    }
    ASSERT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(wages("NEW"), 2);
    EXPECT_EQ(wages("SRC"), 2);
  }
}

}  // namespace
