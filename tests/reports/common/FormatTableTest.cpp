// The shared browse and form of saved formats on a table other than
// JCLIMITS: a family keeping its formats in APLIMITS, with list rows and
// favourites tagged "APLimits", next to JCLIMITS rows of the same ids that
// nothing here may touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "frame/CallByName.h"
#include "reports/common/FormatBrowse.h"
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
window P1$QUICKWINDOW "Universal Job Reports" icon="jc.ico" center resize font="Segoe UI",9 {
  list ?BROWSE:1 at=,,,160 tip="Browsing the APLimits file" {
    column "Report Title" use=APL:ReportTitle width=143 picture=@s40 resizable colors
    column "User ID" use=APL:UserID width=43 picture=@s3 resizable colors
    column "Modify Date" use=APL:ModifyDate width=133 picture=@d1b align=right resizable colors
  }
  button ?CLOSE "Close"
  button ?HELP "Help"
  button ?INSERT "&Add" key=InsertKey
  button ?CHANGE "&Change"
  button ?DELETE "&Delete"
  button ?MEMORIZE "" icon="Fave.ico" tip="Add to Favorite Reports"
  button ?DUPLICATE "" icon="copy.ico" tip="Duplicate Highlighted Report"
  button ?PRINT "&Print" alert=MouseRight
  prompt ?LOC:LOCATOR:PROMPT "Locate:"
  entry ?LOC:LOCATOR picture=@s20 use=LOC:Locator
}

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

class UniversalBrowse : public FormatBrowse {
 public:
  UniversalBrowse() : FormatBrowse(settings()) {}

 private:
  static FormatBrowseSettings settings() {
    FormatBrowseSettings s{"tests/universalformats::P1$QUICKWINDOW", "BrowseUniversalReportLimits", kKind,
                           "TESTUPDATEUNIVERSAL", kKind};
    s.table = &UniversalFormats();
    return s;
  }
  void printFormat() override { printedId = APL.LimitID; }
};

void BrowseUniversal() {
  UniversalBrowse w;
  w.Run();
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

class FormatTableTest : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    ASSERT_TRUE(ui::ResourceLibrary::instance().addText("tests/universalformats", kWindows));
    RegisterProcedure("TESTUPDATEUNIVERSAL", UpdateUniversal);
    GLOBALREPORTLIMIT = 0;
    printedId = 0;
    for (const char* u : {"ADM", "BOB"}) add(USERFILE, [&] { USR.UserID = u; });
    format(3, "Zoning review", "ADM", 0);
    format(4, "Alpha jobs", "BOB", 1);
    format(5, "Old owner", "XYZ", 1);
    add(APLIMITS, [] {
      APL.LimitID = 6;
      APL.Report = "Vendor History";
      APL.ReportTitle = "Not universal";
    });
    // A job-cost format under the same ids, with its own lists and favourite.
    add(JCLIMITS, [] {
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
  void TearDown() override {
    RegisterProcedure("TESTUPDATEUNIVERSAL", nullptr);
    ReportCompanyTest::TearDown();
  }
  void format(std::uint32_t id, const char* title, const char* owner, int locked) {
    add(APLIMITS, [&] {
      APL.LimitID = id;
      APL.Report = kKind;
      APL.ReportTitle = title;
      APL.UserID = owner;
      APL.Locked = static_cast<std::uint8_t>(locked);
    });
  }
  void list(const char* file, std::uint32_t id, const char* job) {
    add(LIMLIST, [&] {
      LL.LimitFile = file;
      LL.LimitID = id;
      LL.LimitType = "JobID";
      LL.StringValue = job;
    });
  }
  void favourite(const char* file, std::uint32_t id) {
    add(MEMLIMIT, [&] {
      ML.LimitFile = file;
      ML.LimitID = id;
      ML.UserID = "ADM";
    });
  }
  // "APLimits:J1" for each list row of `id`, sorted.
  std::vector<std::string> lists(std::uint32_t id) {
    std::vector<std::string> out;
    db::OPEN(LIMLIST);
    db::SET(LIMLIST);
    for (;;) {
      db::NEXT(LIMLIST);
      if (rt::ERRORCODE()) break;
      if (LL.LimitID == id) out.push_back(LL.LimitFile.clip() + ":" + LL.StringValue.clip());
    }
    db::CLOSE(LIMLIST);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> favourites() {
    std::vector<std::string> out;
    db::OPEN(MEMLIMIT);
    db::SET(MEMLIMIT);
    for (;;) {
      db::NEXT(MEMLIMIT);
      if (rt::ERRORCODE()) break;
      out.push_back(ML.LimitFile.clip() + ":" + std::to_string(ML.LimitID) + ":" + ML.ReportName.clip());
    }
    db::CLOSE(MEMLIMIT);
    std::sort(out.begin(), out.end());
    return out;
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

// The family's rows by title; another known user's lock holds against
// Delete, a vanished owner's does not, and the deleted format takes its
// "APLimits" lists along while the job-cost format of the same id keeps
// its own lists and favourite.
TEST_F(FormatTableTest, BrowseListsTheFamilyAndDeletesUnderTheLock) {
  ui::Script s;
  s.window("Universal Job Reports")
      .call([](ui::Window& w) {
        const auto* src = w.control("?BROWSE:1")->source;
        ASSERT_EQ(src->rowCount(), 3);
        EXPECT_EQ(src->cell(1, 1), "Alpha jobs");
        EXPECT_EQ(src->cell(2, 1), "Old owner");
        EXPECT_EQ(src->cell(3, 1), "Zoning review");
      })
      .choose("?BROWSE:1", 1)
      .press("?DELETE")
      .answer(1, "This report is locked and can only be modified or deleted by user BOB.")
      .choose("?BROWSE:1", 2)
      .press("?DELETE")
      .answer(1, "Press OK to confirm deletion of this record.")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BrowseUniversal);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages()[0].icon, "Exclamation");
  EXPECT_TRUE(tlytest::fetchApFormat(4));
  EXPECT_FALSE(tlytest::fetchApFormat(5));
  EXPECT_EQ(lists(5), std::vector<std::string>{"JCLimits:K5"});
  EXPECT_EQ(favourites(), std::vector<std::string>{"JCLimits:5:"});
}

// Duplicate copies the format with its "APLimits" lists only; favourites
// are tagged with the table, and a second one is refused.
TEST_F(FormatTableTest, DuplicateAndFavourites) {
  ui::Script s;
  s.window("Universal Job Reports")
      .choose("?BROWSE:1", 1)
      .press("?DUPLICATE")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 4); })
      .choose("?BROWSE:1", 1)
      .press("?MEMORIZE")
      .answer(1, "This report has now been added to your Favorite Report list")
      .press("?MEMORIZE")
      .answer(1, "already been added")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BrowseUniversal);
  EXPECT_TRUE(d.ok()) << d.report();
  const std::uint32_t copy = idOf("Copy of Alpha jobs");
  ASSERT_GT(copy, 6u);
  ASSERT_TRUE(tlytest::fetchApFormat(copy));
  EXPECT_EQ(APL.UserID.clip(), "ADM");
  EXPECT_EQ(APL.Locked, 0);
  EXPECT_EQ(APL.ModifyDate, rt::TODAY());
  EXPECT_EQ(APL.Report.clip(), kKind);
  EXPECT_EQ(lists(copy), (std::vector<std::string>{"APLimits:J1", "APLimits:J2"}));
  EXPECT_EQ(lists(4), (std::vector<std::string>{"APLimits:J1", "APLimits:J2", "JCLimits:K1"}));
  EXPECT_EQ(favourites(), (std::vector<std::string>{"APLimits:4:Universal Job Report", "JCLimits:5:"}));
}

// A favourite opens the browse on its own format, which prints; Add and
// Delete are gone.
TEST_F(FormatTableTest, FavouriteModeShowsTheOneFormat) {
  GLOBALREPORTLIMIT = 3;
  ui::Script s;
  s.window("Universal Job Reports")
      .call([](ui::Window& w) {
        ASSERT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1);
        EXPECT_EQ(w.control("?BROWSE:1")->source->cell(1, 1), "Zoning review");
        EXPECT_TRUE(w.control("?INSERT")->hidden);
        EXPECT_TRUE(w.control("?DELETE")->hidden);
      })
      .choose("?BROWSE:1", 1)
      .press("?PRINT")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BrowseUniversal);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(printedId, 3u);
}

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
    EXPECT_TRUE(lists(3).empty());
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
    EXPECT_EQ(lists(4), (std::vector<std::string>{"APLimits:J1", "APLimits:J2", "JCLimits:K1"}));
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
