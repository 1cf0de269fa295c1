// The field report entry window driven as a user drives it: choosing a job
// (id, typed name, lookup, the caller's job), editing in place, the two
// confirmations, Force per method, the global percentage and Send To.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "FieldFixture.h"
#include "db/Connection.h"
#include "classlib/Shared.h"
#include "reports/field/EntryHold.h"
#include "reports/field/FieldPosting.h"
#include "rt/Strings.h"
#include "support/Files.h"
#include "support/MenuState.h"
#include "support/OpensNothing.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

extern "C" void BROWSEFIELDREPORT();

namespace {

// The entry window opened on J1 and every line set to `percent` through
// Set Completion Percentage; the script goes on from there.
ui::Script& settingPercentOnJ1(ui::Script& s, const char* percent) {
  return s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .press("?GLOBALPERCENT")
      .window("Set Completion Percentage")
      .type("?MOD:PERCENTCOMPLETE", percent)
      .press("?PROCEED");
}

using fieldtest::dec;

class Entry : public fieldtest::FieldCompany {
 protected:
  virtual tlytest::Backend backend() const { return tlytest::Backend::File; }
  void SetUp() override {
    open(backend());
    if (IsSkipped() || HasFatalFailure()) return;
    fieldtest::add(USERFILE, [] { USR.UserID = "ADM"; });
    job("J1", "Hillside", "1000", "1500");
    job("J2", "Riverside");
    line("J1", "0100", "L", "1000", "400", [] {
      JCC.PercentComplete = 30;
      JCC.UnitsToDate = dec("2");
    });
    line("J1", "0200", "M", "500", "100", [] { JCC.QuantitySource = "I"; });
    line("J1", "0300", "S", "100", "0");
    line("J2", "0100", "L", "700", "0");
  }
  static void pending(const char* job, const char* mask, const char* value) {
    change(job, mask, [&] {
      JCC.FieldReportValue = dec(value);
      JCC.FieldReportValueChanged = 1;
    });
  }
  void run(ui::Script& s) {
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEFIELDREPORT);
    EXPECT_TRUE(d.ok()) << d.report();
    messages_ = d.messages();
  }
};

// The job by its id, its figures, a value and a quantity typed in place;
// Tab through a cell that keeps its value flags nothing; Close saves.
TEST_F(Entry, EditInPlaceThenSaveAndExit) {
  ui::Script s;
  s.window("Field Reports")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.usable(w.feq("?BROWSE:1"))) << "no job yet";
        EXPECT_EQ(w.control("?BROWSE:1")->groups.at(0), "Percent Complete");
        EXPECT_EQ(w.control("?FORCE")->text, "Force to Zero");
      })
      .type("?JOBIDLIMIT", "J1")
      .expect("?JCH:JOBNAME", "Hillside")
      .expect("?LOC:TOTALBUDGET", "1,600.00")
      .expect("?LOC:TOTALCOSTTODATE", "500.00")
      .expect("?LOC:CHANGEORDERS", "500.00")
      .expect("?LOC:RECORDCOUNTDISPLAY", "3 Records")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.usable(w.feq("?BROWSE:1")));
        EXPECT_TRUE(w.usable(w.feq("?SENDTO")));
      })
      .choose("?BROWSE:1", 1)
      .press("?CHANGE")
      .editType("?BROWSE:1", "50")
      .editKey("?BROWSE:1", ui::Key::Tab)
      .editType("?BROWSE:1", "12.5")
      .editKey("?BROWSE:1", ui::Key::Enter)  // saved; on to the material line
      .editKey("?BROWSE:1", ui::Key::Tab)    // its quantity is passed over: saved, on to the next
      .editKey("?BROWSE:1", ui::Key::Esc)
      .call([](ui::Window&) {
        EXPECT_EQ(figures("J1", "0100L"), "50/1 12.5/1 | 30 0 0 0 | 2 0") << "written at once";
        EXPECT_EQ(figures("J1", "0200M"), "0/0 0/0 | 0 0 0 0 | 0 0") << "Tab through it flags nothing";
      })
      .press("?CLOSE")
      .answer("&Save && Exit", "for Job J1.  Do you wish to make");
  run(s);
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 50 0 0 0 | 12.5 0");
}

// Each line's Last Report columns are its own while editing: a value saved
// with Enter moves the editor to the next line, and Esc there shows that
// line's posted percent and units, not those of the line read last.
TEST_F(Entry, LastReportStaysTheLinesOwnWhileEditing) {
  change("J1", "0200M", [] {
    JCC.PercentComplete = 45;
    JCC.UnitsToDate = dec("448.32");
  });
  change("J1", "0300S", [] {
    JCC.PercentComplete = 10;
    JCC.UnitsToDate = dec("276.48");
  });
  auto lastReport = [](ui::Window& w, int row) {
    const auto* l = w.control("?BROWSE:1")->source;
    return rt::CLIP(l->cell(row, 1)) + " " + rt::CLIP(rt::LEFT(l->cell(row, 6))) + " " +
           rt::CLIP(rt::LEFT(l->cell(row, 8)));
  };
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .call([&](ui::Window& w) {
        EXPECT_EQ(lastReport(w, 1), "0100L 30% 2.00");
        EXPECT_EQ(lastReport(w, 2), "0200M 45% 448.32");
        EXPECT_EQ(lastReport(w, 3), "0300S 10% 276.48");
      })
      .choose("?BROWSE:1", 1)
      .press("?CHANGE")
      .editType("?BROWSE:1", "25")
      .editKey("?BROWSE:1", ui::Key::Enter)  // saved; on to 0200M
      .editKey("?BROWSE:1", ui::Key::Esc)
      .call([&](ui::Window& w) {
        EXPECT_EQ(lastReport(w, 1), "0100L 30% 2.00");
        EXPECT_EQ(lastReport(w, 2), "0200M 45% 448.32");
        EXPECT_EQ(lastReport(w, 3), "0300S 10% 276.48");
      })
      .press("?CLOSE")
      .answer("&Undo");
  run(s);
}

// "Update Quantities" off: the quantity cell is passed over on every line.
TEST_F(Entry, QuantitiesOffPassesTheQuantityCellOver) {
  ui::Script s;
  s.window("Field Reports")
      .check("?UPDATEQUANTITY", false)
      .type("?JOBIDLIMIT", "J1")
      .choose("?BROWSE:1", 1)
      .press("?CHANGE")
      .editType("?BROWSE:1", "60")
      .editKey("?BROWSE:1", ui::Key::Tab)  // no quantity: the row ends, the next begins
      .editExpect("?BROWSE:1", "0%")
      .editKey("?BROWSE:1", ui::Key::Esc)
      .call([](ui::Window&) { EXPECT_EQ(figures("J1", "0100L"), "60/1 0/0 | 30 0 0 0 | 2 0"); })
      .press("?CLOSE")
      .answer("&Undo");
  run(s);
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 30 0 0 0 | 2 0");
}

// Changing the job with values pending on the job shown: each answer.
TEST_F(Entry, ChangingJobAsksAboutThePendingValues) {
  struct Case {
    const char* answer;
    const char* shownAfter;
    const char* line;
  } cases[] = {
      {"&Save", "Riverside", "0/0 0/0 | 50 0 0 0 | 2 0"},
      {"&Undo", "Riverside", "0/0 0/0 | 30 0 0 0 | 2 0"},
      {"&Cancel", "Hillside", "50/1 0/0 | 30 0 0 0 | 2 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    pending("J1", "0100L", "0");  // a zero typed over the percent: pending too
    pending("J1", "0100L", "50");
    ui::Script s;
    s.window("Field Reports")
        .type("?JOBIDLIMIT", "J1")
        .type("?JOBIDLIMIT", "J2")
        .answer(c.answer, "You have entered new field report values for Job J1.")
        .expect("?JCH:JOBNAME", c.shownAfter)
        .expect("?JOBIDLIMIT", std::string(c.answer) == "&Cancel" ? "J1" : "J2")
        .expect("?LOC:CURRENTCONTRACT", std::string(c.answer) == "&Cancel" ? "1,500.00" : "0.00")
        .close();  // the close box asks nothing
    run(s);
    EXPECT_EQ(figures("J1", "0100L"), c.line);
    change("J1", "0100L", [] {
      JCC.FieldReportValue = rt::Decimal();
      JCC.FieldReportValueChanged = 0;
      JCC.PercentComplete = 30;
    });
  }
}

// A typed part of a name finds the job; an id no job has opens the lookup,
// and a choice there is taken; the lookup button does the same.
TEST_F(Entry, JobByNameAndByLookup) {
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "river")
      .expect("?JOBIDLIMIT", "J2")
      .expect("?JCH:JOBNAME", "Riverside")
      .type("?JOBIDLIMIT", "QQ")
      .window("Job Setup")
      .close()
      .call([](ui::Window& w) { EXPECT_EQ(w.focus(), w.feq("?JOBIDLIMIT")) << "not found, not chosen"; })
      .expect("?JCH:JOBNAME", "Riverside")
      .press("?CALLLOOKUP")
      .window("Job Setup")
      .choose("?BROWSE:1", 1)
      .press("?SELECT")
      .expect("?JOBIDLIMIT", "J1")
      .expect("?JCH:JOBNAME", "Hillside")
      .key(ui::Key::F2, "?JOBIDLIMIT")
      .window("Job Setup")
      .close()
      .expect("?JOBIDLIMIT", "J1")
      .press("?CLOSE");
  run(s);
}

// Started for a job the caller named: that job, the entry closed to others.
TEST_F(Entry, TheCallersJob) {
  JOBFIELD = "J2";
  ui::Script s;
  s.window("Field Reports")
      .expect("?JCH:JOBNAME", "Riverside")
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.usable(w.feq("?JOBIDLIMIT")));
        EXPECT_FALSE(w.usable(w.feq("?CALLLOOKUP")));
      })
      .press("?CLOSE");
  run(s);
  EXPECT_TRUE(JOBFIELD.blank());
}

// Force to Zero per method, for the highlighted line or for all codes.
TEST_F(Entry, ForceAsksByMethod) {
  struct Case {
    const char* name;
    int method;
    std::vector<std::pair<const char*, const char*>> answers;  // caption, text
    const char* l100;
    const char* m200;
  } cases[] = {
      {"1, highlighted", 1, {{"&Highlighted", "to zero for ALL cost codes"}}, "0/0 0/0 | 0 0 0 5 | 2 0",
       "0/0 0/0 | 0 0 0 0 | 0 0"},
      {"1, all", 1, {{"&All Codes", "Force Value(s) to Zero"}, {"1", "Process Complete"}}, "0/0 0/0 | 0 0 0 5 | 2 0",
       "0/0 0/0 | 0 0 0 0 | 0 0"},
      {"2, zero, all", 2, {{"&Set to Zero", "match the current budget?"}, {"&All Codes", "Match Budget"}, {"1", ""}},
       "0/1 0/0 | 30 0 0 0 | 2 0", "0/1 0/0 | 0 0 0 0 | 0 0"},
      {"2, match, highlighted", 2, {{"&Match Budget", ""}, {"&Highlighted", ""}}, "1000/1 0/0 | 30 900 80 5 | 2 9",
       "0/0 0/0 | 0 0 0 0 | 0 0"},
      {"3, match, all", 3, {{"&Match Budget", "the current cost to date?"}, {"&All Codes", ""}, {"1", ""}},
       "600/1 0/0 | 30 900 80 5 | 2 9", "400/1 0/0 | 0 0 0 0 | 0 0"},
      {"4, no first question", 4, {{"&Highlighted", "Force Value(s) to Match Budget"}}, "0/1 0/0 | 30 0 0 0 | 2 0",
       "0/0 0/0 | 0 0 0 0 | 0 0"},
      {"cancel", 2, {{"&Cancel", "Select Process"}}, "0/0 0/0 | 30 900 80 5 | 2 9", "0/0 0/0 | 0 0 0 0 | 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings(c.method, false);
    change("J1", "0100L", [] {
      JCC.FieldReportValue = rt::Decimal();
      JCC.FieldReportValueChanged = 0;
      JCC.PercentComplete = 30;
      JCC.CostToCompleteReported = dec("900");
      JCC.AddlCostToCompleteReported = dec("80");
      JCC.ExtraCostReported = dec("5");
      JCC.InstalledUnits = dec("9");
    });
    change("J1", "0200M", [] {
      JCC.FieldReportValue = rt::Decimal();
      JCC.FieldReportValueChanged = 0;
    });
    ui::Script s;
    s.window("Field Reports").type("?JOBIDLIMIT", "J1").choose("?BROWSE:1", 1).press("?FORCE");
    for (const auto& [button, text] : c.answers) {
      if (std::string(button) == "1")
        s.answer(1, text);
      else
        s.answer(button, text);
    }
    s.close();
    run(s);
    EXPECT_EQ(figures("J1", "0100L"), c.l100);
    EXPECT_EQ(figures("J1", "0200M"), c.m200);
  }
}

// Method 4 hides the global percentage; methods 2-4 show their headings,
// captions and the posted amount to the cent.
TEST_F(Entry, EachMethodsLook) {
  change("J1", "0100L", [] { JCC.CostToCompleteReported = dec("1234.56"); });
  struct Case {
    int method;
    const char *heading, *force, *lastReport;
    bool globalShown;
  } cases[] = {
      {2, "Final Completion Cost", "Force to Zero/Budget", "1,234.56", true},
      {3, "Addl. Cost to Complete", "Force to Zero/Budget", "0.00", true},
      {4, "Anticipated Extra Cost", "Force to Zero", "0.00", false},
      {1, "Percent Complete", "Force to Zero", "30%", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    settings(c.method, false);
    ui::Script s;
    s.window("Field Reports").type("?JOBIDLIMIT", "J1").call([&](ui::Window& w) {
      const int list = w.feq("?BROWSE:1");
      EXPECT_EQ(w.control(list)->groups.at(0), c.heading);
      EXPECT_EQ(w.control("?FORCE")->text, c.force);
      EXPECT_EQ(w.shown(w.feq("?GLOBALPERCENT")), c.globalShown);
      EXPECT_EQ(w.control(list)->source->cell(1, 6), c.lastReport);
    });
    s.press("?CLOSE");
    run(s);
  }
}

// The global percentage: 100 % under method 1 asks about material lines;
// the values and the job's estimate wait until saved; Cancel changes
// nothing. Under method 2 the save then posts the applied percentage with
// the completion costs. The save makes the estimate the projected cost of
// the lines as posted.
TEST_F(Entry, GlobalPercentage) {
  storeEstimate("J1", "750");
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .press("?GLOBALPERCENT")
      .window("Set Completion Percentage")
      .expect("?MOD:PERCENTCOMPLETE", "100")
      .press("?CANCEL")
      .call([](ui::Window&) { EXPECT_FALSE(tlyjc::field::HasPending("J1")); })
      .press("?GLOBALPERCENT")
      .window("Set Completion Percentage")
      .press("?PROCEED")
      .answer("101%", "Use 100% or 101% for Material cost codes")
      .call([](ui::Window&) {
        EXPECT_EQ(figures("J1", "0100L"), "100/1 0/0 | 30 0 0 0 | 2 0");
        EXPECT_EQ(figures("J1", "0200M"), "101/1 0/0 | 0 0 0 0 | 0 0");
        EXPECT_EQ(estimate("J1"), "750.00") << "nothing posted yet";
      })
      .press("?CLOSE")
      .answer("&Save && Exit");
  run(s);
  EXPECT_EQ(figures("J1", "0200M"), "0/0 0/0 | 101 0 0 0 | 0 0");
  // Labor at 100 %: its cost, 400; material at 101 %: its cost, 100 (no
  // budget floor at 101); the subcontract without cost: its budget, 100.
  EXPECT_EQ(estimate("J1"), "600.00");

  settings(2, false);
  ui::Script t;
  settingPercentOnJ1(t, "40")
      .press("?CLOSE")
      .answer("&Save && Exit");
  run(t);
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 40 1000 0 0 | 2 0") << "400 / 0.40";
  EXPECT_EQ(figures("J1", "0300S"), "0/0 0/0 | 40 100 0 0 | 0 0") << "no cost: the budget";
  EXPECT_EQ(estimate("J1"), "1350.00") << "the completion costs posted: 1000 + 100 / 0.40 + 100";
}

// A settings row that cannot be read leaves the completion method unknown:
// the window does not open, says so once, and a pending amount of a
// method-2 company stays pending (under method 1 it would have been posted
// as 1,234 percent).
TEST_F(Entry, SettingsThatCannotBeReadOpenNoWindow) {
  settings(2, false);
  pending("J1", "0100L", "1234");
  EXPECT_EQ(tlytest::toldOpeningNothing("SYSTEMS", {}, [] { tlytest::fromMenu(BROWSEFIELDREPORT); }),
            std::vector<std::string>{tlytest::toldReading("Systems")});
  EXPECT_EQ(figures("J1", "0100L"), "1234/1 0/0 | 30 0 0 0 | 2 0");
}

// Undo after a global percentage leaves the lines and the job's estimate
// as they were.
TEST_F(Entry, GlobalPercentageUndone) {
  storeEstimate("J1", "750");
  ui::Script s;
  settingPercentOnJ1(s, "50")
      .press("?CLOSE")
      .answer("&Undo", "for Job J1.  Do you wish to make");
  run(s);
  EXPECT_EQ(estimate("J1"), "750.00");
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 30 0 0 0 | 2 0");
  EXPECT_FALSE(tlyjc::field::HasPending("J1"));
}

// Nothing left pending is asked about again: a line forced to zero under
// methods 2 to 4, and a value saved under a method that posts none.
TEST_F(Entry, NothingPendingCloseAsksNothing) {
  settings(2, false);
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .press("?FORCE")
      .answer("&Set to Zero", "match the current budget?")
      .answer("&All Codes", "Match Budget")
      .answer(1, "Process Complete")
      .press("?CLOSE");  // no question: the window closes
  run(s);
  EXPECT_EQ(figures("J1", "0100L"), "0/1 0/0 | 30 0 0 0 | 2 0");

  settings(7, false);
  pending("J1", "0100L", "45");
  ui::Script t;
  t.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .press("?CLOSE")
      .answer("&Save && Exit", "for Job J1.");
  run(t);
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 30 0 0 0 | 2 0") << "dropped: no method to post it by";
  ui::Script u;
  u.window("Field Reports").type("?JOBIDLIMIT", "J1").press("?CLOSE");
  run(u);
}

// A percentage the spin does not hold is refused, not brought into range.
TEST_F(Entry, APercentageOutOfRangeIsRefused) {
  ui::Script s;
  settingPercentOnJ1(s, "0")
      .answer(1, "from 1 to 100")
      .press("?CANCEL")
      .press("?CLOSE");
  run(s);
  EXPECT_FALSE(tlyjc::field::HasPending("J1"));
}

// The percentage's picture has no sign: a negative is refused, not taken as
// its absolute value (20 % on every line), and the field keeps its 100.
TEST_F(Entry, ANegativePercentageIsRefused) {
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .press("?GLOBALPERCENT")
      .window("Set Completion Percentage")
      .type("?MOD:PERCENTCOMPLETE", "-20")
      .answer(1, "\"-20\" cannot be negative; the field keeps its value.")
      .expect("?MOD:PERCENTCOMPLETE", "100")
      .press("?CANCEL")
      .press("?CLOSE");
  run(s);
  EXPECT_FALSE(tlyjc::field::HasPending("J1"));
}

TEST_F(Entry, SendToHandsTheLinesOver) {
  APPDATAFOLDER = dir_.path();
  std::filesystem::create_directories(dir_.file("Zentrova"));
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .press("?SENDTO")
      .window("Send List Contents To...")
      .expect("?SENDTO:HEADER", "Field Report Entry for Job J1 - Hillside")
      .expect("?SENDTO:FILENAME", dir_.path() + "\\Zentrova\\Field Report Cost Code List")
      .radio("?SENDTO:CSVFILE")
      .press("?OK")
      .press("?CLOSE");
  run(s);
  APPDATAFOLDER = "";
  const std::string out = tlytest::slurp(dir_.file("Zentrova/Field Report Cost Code List"));
  EXPECT_NE(out.find("0100L,Line 0100L,\"1,000.00\",400.00"), std::string::npos) << out;
  EXPECT_NE(out.find("0300S"), std::string::npos) << "the whole list";
}

// --- two stations on one job ---------------------------------------------------

// Station A's window and station B on one company (a file and the tests'
// server alike); B works through the passes its window runs, on its own
// thread and connection, with the entries its window knows.
class EntryStations : public Entry, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  tlytest::Backend backend() const override { return GetParam(); }
  template <typename Fn>
  static bool atB(Fn fn) {
    bool done = false;
    std::thread b([&] {
      ui::HeadlessDriver d;
      done = fn();
      EXPECT_TRUE(d.messages().empty()) << d.report();
      db::Connection::closeThread();
    });
    b.join();
    return done;
  }
  // Method 2, J1's lines as a save of 30 % leaves them: each 30 % complete
  // at its final cost (0100L 400 / 0.30 = 1,333.33; 0200M 100 / 0.30 =
  // 333.33; 0300S no cost: its budget 100), the estimate their sum 1,766.66.
  static void postedAtThirtyPercent() {
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 30 1333.33 0 0 | 2 0");
  EXPECT_EQ(figures("J1", "0200M"), "0/0 0/0 | 30 333.33 0 0 | 0 0");
  EXPECT_EQ(figures("J1", "0300S"), "0/0 0/0 | 30 100 0 0 | 0 0");
  EXPECT_EQ(estimate("J1"), "1766.66");
  }
  // The same at 50 %: 0100L 800, 0200M 200, 0300S 100, the estimate
  // 1,100.00.
  static void postedAtFiftyPercent() {
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 50 800 0 0 | 2 0");
  EXPECT_EQ(figures("J1", "0200M"), "0/0 0/0 | 50 200 0 0 | 0 0");
  EXPECT_EQ(figures("J1", "0300S"), "0/0 0/0 | 50 100 0 0 | 0 0");
  EXPECT_EQ(estimate("J1"), "1100.00");
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, EntryStations, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

// Method 2. A sets 50 % on J1 and holds; B sets 30 % over it and holds; A's
// Save & Exit posts nothing of B's and says so, and stays open; B's save
// then posts its own: each line 30 % complete at B's final cost (0100L 400 /
// 0.30 = 1,333.33; 0200M 100 / 0.30 = 333.33; 0300S no cost: its budget
// 100), the estimate their sum 1,766.66 - what B alone gives.
TEST_P(EntryStations, ASaveDoesNotPostEntriesAnotherStationPutThere) {
  settings(2, false);
  tlyjc::field::KnownEntries atStationB;
  ui::Script s;
  settingPercentOnJ1(s, "50")
      .call([&](ui::Window&) {
        EXPECT_EQ(figures("J1", "0100L"), "800/1 0/0 | 30 0 0 0 | 2 0") << "400 / 0.50";
        EXPECT_TRUE(atB([&] {
          return tlyjc::field::ReadKnownEntries("J1", atStationB) &&
                 tlyjc::field::GlobalPercentPass("J1", 2, 30, 30, &atStationB);
        }));
      })
      .press("?CLOSE")
      .answer("&Save && Exit", "for Job J1.  Do you wish to make")
      .answer(1, "Another station changed these lines of Job J1 while this window was open (0100L, 0200M, 0300S): "
                 "their field report entries were not saved here.\nThe list now shows them as they stand.")
      .call([&](ui::Window&) {
        EXPECT_EQ(figures("J1", "0100L"), "1333.33/1 0/0 | 30 0 0 0 | 2 0") << "B's entry, not posted";
        EXPECT_EQ(figures("J1", "0300S"), "100/1 0/0 | 0 0 0 0 | 0 0");
        EXPECT_TRUE(atB([&] {
          return tlyjc::field::SavePass("J1", tlyjc::field::CompanySettings{2, false}, 30, &atStationB) &&
                 atStationB.changedElsewhere.empty();
        }));
      })
      .press("?CLOSE");  // nothing pending now: it closes
  run(s);
  postedAtThirtyPercent();
}

// Method 2. B's window is open on J1 before A sets 50 %; B's Undo leaves
// A's entries (they are not B's) and names them; A's Save & Exit posts them:
// 0100L 800, 0200M 200, 0300S 100, all 50 %, the estimate 1,100.00 - what A
// alone gives.
TEST_P(EntryStations, AnUndoDoesNotWipeEntriesAnotherStationPutThere) {
  settings(2, false);
  tlyjc::field::KnownEntries atStationB;
  ASSERT_TRUE(atB([&] { return tlyjc::field::ReadKnownEntries("J1", atStationB); }));
  ui::Script s;
  settingPercentOnJ1(s, "50")
      .call([&](ui::Window&) {
        EXPECT_TRUE(atB([&] { return tlyjc::field::UndoPass("J1", &atStationB); }));
        EXPECT_EQ(atStationB.changedElsewhere, (std::vector<std::string>{"0100L", "0200M", "0300S"}));
        EXPECT_EQ(figures("J1", "0100L"), "800/1 0/0 | 30 0 0 0 | 2 0") << "A's entry stays";
      })
      .press("?CLOSE")
      .answer("&Save && Exit", "for Job J1.  Do you wish to make");
  run(s);
  postedAtFiftyPercent();
}

// --- a job's entries held by one station's window -----------------------------

// The other station's Field Reports window, on its own thread and
// connection, driven by its own script while this station's window waits
// at a step of its own.
void atOtherStation(ui::Script& s) {
  std::thread b([&] {
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(BROWSEFIELDREPORT);
    EXPECT_TRUE(d.ok()) << d.report();
    db::Connection::closeThread();
  });
  b.join();
}

// The window opened on J1 while another station's window holds it: told
// so, the lines shown, nothing to change; Close asks nothing.
ui::Script& openedToRead(ui::Script& s) {
  return s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .answer(1, "The field report of Job J1 is open at another station")
      .expect("?JCH:JOBNAME", "Hillside")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.usable(w.feq("?BROWSE:1"))) << "shown to read";
        for (const char* c : {"?CHANGE", "?GLOBALPERCENT", "?FORCE"}) EXPECT_FALSE(w.usable(w.feq(c))) << c;
      })
      .press("?CLOSE");
}

// Method 2. A sets 50 % on J1 and keeps the window open; B opens J1 after
// and is told it is open at A, asked nothing about A's entries and can
// change none; A's Save & Exit posts its own: 0100L 400 / 0.50 = 800,
// 0200M 100 / 0.50 = 200, 0300S no cost: its budget 100, all 50 %, the
// estimate 1,100.00. With A's window closed, B takes the job as its own.
TEST_P(EntryStations, EntriesPendingAtOneStationAreReadOnlyAtAnother) {
  settings(2, false);
  ui::Script s;
  settingPercentOnJ1(s, "50")
      .call([&](ui::Window&) {
        ui::Script b;
        openedToRead(b);
        atOtherStation(b);
        EXPECT_EQ(figures("J1", "0100L"), "800/1 0/0 | 30 0 0 0 | 2 0") << "A's entry stays A's";
      })
      .press("?CLOSE")
      .answer("&Save && Exit", "for Job J1.  Do you wish to make");
  run(s);
  postedAtFiftyPercent();

  ui::Script b;
  settingPercentOnJ1(b, "100").press("?CLOSE").answer("&Undo", "for Job J1.  Do you wish to make");
  atOtherStation(b);
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 50 800 0 0 | 2 0") << "B's own entries undone";
}

// Method 2. B's window is open on J1 before A comes to it: A is told J1 is
// open at B and cannot set a percentage; B's 30 % and Save & Exit post
// B's alone: 0100L 400 / 0.30 = 1,333.33, 0200M 100 / 0.30 = 333.33,
// 0300S its budget 100, the estimate their sum 1,766.66.
TEST_P(EntryStations, AStationOpeningAJobOpenElsewhereCannotSetItsPercentage) {
  settings(2, false);
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .call([&](ui::Window&) {
        ui::Script a;
        openedToRead(a);
        atOtherStation(a);
        EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 30 0 0 0 | 2 0");
      })
      .press("?GLOBALPERCENT")
      .window("Set Completion Percentage")
      .type("?MOD:PERCENTCOMPLETE", "30")
      .press("?PROCEED")
      .press("?CLOSE")
      .answer("&Save && Exit", "for Job J1.  Do you wish to make");
  run(s);
  postedAtThirtyPercent();
}

// A pass runs only while its window holds the job: entries a window took
// before another station took the job over are neither saved nor undone
// nor set by it, and it says why.
TEST_P(EntryStations, APassOfAWindowThatNoLongerHoldsTheJobWritesNothing) {
  settings(2, false);
  pending("J1", "0100L", "900");
  tlyjc::field::KnownEntries known;
  {
    tlyjc::field::EntryHold a;
    ASSERT_EQ(a.take("J1"), tlyjc::field::EntryHold::Take::Held);
    known.holder = a.name();
    ASSERT_TRUE(tlyjc::field::ReadKnownEntries("J1", known));
  }
  tlyjc::field::EntryHold b;
  ASSERT_EQ(b.take("J1"), tlyjc::field::EntryHold::Take::Held) << "A let go: B takes it";
  ui::HeadlessDriver d;
  EXPECT_FALSE(tlyjc::field::SavePass("J1", tlyjc::field::CompanySettings{2, false}, std::nullopt, &known));
  EXPECT_FALSE(tlyjc::field::UndoPass("J1", &known));
  EXPECT_FALSE(tlyjc::field::GlobalPercentPass("J1", 2, 50, 50, &known));
  ASSERT_EQ(d.messages().size(), 3u) << d.report();
  EXPECT_NE(d.messages()[0].text.find("was taken over by another station while this window was open"),
            std::string::npos)
      << d.messages()[0].text;
  EXPECT_EQ(figures("J1", "0100L"), "900/1 0/0 | 30 0 0 0 | 2 0");
  EXPECT_EQ(figures("J1", "0200M"), "0/0 0/0 | 0 0 0 0 | 0 0");
}

// No window holds `job` any more.
void dropHold(const char* job) {
  db::OPEN(JCFIELDHOLD);
  db::CLEAR(JCFIELDHOLD);
  JCFH.JobID = job;
  db::GET(JCFIELDHOLD, JCFH_KEYJOBID);
  if (!rt::ERRORCODE()) db::DELETE(JCFIELDHOLD);
  db::CLOSE(JCFIELDHOLD);
  rt::clearError();
}

// Station B takes J1 over while A's window is open on it: B's window, at
// another computer, heard from now.
bool takenOverAtB() {
  bool done = false;
  std::thread b([&] {
    db::OPEN(JCFIELDHOLD);
    db::CLEAR(JCFIELDHOLD);
    JCFH.JobID = "J1";
    db::GET(JCFIELDHOLD, JCFH_KEYJOBID);
    JCFH.Station = "office-7:4242:1";
    JCFH.Seen = static_cast<std::int32_t>(std::time(nullptr));
    if (!rt::ERRORCODE()) db::PUT(JCFIELDHOLD);
    done = !rt::ERRORCODE();
    db::CLOSE(JCFIELDHOLD);
    rt::clearError();
    db::Connection::closeThread();
  });
  b.join();
  return done;
}

// Method 1. A's window holds J1 until B takes it over: A's edit in place
// of 0100L's percent and A's Force to Zero of the highlighted line then
// write nothing (0100L keeps its 30 % posted and no entry) and each says
// why once; nothing is left pending, so Close asks nothing.
TEST_P(EntryStations, ALineOfAWindowThatNoLongerHoldsTheJobIsNotWritten) {
  constexpr const char* taken = "The field report of Job J1 was taken over by another station while this window was open";
  ui::Script s;
  s.window("Field Reports")
      .type("?JOBIDLIMIT", "J1")
      .call([](ui::Window&) { EXPECT_TRUE(takenOverAtB()); })
      .choose("?BROWSE:1", 1)
      .press("?CHANGE")
      .editType("?BROWSE:1", "50")
      .editKey("?BROWSE:1", ui::Key::Enter)
      .answer(1, taken)
      .editKey("?BROWSE:1", ui::Key::Esc)
      .call([](ui::Window&) { EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 30 0 0 0 | 2 0") << "not edited"; })
      .choose("?BROWSE:1", 1)
      .press("?FORCE")
      .answer("&Highlighted", "to zero for ALL cost codes")
      .answer(1, taken)
      .press("?CLOSE");
  run(s);
  EXPECT_EQ(figures("J1", "0100L"), "0/0 0/0 | 30 0 0 0 | 2 0") << "not forced";
  ASSERT_EQ(messages_.size(), 3u) << "the refusal, the question, the refusal";
  for (std::size_t i : {0u, 2u}) EXPECT_NE(messages_[i].text.find("Nothing was changed."), std::string::npos) << messages_[i].text;
}

// A line is written only by the window holding its job, whichever took
// the job first: the holder's own write goes through; one of a window
// whose job another station holds, or that nobody holds, writes nothing
// and is told once.
TEST_P(EntryStations, OnlyTheHoldersLineWriteGoesThrough) {
  struct Case {
    const char* name;
    bool heldHere, heldThere;
    const char* figures;
  } cases[] = {
      {"held here", true, false, "50/1 0/0 | 30 0 0 0 | 2 0"},
      {"held at another station", false, true, "0/0 0/0 | 30 0 0 0 | 2 0"},
      {"held by nobody", false, false, "0/0 0/0 | 30 0 0 0 | 2 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tlyjc::field::EntryHold here;
    if (c.heldHere) ASSERT_EQ(here.take("J1"), tlyjc::field::EntryHold::Take::Held);
    if (c.heldThere)
      tlytest::addRow(JCFIELDHOLD, [] {
        JCFH.JobID = "J1";
        JCFH.Station = "office-7:4242:1";
        JCFH.Seen = static_cast<std::int32_t>(std::time(nullptr));
      });
    ui::HeadlessDriver d;
    db::OPEN(JCCOST);
    db::CLEAR(JCCOST);
    JCC.JobID = "J1";
    JCC.EntryMask = "0100L";
    db::GET(JCCOST, JCC_KEYJOBID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    JCC.FieldReportValue = dec("50");
    JCC.FieldReportValueChanged = 1;
    EXPECT_EQ(tlyjc::field::WriteHeldLine("J1", here.name()), c.heldHere);
    db::CLOSE(JCCOST);
    EXPECT_EQ(d.messages().size(), c.heldHere ? 0u : 1u) << d.report();
    EXPECT_EQ(figures("J1", "0100L"), c.figures);
    here.release();
    change("J1", "0100L", [] {
      JCC.FieldReportValue = rt::Decimal();
      JCC.FieldReportValueChanged = 0;
    });
    dropHold("J1");
  }
}

// A hold whose window is gone is taken over: one of a program no longer
// running on this computer, or one not heard from for twelve hours; one of
// another computer's window heard from lately is not.
TEST_P(EntryStations, AHoldWhoseWindowIsGoneIsTakenOver) {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  const std::int32_t now = static_cast<std::int32_t>(std::time(nullptr));
  struct Case {
    std::string station;
    std::int32_t seen;
    tlyjc::field::EntryHold::Take took;
  } cases[] = {
      {std::string(host) + ":999999999:1", now, tlyjc::field::EntryHold::Take::Held},
      {"office-7:4242:1", now - 13 * 3600, tlyjc::field::EntryHold::Take::Held},
      {"office-7:4242:1", now - 60, tlyjc::field::EntryHold::Take::Elsewhere},
  };
  for (const Case& c : cases) {
    tlytest::addRow(JCFIELDHOLD, [&] {
      JCFH.JobID = "J2";
      JCFH.Station = c.station;
      JCFH.Seen = c.seen;
    });
    {
      tlyjc::field::EntryHold hold;
      EXPECT_EQ(hold.take("J2"), c.took) << c.station;
      if (c.took == tlyjc::field::EntryHold::Take::Elsewhere) EXPECT_EQ(hold.heldBy(), "office-7");
    }
    dropHold("J2");
  }
}

}  // namespace
