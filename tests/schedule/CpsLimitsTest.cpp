// The critical path report formats: owner lock, favourites, defaults and the
// hand-over to the report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScheduleFixture.h"
#include "db/ErrorClass.h"
#include "report/PageRenderer.h"
#include "rt/Picture.h"
#include "report/PrintPreview.h"
#include "schedule/ScheduleProcedures.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"
#include "support/HelpPages.h"
#include "support/FailingReads.h"

namespace {

using namespace tlyjc;

// Where the chart report's pages leave the program: the preview and the
// printer note the format each run printed ("<id>p " previewed, "<id>d "
// printed directly).
std::string gPrinted;
// Stands in for the preview window: it notes the format and closes the session at once, so the run
// goes on without a user.
struct NotingPreview : report::PreviewHost {
  void run(report::PreviewSession& s) override {
    gPrinted += REPORTFILTER.clip() + "p ";
    s.close();
  }
};
// Takes the place of the printer and reports success with 0, so nothing reaches paper.
struct NotingPrinter : report::PageRenderer {
  std::unique_ptr<report::PdfPageWriter> newPdfWriter() override { return nullptr; }
  int print(const std::vector<std::string>&, const report::PrintOptions&, std::string&) override {
    gPrinted += REPORTFILTER.clip() + "d ";
    return 0;
  }
  // Claims a printer, so direct printing can be tested on a machine that has none.
  bool hasPrinter() override { return true; }
};

// Runs the browse and its form by script against real tables, with two users: ADM, who is signed
// on, and BOB, who owns the formats of others. What was printed is read from gPrinted, and what
// was saved from the tables.
class CpsLimits : public schedtest::ScheduleCompany {
 protected:
  void SetUp() override {
    ScheduleCompany::SetUp();
    // Each table opened here is closed again in TearDown, before the base class takes down the
    // company.
    db::SHARE(JCLIMITS);
    db::SHARE(USERFILE);
    db::SHARE(MEMLIMIT);
    for (const char* u : {"ADM", "BOB"}) {
      db::CLEAR(USERFILE);
      USR.UserID = u;
      db::ADD(USERFILE);
    }
    USERID = "ADM";
    gPrinted.clear();
    // The old preview host has to be fetched before the new one replaces it, or TearDown would
    // have nothing to put back.
    previousPreview_ = report::previewHost();
    report::installPreviewHost(std::make_shared<NotingPreview>());
    report::installPageRenderer(std::make_unique<NotingPrinter>());
    // A value other than 0 narrows the browse to a single format, so one left by an earlier test
    // would hide rows.
    GLOBALREPORTLIMIT = 0;
  }
  void TearDown() override {
    report::installPreviewHost(previousPreview_);
    report::installPageRenderer(nullptr);
    db::CLOSE(JCLIMITS);
    db::CLOSE(USERFILE);
    db::CLOSE(MEMLIMIT);
    ScheduleCompany::TearDown();
  }
  std::shared_ptr<report::PreviewHost> previousPreview_;
  // Stores a format that differs from a new one's defaults in type (E, not N), paper (14, not 11)
  // and orientation (P, not L), so a test can tell when the defaults were loaded. The id is read
  // from the record after the add.
  static std::uint32_t addFormat(const char* title, const char* owner, int locked = 0) {
    db::CLEAR(JCLIMITS);
    JCL.Report = "Critical Path";
    JCL.ReportTitle = title;
    JCL.UserID = owner;
    JCL.Locked = static_cast<std::uint8_t>(locked);
    JCL.AnalysisType = "E";
    JCL.PaginateJobs = 14;
    JCL.Orientation = "P";
    db::ADD(JCLIMITS);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    return JCL.LimitID;
  }
  // Fetches the format afresh from the table, so a test sees what was saved and not what a form
  // left in the buffer. The error code of the GET stays set for the caller.
  static JCLIMITS_Record format(std::uint32_t id) {
    db::CLEAR(JCLIMITS);
    JCL.LimitID = id;
    db::GET(JCLIMITS, JCL_KEYLIMITID);
    return JCL;
  }
};

TEST_F(CpsLimits, OwnersLockStopsOthersButNotPrinting) {
  // BOB is an existing user and ADM is signed on, so the lock holds. Deleting and saving are
  // refused with the same message, but the form still opens with its limits disabled and can
  // print.
  const auto id = addFormat("Bob's chart", "BOB", 1);
  ui::Script s;
  s.allow("P83$PROGRESSWINDOW");  // the chart report's run
  s.window("Critical Path Scheduling Reports")
      .choose("?BROWSE:1", 1)
      .press("?DELETE")
      .answer(ui::Button::Ok, "can only be modified or deleted by user BOB.")
      .press("?CHANGE")
      .window("P86$UPDATECPSLIMITS")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?LIMITSGROUP")->disabled); })
      .press("?SAVEANDPRINT")
      .press("?OK")
      .answer(ui::Button::Ok, "can only be modified or deleted by user BOB.")
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCPSLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  // Exactly one preview: the refused save after it must not print again.
  EXPECT_EQ(gPrinted, std::to_string(id) + "p ");
  EXPECT_EQ(format(id).ReportTitle.clip(), "Bob's chart");
  // The owner may delete it.
  USERID = "BOB";
  // Signed on as the owner, the same delete asks for a plain confirmation in place of the refusal.
  ui::Script own;
  own.window("Critical Path Scheduling Reports").choose("?BROWSE:1", 1).press("?DELETE").answer(ui::Button::Ok).press("?CLOSE");
  ui::HeadlessDriver d2(own);
  BrowseCPSLimits();
  EXPECT_TRUE(d2.ok()) << d2.report();
  // Called for its error code only: the row is gone, so the GET fails with 35, record not found.
  format(id);
  EXPECT_EQ(rt::ERRORCODE(), 35);
}

TEST_F(CpsLimits, NewFormatHasTheDefaults) {
  ui::Script s;
  s.window("Critical Path Scheduling Reports")
      .press("?INSERT")
      .window("P86$UPDATECPSLIMITS")
      .type("?JCL:REPORTTITLE", "Main chart")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCPSLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  // SET without a key starts at the beginning of the table, so NEXT reads its only row, the one
  // just saved.
  db::SET(JCLIMITS);
  db::NEXT(JCLIMITS);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(JCL.Report.clip(), "Critical Path");
  // Only the title was typed; the owner comes from the signed-on user and the rest from the
  // defaults.
  EXPECT_EQ(JCL.UserID.clip(), "ADM");
  EXPECT_EQ(JCL.AnalysisType.clip(), "N");
  EXPECT_EQ(JCL.PaginateJobs, 11);
  EXPECT_EQ(JCL.Orientation.clip(), "L");
  EXPECT_EQ(JCL.ModifyDate, rt::TODAY());
}

// The browse and the form take the standard keys: F1 asks for the print
// reports topic, a header click sorts, a date key edits the start date in
// place, F10 saves the form and closes the browse.
TEST_F(CpsLimits, BrowseAndFormKeys) {
  // Added first but listed last, as the browse opens in title order with "Alpha chart" on top.
  const auto zed = addFormat("Zed chart", "ADM");
  addFormat("Alpha chart", "BOB");
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  std::vector<std::string> byOwner;
  ui::Script s;
  s.window("Critical Path Scheduling Reports")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->cell(1, 1), "Alpha chart"); })
      .key(ui::Key::F1, "?BROWSE:1")
      .header("?BROWSE:1", 2)
      .header("?BROWSE:1", 2)
      .call([&](ui::Window& w) {
        // The second click on the owner column reverses the first, giving BOB before ADM. Row 2 is
        // then ADM's "Zed chart", the one opened for the change.
        auto* src = w.control("?BROWSE:1")->source;
        for (int r = 1; r <= src->rowCount(); ++r) byOwner.push_back(src->cell(r, 2));
      })
      .choose("?BROWSE:1", 2)
      .press("?CHANGE")
      .window("P86$UPDATECPSLIMITS")
      .key(ui::Key::F1, "?JCL:REPORTTITLE")
      .key('T', "?JCL:DATEFROM")
      .expect("?JCL:DATEFROM", rt::FORMAT(rt::TODAY(), "@d1"))
      .key(ui::Key::F10)
      .key(ui::Key::F10, "?BROWSE:1");
  ui::HeadlessDriver d(s);
  BrowseCPSLimits();
  // The setting is shared by the whole program, so it is put back as soon as the browse returns.
  HELPNAME = oldHelp;
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(byOwner, (std::vector<std::string>{"BOB", "ADM"}));
  // One entry for F1 in the browse and one for F1 in the form; both open the same topic.
  EXPECT_EQ(help.topics(), (std::vector<std::string>{"html/JC_Critical_Path.htm#jc_cp_print_reports_button",
                                                     "html/JC_Critical_Path.htm#jc_cp_print_reports_button"}));
  // The date typed with T was saved by F10, which proves that the key stored the form and did not
  // just close it.
  EXPECT_EQ(format(zed).DateFrom, rt::TODAY());
}

TEST_F(CpsLimits, LoadDefaultsKeepsTheTitleAndTakesOwnership) {
  // A title of 40 characters, compared below without clipping, shows that loading the defaults
  // does not shorten it.
  const std::string title(40, 'T');
  const auto id = addFormat(title.c_str(), "BOB");
  ui::Script s;
  s.window("Critical Path Scheduling Reports")
      .choose("?BROWSE:1", 1)
      .press("?CHANGE")
      .window("P86$UPDATECPSLIMITS")
      .press("?LOADDEFAULTS")
      .answer("&Yes", "default limits")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCPSLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  // The format went in as BOB's on 14 paper in portrait and comes back as ADM's on 11 in
  // landscape, with its id unchanged.
  const auto f = format(id);
  EXPECT_EQ(f.ReportTitle.str(), title);
  EXPECT_EQ(f.UserID.clip(), "ADM");
  EXPECT_EQ(f.PaginateJobs, 11);
  EXPECT_EQ(f.Orientation.clip(), "L");
}

TEST_F(CpsLimits, FavouritesOncePerUser) {
  const auto id = addFormat("Chart", "ADM");
  ui::Script s;
  s.window("Critical Path Scheduling Reports")
      .choose("?BROWSE:1", 1)
      .press("?FAVORITE")
      .answer(ui::Button::Ok, "has now been added")
      .press("?FAVORITE")
      .answer(ui::Button::Ok, "already been added")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCPSLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  // Two presses leave one row: the second finds the favourite and only says so.
  EXPECT_EQ(db::RECORDS(MEMLIMIT), 1);
  db::SET(MEMLIMIT);
  db::NEXT(MEMLIMIT);
  // A favourite points to its format by id and also carries the file and report names.
  EXPECT_EQ(ML.LimitID, id);
  EXPECT_EQ(ML.LimitFile.clip(), "JCLimits");
  EXPECT_EQ(ML.ReportName.clip(), "J/C Critical Path Scheduling");
}

// Favourites that cannot be read (a damaged page) are no proof that the
// report is not among them: it is told and nothing is added.
TEST_F(CpsLimits, FavouritesThatCannotBeReadAddNone) {
  addFormat("Chart", "ADM");
  // Errors are recorded so that the test can compare the messages afterwards.
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  // The fault is set from inside the script, once the browse is open, so only the read behind the
  // favourites button fails. It is lifted again before the window closes.
  s.window("Critical Path Scheduling Reports")
      .choose("?BROWSE:1", 1)
      .call([](ui::Window&) { db::failReads("MEMLIMIT", {.stays = true}); })
      .press("?FAVORITE")
      .call([](ui::Window&) { db::clearReadFaults(); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCPSLimits();
  // Lifts the fault once more in case the script stopped early; otherwise the checks below and
  // later tests would fail to read too.
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("MemLimit")});
  EXPECT_EQ(db::RECORDS(MEMLIMIT), 0);
}

// Another user's locked format may be deleted only once its owner is no
// user: an owner whose row cannot be read (a damaged page) may be one, so
// the delete is refused with the failure (before, the failed read passed
// for a gone owner and the format was deleted).
TEST_F(CpsLimits, AnOwnerThatCannotBeReadKeepsTheLockedFormat) {
  const auto id = addFormat("Bob's chart", "BOB", 1);
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Critical Path Scheduling Reports")
      .choose("?BROWSE:1", 1)
      .call([](ui::Window&) { db::failReads("USERFILE", {.stays = true}); })
      .press("?DELETE")
      .call([](ui::Window&) {
        // The fault goes first, so that closing the browse and reading the format back work
        // normally.
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("UserFile")});
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BrowseCPSLimits);
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
  // Read after the fault is lifted, so finding the title proves that the row is still there.
  EXPECT_EQ(format(id).ReportTitle.clip(), "Bob's chart");
}

// The owner's drop list offers every user: users that cannot all be read
// (a damaged page after ADM) offer none, told once, where ADM alone passed
// for all of them; the owner stays the signed-on user.
TEST_F(CpsLimits, UsersThatCannotBeReadOfferNoneAndAreTold) {
  // With .after = 1 the first user is read and the next read fails, so the list breaks off halfway
  // and not at the start.
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Critical Path Scheduling Reports")
      .call([](ui::Window&) { db::failReads("USERFILE", {.after = 1, .stays = true}); })
      .press("?INSERT")
      .window("P86$UPDATECPSLIMITS")
      .call([](ui::Window& w) {
        // The list was filled when the form opened, so lifting the fault here does not change what
        // it offers. The owner field still shows ADM, though the list is empty.
        db::clearReadFaults();
        EXPECT_TRUE(w.control("?JCL:USERID")->items.empty());
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("UserFile")});
      })
      .expect("?JCL:USERID", "ADM")
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BrowseCPSLimits);
  db::clearReadFaults();
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(CpsLimits, PrintMenuAndEmptyList) {
  // With no format in the list there is nothing to print, so the button answers with a message and
  // no run starts.
  ui::Script empty;
  empty.window("Critical Path Scheduling Reports")
      .press("?PRINT")
      .answer(ui::Button::Ok, "without first creating")
      .press("?CLOSE");
  ui::HeadlessDriver d0(empty);
  BrowseCPSLimits();
  EXPECT_TRUE(d0.ok()) << d0.report();
  const auto id = addFormat("Chart", "ADM");
  ui::Script s;
  s.allow("P83$PROGRESSWINDOW");  // the chart report's run
  s.window("Critical Path Scheduling Reports")
      .choose("?BROWSE:1", 1)
      .key(ui::Key::MouseRight, "?PRINT")
      .popup(2)
      .press("?PRINT")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCPSLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  // The second entry of the right-click menu prints directly, giving "d"; the plain button then
  // previews, giving "p". The order in gPrinted follows the script.
  EXPECT_EQ(gPrinted, std::to_string(id) + "d " + std::to_string(id) + "p ");
  EXPECT_EQ(GLO.PRINTPREVIEW, 1);
}

TEST_F(CpsLimits, AFavouriteShowsOnlyItsFormat) {
  addFormat("First", "ADM");
  const auto id = addFormat("Second", "ADM");
  // Set before the browse opens, as a favourite would do, with the id of the second format.
  GLOBALREPORTLIMIT = static_cast<std::int32_t>(id);
  ui::Script s;
  s.window("Critical Path Scheduling Reports")
      .call([](ui::Window& w) {
        // Two formats are stored but only the chosen one is listed, and the buttons for adding a
        // format or a favourite are hidden.
        EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1);
        EXPECT_TRUE(w.control("?INSERT")->hidden);
        EXPECT_TRUE(w.control("?FAVORITE")->hidden);
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BrowseCPSLimits();
  EXPECT_TRUE(d.ok()) << d.report();
  // The browse sets the value back to 0, so the next time it opens it lists all formats again.
  EXPECT_EQ(GLOBALREPORTLIMIT, 0);
}

}  // namespace
