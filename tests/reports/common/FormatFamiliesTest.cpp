// What every family's saved formats share, family by family: the browse's
// list of the family's formats, the owner's lock on Delete, Duplicate,
// favourites and the browse opened on one, the buttons an empty list greys,
// "Save and Print" in the limits form, pressed again and again, and the
// "Jobs Filtered by Manager" notice of a report printed from the browse.
// A family keeps its formats in JCLIMITS or APLIMITS; the other table holds
// rows of the same ids beside them that nothing here may touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ErrorClass.h"
#include "db/File.h"
#include "reports/universal/UniversalRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "support/FormatBrowses.h"
#include "support/LimitsForms.h"
#include "support/MenuState.h"
#include "support/ReportCompany.h"
#include "support/ReportFromMenu.h"
#include "support/TableRows.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"
#include "support/SavedFormats.h"

namespace {

std::string ReportFilter() { return REPORTFILTER.clip(); }

struct Family {
  const char* name;
  void (*browse)();
  void (*form)();            // its limits form
  const char* browseWindow;  // its label
  const char* formWindow;
  const char* kind;          // the format's Report
  std::function<void()> fill = {};  // the rest of the format's row
  std::vector<const char*> windows = {};  // what the run shows besides its preview
  std::vector<const char*> messages = {};  // what the run says instead of previewing, answered OK
  bool jobs = true;  // it prints jobs (the manager restriction holds)
  const char* noticeIcon = "Exclamation";  // of the browse's notices (a locked format's Delete)
  const tlytest::FormatFile* table = &tlytest::JobCostFormatFile();  // where its formats are kept
  std::string (*printed)() = ReportFilter;  // the id of the format Print handed the report
  bool keepsCalculation = false;  // its run keeps the job cost calculation's tables open for the next
};

// The family's browse as its menu starts it.
void FromMenu(const Family& f) {
  if (f.keepsCalculation)
    tlytest::reportFromMenu(f.browse);
  else
    tlytest::fromMenu(f.browse);
}

const std::vector<Family>& Families() {
  static const std::vector<Family> all = {
      {"analysis", BROWSEJCANALYSISLIMITS, UpdateJCAnalysisLimits, "P42$QUICKWINDOW", "P1$QUICKWINDOW",
       "Analysis Report", [] { JCL.AnalysisType = "A"; }, {"P237$PROGRESSWINDOW"}},
      {"summary", BROWSEJCSUMMARYLIMITS, UPDATEJCSUMMARYLIMITS, "P124$QUICKWINDOW", "P1$QUICKWINDOW",
       "Summary Report", [] { JCL.SummaryType = "A"; }, {"P25$PROGRESSWINDOW"}},
      {"detail", BROWSEJCDETAILLIMITS, UPDATEJCDETAILLIMITS, "P23$QUICKWINDOW", "P1$QUICKWINDOW",
       "Job Detail Listing", [] { JCL.DetailSummary = "D"; }, {"P193$PROGRESSWINDOW", "P44$PROGRESSWINDOW"}},
      {"bonding", BROWSEJCBONDINGLIMITS, UPDATEJCBONDINGLIMITS, "P62$QUICKWINDOW", "P1$QUICKWINDOW",
       "Bonding Report", [] { JCL.BondingFormat = "S"; }, {"P83$PROGRESSWINDOW"},
       {"Your Limits have excluded the one record!"}},
      {"unit price", BROWSEJCUNITLIMITS, UpdateJCUnitLimits, "P74$QUICKWINDOW", "P1$QUICKWINDOW",
       "Unit Price Report", [] { JCL.SummaryType = "L"; }, {"P48$PROGRESSWINDOW"},
       {"Your Limits have excluded the one record!"}},
      {"field report", BROWSEFIELDREPORTLIMITS, UpdateFieldReportLimits, "P28$QUICKWINDOW", "P48$QUICKWINDOW",
       "Field Report", {}, {"P68$PROGRESSWINDOW"}},
      {"job listing", BROWSEJOBLISTLIMITS, UpdateJobListLimits, "P243$QUICKWINDOW", "P121$QUICKWINDOW",
       "Job Listing", {}, {"P144$PROGRESSWINDOW"}},
      {"totals by class", BROWSEJOBTOTALSBYCLASSLIMITS, UpdateJobTotalsByClassLimits, "P508$QUICKWINDOW",
       "P491$QUICKWINDOW", "Job Totals By Class", {}, {"P465$PROGRESSWINDOW"}},
      {"code listing", BROWSEJCCODELISTLIMITS, UpdateJCCodeListLimits, "P222$QUICKWINDOW", "P1$QUICKWINDOW",
       "Code Listing", {}, {"P28$PROGRESSWINDOW"}, {"The primary file has no records!"}, false},
      {"change order listing", BROWSECHANGEORDERLISTLIMITS, UPDATECHANGEORDERLISTLIMITS, "P82$QUICKWINDOW",
       "P81$QUICKWINDOW", "Change Order Listing", {}, {"P83$PROGRESSWINDOW"}, {}, true, "Information"},
      {"equipment usage", BROWSEEQUIPMENTUSAGEBYJOBLIMITS, UPDATEEQUIPMENTUSAGEBYJOBLIMITS, "P617$QUICKWINDOW",
       "P618$QUICKWINDOW", "Equipment Usage by Job", {}, {"P640$PROGRESSWINDOW", "WAIT$WINDOW"},
       {"Nothing to Preview."}},
      {"universal", BROWSEUNIVERSALREPORTLIMITS, UPDATEUNIVERSALREPORTLIMITS, "P676$QUICKWINDOW",
       "P678$QUICKWINDOW", "Universal Job Report",
       [] {
         APL.ReportCodes = "08";  // the analysis, previewed
         APL.LabelFormat = "Preview";
       },
       {"Universal Job Report", "Progress...", "Generating Report", "P51$PROGRESSWINDOW"}, {}, true, "Exclamation",
       &tlytest::UniversalFormatFile(), [] { return std::to_string(tlyjc::UniversalReportLimitID); }, true},
  };
  return all;
}

// What each family's browse names: a favourite's report name, and whether
// Duplicate copies the format's list rows.
struct Favourite {
  const char* family;
  const char* reportName;
  bool copiesLists;
};

const Favourite& FavouriteOf(const Family& f) {
  static const Favourite all[] = {
      {"analysis", "J/C Analysis Report", true},
      {"summary", "J/C Summary Report", true},
      {"detail", "J/C Detail Listing", true},
      {"bonding", "J/C Bonding Report", true},
      {"unit price", "J/C Unit Price Report", true},
      {"field report", "J/C Field Report", false},
      {"job listing", "J/C Job Listing", true},
      {"totals by class", "J/C Job Listing", false},  // the job listing's name, as stored favourites have it
      {"code listing", "J/C Cost Code Listing", false},
      {"change order listing", "J/C Change Order Listing", true},
      {"equipment usage", "Equipment Usage by Job", true},
      {"universal", "Universal Job Report", true},
  };
  for (const Favourite& each : all)
    if (std::string(each.family) == f.name) return each;
  ADD_FAILURE() << f.name << " has no favourite's name";
  return all[0];
}

class EveryFamily : public tlytest::ReportCompanyTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    ReportCompanyTest::SetUp();
    tlytest::addRow(USERFILE, [] { USR.UserID = "ADM"; });
    // One job with a budget line and a ledger row, for the reports to print.
    tlytest::addRow(JCHEADER, [] {
      JCH.JobID = "J1";
      JCH.JobName = "Harbor Tower";
      JCH.Active = 1;
    });
    tlytest::addRow(JCCOST, [] {
      JCC.JobID = "J1";
      JCC.CostCode = "01-100";
      JCC.CostType = "L";
      JCC.EntryMask = "01-100L";
      JCC.RecordID = "J1        01-100    L   ";
      JCC.CurrentBudget = rt::Decimal(100);
      JCC.CostToDate = rt::Decimal(40);
    });
    tlytest::addRow(GLTRANS, [] {
      GLT.RecordID = 1;
      GLT.SubsidiaryID = "J";
      GLT.SubsidiaryCode = "J1        01-100    L   ";
      GLT.JobID = "J1";
      GLT.CostCode = "01-100";
      GLT.CostType = "L";
      GLT.CodeTypeGroup = "01-100L";
      GLT.JournalID = "J/C";
      GLT.CreditDebit = "D";
      GLT.Amount = rt::Decimal(40);
    });

  }
  static bool jobCost(const Family& f) { return f.table == &tlytest::JobCostFormatFile(); }
  // The table the family does not keep its formats in.
  static const tlytest::FormatFile& other(const Family& f) {
    return jobCost(f) ? tlytest::UniversalFormatFile() : tlytest::JobCostFormatFile();
  }
  // The family's format 7, and rows of other kinds on both sides of it, so
  // that a report reading the formats in id order ends on another row.
  static void formats(const Family& f) {
    for (const std::uint32_t id : {3u, 7u, 9u})
      f.table->add({id, id == 7 ? f.kind : "Another Kind", id == 7 ? "First" : "Not this one", "ADM"}, [&] {
        if (jobCost(f)) JCL.ProjectManager = JCL.Superintendent = JCL.Salesman = JCL.Foreman = JCL.Estimator = "All";
        if (id == 7 && f.fill) f.fill();
      });
  }
  // The user, linked to project manager 5, sees only that manager's jobs
  // (option 12 "0") and is told so (option 13 "1"); J1 is one of them.
  static void managedByTheUser() {
    tlytest::addRow(PREMP, [] {
      PRE.EmployeeID = 5;
      PRE.FullName = "Pat Manager";
      PRE.ProjectManager = 1;
    });
    tlytest::addRow(JCMANAGER, [] {
      JCM.JobID = "J1";
      JCM.EmployeeID = 5;
      JCM.Type = "Project Manager";
    });
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    USR.EmployeeID = 5;
    USR.Options = "111111111110111111";
    db::PUT(USERFILE);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    db::CLOSE(USERFILE);
  }
  static std::string userOptions() {
    db::OPEN(USERFILE);
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    const std::string o = USR.Options.str();
    db::CLOSE(USERFILE);
    return o;
  }
  struct Owned {
    std::uint32_t id;
    const char* title;
    const char* owner;
    int locked;
  };
  struct Listed {
    std::uint32_t id;
    const char* type;
    const char* text;
  };
  // The family's formats with their owners and locks, format 6 of another
  // kind beside them, and their list rows. In the other table: a format 4
  // of the family's kind, list rows of its 4 and 5, and ADM's favourite of
  // its 5.
  static void ownedFormats(const Family& f, std::initializer_list<Owned> formats,
                           std::initializer_list<Listed> lists) {
    for (const Owned& o : formats) f.table->add({o.id, f.kind, o.title, o.owner, o.locked}, f.fill);
    f.table->add({6, "Another Kind", "Not of the family"}, {});
    for (const Listed& l : lists) tlytest::addFormatList(l.id, l.type, l.text, f.table->tag);
    other(f).add({4, f.kind, "Of the other table", "ADM"}, {});
    tlytest::addFormatList(4, "JobID", "K1", other(f).tag);
    tlytest::addFormatList(5, "JobID", "K5", other(f).tag);
    tlytest::addRow(MEMLIMIT, [&] {
      ML.LimitFile = other(f).tag;
      ML.LimitID = 5;
      ML.UserID = "ADM";
    });
  }
  static tlytest::StoredFormat stored(const Family& f, std::uint32_t id) {
    const std::optional<tlytest::StoredFormat> r = f.table->fetch(id);
    EXPECT_TRUE(r) << id;
    return r.value_or(tlytest::StoredFormat{});
  }
  // "user tag id report name / title" of each favourite, sorted.
  static std::vector<std::string> favourites() {
    std::vector<std::string> out;
    tlytest::forEachRow(MEMLIMIT, [&] {
      out.push_back(ML.UserID.clip() + " " + ML.LimitFile.clip() + " " + std::to_string(ML.LimitID) + " " +
                    ML.ReportName.clip() + " / " + ML.ReportTitle.clip());
    });
    std::sort(out.begin(), out.end());
    return out;
  }
};

// The format is changed and printed, changed again and printed again,
// changed once more and kept with OK. Each save writes the format itself,
// whatever rows the report read in between, and the row holds the last
// change.
TEST_P(EveryFamily, EachSaveAndPrintKeepsWhatWasChangedSinceTheLastRun) {
  const Family& f = Families()[GetParam()];
  formats(f);
  ui::Script s;
  for (const char* w : f.windows) s.allow(w);
  s.window(f.browseWindow).choose("?BROWSE:1", 1).press("?CHANGE").window(f.formWindow);
  for (const char* title : {"Second", "Third"}) {
    s.type(f.table->titleControl, title).press("?SAVEANDPRINT");
    for (const char* m : f.messages) s.answer(1, m);
  }
  s.type(f.table->titleControl, "Fourth").press("?OK").press("?CLOSE");
  ui::HeadlessDriver d(s);
  FromMenu(f);
  EXPECT_TRUE(d.ok()) << f.name << ": " << d.report();
  EXPECT_EQ(preview_->runs, f.messages.empty() ? 2 : 0) << f.name;
  EXPECT_EQ(stored(f, 7).title, "Fourth") << f.name;
  for (const std::uint32_t id : {3u, 9u}) EXPECT_EQ(stored(f, id).title, "Not this one") << f.name;
}

// A user limited to his own jobs asks the notice not to show again: the
// option is kept in his row (the report had read it and let it go), and the
// next print shows no notice. A listing of no jobs shows none.
TEST_P(EveryFamily, TheManagerNoticeCanBeTurnedOffFromAReport) {
  const Family& f = Families()[GetParam()];
  formats(f);
  managedByTheUser();
  for (const bool first : {true, false}) {
    ui::Script s;
    for (const char* w : f.windows) s.allow(w);
    s.window(f.browseWindow).choose("?BROWSE:1", 1).press("?PRINT");
    if (first && f.jobs) s.window("DISPLAYFORCEMANAGERMESSAGE$WINDOW").check("?LOC:HIDEMESSAGE", true).press("?OK");
    for (const char* m : f.messages) s.answer(1, m);
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    db::ERRORCLASS::recorded(true);
    FromMenu(f);
    EXPECT_TRUE(d.ok()) << f.name << (first ? ", first print: " : ", second print: ") << d.report();
    EXPECT_TRUE(db::ERRORCLASS::recorded(true).empty()) << f.name;
    EXPECT_EQ(rt::SUB(userOptions(), 12, 2), f.jobs ? "00" : "01") << f.name;
  }
}

// The browse lists the family's formats alone, by title. Another known
// user's lock holds against Delete, told with the family's icon; a lock
// whose owner is no user any more, or is blank, does not. Cancel keeps the
// format; OK deletes it with its list rows, and the other table's format,
// list rows and favourite of the same ids stay.
TEST_P(EveryFamily, TheBrowseListsItsFamilyAndTheLockHoldsOnDelete) {
  const Family& f = Families()[GetParam()];
  tlytest::addRow(USERFILE, [] { USR.UserID = "BOB"; });
  ownedFormats(f,
               {{3, "Zoning review", "ADM", 0}, {4, "Alpha jobs", "BOB", 1}, {5, "Old owner", "XYZ", 1},
                {7, "Blank owner", "", 1}},
               {{4, "JobID", "J1"}, {4, "JCHeaderUD", "X"}, {5, "CustomerID", "7"}, {7, "JobID", "J2"}});
  const auto titles = [](std::vector<std::string> expected) {
    return [expected](ui::Window& w) {
      const auto* src = w.control("?BROWSE:1")->source;
      ASSERT_EQ(src->rowCount(), static_cast<int>(expected.size()));
      for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(src->cell(static_cast<int>(i) + 1, 1), expected[i]) << "row " << i + 1;
    };
  };
  const char* confirm = "Press OK to confirm deletion of this record.";
  ui::Script s;
  s.window(f.browseWindow)
      .call(titles({"Alpha jobs", "Blank owner", "Old owner", "Zoning review"}))
      .choose("?BROWSE:1", 1)
      .press("?DELETE")
      .answer(1, "This report is locked and can only be modified or deleted by user BOB.")
      .choose("?BROWSE:1", 3)
      .press("?DELETE")
      .answer(2, confirm)
      .call(titles({"Alpha jobs", "Blank owner", "Old owner", "Zoning review"}))
      .choose("?BROWSE:1", 3)
      .press("?DELETE")
      .answer(1, confirm)
      .choose("?BROWSE:1", 2)
      .press("?DELETE")
      .answer(1, confirm)
      .call(titles({"Alpha jobs", "Zoning review"}))
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  FromMenu(f);
  EXPECT_TRUE(d.ok()) << f.name << ": " << d.report();
  ASSERT_FALSE(d.messages().empty()) << f.name;
  EXPECT_EQ(d.messages()[0].title, "Report Cannot Be Deleted") << f.name;
  EXPECT_EQ(d.messages()[0].icon, f.noticeIcon) << f.name;
  EXPECT_TRUE(f.table->fetch(3)) << f.name;
  EXPECT_TRUE(f.table->fetch(4)) << f.name;
  EXPECT_FALSE(f.table->fetch(5)) << f.name;
  EXPECT_TRUE(f.table->fetch(6)) << f.name;
  EXPECT_FALSE(f.table->fetch(7)) << f.name;
  EXPECT_EQ(tlytest::formatLists(4, f.table->tag), (std::vector<std::string>{"JCHeaderUD=X", "JobID=J1"})) << f.name;
  EXPECT_TRUE(tlytest::formatLists(5, f.table->tag).empty()) << f.name << ": the list rows go with the format";
  EXPECT_TRUE(tlytest::formatLists(7).empty()) << f.name;
  EXPECT_TRUE(other(f).fetch(4)) << f.name;
  EXPECT_EQ(tlytest::formatLists(4, other(f).tag), std::vector<std::string>{"JobID=K1"}) << f.name;
  EXPECT_EQ(tlytest::formatLists(5, other(f).tag), std::vector<std::string>{"JobID=K5"}) << f.name;
  EXPECT_EQ(favourites(), std::vector<std::string>{"ADM " + std::string(other(f).tag) + " 5  / "}) << f.name;
}

// Duplicate makes an unlocked copy of the current user, dated today, of the
// family's kind, its title "Copy of " and the first 32 characters of the
// source's (40 in all, clipped), numbered after the highest id (6: 7, then
// 8), with the source's list rows where the family copies them (never the
// other table's); the source keeps its own. A favourite is added once per
// user, tagged with the family's table, under the family's report name.
TEST_P(EveryFamily, DuplicateCopiesTheFormatAndFavouritesAreOncePerUser) {
  const Family& f = Families()[GetParam()];
  const Favourite& fav = FavouriteOf(f);
  tlytest::addRow(USERFILE, [] { USR.UserID = "BOB"; });
  // 40 characters; the copy keeps "Forty characters of title for a ".
  const char* longTitle = "Forty characters of title for a copy ok!";
  ownedFormats(f, {{3, "Zoning review", "ADM", 0}, {4, "Alpha jobs", "BOB", 1}, {5, longTitle, "BOB", 1}},
               {{4, "JobID", "J1"}, {4, "JCHeaderUD", "X"}, {5, "CostCode", "0100"}});
  const auto count = [](int n) {
    return [n](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), n); };
  };
  ui::Script s;
  s.window(f.browseWindow)
      .choose("?BROWSE:1", 1)
      .press("?DUPLICATE")
      .call(count(4))
      .choose("?BROWSE:1", 3)  // Alpha jobs, Copy of Alpha jobs, Forty..., Zoning review
      .press("?DUPLICATE")
      .call(count(5))
      .choose("?BROWSE:1", 1)
      .press("?MEMORIZE")
      .answer(1, "This report has now been added to your Favorite Report list")
      .press("?MEMORIZE")
      .answer(1, "already been added")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  FromMenu(f);
  EXPECT_TRUE(d.ok()) << f.name << ": " << d.report();
  db::OPEN(MEMLIMIT);
  EXPECT_EQ(db::RECORDS(MEMLIMIT), 2) << f.name << ": the other table's and the one added";
  db::CLOSE(MEMLIMIT);

  tlytest::StoredFormat copy = stored(f, 7);
  EXPECT_EQ(copy.title, "Copy of Alpha jobs") << f.name;
  EXPECT_EQ(copy.report, f.kind) << f.name;
  EXPECT_EQ(copy.owner, "ADM") << f.name;
  EXPECT_EQ(copy.locked, 0) << f.name;
  EXPECT_EQ(copy.modified, rt::TODAY()) << f.name;
  copy = stored(f, 8);
  EXPECT_EQ(copy.title, "Copy of Forty characters of title for a") << f.name;
  EXPECT_EQ(copy.owner, "ADM") << f.name;
  EXPECT_EQ(copy.locked, 0) << f.name;
  EXPECT_EQ(copy.modified, rt::TODAY()) << f.name;
  const std::vector<std::string> alpha{"JCHeaderUD=X", "JobID=J1"}, forty{"CostCode=0100"};
  EXPECT_EQ(tlytest::formatLists(7), fav.copiesLists ? alpha : std::vector<std::string>{}) << f.name;
  EXPECT_EQ(tlytest::formatLists(8), fav.copiesLists ? forty : std::vector<std::string>{}) << f.name;
  EXPECT_EQ(tlytest::formatLists(4, f.table->tag), alpha) << f.name;
  EXPECT_EQ(tlytest::formatLists(5, f.table->tag), forty) << f.name;
  EXPECT_EQ(tlytest::formatLists(4, other(f).tag), std::vector<std::string>{"JobID=K1"}) << f.name;

  // Another user favours the same format.
  USERID = "BOB";
  ui::Script b;
  b.window(f.browseWindow)
      .choose("?BROWSE:1", 1)
      .press("?MEMORIZE")
      .answer(1, "This report has now been added to your Favorite Report list")
      .press("?CLOSE");
  ui::HeadlessDriver db(b);
  FromMenu(f);
  EXPECT_TRUE(db.ok()) << f.name << ": " << db.report();
  const std::string each = " " + std::string(f.table->tag) + " 4 " + fav.reportName + " / Alpha jobs";
  std::vector<std::string> expected{"ADM" + each, "BOB" + each, "ADM " + std::string(other(f).tag) + " 5  / "};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(favourites(), expected) << f.name;
}

// Opened on a favourite (GLOBALREPORTLIMIT), the browse shows that format
// alone, without Add, Delete and the favourite button (the Insert key opens
// nothing), Change, Duplicate and Print stay, Print hands the format to the
// launcher, and the favourite is forgotten. A favourite of another kind
// lists nothing, and Print says a format is needed.
// Every family's browse has the star (add to favourites) and then the copy
// (duplicate) button, side by side in that order.
TEST_P(EveryFamily, TheStarStandsBeforeTheCopyButton) {
  const Family& f = Families()[GetParam()];
  ui::Script s;
  s.window(f.browseWindow)
      .call([&](ui::Window& w) {
        const ui::Control* star = w.control("?MEMORIZE");
        const ui::Control* copy = w.control("?DUPLICATE");
        ASSERT_TRUE(star && copy) << f.name;
        EXPECT_LT(star->at.x, copy->at.x) << f.name;
        EXPECT_EQ(star->at.y, copy->at.y) << f.name;
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  FromMenu(f);
  EXPECT_TRUE(d.ok()) << f.name << ": " << d.report();
}

TEST_P(EveryFamily, AFavouriteOpensTheBrowseOnItsFormatAlone) {
  const Family& f = Families()[GetParam()];
  formats(f);
  GLOBALREPORTLIMIT = 7;
  ui::Script s;
  for (const char* w : f.windows) s.allow(w);
  s.window(f.browseWindow)
      .call([](ui::Window& w) {
        const auto* src = w.control("?BROWSE:1")->source;
        ASSERT_EQ(src->rowCount(), 1);
        EXPECT_EQ(src->cell(1, 1), "First");
        for (const char* c : {"?INSERT", "?DELETE", "?MEMORIZE"}) {
          EXPECT_TRUE(w.control(c)->hidden) << c;
          EXPECT_FALSE(w.shown(w.feq(c))) << c;
        }
        for (const char* c : {"?CHANGE", "?DUPLICATE", "?PRINT"}) {
          EXPECT_FALSE(w.control(c)->hidden) << c;
          EXPECT_TRUE(w.shown(w.feq(c))) << c;
        }
      })
      .key(ui::Key::Insert, "?BROWSE:1")
      .choose("?BROWSE:1", 1)
      .press("?PRINT");
  for (const char* m : f.messages) s.answer(1, m);
  s.press("?CLOSE");
  ui::HeadlessDriver d(s);
  FromMenu(f);
  EXPECT_TRUE(d.ok()) << f.name << ": " << d.report();
  EXPECT_EQ(GLOBALREPORTLIMIT, 0) << f.name;
  EXPECT_EQ(preview_->runs, f.messages.empty() ? 1 : 0) << f.name;
  EXPECT_EQ(f.printed(), "7") << f.name;

  GLOBALREPORTLIMIT = 3;  // a format of another kind
  ui::Script o;
  o.window(f.browseWindow)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 0); })
      .press("?PRINT")
      .answer(1, "This report cannot be printed without first creating")
      .press("?CLOSE");
  ui::HeadlessDriver d2(o);
  FromMenu(f);
  EXPECT_TRUE(d2.ok()) << f.name << ": " << d2.report();
  EXPECT_EQ(GLOBALREPORTLIMIT, 0) << f.name;
}

// Change and Delete act on the highlighted format: on an empty list both
// are greyed, as a list's own buttons are, while Add and Print stay (Print
// says how to make a format); a format listed makes them usable again, and
// the Delete key on the list asks the owner's lock as the button does.
TEST_P(EveryFamily, ChangeAndDeleteAreGreyedWhileTheListIsEmpty) {
  const Family& f = Families()[GetParam()];
  const auto usable = [](ui::Window& w, const char* c) { return w.usable(w.feq(c)); };
  ui::Script s;
  s.window(f.browseWindow)
      .call([&](ui::Window& w) {
        EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 0);
        EXPECT_FALSE(usable(w, "?CHANGE"));
        EXPECT_FALSE(usable(w, "?DELETE"));
        EXPECT_TRUE(usable(w, "?INSERT"));
        EXPECT_TRUE(usable(w, "?PRINT"));
      })
      .press("?DELETE")
      .refused()
      .press("?PRINT")
      .answer(1, "Press the Insert button to create a report format.")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  FromMenu(f);
  EXPECT_TRUE(d.ok()) << f.name << ": " << d.report();

  tlytest::addRow(USERFILE, [] { USR.UserID = "BOB"; });
  f.table->add({7, f.kind, "Alpha", "BOB", 1}, f.fill);
  ui::Script t;
  t.window(f.browseWindow)
      .choose("?BROWSE:1", 1)
      .call([&](ui::Window& w) {
        EXPECT_TRUE(usable(w, "?CHANGE"));
        EXPECT_TRUE(usable(w, "?DELETE"));
      })
      .key(ui::Key::Delete, "?BROWSE:1")
      .answer(1, "This report is locked and can only be modified or deleted by user BOB.")
      .press("?CLOSE");
  ui::HeadlessDriver d2(t);
  FromMenu(f);
  EXPECT_TRUE(d2.ok()) << f.name << ": " << d2.report();
  EXPECT_TRUE(f.table->fetch(7)) << f.name << ": the locked format stays";
}

// A new format, its title typed and OK pressed, is stored under that title
// as one of the family's kind, numbered, owned by the user and dated today.
// (Each family's own file checks the defaults it takes.)
// Cancel on a format opened and left as it showed closes it without a
// question; once a field was changed it asks first, and Yes drops the change.
TEST_P(EveryFamily, CancelAsksOnlyOnceSomethingWasChanged) {
  const Family& f = Families()[GetParam()];
  formats(f);
  ui::Script s;
  s.window(f.browseWindow).choose("?BROWSE:1", 1).press("?CHANGE").window(f.formWindow).press("?CANCEL");
  s.choose("?BROWSE:1", 1).press("?CHANGE").window(f.formWindow);
  s.type(f.table->titleControl, "Changed").press("?CANCEL").answer(1, "Are you sure you want to cancel?");
  s.press("?CLOSE");
  ui::HeadlessDriver d(s);
  FromMenu(f);
  EXPECT_TRUE(d.ok()) << f.name << ": " << d.report();
  EXPECT_EQ(stored(f, 7).title, "First") << f.name;
}

TEST_P(EveryFamily, ANewFormatIsStoredUnderTheTypedTitle) {
  const Family& f = Families()[GetParam()];
  tlytest::addThroughForm(f.form, f.formWindow, "Month end", {}, f.table->titleControl);
  const std::optional<tlytest::StoredFormat> stored = f.table->fetchTitled(f.kind, "Month end");
  ASSERT_TRUE(stored) << f.name;
  EXPECT_EQ(stored->report, f.kind) << f.name;
  EXPECT_EQ(stored->title, "Month end") << f.name;
  EXPECT_GT(stored->id, 0u) << f.name;
  EXPECT_EQ(stored->owner, "ADM") << f.name;
  EXPECT_EQ(stored->modified, rt::TODAY()) << f.name;
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamily, ::testing::Range<std::size_t>(0, Families().size()),
                         [](const auto& info) {
                           std::string n = Families()[info.param].name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
