// The procedure table against the library as built: every procedure the
// library exports has one way to be reached, every menu entry of a built
// procedure opens its window, and the job step's cancel calls nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/JobDocuments.h"
#include "app/JobStep.h"
#include "app/Library.h"
#include "app/Procedures.h"
#include "app/Session.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "frame/TempDir.h"
#include "kits/EASYAUTOENTRYCLASS.h"
#include "kits/RuntimeReport.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/ListSource.h"
#include "ui/Window.h"

namespace {

using tallyra::Reach;

tallyra::Library& loadedLibrary() {
  static tallyra::Library lib;
  if (!lib.loaded()) {
    EXPECT_TRUE(lib.load(TLYJC_LIBRARY)) << lib.error();
  }
  return lib;
}

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool isEntry(const tallyra::Procedure& p) { return p.reach == Reach::Entry || p.reach == Reach::JobFirst; }

// The demo company opened in a scratch folder, signed on as its first user.
class DemoCompany : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TALLYRA_HOME", home_.path().c_str(), 1);
    std::string why;
    ASSERT_TRUE(session_.start({}, why)) << why;
    ASSERT_TRUE(loadedLibrary().loaded());
  }
  void TearDown() override { session_.end(); }

  tlytest::TempDir home_;
  tallyra::Session session_;
};

}  // namespace

TEST(MenuTable, EveryProcedureTheLibraryExportsHasARow) {
  const auto names = loadedLibrary().exportedNames();
  ASSERT_FALSE(names.empty()) << "the library's exports could not be read";
  for (const auto& n : names)
    EXPECT_NE(tallyra::findProcedure(n), nullptr)
        << n << " is exported by the library but has no row in app/Procedures.cpp: add one "
        << "(Entry, JobFirst or From; see \"Host program\" in docs/ARCHITECTURE.md)";
}

// One row per procedure; every caller named is itself a row, and following
// the callers from any row ends at a menu entry, the job step or the program.
TEST(MenuTable, EveryRowIsReachableOnce) {
  std::map<std::string, const tallyra::Procedure*> rows;
  for (const auto& p : tallyra::procedures()) {
    EXPECT_TRUE(rows.emplace(upper(tallyra::symbolOf(p.name)), &p).second) << p.name << " has two rows";
    if (isEntry(p)) {
      EXPECT_NE(p.menu, tallyra::Menu::None) << p.name;
      ASSERT_NE(p.caption, nullptr) << p.name;
      EXPECT_FALSE(tallyra::plainCaption(p.caption).empty()) << p.name;
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(p.caption[0]))) << p.caption;
      EXPECT_EQ(std::string(p.caption).find("not available"), std::string::npos) << p.caption;
    } else {
      EXPECT_EQ(p.caption, nullptr) << p.name << " is not a menu entry and needs no caption";
    }
    EXPECT_EQ(p.from != nullptr, p.reach == Reach::Caller) << p.name;
  }
  for (const auto& p : tallyra::procedures()) {
    std::set<std::string> seen;
    const tallyra::Procedure* at = &p;
    while (at->reach == Reach::Caller) {
      ASSERT_TRUE(seen.insert(at->name).second) << p.name << ": its callers go round in a circle at " << at->name;
      auto it = rows.find(upper(at->from));
      ASSERT_NE(it, rows.end()) << at->name << " is opened from " << at->from << ", which has no row";
      at = it->second;
    }
    EXPECT_TRUE(isEntry(*at) || at->reach == Reach::JobStep || at->reach == Reach::Program ||
                at->reach == Reach::Suite)
        << p.name;
  }
  // A pick whose choice only its caller reads is no menu entry.
  const auto* pick = tallyra::findProcedure("CODETYPELOOKUP");
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->reach, Reach::Suite);
  const auto* step = tallyra::findProcedure("BROWSEJCHEADERALIAS");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->reach, Reach::JobStep);
}

TEST(MenuTable, NamesAndSymbols) {
  EXPECT_EQ(tallyra::symbolOf("TLYJC:INIT"), "TLYJC_INIT");
  EXPECT_EQ(tallyra::findProcedure("tlyjc_init"), tallyra::findProcedure("TLYJC:INIT"));
  EXPECT_EQ(tallyra::findProcedure("browsejcheader")->name, std::string("BROWSEJCHEADER"));
  EXPECT_EQ(tallyra::findProcedure("NOSUCHPROCEDURE"), nullptr);
  EXPECT_EQ(tallyra::plainCaption("Job &Closing"), "Job Closing");
  EXPECT_EQ(tallyra::plainCaption("&Duplicate an Existing Job…"), "Duplicate an Existing Job");
  EXPECT_EQ(tallyra::plainCaption("Profit && Loss"), "Profit & Loss");
}

// What the library's messages call a procedure: the menu's words, or the
// first clause of a caller-opened one's description; no exported name.
TEST(MenuTable, ProceduresInUsersWords) {
  const struct {
    const char* name;
    const char* words;
  } cases[] = {
      {"BROWSEJCCODELISTLIMITS", "Code Dictionary Listing"},
      {"browsejccodelistlimits", "Code Dictionary Listing"},
      {"DUPLICATEJOB", "Duplicate an Existing Job"},
      {"PRINTCHANGEORDER", "Fixed-layout subcontract, owner change order or subcontract change order"},
      {"GETCLOSINGPERIOD", "Job Closing Settings"},
      {"NOSUCHPROCEDURE", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tallyra::usersWords(c.name), c.words) << c.name;
    const char* forLibrary = tallyra::usersWordsForLibrary(c.name);
    EXPECT_EQ(forLibrary ? std::string(forLibrary) : std::string(), c.words) << c.name;
  }
  for (const auto& p : tallyra::procedures())
    EXPECT_FALSE(tallyra::usersWords(p.name).empty()) << p.name << " has no words for the messages";
}

// Each enabled entry (its procedure built) opens its window; an entry that
// asks for a job first shows the job lookup, then the window.
TEST_F(DemoCompany, EveryBuiltEntryOpensItsWindow) {
  tallyra::Library& lib = loadedLibrary();
  int opened = 0;
  for (const auto& p : tallyra::procedures()) {
    if (!isEntry(p) || !lib.find(tallyra::symbolOf(p.name).c_str())) continue;
    SCOPED_TRACE(p.name);
    ui::Script s;
    if (p.reach == Reach::JobFirst) s.window("Select a Job").choose("?BROWSE:1", 1).press("?SELECT:2");
    // A designer-laid report asks first whether to print or design; an entry
    // that works on one of the job's documents lists them (cancelled: it
    // runs nothing).
    if (tallyra::isDesignedReport(p) || (p.group && std::string(p.group) == "Designed &Reports"))
      s.answer("&Cancel", "or design a template?");
    else if (p.choose) s.window("JOBDOCUMENTS$WINDOW").press("?CANCEL");
    else s.window(p.title ? p.title : tallyra::plainCaption(p.caption)).close();
    ui::HeadlessDriver d(s);
    EXPECT_EQ(tallyra::startProcedure(lib, p.name), p.choose ? tallyra::Started::Cancelled : tallyra::Started::Ran);
    EXPECT_TRUE(d.ok()) << d.report();
    ++opened;
  }
  EXPECT_GT(opened, 0);
}

// The printed forms of one record: from the Documents menu no record is
// handed over, so after the template the form's select window asks which
// record to print (closed: nothing prints).
TEST_F(DemoCompany, TheDocumentFormsAskForTheirRecordFromTheMenu) {
  tallyra::Library& lib = loadedLibrary();
  const struct {
    const char *name, *type, *window;
  } forms[] = {{"PRINTSUBCONTRACTQX", "PrintSubcontractQX", "Select a Subcontract to Print"},
               {"PRINTSUBCHANGEORDERQX", "PrintSubChangeOrderQX", "Select a Subcontract Change Order to Print"},
               {"PRINTOWNERCHANGEORDERQX", "PrintOwnerChangeOrderQX", "Select an Owner Change Order to Print"}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.name);
    const tallyra::Procedure* p = tallyra::findProcedure(f.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->reach, Reach::Entry);
    EXPECT_EQ(std::string(p->group ? p->group : ""), "D&ocuments");
    DECIMALVARIABLE = 7;  // a record an earlier window handed over
    ui::Script s;
    s.answer("&Print", "or design a template?").file(kits::ShippedTemplate(f.type));
    s.window(f.window).close();
    ui::HeadlessDriver d(s);
    EXPECT_EQ(tallyra::startProcedure(lib, p->name), tallyra::Started::Ran);
    EXPECT_TRUE(d.ok()) << d.report();
  }
}

TEST_F(DemoCompany, TheJobStepsCancelCallsNothing) {
  ui::Script s;
  s.window("Select a Job").close();
  ui::HeadlessDriver d(s);
  JOBFIELD = "BEFORE";
  EXPECT_EQ(tallyra::startProcedure(loadedLibrary(), "UPDATEJCCERTH"), tallyra::Started::Cancelled);
  EXPECT_TRUE(d.ok()) << d.report();  // no window but the lookup opened
  EXPECT_EQ(d.windowsOpened().size(), 1u);
  EXPECT_EQ(JOBFIELD.clip(), "") << "a job handed to an earlier window is not left for the next";
}

// The job chosen in the lookup is the job of the JCHEADER buffer and of
// JOBFIELD when the procedure starts, whatever the buffer held before.
TEST_F(DemoCompany, TheJobStepHandsTheChosenJobOver) {
  std::string second;
  ui::Script s;
  s.window("Select a Job").choose("?BROWSE:1", 2).call([&](ui::Window&) { second = JCH1.JobID.clip(); })
      .press("?SELECT:2");
  ui::HeadlessDriver d(s);
  CLEAR(JCH);
  JCH.JobID = "STALE";
  ASSERT_TRUE(tallyra::askForJob(reinterpret_cast<void (*)()>(loadedLibrary().find("BROWSEJCHEADERALIAS"))));
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(JCH.JobID.clip(), second);
  EXPECT_EQ(JOBFIELD.clip(), second);
  EXPECT_FALSE(JCH.JobName.clip().empty()) << "the whole job record is read, not only its id";
  EXPECT_EQ(GLOBALREQUEST, 0);
}

// The documents of the demo's first job offered after the job step:
// subcontracts first, then owner change orders, then subcontract change
// orders; the chosen one is handed over as the job form would, and a
// cancelled list hands nothing over.
TEST_F(DemoCompany, TheJobsDocumentsAreOfferedAndHandedOver) {
  OPEN(JCHEADER);
  CLEAR(JCH);
  JCH.JobID = "100001";
  GET(JCHEADER, JCH_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  CLOSE(JCHEADER);
  const std::vector<tallyra::JobDocument> all = tallyra::jobDocuments(false);
  const std::vector<tallyra::JobDocument> owner = tallyra::jobDocuments(true);
  ASSERT_EQ(owner.size(), 1u);
  EXPECT_EQ(owner[0].kind, "Owner");
  EXPECT_EQ(owner[0].caption, "Owner change order 001 Owner requested added scope");
  std::string order;
  for (const auto& d : all)
    if (order.empty() || order.back() != d.kind[0]) order += d.kind[0];
  EXPECT_TRUE(order == "CO" || order == "COS") << order;
  ASSERT_EQ(all.front().kind, "Contract");
  EXPECT_EQ(all.front().caption.rfind("Subcontract ", 0), 0u) << all.front().caption;
  // The list window: its title names the job, each row its document, number,
  // description and the change order's status; the first row is highlighted.
  auto listed = [](ui::Window& w, const std::vector<tallyra::JobDocument>& docs) {
    EXPECT_NE(w.title.find("(100001 - "), std::string::npos) << w.title;
    const ui::ListSource* rows = w.control(w.feq("?LIST"))->source;
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->rowCount(), static_cast<int>(docs.size()));
    for (int r = 1; r <= rows->rowCount(); ++r) {
      const tallyra::JobDocument& d = docs[static_cast<std::size_t>(r - 1)];
      EXPECT_EQ(rows->cell(r, 1), d.document);
      EXPECT_EQ(rows->cell(r, 2), d.number);
      EXPECT_EQ(rows->cell(r, 3), d.description);
      EXPECT_EQ(rows->cell(r, 4), d.status);
    }
    EXPECT_EQ(w.control(w.feq("?LIST"))->selected, 1);
  };
  EXPECT_EQ(owner[0].document, "Owner change order");
  EXPECT_EQ(owner[0].number, "001");
  EXPECT_FALSE(owner[0].status.empty()) << "the G701 list shows the change order's status";
  {
    ui::Script s;
    s.window("JOBDOCUMENTS$WINDOW").call([&](ui::Window& w) {
      EXPECT_EQ(w.title.rfind("Select a Document for the Workbook  (", 0), 0u) << w.title;
      listed(w, all);
    });
    s.choose("?LIST", 1).press("?OK");
    ui::HeadlessDriver d(s);
    ASSERT_TRUE(tallyra::chooseJobDocument());
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(JOBFIELD.clip(), "Contract");
    EXPECT_EQ(REPORTFILTER.clip(), rt::CLIP(all.front().filter));
  }
  {
    ui::Script s;
    s.window("JOBDOCUMENTS$WINDOW").call([&](ui::Window& w) {
      EXPECT_EQ(w.title.rfind("Select an Owner Change Order for the G701 Form  (", 0), 0u) << w.title;
      listed(w, owner);
    });
    s.key(ui::Key::Enter);
    ui::HeadlessDriver d(s);
    ASSERT_TRUE(tallyra::chooseOwnerChangeOrder());
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(JOBFIELD.clip(), "Owner");
    EXPECT_EQ(DECIMALVARIABLE.value().toInt(), owner[0].id);
  }
  // Cancel chooses nothing, and nothing is handed over.
  JOBFIELD = "BEFORE";
  ui::Script s;
  s.window("JOBDOCUMENTS$WINDOW").press("?CANCEL");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(tallyra::chooseOwnerChangeOrder());
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(JOBFIELD.clip(), "BEFORE");
}

// The program hands the library the suite's switch once the company is open:
// remembered entries on or off, kept in the company's data folder.
TEST_F(DemoCompany, RememberedEntriesFollowTheSwitchAndLiveInTheDataFolder) {
  EXPECT_EQ(DATAPATH.clip(), home_.path());
  EXPECT_EQ(GLO.EASYAUTOENTRY, 1);
  session_.libraryStarted(loadedLibrary());
  EXPECT_TRUE(kits::EASYAUTOENTRYCLASS::Enabled());
  EXPECT_EQ(kits::EASYAUTOENTRYCLASS::StoreFile(), home_.path() + "/EasyAutoEntry.tps");
  kits::EASYAUTOENTRYCLASS::Remember("MenuTable", "?FIELD", "kept");
  EXPECT_TRUE(std::filesystem::exists(home_.path() + "/EasyAutoEntry.tps"));
  GLO.EASYAUTOENTRY = 0;
  session_.libraryStarted(loadedLibrary());
  EXPECT_FALSE(kits::EASYAUTOENTRYCLASS::Enabled());
  GLO.EASYAUTOENTRY = 1;
  kits::EASYAUTOENTRYCLASS store;  // the rest of the tests keep no store file
  store.SETSTATUS(1, 0);
  store.INITGLOBALS("");
}
