// The shared form of saved formats on a table other than JCLIMITS: a
// family keeping its formats in APLIMITS, with list rows and favourites
// tagged "APLimits", next to JCLIMITS rows of the same ids that nothing here
// may touch. (The shared browse on either table: FormatFamiliesTest.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "reports/common/FormatForm.h"
#include "reports/common/SavedFormat.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "support/MenuState.h"
#include "support/ReportCompany.h"
#include "support/SavedFormats.h"
#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"

namespace {

using namespace tlyjc;

constexpr const char* kWindows = R"(
window P2$QUICKWINDOW "Universal Job Reports" icon="jc.ico" center modal font="Segoe UI",9 {
  group ?EDITGROUP "" {
    prompt ?APL:REPORTTITLE:PROMPT "Report Title"
    entry ?APL:REPORTTITLE picture=@s40 use=APL:ReportTitle
    check ?APL:LOCKED "Lock" use=APL:Locked values=1,0
    button ?EDITJOBLIST "Edit Job List"
  }
  button ?OK "&OK" default
  button ?CANCEL "&Cancel"
  button ?SAVEANDPRINT "Save and &Print" icon="print.ico"
}
)";

constexpr const char* kKind = "Universal Job Report";

// What the family printed last: the format's id as the form handed it on.
std::uint32_t printedId = 0;

class UniversalForm : public FormatForm {
 public:
  UniversalForm() : FormatForm("tests/universalformats::P2$QUICKWINDOW", "UpdateUniversalReportLimits",
                               UniversalFormats()) {}

  int Init() override {
    if (int rv = 0; initDeleteRequest(rv)) return rv;
    int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    if (Request == InsertRecord) APL.Report = kKind;
    if (APL.UserID.clip().empty()) APL.UserID = USERID.clip();
    keepLists();
    Open();
    openFrame({}, {"?EDITGROUP"});
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (takeListButton(f)) return classlib::Level::Benign;
    if (f == feq("?SAVEANDPRINT")) {
      saveAndPrint();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }
  int TakeCompleted() override {
    window->update();
    finishFormat();
    return WINDOWMANAGER::TakeCompleted();
  }

 private:
  void finishFormat() override { APL.ModifyDate = rt::TODAY(); }
  void printSaved() override { printedId = APL.LimitID; }
};

void UpdateUniversal() {
  UniversalForm form;
  form.Run();
}

class FormatTableTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    ASSERT_TRUE(ui::ResourceLibrary::instance().addText("tests/universalformats", kWindows));
    GLOBALREPORTLIMIT = 0;
    printedId = 0;
    tlytest::addOwnedFormats(kKind, {}, {"Vendor History", "Not universal"}, tlytest::UniversalFormatFile());
    // A job-cost format under the same ids, with its own lists and favourite.
    tlytest::addRow(JCLIMITS, [] {
      JCL.LimitID = 4;
      JCL.Report = kKind;
      JCL.ReportTitle = "Job cost four";
    });
    list("APLimits", 4, "J1");
    list("APLimits", 4, "J2");
    list("APLimits", 5, "J9");
    list("JCLimits", 4, "K1");
    list("JCLimits", 5, "K5");
    favourite("JCLimits", 5);
  }
  void list(const char* file, std::uint32_t id, const char* job) { tlytest::addFormatList(id, "JobID", job, file); }
  void favourite(const char* file, std::uint32_t id) {
    tlytest::addRow(MEMLIMIT, [&] {
      ML.LimitFile = file;
      ML.LimitID = id;
      ML.UserID = "ADM";
    });
  }
  std::uint32_t idOf(const char* title) {
    std::uint32_t id = 0;
    db::OPEN(APLIMITS);
    db::SET(APLIMITS);
    for (;;) {
      db::NEXT(APLIMITS);
      if (rt::ERRORCODE()) break;
      if (APL.ReportTitle.clip() == title) id = APL.LimitID;
    }
    db::CLOSE(APLIMITS);
    return id;
  }
};

// The form: Cancel puts back the lists changed while it was open; another
// user's lock leaves nothing to edit; Save and Print stores a new format
// (numbered) before it prints.
TEST_F(FormatTableTest, FormKeepsListsLockAndSavesBeforePrinting) {
  {
    ASSERT_TRUE(tlytest::fetchApFormat(3));
    GLOBALREQUEST = ChangeRecord;
    ui::Script s;
    s.window("Universal Job Reports")
        .call([](ui::Window& w) { EXPECT_FALSE(w.control("?EDITGROUP")->disabled); })
        .call([](ui::Window&) { RestoreListRows(3, {}, UniversalFormats()); })
        .call([](ui::Window&) {
          LIMLIST_Record r;
          r.LimitFile = "APLimits";
          r.LimitID = 3;
          r.LimitType = "JobID";
          r.StringValue = "NEW";
          RestoreListRows(3, {r}, UniversalFormats());
        })
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(UpdateUniversal, {});
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_TRUE(tlytest::taggedFormatLists(3).empty());
  }
  {
    ASSERT_TRUE(tlytest::fetchApFormat(4));
    GLOBALREQUEST = ChangeRecord;
    ui::Script s;
    s.window("Universal Job Reports")
        .call([](ui::Window& w) { EXPECT_TRUE(w.control("?EDITGROUP")->disabled); })
        .call([](ui::Window&) { RestoreListRows(4, {}, UniversalFormats()); })
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(UpdateUniversal, {});
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(tlytest::taggedFormatLists(4),
              (std::vector<std::string>{"APLimits:JobID=J1", "APLimits:JobID=J2", "JCLimits:JobID=K1"}));
  }
  {
    db::OPEN(APLIMITS);
    db::CLEAR(APLIMITS);
    db::CLOSE(APLIMITS);
    GLOBALREQUEST = InsertRecord;
    ui::Script s;
    s.window("Universal Job Reports")
        .type("?APL:REPORTTITLE", "Month end")
        .press("?SAVEANDPRINT")
        .press("?CANCEL");  // everything was saved by Save and Print: nothing to ask
    ui::HeadlessDriver d(s);
    tlytest::fromCaller(UpdateUniversal, {});
    EXPECT_TRUE(d.ok()) << d.report();
    const std::uint32_t id = idOf("Month end");
    ASSERT_GT(id, 6u);
    EXPECT_EQ(printedId, id);
    ASSERT_TRUE(tlytest::fetchApFormat(id));
    EXPECT_EQ(APL.Report.clip(), kKind);
    EXPECT_EQ(APL.ModifyDate, rt::TODAY());
  }
}

// The lock as the row in the table's buffer holds it.
TEST_F(FormatTableTest, LockOwnerReadsTheTablesBuffer) {
  struct Case {
    const char* owner;
    int locked;
    const char* holds;
  } cases[] = {{"BOB", 1, "BOB"}, {"BOB", 0, ""}, {"ADM", 1, ""}, {"adm", 1, ""}, {"XYZ", 1, ""}, {"", 1, ""}};
  for (const Case& c : cases) {
    APL.UserID = c.owner;
    APL.Locked = static_cast<std::uint8_t>(c.locked);
    JCL.UserID = "BOB";
    JCL.Locked = 1;
    EXPECT_EQ(FormatLockOwner(UniversalFormats()), c.holds) << c.owner << c.locked;
  }
}

}  // namespace
