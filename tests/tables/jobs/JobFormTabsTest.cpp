// The job form's tabs at work: case rules, keys, budget and change-order
// buttons, billing controls, customers, attachments and the wizard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

#include "JobFormLayoutCheck.h"
#include "JobsFixture.h"
#include "classlib/INICLASS.h"
#include "report/PrintPreview.h"
#include "support/FailingReads.h"
#include "support/OpensNothing.h"
#include "support/ServerCompany.h"
#include "support/TextPreview.h"
#include "frame/CaseRule.h"
#include "db/ErrorClass.h"
#include "db/TableScope.h"
#include "frame/LibraryFrame.h"
#include "frame/HandOver.h"
#include "rt/Picture.h"
#include "siblings/MiscProcedures.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"

namespace {

class JobTabs : public jobtest::JobsCompany {
 protected:
  void SetUp() override {
    JobsCompany::SetUp();
    if (IsSkipped()) return;
    JOBIDLEN = 4;
    for (auto* f : files()) db::SHARE(*f);
    Access_SYSTEMS.PrimeRecord();
    ASSERT_EQ(Access_SYSTEMS.Insert(), 0);
    addJob({"J100", "Bridge"});
    JCH.CreationDate = rt::TODAY();
    JCH.OriginalContract = 10000;
    JCH.CurrentContract = 11000;
    db::PUT(JCHEADER);
  }
  void TearDown() override {
    for (auto* f : files()) db::CLOSE(*f);
    JobsCompany::TearDown();
  }
  static std::vector<db::File*> files() { return {&SYSTEMS, &JCCOST, &JCCOH, &ARCUST, &IMAGES, &IMAGEDATA, &JCPHASE}; }
  // Opens the job for change and runs the script.
  static void change(ui::Script& s) {
    ui::HeadlessDriver d(s);
    ASSERT_TRUE(jobExists("J100"));
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
    EXPECT_TRUE(d.ok()) << d.report();
  }
  static void line(const char* code, const char* type, double toDate = 0, double unitsToDate = 0) {
    Access_JCCOST.PrimeRecord();
    JCC.JobID = "J100";
    JCC.CostCode = code;
    JCC.CostType = type;
    JCC.EntryMask = std::string(code) + type;
    JCC.RecordID = std::string("J100      ") + code + std::string(10 - std::string(code).size(), ' ') + type;
    JCC.CostToDate = rt::Decimal::fromDouble(toDate, 2);
    JCC.UnitsToDate = rt::Decimal::fromDouble(unitsToDate, 4);
    ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  }
  static void customer(std::uint32_t id, const char* name, int hold = 0) {
    Access_ARCUST.PrimeRecord();
    ARC.CustomerID = id;
    ARC.CustomerName = name;
    ARC.Address = std::string("Street of ") + name;
    ARC.City = "Springfield";
    ARC.Contact = "Pat";
    ARC.CreditHold = static_cast<std::uint8_t>(hold);
    ASSERT_EQ(Access_ARCUST.Insert(), 0);
  }
  static const std::string& constKey(const std::string& s) { return s; }
};

TEST(CaseRuleMenu, FortyFourCharactersWithTheRuleMarked) {
  const std::string bullet = "\xE2\x80\xA2";
  EXPECT_EQ(tlyjc::CaseRuleMenu("DEF"), bullet + " small text|   Capitalized Text|   ALL CAPS");
  EXPECT_EQ(tlyjc::CaseRuleMenu("CAP"), "   small text|" + bullet + " Capitalized Text|   ALL CAPS");
  EXPECT_EQ(tlyjc::CaseRuleMenu("UPR"), "   small text|   Capitalized Text|" + bullet + " ALL CAPS");
  // 44 characters, the bullet one of them.
  EXPECT_EQ(tlyjc::CaseRuleMenu("UPR").size() - 2, 44u);
}

TEST_F(JobTabs, CaseRulesChosenFromThePopUpAreKeptPerField) {
  constexpr int CtrlClick = ui::Key::Ctrl | ui::Key::MouseLeft;
  GETCASE("UPRJCH:JobName");
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?JCH:JOBNAME")->letterCase(), ui::LetterCase::Upper); })
      // Stored "UPR", "small text" chosen: both modes off, "DEF" stored.
      .key(CtrlClick, "?JCH:JOBNAME")
      .popup(1)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?JCH:JOBNAME")->letterCase(), ui::LetterCase::AsTyped); })
      .key(CtrlClick, "?JCH:JOBNAME")
      .popup(0)
      .tab("?TAB:10")
      .key(CtrlClick, "?JCH:UD14")
      .popup(2)
      .key(CtrlClick, "?JCH:UD15")
      .popup(3)
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?JCH:UD14")->letterCase(), ui::LetterCase::Capitalize);
        EXPECT_EQ(w.control("?JCH:UD15")->letterCase(), ui::LetterCase::Upper);
      })
      .press("?CANCEL");
  change(s);
  EXPECT_EQ(GETCASE("000JCH:JobName"), "DEF");
  EXPECT_EQ(GETCASE("000JCH:UD14"), "CAP");
  EXPECT_EQ(GETCASE("000JCH:UD15"), "UPR");
  EXPECT_EQ(GETCASE("000JCH:UD1"), "");
}

TEST_F(JobTabs, F2PressesTheButtonBesideAndDateKeysEditTheDate) {
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:9")
      .key(ui::Key::F2, "?JCH:TAXCODE")
      .window("Select a Tax Code")
      .press("?CLOSE")
      .tab("?TAB:4")
      .type("?JCH:BEGINCONSTDATE", "1/31/2024")
      .key('M', "?JCH:BEGINCONSTDATE")
      .expect("?JCH:BEGINCONSTDATE", "01/01/24")
      .press("?OK");
  change(s);
  ASSERT_TRUE(jobExists("J100"));
  EXPECT_EQ(rt::FORMAT(static_cast<long long>(JCH.BeginConstDate), "@d2"), "1/01/2024");
}

TEST_F(JobTabs, ActivationAndTheDeleteGuardOfTheBudgetTab) {
  line("0100", "L");
  line("0200", "L", 0, 3);  // units posted
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:2")
      .press("?ACTIVATE")
      .answer("&Deactivate All", "This will mark ALL listed cost code budgets")
      .answer(1, "Changes were made to 2 budget records.")
      .press("?ACTIVATE")
      .answer("&Deactivate All")
      .answer(1, "Changes were made to no budget records.")
      .choose("?BROWSE:2", 2)
      .press("?DELETE:3")
      .answer(1, "Costs have been posted to this cost code.  It cannot \nbe deleted")
      .choose("?BROWSE:2", 1)
      .press("?DELETE:3")
      .answer("&No", "Are you sure you want to delete the highlighted record?")
      .press("?DELETE:3")
      .answer("&Yes", "Are you sure you want to delete the highlighted record?")
      .press("?CANCEL");
  change(s);
  EXPECT_EQ(count("JCCOST", "Inactive=1"), 1);
  EXPECT_EQ(count("JCCOST", "EntryMask='0200L'"), 1);
  EXPECT_EQ(count("JCCOST", "EntryMask='0100L'"), 0);
}

// A walk of the lines that fails after the first (one read failing, the
// next reads answering again) is no pick of the job's lines: Activate
// changes none and says why.
TEST_F(JobTabs, ActivationOverLinesThatCannotBeReadChangesNone) {
  line("0100", "L");
  line("0200", "L");
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:2")
      .call([](ui::Window&) { db::failReads("JCCOST", {.after = 1}); })
      .press("?ACTIVATE")
      .answer("&Deactivate All", "This will mark ALL listed cost code budgets")
      .answer(1, tlytest::kDamagedPage + " (11) Reading JCCost")
      .call([](ui::Window&) { db::clearReadFaults(); })
      .press("?CANCEL");
  change(s);
  db::clearReadFaults();
  EXPECT_EQ(count("JCCOST", "Inactive=0"), 2);
}

// Print Subcontract: a line that is no subcontract with a vendor is refused;
// a vendor with two subcontract lines asks whether to combine them, and the
// standard form prints the contract of the combination: both lines, the
// vendor.
TEST_F(JobTabs, PrintSubcontractRefusesOtherLinesAndOffersToCombineAVendorsLines) {
  line("0100", "L");
  for (const char* code : {"0300", "0400"}) {
    Access_JCCOST.PrimeRecord();
    JCC.JobID = "J100";
    JCC.CostCode = code;
    JCC.CostType = "S";
    JCC.EntryMask = std::string(code) + "S";
    JCC.RecordID = std::string("J100      ") + code + "      S";
    JCC.Description = std::string("Steel ") + code;
    JCC.VendorNo = 12;
    ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  }
  db::OPEN(APVENDOR);
  db::CLEAR(APVENDOR);
  APV.VendorID = 12;
  APV.VendorName = "Ridge Steel";
  db::ADD(APVENDOR);
  db::CLOSE(APVENDOR);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  const bool found = rt::ERRORCODE() == 0;
  if (!found) db::CLEAR(SYSTEMS);
  SYS.SubcontractFormat = "Standard";
  found ? db::PUT(SYSTEMS) : db::ADD(SYSTEMS);
  const auto shown = std::make_shared<tlytest::TextPreview>();
  const auto previous = report::previewHost();
  report::installPreviewHost(shown);
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:2")
      .choose("?BROWSE:2", 1)
      .press("?PRINTSUBCONTRACT")
      .answer(1, "Please highlight a Subcontract buget with a \nSubcontractor assigned.")
      .choose("?BROWSE:2", 2)
      .press("?PRINTSUBCONTRACT")
      .answer("&Combined", "Vendor (12) Ridge Steel has been assigned to \nthe 2 subcontract budgets listed below:\n"
                           "\n(0300S) Steel 0300\n(0400S) Steel 0400")
      .press("?CANCEL")
      .allow("P529$PROGRESSWINDOW");
  change(s);
  report::installPreviewHost(previous);
  EXPECT_EQ(shown->runs, 1);
  EXPECT_GE(shown->at("(0300S) Steel 0300"), 0);
  EXPECT_GE(shown->at("(0400S) Steel 0400"), 0);
  EXPECT_GE(shown->at("Ridge Steel"), 0);
}

// The anticipated profit follows the contract as it is typed (the job's
// current contract 11,000.00, its budget 49,500.00).
TEST_F(JobTabs, AnticipatedProfitFollowsTheContractAtOnce) {
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "J100";
  JCC.CostCode = "0100";
  JCC.CostType = "L";
  JCC.EntryMask = "0100L";
  JCC.RecordID = "J100      0100      L";
  JCC.OriginalBudget = rt::Decimal(49500);
  JCC.CurrentBudget = rt::Decimal(49500);
  ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .expect("?ANTICIPATEDPROFIT", "-38,500.00")
      .type("?JCH:CURRENTCONTRACT", "1250000")
      .expect("?ANTICIPATEDPROFIT", "1,200,500.00")
      .type("?JCH:CURRENTCONTRACT", "1300000")
      .expect("?ANTICIPATEDPROFIT", "1,250,500.00")
      .press("?CANCEL").answer(1, "Are you sure you want to cancel?");
  change(s);
}

// Each drop-list combo offers its own list's values in the list's order; a
// value chosen goes into the job.
TEST_F(JobTabs, DropListCombosOfferTheirListsValues) {
  db::SHARE(DROPLIST);
  for (auto [list, value] : {std::pair{"JCH County", "Marin"}, {"JCH County", "Alameda"}, {"jch county", "Butte"},
                             {"JCH Salesman", "Robin"}, {"JCH Countyx", "Napa"}}) {
    Access_DROPLIST.PrimeRecord();
    DPL.FieldName = list;
    DPL.StringVal = value;
    ASSERT_EQ(Access_DROPLIST.Insert(), 0);
  }
  db::CLOSE(DROPLIST);
  const auto items = [](const char* control, std::vector<std::string> expected) {
    return [control, expected](ui::Window& w) {
      const ui::ListSource* rows = w.control(control)->source;
      ASSERT_NE(rows, nullptr);
      std::vector<std::string> got;
      for (int r = 1; r <= rows->rowCount(); ++r) got.push_back(rows->cell(r, 1));
      EXPECT_EQ(got, expected) << control;
    };
  };
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .call(items("?JCH:COUNTY", {"Alameda", "Butte", "Marin"}))
      .call(items("?JCH:SALESMAN", {"Robin"}))
      .call(items("?JCH:ESTIMATOR", {}))
      .tab("?TAB:5")
      .type("?JCH:COUNTY", "Butte")
      .press("?OK");
  change(s);
  EXPECT_EQ(count("JCHEADER", "JobID='J100' AND County='Butte'"), 1);
}

// The User Defined tab shows the company's prompts when a job is changed;
// Edit Prompts turns them into entries, and an edited prompt is saved with
// the job, for every job (the company's row made when it has none).
TEST_F(JobTabs, UserDefinedTabShowsAndEditsTheCompanysPrompts) {
  const auto editThird = [](const char* prompt) {
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)")
        .tab("?TAB:10")
        .call([](ui::Window& w) {
          EXPECT_TRUE(w.shown(w.feq("?USD:U1:2")));
          EXPECT_FALSE(w.shown(w.feq("?USD:U1")));
        })
        .check("?CHECK1", true)
        .call([](ui::Window& w) {
          EXPECT_TRUE(w.shown(w.feq("?USD:U3")));
          EXPECT_FALSE(w.shown(w.feq("?USD:U3:2")));
        })
        .type("?USD:U3", prompt)
        .type("?JCH:UD3", "A-17")
        .press("?OK");
    return s;
  };
  // a company without prompts: Edit Prompts makes its row
  ui::Script first = editThird("Architect");
  change(first);
  EXPECT_EQ(count("USERDEF", "File='JCHeader' AND U3='Architect' AND COALESCE(U1,'')=''"), 1);
  EXPECT_EQ(count("JCHEADER", "JobID='J100' AND UD3='A-17'"), 1);

  Access_USERDEF.Open();
  CLEAR(USD);
  USD.File = "JCHeader";
  ASSERT_EQ(Access_USERDEF.TryFetch(USD_KEYFILE), 0);
  USD.U1 = "Permit Number";
  USD.U2 = "Inspector";
  ASSERT_EQ(Access_USERDEF.Update(), 0);
  Access_USERDEF.Close();
  ui::Script shown;
  shown.window("Changing a Job  (J100 - Bridge)")
      .expect("?USD:U1:2", "Permit Number")
      .expect("?USD:U2:2", "Inspector")
      .expect("?USD:U3:2", "Architect")
      .press("?CANCEL");
  change(shown);
  ui::Script second = editThird("Architect Ref.");
  change(second);
  EXPECT_EQ(count("USERDEF", "1=1"), 1);
  EXPECT_EQ(count("USERDEF", "File='JCHeader' AND U1='Permit Number' AND U2='Inspector' AND U3='Architect Ref.'"), 1);
}

// The company's prompts that cannot be read, when the form opens or when an
// edited prompt is saved, would be taken for none: the edited third prompt
// saved over blanks in place of "Permit Number" and "Inspector", or a second
// row added. The read is told once, the prompts stay as stored and the job
// itself is saved.
TEST_F(JobTabs, PromptsThatCannotBeReadAreToldAndNotSavedOver) {
  Access_USERDEF.Open();
  CLEAR(USD);
  USD.File = "JCHeader";
  USD.U1 = "Permit Number";
  USD.U2 = "Inspector";
  ASSERT_EQ(Access_USERDEF.Insert(), 0);
  Access_USERDEF.Close();
  for (const bool atOpening : {true, false}) {
    SCOPED_TRACE(atOpening ? "at opening" : "at saving");
    db::ERRORCLASS::recorded(true);
    if (atOpening) db::failReads("USERDEF", {.stays = true});
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)")
        .call([&](ui::Window&) {
          if (atOpening) db::clearReadFaults();
          else db::failReads("USERDEF", {.stays = true});
        })
        .tab("?TAB:10")
        .check("?CHECK1", true)
        .type("?USD:U3", "Architect")
        .type("?JCH:UD3", atOpening ? "A-17" : "A-18")
        .press("?OK");
    change(s);
    db::clearReadFaults();
    EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("UserDef")});
    EXPECT_EQ(count("USERDEF", "1=1"), 1);
    EXPECT_EQ(count("USERDEF", "File='JCHeader' AND U1='Permit Number' AND U2='Inspector' AND COALESCE(U3,'')=''"), 1);
    EXPECT_EQ(count("JCHEADER", atOpening ? "JobID='J100' AND UD3='A-17'" : "JobID='J100' AND UD3='A-18'"), 1);
  }
}

// A value typed into a drop list that its list does not hold goes to the
// list's maintenance form; once added the combo offers it and the job keeps
// it. A known value asks nothing (the test above).
TEST_F(JobTabs, AValueNewToItsDropListIsAddedThroughTheListsForm) {
  db::SHARE(DROPLIST);
  USERID = "ADM";
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:5")
      .type("?JCH:COUNTY", "Sonoma")
      .window("Adding a Drop List Value")
      .expect("?DPL:FIELDNAME", "JCH County")
      .expect("?DPL:STRINGVAL", "Sonoma")
      .press("?OK")
      .call([](ui::Window& w) {
        const ui::ListSource* rows = w.control("?JCH:COUNTY")->source;
        ASSERT_EQ(rows->rowCount(), 1);
        EXPECT_EQ(rows->cell(1, 1), "Sonoma");
      })
      .press("?OK");
  change(s);
  EXPECT_EQ(count("DROPLIST", "FieldName='JCH County' AND StringVal='Sonoma' AND UserID='ADM'"), 1);
  EXPECT_EQ(count("JCHEADER", "JobID='J100' AND County='Sonoma'"), 1);
  db::CLOSE(DROPLIST);
}

// The job's managers list its project managers, then its superintendents,
// each by last, first and middle name, whatever their full names and the
// order the rows were added in.
TEST_F(JobTabs, ManagersListByTypeThenLastAndFirstName) {
  db::SHARE(PREMP);
  db::SHARE(JCMANAGER);
  const struct {
    std::uint32_t id;
    const char *last, *first, *full, *type;
  } people[] = {{1, "Young", "Al", "Al Young", "Superintendent"},
                {2, "Stone", "Zed", "Zed Stone", "Project Manager"},
                {3, "Adams", "Bea", "Bea Adams", "Superintendent"},
                {4, "Stone", "Amy", "Amy Stone", "Project Manager"},
                {5, "Moss", "Cy", "Cy Moss", "Project Manager"}};
  for (const auto& p : people) {
    Access_PREMP.PrimeRecord();
    PRE.EmployeeID = p.id;
    PRE.LastName = p.last;
    PRE.FirstName = p.first;
    PRE.FullName = p.full;
    PRE.Status = 1;
    ASSERT_EQ(Access_PREMP.Insert(), 0) << rt::ERROR();
    Access_JCMANAGER.PrimeRecord();
    JCM.JobID = "J100";
    JCM.EmployeeID = static_cast<std::int32_t>(p.id);
    JCM.Type = p.type;
    ASSERT_EQ(Access_JCMANAGER.Insert(), 0) << rt::ERROR();
  }
  auto names = [](ui::Window& w) {
    std::vector<std::string> out;
    const ui::ListSource* rows = w.control("?LIST:5")->source;
    for (int r = 1; r <= rows->rowCount(); ++r) out.push_back(rows->cell(r, 2));
    return out;
  };
  using Names = std::vector<std::string>;
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .call([&](ui::Window& w) {
        EXPECT_EQ(names(w), (Names{"Cy Moss", "Amy Stone", "Zed Stone", "Bea Adams", "Al Young"}));
      })
      .press("?OK");
  change(s);
  db::CLOSE(JCMANAGER);
  db::CLOSE(PREMP);
}

// The budget and change-order tabs show their lists' sums and counts, rows
// over budget in red, change orders coloured by status; the notes are
// tagged one by one, all at once and untagged.
TEST_F(JobTabs, ListsShowTheirFiguresColoursAndNoteTags) {
  line("0100", "L", 150);
  JCC.OriginalBudget = rt::Decimal(100);
  JCC.CurrentBudget = rt::Decimal(100);
  db::PUT(JCCOST);
  line("0200", "M");
  JCC.OriginalBudget = rt::Decimal(900);
  JCC.CurrentBudget = rt::Decimal(1000);
  JCC.Inactive = 1;
  db::PUT(JCCOST);
  for (auto [status, amount] : {std::pair{"Approved", 1000}, {"Pending", 200}, {"Internal", 70}}) {
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = "J100";
    JCCOH.ChangeOrderID = status;
    JCCOH.Status = status;
    JCCOH.ApprovedAmt = rt::Decimal(amount);
    JCCOH.BudgetAmt = rt::Decimal(amount / 2);
    ASSERT_EQ(Access_JCCOH.Insert(), 0);
  }
  db::SHARE(NOTES);
  for (const char* heading : {"One", "Two", "Three"}) {
    Access_NOTES.PrimeRecord();
    NOTE.JobID = "J100";
    NOTE.Heading = heading;
    ASSERT_EQ(Access_NOTES.Insert(), 0);
  }
  TAGQUE2.free();
  auto tags = [](ui::Window& w) {
    std::string out;
    const ui::ListSource* rows = w.control("?LIST:3")->source;
    for (int r = 1; r <= rows->rowCount(); ++r) out += rows->cell(r, 1).empty() ? "." : rows->cell(r, 1);
    return out;
  };
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .expect("?TOTALCURRENTBUDGET:2", "1,100.00")
      .expect("?ANTICIPATEDPROFIT", "9,900.00")
      .tab("?TAB:2")
      .expect("?TOTALORIGINALBUDGET", "1,000.00")
      .expect("?TOTALCOSTTODATE", "150.00")
      .expect("?LOC:RECORDCOUNTDISPLAYBUDGET", "2 Records")
      .call([](ui::Window& w) {
        const ui::ListSource* rows = w.control("?BROWSE:2")->source;
        ASSERT_EQ(rows->rowCount(), 2);
        EXPECT_EQ(rows->style(1, 4).fg, 255);     // over its budget
        EXPECT_EQ(rows->style(2, 4).fg, 32768);   // inactive within it
        EXPECT_EQ(rows->style(2, 4).selFg, 65280);
      })
      .tab("?TAB:3")
      .expect("?NUMBEROFCHANGEORDERS", "3")
      .expect("?APPROVEDCONTRACTCHANGES", "1,000.00")
      .expect("?PENDINGBUDGETCHANGES", "100.00")
      .expect("?INTERNALBUDGETCHANGES", "35.00")
      // The grand totals foot with the rows above them: the contract's
      // 1,000.00 approved and 200.00 pending (the internal order changes no
      // contract), the budget's 500.00, 100.00 and 35.00.
      .expect("?TOTALCONTRACTCHANGES", "1,200.00")
      .expect("?TOTALBUDGETCHANGES", "635.00")
      .call([](ui::Window& w) {
        const ui::ListSource* rows = w.control("?LIST")->source;
        ASSERT_EQ(rows->rowCount(), 3);
        EXPECT_EQ(rows->style(1, 1).fg, -1);         // Approved
        EXPECT_EQ(rows->style(2, 1).fg, 32768);      // Pending
        EXPECT_EQ(rows->style(3, 1).fg, 16711680);   // Internal
      })
      .tab("?TAB:9")
      .press("?DASTAGALL")
      .call([&](ui::Window& w) {
        EXPECT_EQ(tags(w), "***");
        EXPECT_EQ(TAGQUE2.records(), 3u);
        EXPECT_EQ(w.control("?LIST:3")->source->style(1, 1).icon, 2);
      })
      .choose("?LIST:3", 2)
      .press("?DASTAG")
      .call([&](ui::Window& w) { EXPECT_EQ(tags(w), "*.*"); })
      .press("?DASTAG")
      .call([&](ui::Window& w) { EXPECT_EQ(tags(w), "***"); })
      .press("?DASUNTAGALL")
      .call([&](ui::Window& w) {
        EXPECT_EQ(tags(w), "...");
        EXPECT_EQ(TAGQUE2.records(), 0u);
      })
      .press("?CANCEL");
  change(s);
  db::CLOSE(NOTES);
}

// The form works with the company's settings (the department layout of
// its accounts, the job numbering): a settings row that cannot be read (a
// damaged page) is not taken for blank settings, so the form does not open,
// told once, and the job stays as it was.
TEST_F(JobTabs, SettingsThatCannotBeReadOpenNoForm) {
  EXPECT_EQ(tlytest::toldOpeningNothing("SYSTEMS", {},
                                        [] {
                                          GLOBALREQUEST = ChangeRecord;
                                          tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
                                        }),
            std::vector<std::string>{tlytest::toldReading("Systems")});
  EXPECT_EQ(count("JCHEADER", "JobID='J100' AND CurrentContract=1100000 AND OriginalContract=1000000"), 1);
}

// Typing a customer refreshes the form: the Notes (tab 9) and Attachments
// (tab 11) captions are read again and the customer's important notes shown.
// A read that fails there leaves both captions as they were (bold: the job
// has a note and an attachment) and shows no note, the failure told once
// however many of the refresh's pieces meet it;
// before, a failed read made the caption plain, as for a job without any,
// and the notes read up to it passed for all of the customer's.
TEST_F(JobTabs, CaptionsAndCustomerNotesThatCannotBeReadStayAsTheyWereAndAreTold) {
  struct Case {
    const char* table;
    db::ReadFault fault;
    std::string told;  // once, though several pieces of the refresh read the table
    std::vector<std::string> notesShown;
  };
  const Case cases[] = {
      // the Attachments list and the captions
      {"IMAGES", {.stays = true}, tlytest::toldReading("Images"), {"Gate code 4711", "Pays late"}},
      // the Notes list, the captions and the customer's notes
      {"NOTES", {.after = 2, .stays = true}, tlytest::toldReading("Notes"), {}},
  };
  customer(5, "Acme Builders");
  db::SHARE(NOTES);
  for (auto [job, customerId, heading, flags] :
       {std::tuple{"J100", 0u, "Site", ""}, {"", 5u, "Gate code 4711", "C"}, {"", 5u, "Pays late", "C"}}) {
    Access_NOTES.PrimeRecord();
    NOTE.JobID = job;
    NOTE.CustomerID = customerId;
    NOTE.Heading = heading;
    NOTE.Flags = flags;
    ASSERT_EQ(Access_NOTES.Insert(), 0);
  }
  Access_IMAGES.PrimeRecord();
  IMG.Type = "JCHeader";
  IMG.StringID = "J100";
  IMG.Caption = "plan.pdf";
  ASSERT_EQ(Access_IMAGES.Insert(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    db::ERRORCLASS::recorded(true);
    std::vector<std::string> shown;
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)")
        .call([](ui::Window& w) {
          EXPECT_EQ(w.control("?TAB:9")->font.weight, 700);
          EXPECT_EQ(w.control("?TAB:11")->font.weight, 700);
        })
        .call([&](ui::Window&) { db::failReads(c.table, c.fault); })
        .type("?JCH:CUSTOMERID", "5");
    for (const std::string& n : c.notesShown) s.answer("&OK", n);
    s.call([&](ui::Window& w) {
       db::clearReadFaults();
       const auto told = db::ERRORCLASS::recorded(true);
       ASSERT_EQ(told.size(), 1u);
       EXPECT_EQ(told[0].text, c.told);
       EXPECT_EQ(w.control("?TAB:9")->font.weight, 700);
       EXPECT_EQ(w.control("?TAB:11")->font.weight, 700);
     })
        .press("?CANCEL")
        .answer("&Yes", "Are you sure you want to cancel?");
    change(s);
    db::clearReadFaults();
  }
  db::CLOSE(NOTES);
}

// A customer typed on the General tab whose row cannot be read (a damaged
// page) is neither taken for missing, which opened the customer lookup, nor
// taken away, which OK then saved as no customer: the failure is told once and
// the typed customer is what OK saves.
TEST_F(JobTabs, ACustomerThatCannotBeReadIsToldAndKeptAsTyped) {
  struct Case {
    const char* when;
    db::ReadFault fault;
  };
  const Case cases[] = {
      {"checking the typed value", {.stays = true}},
      {"taking the customer's name and terms", {.after = 1}},
  };
  customer(5, "Acme Builders");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    ASSERT_TRUE(jobExists("J100"));
    JCH.CustomerID = 0;  // the job starts with no customer
    db::PUT(JCHEADER);
    tlytest::toldSinceLastLook();
    std::vector<std::string> told;
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)")
        .call([&](ui::Window&) { db::failReads("ARCUST", c.fault); })
        .type("?JCH:CUSTOMERID", "5")
        .call([&](ui::Window&) {
          db::clearReadFaults();
          told = tlytest::toldSinceLastLook();
        })
        .expect("?JCH:CUSTOMERID", "5")
        .press("?OK");
    change(s);
    db::clearReadFaults();
    EXPECT_EQ(told, std::vector<std::string>{tlytest::toldReading("ARCust")});
    EXPECT_EQ(count("JCHEADER", "JobID='J100' AND CustomerID=5"), 1);
  }
}

// The wage table shows each craft's and union table's own description.
TEST_F(JobTabs, WageRatesShowTheirCraftsAndUnionTablesDescriptions) {
  db::SHARE(PRCERT);
  db::CLEAR(PRC);
  PRC.CertifiedID = "CARP";
  PRC.Description = "Carpenter";
  db::ADD(PRCERT);
  db::SHARE(PRUNTABL);
  db::CLEAR(PRUT);
  PRUT.Description = "Local 12 fringes";
  db::ADD(PRUNTABL);
  const auto table = PRUT.TableID;
  db::SHARE(JCWAGE);
  db::CLEAR(JCW);
  JCW.JobID = "J100";
  JCW.CertifiedID = "CARP";
  JCW.TableID = table;
  db::ADD(JCWAGE);
  for (auto* f : {&PRCERT, &PRUNTABL, &JCWAGE}) db::CLOSE(*f);
  auto trimmed = [](std::string t) { return rt::CLIP(t); };
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:5")
      .call([&](ui::Window& w) {
        const ui::ListSource* rows = w.control("?LIST:4")->source;
        ASSERT_EQ(rows->rowCount(), 1);
        EXPECT_EQ(trimmed(rows->cell(1, 2)), "Carpenter");
        EXPECT_EQ(trimmed(rows->cell(1, 8)), "Local 12 fringes");
      })
      .press("?CANCEL");
  change(s);
}

// The budget tab's Duplicate and Import open the closing subsystem's own
// windows on the job being edited: a budget line copied from another job is
// in the list when the form comes back, and is saved with the job.
TEST_F(JobTabs, DuplicateAndImportOpenTheirProceduresOnTheJobBeingEdited) {
  addJob({"J200", "Source"});
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "J200";
  JCC.CostCode = "0300";
  JCC.CostType = "M";
  JCC.EntryMask = "0300M";
  JCC.RecordID = "J200      0300      M";
  JCC.OriginalBudget = 750;
  ASSERT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  const auto budgetRows = [](int n) {
    return [n](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:2")->source->rowCount(), n); };
  };
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:2")
      .call(budgetRows(0))
      .press("?DUPLICATEBUTTON")
      .answer("Different Job", "Would you like to duplicate information from a different")
      .window("DUPLICATEJOB$WINDOW")
      .type("?SOURCEJOB", "J200")
      .expect("?SOURCEJOBDESC", "Source")
      .check("?INCLUDECOSTCODES", true)
      .press("?OKBUTTON")
      .answer(1, "The selected items have been duplicated.")
      .call(budgetRows(1))
      .press("?IMPORTBUTTON")
      .window("IMPORTFROMESTIMATING$WINDOW")
      .press("?CLOSE")
      .press("?OK");
  change(s);
  EXPECT_EQ(count("JCCOST", "JobID='J100' AND EntryMask='0300M'"), 1);
}

// An approved change order of 1,000 that raised budget line 0100 L by 500
// and 5 units; the job's contract is 10,000 + 1,000.
void approvedChangeOrderWithALine() {
  COSTCODELEN = 4;
  Access_JCCOST.PrimeRecord();
  JCC.JobID = "J100";
  JCC.CostCode = "0100";
  JCC.CostType = "L";
  JCC.EntryMask = "0100L";
  JCC.RecordID = "J100      0100      L";
  JCC.OriginalBudget = 2000;
  JCC.CurrentBudget = 2500;
  JCC.ChangeOrders = 500;
  JCC.CurrentUnitBudget = 25;
  JCC.ChangeOrderUnits = 5;
  EXPECT_EQ(Access_JCCOST.Insert(), 0) << rt::ERROR();
  Access_JCCOH.PrimeRecord();
  JCCOH.JobID = "J100";
  JCCOH.Status = "Approved";
  JCCOH.ApprovedAmt = 1000;
  EXPECT_EQ(Access_JCCOH.Insert(), 0);
  const std::int32_t coid = JCCOH.COID;
  db::SHARE(JCCOD);
  Access_JCCOD.PrimeRecord();
  JCCOD.COID = coid;
  JCCOD.JobID = "J100";
  JCCOD.CostCode = "0100L";
  JCCOD.BudgetRevisionAmt = 500;
  JCCOD.QuantityRevisionAmt = 5;
  EXPECT_EQ(Access_JCCOD.Insert(), 0);
  db::CLOSE(JCCOD);
}

// The delete takes back the contract and the budget line in the company file
// and in the form, and the form's own save afterwards keeps them; a delete
// that fails midway changes nothing, says why, and the form still saves.
TEST_F(JobTabs, DeletingAnApprovedChangeOrderLowersTheContractSavedWithTheJob) {
  struct Case {
    bool failing;
    const char* approvedShown;
    std::int64_t orders, lines, contract, budget;
  };
  for (const Case c : {Case{false, "0.00", 0, 0, 1000000, 200000}, Case{true, "1,000.00", 1, 1, 1100000, 250000}}) {
    SCOPED_TRACE(c.failing ? "failing" : "deleted");
    approvedChangeOrderWithALine();
    if (c.failing) {
      ASSERT_TRUE(db::Connection::current()->exec(
          "CREATE TRIGGER co_fail BEFORE DELETE ON JCCOH BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    }
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)")
        .tab("?TAB:3")
        .choose("?LIST", 1)
        .press("?DELETE")
        .answer("&No", "Are you sure you want to delete the highlighted record?")
        .press("?DELETE")
        .answer("&Yes");
    if (c.failing) s.answer(1, "Deleting JCCOH");
    s.tab("?TAB:1").expect("?APPROVEDCHANGES", c.approvedShown).press("?OK");
    change(s);
    EXPECT_EQ(count("JCCOH", "1=1"), c.orders);
    EXPECT_EQ(count("JCCOD", "1=1"), c.lines);
    EXPECT_EQ(count("JCHEADER", ("JobID='J100' AND CurrentContract=" + std::to_string(c.contract)).c_str()), 1);
    EXPECT_EQ(count("JCCOST", ("EntryMask='0100L' AND CurrentBudget=" + std::to_string(c.budget)).c_str()), 1);
    if (c.failing) {
      ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER co_fail"));
    }
    db::Connection::current()->exec("DELETE FROM JCCOH; DELETE FROM JCCOD; DELETE FROM JCCOST");
    CLEAR(JCH);
    JCH.JobID = "J100";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.CurrentContract = 11000;
    db::PUT(JCHEADER);
  }
}

// A change order approved, or a budget line changed, from the job form keeps
// the job's totals on file when the job form is then cancelled: the writer
// keeps them itself. The job: contract 11,000.00, one line 0100L of 2,000.00
// (total budget 2,000.00) and a pending change order of 1,000.00 with a
// line of +500.00 on it.
TEST_F(JobTabs, WhatItsFormsWriteKeepsTheJobsTotalsWhenTheJobFormIsCancelled) {
  struct Case {
    const char* what;
    std::function<void(ui::Script&)> drive;
    std::int64_t contract, changes, total;  // stored, in cents
    int response = RequestCancelled;
  };
  const Case cases[] = {
      // 11,000 + 1,000 approved; budget changes 0 + 500; lines 2,000 + 500
      {"pending change order approved",
       [](ui::Script& s) {
         s.tab("?TAB:3")
             .choose("?LIST", 1)
             .press("?CHANGE")
             .window("Changing a Change Order  (Job J100, Change Order 7)")
             .choose("?JCCOH:STATUS", 2)
             .press("?OK")
             .key(ui::Key::Esc);
       },
       1200000, 50000, 250000},
      // the line's current budget typed: 2,750.00 is the job's total
      {"budget line changed",
       [](ui::Script& s) {
         s.tab("?TAB:2")
             .choose("?BROWSE:2", 1)
             .press("?CHANGE:3")
             .window("Changing a Cost Code Budget")
             .type("?JCC:CURRENTBUDGET", "2750")
             .press("?OK")
             .answer("&Yes", "Cost code 0100 does not exist in the cost code")
             .key(ui::Key::Esc);
       },
       1100000, 0, 275000},
      // a contract typed in the job form stays typed while a line is saved,
      // and is saved with the job
      {"contract typed, then a budget line changed, then OK",
       [](ui::Script& s) {
         s.type("?JCH:CURRENTCONTRACT", "15000")
             .tab("?TAB:2")
             .choose("?BROWSE:2", 1)
             .press("?CHANGE:3")
             .window("Changing a Cost Code Budget")
             .type("?JCC:CURRENTBUDGET", "2750")
             .press("?OK")
             .answer("&Yes", "Cost code 0100 does not exist in the cost code")
             .tab("?TAB:1")
             .expect("?JCH:CURRENTCONTRACT", "15,000.00")
             .press("?OK");
       },
       1500000, 0, 275000, RequestCompleted},
  };
  GLO.CONFIRMCANCEL = 0;
  COSTCODELEN = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    line("0100", "L");
    db::Connection::current()->exec("UPDATE JCCOST SET ControlAccount='5200', OriginalBudget=200000, CurrentBudget=200000");
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = "J100";
    JCCOH.ChangeOrderID = "7";
    JCCOH.Status = "Pending";
    JCCOH.ApprovedAmt = 1000;
    JCCOH.BudgetAmt = 500;
    ASSERT_EQ(Access_JCCOH.Insert(), 0);
    db::SHARE(JCCOD);
    Access_JCCOD.PrimeRecord();
    JCCOD.COID = JCCOH.COID;
    JCCOD.JobID = "J100";
    JCCOD.ChangeOrderID = "7";
    JCCOD.CostCode = "0100L";
    JCCOD.BudgetRevisionAmt = 500;
    ASSERT_EQ(Access_JCCOD.Insert(), 0);
    db::CLOSE(JCCOD);
    db::Connection::current()->exec("UPDATE JCHEADER SET TotalBudget=200000, ChangeOrderBudgetTotal=0");
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)");
    c.drive(s);
    change(s);
    EXPECT_EQ(GLOBALRESPONSE, c.response);
    EXPECT_EQ(count("JCHEADER", ("JobID='J100' AND CurrentContract=" + std::to_string(c.contract) +
                                 " AND ChangeOrderBudgetTotal=" + std::to_string(c.changes) +
                                 " AND TotalBudget=" + std::to_string(c.total))
                                    .c_str()),
              1);
    db::Connection::current()->exec("DELETE FROM JCCOH; DELETE FROM JCCOD; DELETE FROM JCCOST");
    db::Connection::current()->exec("UPDATE JCHEADER SET CurrentContract=1100000");
  }
}

// Esc asks "Are you sure you want to cancel?" about typed changes only,
// whatever the company's confirm-cancel setting: No keeps the form and the
// typed value, Yes stores nothing typed (the contract written on closing
// included). What a child window stored (a change order deleted, a budget
// line changed) and a value longer than its entry shows are no typed
// change: Esc closes unasked and the stored values stay.
TEST_F(JobTabs, EscAsksAboutTypedChangesOnly) {
  constexpr const char* kAsk = "Are you sure you want to cancel?";
  struct Case {
    const char* what;
    std::function<void(ui::Script&)> drive;
    const char* name;
    std::int64_t contract;  // stored, in cents
    const char* line;       // the budget line stored
  };
  const Case cases[] = {
      {"nothing typed", [](ui::Script& s) { s.key(ui::Key::Esc); }, "Bridge", 1100000, "OriginalBudget=200000"},
      {"name typed, No then Yes",
       [kAsk](ui::Script& s) {
         s.type("?JCH:JOBNAME", "Bridge X")
             .key(ui::Key::Esc)
             .answer("&No", kAsk)
             .expect("?JCH:JOBNAME", "Bridge X")
             .key(ui::Key::Esc)
             .answer("&Yes", kAsk);
       },
       "Bridge", 1100000, "OriginalBudget=200000"},
      {"contract typed, Cancel",
       [kAsk](ui::Script& s) { s.type("?JCH:CURRENTCONTRACT", "99000").press("?CANCEL").answer("&Yes", kAsk); },
       "Bridge", 1100000, "OriginalBudget=200000"},
      {"approved change order deleted",
       [](ui::Script& s) {
         s.tab("?TAB:3")
             .choose("?LIST", 1)
             .press("?DELETE")
             .answer("&Yes", "Are you sure you want to delete the highlighted record?")
             .key(ui::Key::Esc);
       },
       "Bridge", 1000000, "CurrentBudget=200000"},
      {"budget line changed",
       [](ui::Script& s) {
         s.tab("?TAB:2")
             .choose("?BROWSE:2", 1)
             .press("?CHANGE:3")
             .window("Changing a Cost Code Budget")
             .type("?JCC:ORIGINALBUDGET", "3000")
             .press("?OK")
             .answer("&Yes", "Cost code 0100 does not exist in the cost code")
             .key(ui::Key::Esc);
       },
       "Bridge", 1100000, "OriginalBudget=300000"},
  };
  GLO.CONFIRMCANCEL = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    approvedChangeOrderWithALine();
    db::Connection::current()->exec("UPDATE JCCOST SET ControlAccount='5200'");
    // longer than its entry's 30 characters show: shown cut, no change
    db::Connection::current()->exec(
        "UPDATE JCHEADER SET BuildingDescription='Riverside Medical Office Building East Wing'");
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)");
    c.drive(s);
    change(s);
    EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
    EXPECT_EQ(count("JCHEADER", ("JobID='J100' AND JobName='" + std::string(c.name) + "' AND CurrentContract=" +
                                 std::to_string(c.contract) +
                                 " AND BuildingDescription='Riverside Medical Office Building East Wing'")
                                    .c_str()),
              1);
    EXPECT_EQ(count("JCCOST", (std::string("EntryMask='0100L' AND ") + c.line).c_str()), 1);
    db::Connection::current()->exec("DELETE FROM JCCOH; DELETE FROM JCCOD; DELETE FROM JCCOST");
    CLEAR(JCH);
    JCH.JobID = "J100";
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.CurrentContract = 11000;
    db::PUT(JCHEADER);
  }
}

// Two stations: while A's form is open on the job, A deletes an approved
// change order (which lowers the contract A's form holds) and B saves the
// job. A's Esc writes its changed contract only onto the row as A's form
// holds it: B's save stays, and A is told the job was changed by another
// station; on a file and on the server alike.
class ContractOnClose : public JobTabs, public ::testing::WithParamInterface<tlytest::Backend> {
 protected:
  std::string location() override {
    if (GetParam() == tlytest::Backend::File) return JobTabs::location();
    schema_ = std::make_unique<tlytest::ServerSchema>();
    return schema_->location();
  }
  void TearDown() override {
    JobTabs::TearDown();
    schema_.reset();
  }
  // Station B, on its own thread and connection: the job's contract and
  // name as it saves them.
  static void jobSavedElsewhere() {
    std::thread b([] {
      db::OPEN(JCHEADER);
      CLEAR(JCH);
      JCH.JobID = "J100";
      db::GET(JCHEADER, JCH_KEYJOBID);
      JCH.CurrentContract = 12345;
      JCH.JobName = "Bridge B";
      db::PUT(JCHEADER);
      EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
      db::CLOSE(JCHEADER);
      db::Connection::closeThread();
    });
    b.join();
  }
  // The job as stored, read past the form's buffer.
  static std::string storedJob() {
    db::OPEN(JCHEADERALIAS);
    CLEAR(JCH1);
    JCH1.JobID = "J100";
    db::GET(JCHEADERALIAS, JCH1_KEYJOBID);
    const std::string stored =
        rt::ERRORCODE() ? "not read" : JCH1.JobName.clip() + " " + JCH1.CurrentContract.value().toString();
    db::CLOSE(JCHEADERALIAS);
    return stored;
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

INSTANTIATE_TEST_SUITE_P(Backends, ContractOnClose, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(ContractOnClose, AJobAnotherStationSavedMeanwhileIsNotWrittenOver) {
  approvedChangeOrderWithALine();
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:3")
      .choose("?LIST", 1)
      .press("?DELETE")
      .answer("&Yes", "Are you sure you want to delete the highlighted record?")
      .expect("?APPROVEDCHANGES", "0.00")  // 11,000.00 less the change order's 1,000.00
      .call([](ui::Window&) {
        EXPECT_EQ(storedJob(), "Bridge 10000.00");
        jobSavedElsewhere();
      })
      .key(ui::Key::Esc)
      .answer(1, "Record Changed By Another Station Saving JCHeader");
  change(s);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  EXPECT_EQ(storedJob(), "Bridge B 12345.00");
}

// Two stations: while A's form opens on the job, after its budget list was
// read and before its change orders were, B posts a budget line and the
// approved change order that made it. The form's lists and their counts
// show the job as it stood when the form began to read: the posting is in
// none of them, and wholly in the form opened after it; on a file and on
// the server alike.
class FiguresOnOpening : public ContractOnClose {
 protected:
  // Lets `post` run once, the first time the form shows its budget list's
  // count: the list is read.
  static constexpr const char* kFirstList = "?LOC:RECORDCOUNTDISPLAYBUDGET";
  struct PostingDriver : ui::HeadlessDriver {
    using ui::HeadlessDriver::HeadlessDriver;
    std::function<void()> post;
    void changed(ui::Window& w, int feq) override {
      const ui::Control* c = feq ? w.control(feq) : nullptr;
      if (!post || !c || c->label != kFirstList || c->screen.find_first_not_of(" ") == std::string::npos) return;
      const std::function<void()> p = std::move(post);
      post = {};
      p();
    }
  };
  static void orderPostedElsewhere() {
    bool posted = false;
    std::thread b([&] {
      {
        db::TableScope tables{JCCOST, JCCOH};
        db::LOGOUT(5, {&JCCOST, &JCCOH});
        if (rt::ERRORCODE() != 0) return;
        db::CLEAR(JCCOST);
        JCC.JobID = "J100";
        JCC.CostCode = "0200";
        JCC.CostType = "M";
        JCC.EntryMask = "0200M";
        JCC.RecordID = "J100      0200      M";
        JCC.CurrentBudget = 700;
        db::ADD(JCCOST);
        db::CLEAR(JCCOH);
        JCCOH.COID = 77;
        JCCOH.JobID = "J100";
        JCCOH.Status = "Approved";
        JCCOH.ApprovedAmt = 700;
        JCCOH.BudgetAmt = 700;
        db::ADD(JCCOH);
        db::COMMIT();
        posted = rt::ERRORCODE() == 0;
      }
      db::Connection::closeThread();
    });
    b.join();
    ASSERT_TRUE(posted) << "the other station posts while the form reads";
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, FiguresOnOpening, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(FiguresOnOpening, APostingWhileTheFormReadsItsListsIsInNoneOfThem) {
  line("0100", "L");
  const char* kForm = "Changing a Job  (J100 - Bridge)";
  {
    ui::Script s;
    s.window(kForm)
        .expect("?LOC:RECORDCOUNTDISPLAYBUDGET", "1 Record")
        .expect("?LOC:RECORDCOUNTDISPLAYCO", "0 Records")
        .press("?CANCEL");
    PostingDriver d(s);
    d.post = [] { orderPostedElsewhere(); };
    ASSERT_TRUE(jobExists("J100"));
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_FALSE(d.post) << "the form showed no budget count";
  }
  ui::Script s;
  s.window(kForm)
      .expect("?LOC:RECORDCOUNTDISPLAYBUDGET", "2 Records")
      .expect("?LOC:RECORDCOUNTDISPLAYCO", "1 Record")
      .press("?CANCEL");
  change(s);
}

TEST_F(JobTabs, RecalcOfTheContractSumsApprovedChangeOrders) {
  for (auto [status, amount] : {std::pair{"Approved", 1000}, {"Approved", -250}, {"Internal", 500}}) {
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = "J100";
    JCCOH.Status = status;
    JCCOH.ApprovedAmt = amount;
    ASSERT_EQ(Access_JCCOH.Insert(), 0);
  }
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .press("?RECALCCURRENTCONTRACT")
      .answer("No", "This process will recalculate the 'Approved Changes'")
      .expect("?APPROVEDCHANGES", "1,000.00")
      .press("?RECALCCURRENTCONTRACT")
      .answer("&Yes")
      .expect("?APPROVEDCHANGES", "750.00")
      .press("?OK");
  change(s);
  EXPECT_EQ(count("JCHEADER", "JobID='J100' AND CurrentContract=1075000"), 1);
}

// Change orders that cannot all be read (a damaged page after the first)
// give no contract: the recalculation tells the failure and the form keeps
// the contract it shows, so OK saves it unchanged.
TEST_F(JobTabs, RecalcOverChangeOrdersThatCannotBeReadKeepsTheContract) {
  for (int amount : {1000, -250}) {
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = "J100";
    JCCOH.Status = "Approved";
    JCCOH.ApprovedAmt = amount;
    ASSERT_EQ(Access_JCCOH.Insert(), 0);
  }
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .call([](ui::Window&) { db::failReads("JCCOH", {.after = 1, .stays = true}); })
      .press("?RECALCCURRENTCONTRACT")
      .answer("&Yes", "This process will recalculate the 'Approved Changes'")
      .call([](ui::Window&) {
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCCOH")});
      })
      .expect("?APPROVEDCHANGES", "1,000.00")  // 11,000.00 less the original 10,000.00, as stored
      .press("?OK");
  change(s);
  db::clearReadFaults();
  EXPECT_EQ(count("JCHEADER", "JobID='J100' AND CurrentContract=1100000"), 1);
}

// Recalculate Change Orders sums each line's approved and internal change
// order lines: headers or lines that cannot all be read (a damaged page
// after the first) would give the line a part of its sum, so nothing is
// written and the failure is told.
TEST_F(JobTabs, ChangeOrderSumsOverRowsThatCannotBeReadWriteNoLine) {
  db::SHARE(JCCOD);
  line("0100", "L");
  JCC.OriginalBudget = 500;
  JCC.CurrentBudget = 500;
  db::PUT(JCCOST);
  for (auto [amount, revision] : {std::pair{1000, 100}, {500, 200}}) {
    Access_JCCOH.PrimeRecord();
    JCCOH.JobID = "J100";
    JCCOH.Status = "Approved";
    JCCOH.ApprovedAmt = amount;
    ASSERT_EQ(Access_JCCOH.Insert(), 0);
    Access_JCCOD.PrimeRecord();
    JCCOD.COID = JCCOH.COID;
    JCCOD.JobID = "J100";
    JCCOD.CostCode = "0100L";
    JCCOD.BudgetRevisionAmt = revision;
    ASSERT_EQ(Access_JCCOD.Insert(), 0);
  }
  for (const char* table : {"JCCOH", "JCCOD"}) {
    SCOPED_TRACE(table);
    const std::string name = table;
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)")
        .tab("?TAB:2")
        .call([&](ui::Window&) { db::failReads(name, {.after = 1, .stays = true}); })
        .press("?RECALCCHANGEORDERS")
        .answer("&Yes", "This process will recalculate Change Order totals")
        .answer(1, tlytest::kDamagedPage + " (11) Reading " + name)
        .call([](ui::Window&) { db::clearReadFaults(); })
        .expect("?APPROVEDCHANGES", "1,000.00")  // 11,000.00 less the original 10,000.00, as stored
        .press("?CANCEL");
    change(s);
    db::clearReadFaults();
    // As stored: no change orders, the original 500.00 (not 100.00 of the 300.00).
    EXPECT_EQ(count("JCCOST", "EntryMask='0100L' AND ChangeOrders=0 AND CurrentBudget=50000"), 1);
  }
  db::CLOSE(JCCOD);
}

// Purchase orders from the budget lines: an item or its vendors that
// cannot be read would pass for a line with nothing to order ("No eligible
// cost code budgets"), so the button tells the failure and makes no order.
TEST_F(JobTabs, OrdersOverItemsThatCannotBeReadAreToldAndNotMade) {
  for (auto* f : {&INMASTER, &INVENDOR, &POMASTER, &PODETAIL, &APVENDOR}) db::SHARE(*f);
  Access_INMASTER.PrimeRecord();
  INM.ItemID = "BOLT";
  INM.Description = "Bolt";
  ASSERT_EQ(Access_INMASTER.Insert(), 0);
  for (std::int32_t v : {1, 2}) {
    Access_INVENDOR.PrimeRecord();
    INV.ItemID = "BOLT";
    INV.VendorID = v;
    INV.Priority = static_cast<std::uint8_t>(v);
    INV.UnitsPerPurchaseUnit = 10;
    INV.Cost = 2;
    ASSERT_EQ(Access_INVENDOR.Insert(), 0);
  }
  line("0100", "M");
  JCC.ItemID = "BOLT";
  JCC.CurrentUnitBudget = 40;
  db::PUT(JCCOST);
  for (const auto& [table, named] : {std::pair{"INMASTER", "INMaster"}, {"INVENDOR", "INVENDOR"}}) {
    SCOPED_TRACE(table);
    const std::string name = table, told = tlytest::toldReading(named);
    db::ERRORCLASS::recorded(true);
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)")
        .tab("?TAB:2")
        .call([&](ui::Window&) { db::failReads(name, {.stays = true}); })
        .press("?CREATEPOS")
        .call([&](ui::Window&) {
          db::clearReadFaults();
          const auto recorded = db::ERRORCLASS::recorded(true);
          ASSERT_EQ(recorded.size(), 1u);
          EXPECT_EQ(recorded[0].text, told);
        })
        .press("?CANCEL");
    change(s);
    db::clearReadFaults();
    EXPECT_EQ(count("POMASTER", "1=1"), 0);
    EXPECT_EQ(count("PODETAIL", "1=1"), 0);
  }
  for (auto* f : {&INMASTER, &INVENDOR, &POMASTER, &PODETAIL, &APVENDOR}) db::CLOSE(*f);
}

// The last date worked is the latest payroll line of the job: lines that
// cannot all be read (a damaged page after the first) give no date, so the
// refresh tells the failure and offers nothing (before, the first line's
// date was offered as the latest).
TEST_F(JobTabs, ALastDateWorkedOverLinesThatCannotBeReadOffersNothing) {
  db::SHARE(PRDETAIL);
  db::SHARE(PRTRANS);
  for (rt::Date d : {rt::Date(79000), rt::Date(80000)}) {
    Access_PRTRANS.PrimeRecord();
    ASSERT_EQ(Access_PRTRANS.Insert(), 0);
    Access_PRDETAIL.PrimeRecord();
    PRDET.JobID = "J100";
    PRDET.Date = d;
    PRDET.TransID = PRTR.TransID;
    ASSERT_EQ(Access_PRDETAIL.Insert(), 0);
  }
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:4")
      .call([](ui::Window&) { db::failReads("PRDETAIL", {.after = 1, .stays = true}); })
      .press("?RECALCLASTDATEWORKED")
      .answer("&Yes", "This process will search the Payroll Detail")
      .call([](ui::Window&) {
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("PRDetail")});
      })
      .press("?OK");
  change(s);
  db::clearReadFaults();
  EXPECT_EQ(count("JCHEADER", "JobID='J100' AND LastDateWorked=0"), 1);
  db::CLOSE(PRTRANS);
  db::CLOSE(PRDETAIL);
}

TEST_F(JobTabs, BillingTypeAndMethodsShowTheirControls) {
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:8")
      .radio("?JCH:BILLINGTYPE:RADIO3")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?AUTOJOBGROUP")->hidden);
        EXPECT_TRUE(w.control("?AIAGROUP")->hidden);
        EXPECT_FALSE(w.control("?UNITPRICEGROUP")->hidden);
        EXPECT_TRUE(w.control("?AUTOCREATE")->hidden);
        EXPECT_TRUE(w.control("?CHANGEALLBILLINGMETHODS")->hidden);
        EXPECT_FALSE(w.control("?IMPORTBILLINGPHASES")->hidden);
      })
      .radio("?JCH:BILLINGTYPE:RADIO1")
      .check("?JCH:USEBILLINGPHASES", false)
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.control("?AUTOJOBGROUP")->hidden);
        EXPECT_FALSE(w.control("?BILLINGMETHODGROUP")->hidden);
        EXPECT_TRUE(w.control("?PHASELISTAJB")->hidden);
      })
      .choose("?LABORMETHOD", 7)  // Billing Craft
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?JCH:LABORMARKUP")->disabled); })
      .choose("?MATERIALMETHOD", 2)  // Percent Markup
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.control("?JCH:MATERIALMARKUP")->disabled);
        EXPECT_EQ(w.control("?JCH:MATERIALMARKUP")->picture, "@n11.2~%~b");
      })
      .press("?OK");
  change(s);
  ASSERT_TRUE(jobExists("J100"));
  EXPECT_EQ(JCH.BillingType.clip(), "B");
  EXPECT_EQ(JCH.LaborFlag.clip(), "6");
  EXPECT_EQ(JCH.MaterialFlag.clip(), "1");
}

TEST_F(JobTabs, CustomersAreCheckedAndTheirAddressesCopied) {
  customer(5, "Smith;  John", 1);
  customer(6, "Acme Builders");
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:4")
      .press("?COPYCUSTADDRESS")
      .answer(1, "A customer has not yet been assigned to this job.")
      .tab("?TAB:1")
      .type("?JCH:CUSTOMERID", "5")
      .answer("&No", "This customer has been placed on credit hold.")
      .expect("?JCH:CUSTOMERID", "")
      .type("?JCH:CUSTOMERID", "5")
      .answer("&Yes", "credit hold")
      .type("?JCH:CUSTOMERID2", "6")
      .tab("?TAB:4")
      .press("?COPYCUSTADDRESSTOOWNER")
      .answer("Cancel", "You have two customers assigned to this job: \n1. (5) Smith;  John\n2. (6) Acme Builders")
      .press("?COPYCUSTADDRESSTOOWNER")
      .answer("Customer 1")
      .press("?COPYCUSTADDRESS")
      .answer("Customer 2")
      .press("?OK");
  change(s);
  ASSERT_TRUE(jobExists("J100"));
  EXPECT_EQ(JCH.CustomerID, 5u);
  EXPECT_EQ(JCH.CustomerContact.clip(), "Pat");
  EXPECT_EQ(JCH.OwnerName.clip(), "John Smith");
  EXPECT_EQ(JCH.Address.clip(), "Street of Acme Builders");
}

TEST_F(JobTabs, FilesDroppedOnTheAttachmentsTabBecomeAttachments) {
  const std::string a = dir_.file("plan, rev 2.pdf"), b = dir_.file("site.jpg"), c = dir_.file("notes");
  for (const auto& f : {a, b, c}) std::ofstream(f) << "x";
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .dropFiles("", {a})  // on the General tab: nothing
      .tab("?TAB:11")
      .dropFiles("", {a, b, c})
      .answer("&Yes", "Would you like to attach these files\nto this job?")
      .dropFiles("", {a})
      .answer("&No", "Would you like to attach this file\nto this job?")
      .press("?CANCEL");
  change(s);
  EXPECT_EQ(count("IMAGES", "StringID='J100' AND Type='JCHeader'"), 3);
  EXPECT_EQ(count("IMAGES", "Caption='plan, rev 2.pdf' AND ImageType='PDF'"), 1);
  EXPECT_EQ(count("IMAGES", "Caption='notes' AND ImageType='Other'"), 1);
}

// The Add button's file dialog answers "folder|name|name" for several files:
// each becomes an attachment of the file in that folder, content stored.
TEST_F(JobTabs, FilesChosenInTheDialogBecomeAttachments) {
  const std::string a = dir_.file("plan.pdf"), b = dir_.file("site photo.jpg");
  for (const auto& f : {a, b}) std::ofstream(f) << "x";
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:11")
      .press("?INSERTIMAGE")
      .file(dir_.path() + "|plan.pdf|site photo.jpg")
      .press("?INSERTIMAGE")
      .file(a)
      .press("?CANCEL");
  change(s);
  EXPECT_EQ(count("IMAGES", ("FilePath='" + a + "'").c_str()), 2);
  EXPECT_EQ(count("IMAGES", ("FilePath='" + b + "' AND ImageType='Bitmap'").c_str()), 1);
  EXPECT_EQ(count("IMAGEDATA", "1"), 3);
}

TEST_F(JobTabs, EditPromptsShowsTheEntries) {
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:10")
      .check("?CHECK1", true)
      .call([](ui::Window& w) {
        EXPECT_FALSE(w.control("?USD:U1")->hidden);
        EXPECT_TRUE(w.control("?USD:U1:2")->hidden);
      })
      .check("?CHECK1", false)
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?USD:U15")->hidden); })
      .press("?CANCEL");
  change(s);
}

TEST_F(JobTabs, WizardStepsOverHiddenTabs) {
  std::ofstream(dir_.file("TYSetup.ini")) << "[Zentrova Tallyra]\nJobEntryWizard=1\n";
  setUser([] { USR.JobTabRights = "11110011111"; });
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .press("?NEXT")
      .press("?NEXT")
      .press("?NEXT")
      .expect("?TABTITLE", "Job Site")
      .press("?NEXT")
      .expect("?TABTITLE", "Financing")
      .press("?BACK")
      .expect("?TABTITLE", "Job Site")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?OK")->disabled); })
      .press("?CANCEL");
  change(s);
}

// Each list's Send To button is enabled only while its list holds a row,
// and the list's "SendTo" pop-up item presses it.
TEST_F(JobTabs, SendToButtonsFollowTheirListsAndThePopUpItemPressesThem) {
  line("0100", "L");
  struct Case {
    const char* button;
    bool enabled;
  };
  const Case cases[] = {{"?SENDTO", true},    {"?SENDTO:2", false}, {"?SENDTO:3", false}, {"?SENDTO:4", false},
                        {"?SENDTO:5", false}, {"?SENDTO:6", false}, {"?SENDTO:7", false}};
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:2")
      .call([&](ui::Window& w) {
        for (const Case& c : cases) EXPECT_EQ(w.control(c.button)->disabled, !c.enabled) << c.button;
      })
      .key(ui::Key::MouseRight, "?BROWSE:2")
      .popup(1)
      .window("Send List Contents To...")
      .expect("?SENDTO:HEADER", "Budgeted Cost Codes for Job J100 - Bridge")
      .radio("?SENDTO:CLIPBOARD")
      .check("?SENDTO:HEADERS", false)
      .press("?OK")
      .call([](ui::Window&) { EXPECT_EQ(ui::CLIPBOARD().rfind("0100", 0), 0u) << ui::CLIPBOARD(); })
      .press("?CANCEL");
  change(s);
}

// The history key gives a field of the job the value the form last saved
// on this thread; the form's other entries (the code locator) have none.
TEST_F(JobTabs, HistoryKeyRecallsTheLastSavedJobInItsFieldsOnly) {
  constexpr int kHistory = ui::Key::Ctrl | ui::Key::Apostrophe;
  addJob({"J200", "Tunnel"});
  db::CLEAR(JCHEADER);
  JCH.JobID = "J100";
  db::GET(JCHEADER, JCH_KEYJOBID);
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .type("?JCH:JOBNAME", "Bridge North")
      .tab("?TAB:2")
      .type("?CODELOOKUP", "0100")
      .press("?OK");
  change(s);
  db::CLEAR(JCHEADER);
  JCH.JobID = "J200";
  db::GET(JCHEADER, JCH_KEYJOBID);
  ui::Script s2;
  s2.window("Changing a Job  (J200 - Tunnel)")
      .key(kHistory, "?JCH:JOBNAME")
      .expect("?JCH:JOBNAME", "Bridge North")
      .tab("?TAB:2")
      .key(kHistory, "?CODELOOKUP")
      .expect("?CODELOOKUP", "")
      .press("?CANCEL").answer(1, "Are you sure you want to cancel?");
  ui::HeadlessDriver d(s2);
  GLOBALREQUEST = ChangeRecord;
  tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
  EXPECT_TRUE(d.ok()) << d.report();
}

// The attachment preview: the type's picture for a document; a picture
// file itself, fitted into the box and centred, fitted again when the
// window grows; the click region over it; nothing highlighted, nothing shown.
TEST_F(JobTabs, AttachmentPreviewShowsTheHighlightedAttachmentFitted) {
  const std::string tall = dir_.file("tall.gif");
  {
    std::ofstream f(tall, std::ios::binary);
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 0xF4, 0x01, 0xE8, 0x03, 0, 0, 0};  // 500 x 1000
    f.write(reinterpret_cast<const char*>(gif), sizeof gif);
  }
  auto attach = [](const char* caption, const char* type, const std::string& path) {
    Access_IMAGES.PrimeRecord();
    IMG.Type = "JCHeader";
    IMG.StringID = "J100";
    IMG.Caption = caption;
    IMG.ImageType = type;
    IMG.FilePath = path;
    ASSERT_EQ(Access_IMAGES.Insert(), 0) << rt::ERROR();
  };
  attach("Plans", "PDF", "");
  attach("Site photo", "Bitmap", tall);
  int height = 0;
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)")
      .tab("?TAB:11")
      .choose("?IMAGELIST", 1)
      .call([](ui::Window& w) {
        const ui::Control* pic = w.control("?IMAGE");
        EXPECT_FALSE(pic->hidden);
        EXPECT_EQ(pic->image, "~pdf.png");
      })
      .choose("?IMAGELIST", 2)
      .call([&](ui::Window& w) {
        const ui::Control* pic = w.control("?IMAGE");
        const ui::Control* region = w.control("?ATTACHMENTCLICKREGION");
        EXPECT_FALSE(pic->hidden);
        EXPECT_FALSE(region->hidden);
        EXPECT_EQ(pic->image, tall);
        EXPECT_EQ(region->at.x, pic->at.x);
        EXPECT_EQ(region->at.h, pic->at.h);
        // as tall as the box at the designed size, half as wide, centred
        const int room = GLO.IMAGEHEIGHT;
        EXPECT_EQ(pic->at.h, room);
        EXPECT_EQ(pic->at.w, room / 2);
        EXPECT_EQ(pic->at.x, GLO.IMAGEX + GLO.IMAGEWIDTH / 2 - pic->at.w / 2);
        height = pic->at.h;
        w.userResized({w.at.x, w.at.y, w.at.w, w.at.h + 60});
      })
      .call([&](ui::Window& w) { EXPECT_EQ(w.control("?IMAGE")->at.h, height + 60); })
      .press("?CANCEL");
  change(s);
}

}  // namespace

namespace {

// OPENMAX opens the form at MAXHEIGHT (never below its designed height);
// the sheet grows and the buttons under it keep to the bottom. A desktop
// lower than that keeps the window on it, controls following; the user's
// own size, restored from the settings, stands.
TEST_F(JobTabs, OpenMaxOpensTheFormAtTheSharedHeightAndTheControlsFollow) {
  const ui::Window designed("P106$QUICKWINDOW");
  ASSERT_TRUE(designed.ok());
  const int h = designed.at.h;
  const int okY = designed.control(designed.feq("?OK"))->at.y;
  const int sheetH = designed.control(designed.feq("?CURRENTTAB"))->at.h;
  struct Case {
    const char* name;
    int openMax, maxHeight, desktopHeight;
    bool preserve;
    int height;  // the form's height once open
  };
  const Case cases[] = {
      {"option off", 0, h + 80, 2000, false, h},
      {"option on", 1, h + 80, 2000, false, h + 80},
      {"lower than designed", 1, h - 80, 2000, false, h},
      {"desktop lower than MAXHEIGHT", 1, h + 80, h + 30, false, h + 30},
      {"user's size restored", 1, h + 80, 2000, true, h + 40},
  };
  using tlyjc::CurrentSettings;
  const auto keep = std::make_tuple(OPENMAX, MAXHEIGHT, PRESERVEWINDOWLOCATIONS, CurrentSettings);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    classlib::INICLASS settings;
    std::remove(dir_.file("tlyjc.INI").c_str());
    settings.Init(dir_.file("tlyjc.INI"));
    CurrentSettings = &settings;
    PRESERVEWINDOWLOCATIONS = c.preserve;
    if (c.preserve) {  // the user left the form 40 units taller
      OPENMAX = 0;
      ui::Script s;
      s.window("Changing a Job  (J100 - Bridge)")
          .call([&](ui::Window& w) { w.userResized({w.at.x, w.at.y, w.at.w, h + 40}); })
          .press("?CANCEL");
      change(s);
    }
    OPENMAX = static_cast<std::uint8_t>(c.openMax);
    MAXHEIGHT = c.maxHeight;
    ui::Script s;
    s.window("Changing a Job  (J100 - Bridge)")
        .call([&](ui::Window& w) {
          EXPECT_EQ(w.at.h, c.height);
          EXPECT_EQ(w.control("?OK")->at.y, okY + c.height - h);
          EXPECT_EQ(w.control("?CURRENTTAB")->at.h, sheetH + c.height - h);
        })
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    d.setDesktop({0, 0, 2000, c.desktopHeight});
    GLOBALREQUEST = ChangeRecord;
    tlytest::fromCaller(UPDATEJCHEADER, {&JCHEADER});  // the job list holds the job
    EXPECT_TRUE(d.ok()) << d.report();
    CurrentSettings = std::get<3>(keep);
  }
  std::tie(OPENMAX, MAXHEIGHT, PRESERVEWINDOWLOCATIONS, CurrentSettings) = keep;
}

// The open form as the user sizes it, the attachment preview showing: on
// every tab, and on Billing Information for each billing type (their phase
// groups take turns), nothing overlaps and nothing leaves the sheet, around
// the sheet neither, at the designed size, taller and wider.
TEST_F(JobTabs, EveryTabAndTheButtonsBelowTheSheetFollowTheWindow) {
  const std::string photo = dir_.file("wide.gif");
  {
    std::ofstream f(photo, std::ios::binary);
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 0xE8, 0x03, 0xF4, 0x01, 0, 0, 0};  // 1000 x 500
    f.write(reinterpret_cast<const char*>(gif), sizeof gif);
  }
  Access_IMAGES.PrimeRecord();
  IMG.Type = "JCHeader";
  IMG.StringID = "J100";
  IMG.Caption = "Site photo";
  IMG.ImageType = "Bitmap";
  IMG.FilePath = photo;
  ASSERT_EQ(Access_IMAGES.Insert(), 0) << rt::ERROR();
  const struct {
    const char* name;
    int wider, taller;
  } sizes[] = {{"designed", 0, 0}, {"taller", 0, 160}, {"wider too", 120, 40}};
  // each billing state with the list (or the methods) the user works with there
  const struct {
    const char* name;
    const char* radio;
    bool phases;
    const char* shows;
  } billings[] = {{"automatic job billing", "?JCH:BILLINGTYPE:RADIO1", false, "?LABORMETHOD"},
                  {"automatic job billing by phases", "?JCH:BILLINGTYPE:RADIO1", true, "?PHASELISTAJB"},
                  {"contractor draw", "?JCH:BILLINGTYPE:RADIO2", false, "?PHASELISTDRAW"},
                  {"unit price", "?JCH:BILLINGTYPE:RADIO3", false, "?PHASELISTUPB"},
                  {"time and materials", "?JCH:BILLINGTYPE:RADIO4", false, "?JCH:CONTRACTNO"}};
  ui::Script s;
  s.window("Changing a Job  (J100 - Bridge)").tab("?TAB:11").choose("?IMAGELIST", 1);
  for (const auto& size : sizes) {
    s.call([size](ui::Window& w) { w.userResized({w.at.x, w.at.y, w.at.w + size.wider, w.at.h + size.taller}); });
    for (int n = 1; n <= 11; ++n) {
      const std::string tab = "?TAB:" + std::to_string(n);
      s.tab(tab.c_str()).call([size, tab](ui::Window& w) {
        SCOPED_TRACE(std::string(size.name) + ", " + tab);
        if (tab == "?TAB:11") { EXPECT_FALSE(w.control("?IMAGE")->hidden); }
        jobtest::ExpectNothingOverlapsOnAnyTab(w, tab.c_str());
        jobtest::ExpectPromptsBesideTheirFields(w, tab.c_str());
      });
    }
    s.tab("?TAB:8");
    for (const auto& b : billings)
      s.radio(b.radio).check("?JCH:USEBILLINGPHASES", b.phases).call([size, b](ui::Window& w) {
        SCOPED_TRACE(std::string(size.name) + ", " + b.name);
        EXPECT_TRUE(w.shown(w.feq(b.shows))) << b.shows;
        for (const char* other : {"?LABORMETHOD", "?PHASELISTAJB", "?PHASELISTDRAW", "?PHASELISTUPB"})
          if (std::string(other) != b.shows) { EXPECT_FALSE(w.shown(w.feq(other))) << other; }
        jobtest::ExpectNothingOverlapsOnAnyTab(w, "?TAB:8");
        jobtest::ExpectPromptsBesideTheirFields(w, "?TAB:8");
      });
  }
  s.press("?CANCEL").answer(1, "Are you sure you want to cancel?");
  change(s);
}

}  // namespace
