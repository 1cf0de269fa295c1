// The saved-format browses of the unit price, field report, listing,
// totals and code listing families: each lists its own kind and prints
// through its launcher; a code listing's favourite printed, and a format
// saved with id 0. The owner's lock, Duplicate, favourites and the greyed
// buttons of an empty list are every family's
// (tests/reports/common/FormatFamiliesTest.cpp).
#include <gtest/gtest.h>

#include "Fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/GCALCCLASS.h"
#include "classlib/INICLASS.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "report/PageRenderer.h"
#include "support/ReportFromMenu.h"
#include "frame/CallByName.h"
#include "frame/LibraryFrame.h"
#include "frame/TempDir.h"
#include "support/MenuState.h"
#include "support/SavedFormats.h"
#include "rt/Errors.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void BROWSEJCUNITLIMITS();
extern "C" void BROWSEFIELDREPORTLIMITS();
extern "C" void BROWSEJOBTOTALSBYCLASSLIMITS();
extern "C" void BROWSEJOBLISTLIMITS();
extern "C" void BROWSEJCCODELISTLIMITS();

namespace {

using unitpricetest::add;

struct Member {
  void (*browse)();
  const char* title;
  const char* kind;
  const char* printed;  // the title of the report Print of "Beta" runs
};

const Member kMembers[] = {
    {BROWSEFIELDREPORTLIMITS, "Field Report Worksheet Printing", "Field Report", "Field Report Worksheet"},
    {BROWSEJOBTOTALSBYCLASSLIMITS, "Job Totals by Classification", "Job Totals By Class", "Job Contract Totals by Classification"},
    {BROWSEJOBLISTLIMITS, "Job Listing", "Job Listing", "Job Listing"},
    {BROWSEJCCODELISTLIMITS, "Code Dictionary Listing", "Code Listing", "Code Dictionary Listing"},
};

class FormatBrowses : public tlytest::ReportCompanyTest {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    GLOBALREPORTLIMIT = 0;
    for (const char* u : {"ADM", "BOB"}) add(USERFILE, [&] { USR.UserID = u; });
  }
  void TearDown() override {
    report::installPageRenderer(nullptr);
    ReportCompanyTest::TearDown();
  }

  void format(std::uint32_t id, const char* kind, const char* title, const char* owner = "ADM", int locked = 0) {
    tlytest::JobCostFormatFile().add({id, kind, title, owner, locked}, [] {
      JCL.TypeE = 1;  // a code listing's cost code dictionary, as a new one has it
    });
  }
  // "id title owner locked" of every format, in id order.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    db::OPEN(JCLIMITS);
    db::SET(JCL_KEYLIMITID);
    for (;;) {
      db::NEXT(JCLIMITS);
      if (rt::ERRORCODE()) break;
      out.push_back(std::to_string(JCL.LimitID) + " " + JCL.ReportTitle.clip() + " " + JCL.UserID.clip() + " " +
                    std::to_string(JCL.Locked));
    }
    db::CLOSE(JCLIMITS);
    return out;
  }
};

// Each member lists only its kind, in title order, and Print hands the
// highlighted format to its launcher; with no row Print says so.
TEST_F(FormatBrowses, EachMemberListsItsKindAndPrintsThroughItsLauncher) {
  // A job with a budget line and a code: each report has a page to show.
  add(JCHEADER, [] {
    JCH.JobID = "J100";
    JCH.JobName = "Harbor Tower";
    JCH.Active = 1;
  });
  add(JCCOST, [] {
    JCC.JobID = "J100";
    JCC.CostCode = "0100";
    JCC.CostType = "L";
    JCC.EntryMask = "0100L";
    JCC.RecordID = "J100      0100      L";
    JCC.Description = "Framing";
  });
  add(JCCODE, [] {
    JCD.CostCode = "0100";
    JCD.Description = "Framing";
    JCD.Active = 1;
  });
  std::uint32_t id = 10;
  for (const Member& m : kMembers) {
    format(id++, m.kind, "Beta");
    format(id++, m.kind, "Alpha");
  }
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.title);
    preview_->titles.clear();
    ui::Script s;
    s.window(m.title)
        .call([](ui::Window& w) {
          const auto* src = w.control("?BROWSE:1")->source;
          ASSERT_EQ(src->rowCount(), 2);
          EXPECT_EQ(src->cell(1, 1), "Alpha");
          EXPECT_EQ(src->cell(2, 1), "Beta");
        })
        .choose("?BROWSE:1", 2)
        .press("?PRINT")
        .press("?CLOSE");
    for (const char* progress : {"P68$PROGRESSWINDOW", "P465$PROGRESSWINDOW", "P144$PROGRESSWINDOW", "P28$PROGRESSWINDOW"})
      s.allow(progress);
    ui::HeadlessDriver d(s);
    tlytest::reportFromMenu(m.browse);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(preview_->titles, std::vector<std::string>{m.printed});
    EXPECT_EQ(JCL.ReportTitle.clip(), "Beta");
  }
  // The unit price family has none of them: Print has nothing to print.
  ui::Script s;
  s.window("Unit Price Report")
      .press("?PRINT")
      .answer(1, "Press the Insert button to create a report format.")
      .press("?DUPLICATE")
      .press("?MEMORIZE")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCUNITLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(d.messages()[0].title, "No Report Format Selected");
  EXPECT_EQ(rows().size(), 8u) << "Duplicate and the favourite wrote nothing";
  db::OPEN(MEMLIMIT);
  EXPECT_EQ(db::RECORDS(MEMLIMIT), 0);
  db::CLOSE(MEMLIMIT);
}

// The unit price report of the highlighted format runs end to end: with no
// budget lines it has nothing to print.
TEST_F(FormatBrowses, UnitPricePrintRunsTheReport) {
  format(3, "Unit Price Report", "Crews");
  ui::Script s;
  s.window("Unit Price Report")
      .press("?PRINT")
      .allow("P48$PROGRESSWINDOW")
      .answer(1, "The primary file has no records!")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCUNITLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(REPORTFILTER.clip(), "3");
  EXPECT_EQ(GLO.PRINTPREVIEW, 1);
}

// "Save and Print" of a new format: the browse behind the still-open form
// lists and highlights it at once, the form now changes it, and Cancel asks
// nothing (nothing is unsaved) and leaves the printed format highlighted.
TEST_F(FormatBrowses, SaveAndPrintShowsTheNewFormatInTheBrowseAtOnce) {
  format(3, "Unit Price Report", "Crews");
  format(4, "Unit Price Report", "Yards");
  ui::Window* browse = nullptr;
  // the browse's rows as its list shows them, the highlighted one marked
  const auto shown = [&] {
    std::vector<std::string> out;
    const ui::Control* list = browse->control("?BROWSE:1");
    for (int r = 1; r <= list->source->rowCount(); ++r)
      out.push_back((r == list->selected ? "> " : "") + list->source->cell(r, 1));
    return out;
  };
  ui::Script s;
  s.window("Unit Price Report")
      .call([&](ui::Window& w) { browse = &w; })
      .press("?INSERT")
      .window("Adding a Unit Price Report  (New)")
      .type("?JCL:REPORTTITLE", "Printed first")
      .press("?SAVEANDPRINT")
      .allow("P48$PROGRESSWINDOW")
      .answer(1, "The primary file has no records!")
      .call([&](ui::Window& w) {
        EXPECT_EQ(w.title, "Changing a Unit Price Report  (Printed first)");
        EXPECT_EQ(shown(), (std::vector<std::string>{"Crews", "> Printed first", "Yards"}));
        EXPECT_EQ(JCL.ReportTitle.clip(), "Printed first") << "the form's record is its own";
      })
      .type("?JCL:REPORTTITLE", "Printed again")
      .press("?OK")
      .call([&](ui::Window&) {
        EXPECT_EQ(shown(), (std::vector<std::string>{"Crews", "> Printed again", "Yards"}));
      })
      .press("?CHANGE")
      .window("Changing a Unit Price Report  (Printed again)")
      .press("?SAVEANDPRINT")
      .allow("P48$PROGRESSWINDOW")
      .answer(1, "The primary file has no records!")
      .press("?CANCEL")
      .call([&](ui::Window&) { EXPECT_EQ(shown(), (std::vector<std::string>{"Crews", "> Printed again", "Yards"})); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCUNITLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  const std::vector<std::string> stored = rows();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2].substr(stored[2].find(' ') + 1), "Printed again ADM 0") << "saved once, then changed: one row";
}

// A favourite of the code listing prints the listing of that format (the
// favourite mode itself is every family's).
TEST_F(FormatBrowses, AFavouriteOfTheCodeListingPrintsIt) {
  add(JCCODE, [] {
    JCD.CostCode = "0100";
    JCD.Description = "Framing";
    JCD.Active = 1;
  });
  format(3, "Code Listing", "Codes A");
  format(4, "Code Listing", "Codes B");
  format(5, "Job Listing", "Jobs");
  GLOBALREPORTLIMIT = 4;
  ui::Script s;
  s.window("Code Dictionary Listing")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 1); })
      .press("?PRINT")
      .press("?CLOSE")
      .allow("P28$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJCCODELISTLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(GLOBALREPORTLIMIT, 0);
  EXPECT_EQ(preview_->titles, std::vector<std::string>{"Code Dictionary Listing"});
  EXPECT_EQ(REPORTFILTER.clip(), "4");
}

// A format saved with id 0 gets a real id before it prints; the job
// listing prints labels on the sheet the format names, nothing for an
// unknown sheet; after a direct print the next Print previews again.
TEST_F(FormatBrowses, IdZeroLabelsAndThePrintMenu) {
  add(JCHEADER, [] {
    JCH.JobID = "J100";
    JCH.JobName = "Harbor Tower";
    JCH.Active = 1;
  });
  auto printer = std::make_unique<unitpricetest::RecordingPrinter>();
  unitpricetest::RecordingPrinter* printed = printer.get();
  report::installPageRenderer(std::move(printer));
  format(8, "Job Listing", "Labels");
  // A row saved with id 0, as older stations left some.
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = 8;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  JCL.LimitID = 0;
  JCL.GJournal = 1;
  JCL.EQFrom = "5161";
  db::PUT(JCLIMITS);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(JCLIMITS);
  ASSERT_EQ(rows(), (std::vector<std::string>{"0 Labels ADM 0"}));
  PDFPATH = "C:\\PDF";
  EMAILME = 1;
  ui::Script s;
  s.window("Job Listing")
      .mouse("?PRINT", ui::Event::AlertKey, ui::Key::MouseRight)
      .popup(2)
      .press("?CLOSE")
      .allow("P720$PROGRESSWINDOW");
  ui::HeadlessDriver d(s);
  tlytest::reportFromMenu(BROWSEJOBLISTLIMITS);
  EXPECT_TRUE(d.ok()) << d.report();
  // The labels of sheet 5161 went to the printer, no preview; the next
  // Print previews again.
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_EQ(printed->printed.size(), 1u);
  EXPECT_EQ(GLO.PRINTPREVIEW, 1);
  const std::string id = REPORTFILTER.clip();
  EXPECT_NE(id, "0");
  EXPECT_EQ(rows(), (std::vector<std::string>{id + " Labels ADM 0"}));
  EXPECT_EQ(PDFFILENAME.clip(), "C:\\PDF\\Job Labels.pdf");
  EXPECT_EQ(EMAILME, 0);

  db::OPEN(JCLIMITS);
  db::SET(JCL_KEYLIMITID);
  db::NEXT(JCLIMITS);
  JCL.EQFrom = "9999";
  db::PUT(JCLIMITS);
  db::CLOSE(JCLIMITS);
  printed->printed.clear();
  PDFFILENAME = "kept.pdf";
  EMAILME = 1;
  ui::Script u;
  u.window("Job Listing")
      .press("?PRINT")
      .answer(1, "There are no job labels for the sheet \"9999\".")
      .press("?CLOSE");
  ui::HeadlessDriver d2(u);
  tlytest::reportFromMenu(BROWSEJOBLISTLIMITS);
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_TRUE(printed->printed.empty());
  EXPECT_EQ(preview_->runs, 0);
  EXPECT_EQ(PDFFILENAME.clip(), "kept.pdf") << "a sheet without labels changes nothing";
  EXPECT_EQ(EMAILME, 1);
}

}  // namespace

namespace {

// Every family's format browse is a library window: F10 presses Close, the
// calculator key and F7 are heard, it grows from its designed size with its
// list, and its place is kept under its procedure name and given back.
TEST_F(FormatBrowses, EveryBrowseHasTheLibraryWindowsFurniture) {
  tlytest::TempDir dir;
  classlib::INICLASS ini;
  ini.Init(dir.file("tlyjc.INI"));
  auto* const settings = tlyjc::CurrentSettings;
  tlyjc::CurrentSettings = &ini;
  PRESERVEWINDOWLOCATIONS = 1;
  struct Browse {
    void (*open)();
    const char* title;
    const char* procedure;
  };
  const Browse browses[] = {{BROWSEJCUNITLIMITS, "Unit Price Report", "BrowseJCUnitLimits"},
                            {BROWSEFIELDREPORTLIMITS, "Field Report Worksheet Printing", "BrowseFieldReportLimits"},
                            {BROWSEJOBLISTLIMITS, "Job Listing", "BrowseJobListLimits"}};
  for (const Browse& b : browses) {
    SCOPED_TRACE(b.title);
    ui::Rect designed{}, list0{}, list1{};
    ui::Script s;
    s.window(b.title)
        .call([&](ui::Window& w) {
          designed = w.at;
          list0 = w.control("?BROWSE:1")->at;
          EXPECT_TRUE(w.resizable);
          EXPECT_EQ(w.minWidth, w.at.w);
          EXPECT_EQ(w.minHeight, w.at.h);
          for (int key : {ui::Key::F10, ui::Key::F7, classlib::GCalc.CalculatorKey})
            EXPECT_NE(std::find(w.alerts.begin(), w.alerts.end(), key), w.alerts.end()) << key;
          w.userResized({w.at.x, w.at.y, w.at.w + 80, w.at.h + 50});
        })
        .call([&](ui::Window& w) {
          list1 = w.control("?BROWSE:1")->at;
          w.userMoved(30, 40);
        })
        .key(ui::Key::F10);
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(b.open);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(list1.w - list0.w, 80);
    EXPECT_EQ(list1.h - list0.h, 50);
    EXPECT_EQ(ini.Fetch(b.procedure, "XPos", ""), "30");
    ui::Script again;
    again.window(b.title)
        .call([](ui::Window& w) {
          EXPECT_EQ(w.at.x, 30);
          EXPECT_EQ(w.at.y, 40);
        })
        .press("?CLOSE");
    ui::HeadlessDriver d2(again);
    tlytest::fromMenu(b.open);
    EXPECT_TRUE(d2.ok()) << d2.report();
  }
  PRESERVEWINDOWLOCATIONS = 0;
  tlyjc::CurrentSettings = settings;
}

}  // namespace
