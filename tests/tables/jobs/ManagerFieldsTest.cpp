// What a manager added on the job form's managers list writes, field by
// field: the new row from the manager form, the mark the job's earlier main
// superintendent loses, and what the job's OK then derives into the job
// (its main superintendent's name and its managers' lists); and the main
// project manager's row changed into the main superintendent's. The job is
// opened again and saved unchanged, and the manager form cancelled once.
//
// J100 "Bridge" (created 2 January 2026) has project manager 12 Pat Lead
// (the main one) and superintendent 40 Olga Old (the main one, whose name the
// job holds). Employees 40 and 41 Sam Stone are active superintendents, 12 an
// active project manager. Added: Sam Stone as the main superintendent.
#include <gtest/gtest.h>

#include "JobFieldsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "tables/jobaux/Managers.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

const char* kNew = "JobID=J100; EmployeeID=41";

const wf::FieldTable kAdded = {
    {"JCMANAGER", kNew, wf::kRowItself, wf::kAdded, "OK on the manager form"},
    {"JCMANAGER", kNew, "RecordID", wf::kAny, "numbered by the table as the form opens"},
    {"JCMANAGER", kNew, "JobID", "J100", "the managers list's job"},
    {"JCMANAGER", kNew, "EmployeeID", "41", "the superintendent chosen"},
    {"JCMANAGER", kNew, "Type", "Superintendent", "the superintendent title chosen"},
    {"JCMANAGER", kNew, "MainSuper", "1", "its main box ticked"},
    // MainManager stays 0: a superintendent's row has no main-manager mark.
    {"JCMANAGER", "JobID=J100; EmployeeID=40", "MainSuper", "0", "the new main superintendent takes the mark"},
    {"JCHEADER", "JobID=J100", "Superintendent", "Sam Stone", "the new main superintendent's full name"},
    {"JCHEADER", "JobID=J100", "SuperList", "*40*41*", "each other manager's id between stars"},
};

// The main project manager's row changed: made a superintendent, Sam
// Stone, the main one.
const char* kChanged = "JobID=J100; EmployeeID=41";
const wf::FieldTable kChangedToSuper = {
    {"JCMANAGER", kChanged, "EmployeeID", "41", "the superintendent chosen"},
    {"JCMANAGER", kChanged, "Type", "Superintendent", "the superintendent title chosen"},
    {"JCMANAGER", kChanged, "MainManager", "0", "cleared with the type"},
    {"JCMANAGER", kChanged, "MainSuper", "1", "its main box ticked"},
    {"JCMANAGER", "JobID=J100; EmployeeID=40", "MainSuper", "0", "the new main superintendent takes the mark"},
    {"JCHEADER", "JobID=J100", "ProjectManager", "", "cleared: no main project manager left"},
    {"JCHEADER", "JobID=J100", "Superintendent", "Sam Stone", "the new main superintendent's full name"},
    {"JCHEADER", "JobID=J100", "PMList", "", "no project manager left"},
    {"JCHEADER", "JobID=J100", "SuperList", "*41*40*", "each other manager's id between stars, in the rows' order"},
};

class ManagerFields : public jobtest::JobFieldsCompany {
 protected:
  void SetUp() override {
    if (!startCompany()) return;
    tlytest::addRow(SYSTEMS, [] {
      SYS.ProjectManagerTitle = "Project Manager";
      SYS.SuperintendentTitle = "Superintendent";
    });
    addJob({"J100", "Bridge", 1, 0, 0, 0, "*12*", "*40*"});
    tlytest::changeJob("J100", [] {
      asTheFormKeepsIt();
      JCH.ProjectManager = "Pat Lead";
      JCH.Superintendent = "Olga Old";
    });
    struct Person {
      std::uint32_t id;
      const char *last, *first;
      int pm, super;
    };
    for (const Person& p : {Person{12, "Lead", "Pat", 1, 0}, Person{40, "Old", "Olga", 0, 1}, Person{41, "Stone", "Sam", 0, 1}})
      tlytest::addRow(PREMP, [&] {
        PRE.EmployeeID = p.id;
        PRE.LastName = p.last;
        PRE.FirstName = p.first;
        PRE.FullName = std::string(p.first) + " " + p.last;
        PRE.Status = 1;
        PRE.ProjectManager = static_cast<std::uint8_t>(p.pm);
        PRE.Superintendent = static_cast<std::uint8_t>(p.super);
      });
    addJobManager("J100", 12, "Project Manager", true);
    addJobManager("J100", 40, "Superintendent", true);
    tlyjc::FillRoleQueues();  // as the job list fills them
    before_ = watched_.read();
  }
  static void onJ100(const std::function<void(ui::Script&)>& act) {
    changeFromTheList("J100", "Changing a Job  (J100 - Bridge)", act);
  }
  static void addStone(ui::Script& s, const char* leave) {
    s.tab("?TAB:1")
        .press("?INSERT:9")
        .window("Record Will Be Added")
        .choose("?LOC:TYPE", 2)
        .choose("?SUPERLIST", 3)  // Stone, after the blank row and Old
        .check("?JCM:MAINSUPER", true)
        .press(leave);
    if (std::string(leave) == "?CANCEL") s.answer(1, "Are you sure you want to cancel?");
  }

  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl), wf::watch<JCMANAGER_Record>(JCMANAGER_Decl),
                       wf::watch<USERLOG_Record>(USERLOG_Decl)};
  wf::Rows before_;
};

TEST_P(ManagerFields, AddedAsTheMainSuperintendentThenSavedAgain) {
  onJ100([](ui::Script& s) { addStone(s, "?OK"); });
  wf::expectFields(kAdded, wf::Stage::First, before_, watched_.read());
  onJ100([](ui::Script&) {});
  wf::expectFields(kAdded, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ManagerFields, TheMainManagerMadeTheMainSuperintendentThenSavedAgain) {
  const auto change = [](ui::Script& s) {
    s.tab("?TAB:1")
        .choose("?LIST:5", 1)  // Pat Lead, the project manager
        .press("?CHANGE:9")
        .window("Record Will Be Changed")
        .choose("?LOC:TYPE", 2)
        .choose("?SUPERLIST", 3)
        .check("?JCM:MAINSUPER", true)
        .press("?OK");
  };
  onJ100(change);
  wf::expectFields(kChangedToSuper, wf::Stage::First, before_, watched_.read());
  onJ100([](ui::Script&) {});
  wf::expectFields(kChangedToSuper, wf::Stage::Again, before_, watched_.read());
}

TEST_P(ManagerFields, TheManagerFormCancelledWritesNothing) {
  onJ100([](ui::Script& s) { addStone(s, "?CANCEL"); });
  wf::expectFields(kAdded, wf::Stage::Cancelled, before_, watched_.read());
}

INSTANTIATE_TEST_SUITE_P(Backends, ManagerFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
