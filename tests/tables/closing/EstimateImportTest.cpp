// The budget import window and its writer: preview, dictionary question,
// error list, merge, add-or-replace, removal, log rows and failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>

#include <fstream>
#include <thread>

#include "db/Connection.h"
#include "rt/Strings.h"
#include "frame/MessageBox.h"
#include "tables/closing/EstimateImport.h"
#include "tables/closing/ImportLayout.h"
#include "tables/jobaux/Fixture.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "support/HelpPages.h"
#include "support/FailingReads.h"
#include "rt/Utf8.h"

namespace {

using namespace tlyjc;

// Gives each test a company with settings, the codes 0100 and 0200, vendor 7 and job 1001. The
// record buffers (JCC, JCD, JCH and the others) are globals shared by the tests, the helpers and
// the import, so a helper call replaces what a buffer held. The import takes its job from JCH,
// which SetUp leaves on 1001.
class EstimateImport : public jobaux_test::CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    // These globals outlive a test, so they are set again each time: activity logging and the
    // removal question are off unless a test turns them on.
    COSTCODELEN = 4;
    GLO.LOGUSERACTIVITY = 0;
    RemoveBudgets = 0;
    for (auto* f : files()) f->Open();
    db::CLEAR(SYSTEMS);
    // The company's accounts and its burden of 12 differ from those of the dictionary codes below
    // (5010-00-000 and 7.5), so a test can tell from an imported line which of the two it was
    // filled from.
    SYS.LaborControl = "5000-00-000";
    SYS.SubcontractControl = "5200-00-000";
    SYS.BurdenControl = "5900-00-000";
    SYS.LaborBurden = rt::Decimal(12);
    Access_SYSTEMS.Insert();
    for (const char* c : {"0100", "0200"}) {
      db::CLEAR(JCCODE);
      JCD.CostCode = c;
      JCD.Description = std::string("Code ") + c;
      JCD.LaborControl = "5010-00-000";
      JCD.LaborBurden = 7.5;
      Access_JCCODE.Insert();
    }
    db::CLEAR(APVENDOR);
    APV.VendorID = 7;
    Access_APVENDOR.Insert();
    addJob("1001", "Harbor Wall");
    // Reads the job back so that JCH holds its stored row. The import works on the job in this
    // buffer, and with a blank one it would stop at once with a message.
    db::CLEAR(JCHEADER);
    JCH.JobID = "1001";
    EXPECT_EQ(Access_JCHEADER.Fetch(JCH_KEYJOBID), db::Level::Benign);
  }
  // Closes the tables while the company still stands; the base class comes last here because it
  // came first in SetUp.
  void TearDown() override {
    for (auto* f : files()) f->Close();
    CompanyTest::TearDown();
  }
  // SetUp and TearDown both walk this list, so a table added here is opened and closed in step.
  static std::vector<db::FILEMANAGER*> files() {
    return {&Access_SYSTEMS, &Access_JCCODE, &Access_APVENDOR, &Access_JCCOST, &Access_JCLIMITS, &Access_USERLOG,
            &Access_GLTRANS, &Access_JCHEADER, &Access_JCPIECE, &Access_PODETAIL};
  }
  std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    // Binary mode keeps "\r\n" and lone "\n" as the test wrote them. The stream is a temporary
    // that is closed at the end of this statement, so the file is complete before its path is
    // returned. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A saved import source is a JCLIMITS row whose Report is "Budget Import", and other settings
  // sit in borrowed fields: the path in Department, the format letter in PrintOrder, the header
  // flag in TypeB and the dictionary rule in Skip. The id is read from the buffer after the
  // insert.
  std::uint32_t addSource(const std::string& name, const std::string& path, const std::string& layout, int header = 0, int rule = 0) {
    db::CLEAR(JCLIMITS);
    JCL.Report = "Budget Import";
    JCL.ReportTitle = name;
    JCL.PrintOrder = "C";
    JCL.ColumnLayout = layout;
    JCL.Department = path;
    JCL.TypeB = static_cast<std::uint8_t>(header);
    JCL.Skip = static_cast<std::uint8_t>(rule);
    Access_JCLIMITS.Insert();
    return JCL.LimitID;
  }
  // Stores a budget line for job 1001. The current budget is 50 above the original, so a test can
  // see which of the two an import changed: a budget of 100 is stored as 100 original and 150
  // current, with 10 units in both.
  static void addLine(const std::string& code, const std::string& type, const std::string& group, double budget,
                      const std::string& description = "Old line") {
    db::CLEAR(JCCOST);
    JCC.JobID = "1001";
    JCC.CostCode = code;
    JCC.CostType = type;
    JCC.GroupCode = group;
    // RecordID joins fixed widths: 10 for the job, 10 for the code, the type, and 3 for the group.
    // Ledger and piecework rows name a line by the same text, so the widths must agree with those
    // in the removal test. EntryMask below joins the parts without padding, as in 0100L001.
    JCC.RecordID = rt::FString<10>("1001").str() + rt::FString<10>(code).str() + type + rt::FString<3>(group).str();
    JCC.EntryMask = code + type + group;
    JCC.OriginalBudget = rt::Decimal::fromDouble(budget, 2);
    JCC.CurrentBudget = rt::Decimal::fromDouble(budget + 50, 2);
    JCC.OriginalContract = rt::Decimal::fromDouble(budget, 2);
    JCC.OriginalUnitBudget = rt::Decimal(10);
    JCC.CurrentUnitBudget = rt::Decimal(10);
    JCC.Description = description;
    // An ASSERT in a helper ends only the helper; the test that called it runs on, marked as
    // failed.
    ASSERT_EQ(Access_JCCOST.Insert(), db::Level::Benign);
  }
  // Finds a line of job 1001 by its mask and, when it returns true, leaves the row in JCC for the
  // checks that follow. After false, JCC must not be read as the wanted line.
  static bool line(const std::string& mask) {
    db::CLEAR(JCCOST);
    JCC.JobID = "1001";
    JCC.EntryMask = mask;
    db::SET(JCC_KEYJOBCODETYPE, JCC_KEYJOBCODETYPE);
    db::NEXT(JCCOST);
    // SET only places the reading at the key and NEXT takes whatever row comes there, so a missing
    // line would deliver a neighbour. Mask and job are therefore compared with what was asked for.
    return rt::ERRORCODE() == 0 && JCC.EntryMask.clip() == mask && JCC.JobID.clip() == "1001";
  }
  // Counts with SQL of its own, past the table layer, so the record buffers stay as they were and
  // the result is what the database holds. The condition is pasted into the statement, so callers
  // pass fixed text.
  static std::int64_t count(const std::string& table, const std::string& where) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM " + table + " WHERE " + where;
    EXPECT_EQ(sqlite3_prepare_v2(db::Connection::current()->handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    sqlite3_step(st);
    const auto n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
  // An estimate line as the reader would hand it over, with the description and the other fields
  // left at their defaults for the test to fill in.
  static EstimateLine est(const std::string& code, const std::string& type, double qty, double budget, const std::string& group = "") {
    EstimateLine l;
    l.CostCode = code;
    l.CostType = type;
    l.GroupCode = group;
    l.Quantity = rt::Decimal::fromDouble(qty, 2);
    l.Budget = rt::Decimal::fromDouble(budget, 2);
    return l;
  }
};

TEST_F(EstimateImport, MergeSumsLinesOfOneCodeTypeAndGroupInFirstSeenOrder) {
  const auto merged = MergeEstimateLines({est("0200", "M", 1, 10), est("0100", "L", 2, 20), est("0200", "M", 3, 30, "   "),
                                          est("0200", "M", 4, 40, "A"), est("0100", "L", 5, 50), est("0100", "E", 6, 60)});
  struct Want { const char* code; const char* type; const char* group; double qty, budget; } want[] = {
      {"0200", "M", "", 4, 40}, {"0100", "L", "", 7, 70}, {"0200", "M", "A", 4, 40}, {"0100", "E", "", 6, 60}};
  // Must stop the test on a difference, since the loop indexes both lists by the same position.
  ASSERT_EQ(merged.size(), std::size(want));
  for (std::size_t i = 0; i < merged.size(); ++i) {
    EXPECT_EQ(merged[i].CostCode.clip(), want[i].code) << i;
    EXPECT_EQ(merged[i].CostType.clip(), want[i].type) << i;
    EXPECT_EQ(merged[i].GroupCode.clip(), want[i].group) << i;
    EXPECT_EQ(merged[i].Quantity.value(), rt::Decimal::fromDouble(want[i].qty, 2)) << i;
    EXPECT_EQ(merged[i].Budget.value(), rt::Decimal::fromDouble(want[i].budget, 2)) << i;
  }
}

// Runs the window from preview to import on a file of three lines, two of them for the same code
// and type. They are shown apart in the preview and become one budget line when imported.
TEST_F(EstimateImport, PreviewAndImportNewLinesWithLog) {
  GLO.LOGUSERACTIVITY = 2;
  const auto path = writeFile("est.csv",
                              "Code,Type,Qty,Budget,Unit,Desc\r\n"
                              "0100,L,10,\"1,234.50\",hours long unit,Framing\r\n"
                              "0100,L,5,100,hrs,Framing again\r\n"
                              "0200,S,1,500,ls,Sub work\r\n");
  addSource("Bid Desk", path, "C00T00Q00B00U00D00", 1);
  ui::Script s;
  // The script is written first and played back once the window runs, so the HeadlessDriver must
  // exist before the procedure is called. A call step looks at the window at that point of the
  // sequence.
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .call([](ui::Window& w) { EXPECT_FALSE(w.usable(w.feq("?IMPORT"))); })
      .press("?PREVIEW")
      .call([](ui::Window& w) {
        auto* l = w.control("?PREVIEWLIST");
        ASSERT_EQ(l->columns.size(), 6u);
        EXPECT_EQ(l->columns[3].header, "Budget Amount");
        // Three rows, because lines are merged by the import and not by the preview; the header
        // line gives none.
        EXPECT_EQ(l->source->rowCount(), 3);
        // Cells count from 1 and the columns vector from 0, so column 4 here and columns[3] above
        // are both the budget.
        EXPECT_NE(l->source->cell(1, 4).find("1,234.50"), std::string::npos);
        EXPECT_TRUE(w.usable(w.feq("?IMPORT")));
        EXPECT_FALSE(w.usable(w.feq("?PREVIEW")));
      })
      .press("?IMPORT")
      .answer(1, "The estimate has been successfully imported")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREVIEWLIST")->source->rowCount(), 0); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  ASSERT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(line("0100L"));
  EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal::fromDouble(1334.5, 2));  // merged
  // 10 + 5 units of the two merged lines.
  EXPECT_EQ(JCC.CurrentUnitBudget.value(), rt::Decimal(15));
  // The budget line's unit name holds 8 characters, fewer than the estimate's, so "hours long
  // unit" is cut again here.
  EXPECT_EQ(JCC.UnitName.clip(), "hours lo");
  // A merged line keeps the description of the first line it was made from.
  EXPECT_EQ(JCC.Description.clip(), "Framing");
  // Account and burden come from the dictionary row of 0100, not from the company's 5000-00-000
  // and 12.
  EXPECT_EQ(JCC.ControlAccount.clip(), "5010-00-000");
  EXPECT_EQ(JCC.PercentBurden.value(), rt::Decimal::fromDouble(7.5, 2));
  EXPECT_TRUE(JCC.OriginalContract.isZero());
  ASSERT_TRUE(line("0200S"));
  // The new subcontract line carries its budget as original contract as well, while the new labor
  // line above has none.
  EXPECT_EQ(JCC.OriginalContract.value(), rt::Decimal(500));
  EXPECT_EQ(count("USERLOG", "Description='Imported Budget: Job 1001, Cost Code 0100L, Current Budget: 1,334.50'"), 1);
  // One log row for each budget line written, two here, and not one for each of the file's three
  // lines.
  EXPECT_EQ(count("USERLOG", "Area='JC Job Setup'"), 2);
  // The job's total budget follows its lines in the import's transaction:
  // 1,334.50 + 500.00.
  EXPECT_EQ(count("JCHEADER", "JobID='1001' AND TotalBudget=183450"), 1);
}

TEST_F(EstimateImport, HelpButtonAndF1OpenTheImportPage) {
  // HELPNAME is shared by the whole program, so it is put back right after the run and before any
  // check can end the test.
  const auto oldHelp = HELPNAME;
  HELPNAME = "";  // the help shipped with the program
  tlytest::HelpOpened help;
  ui::Script s;
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .press("?HELP")
      .key(ui::Key::F1, "?SOURCELIST")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  HELPNAME = oldHelp;
  EXPECT_TRUE(d.ok()) << d.report();
  // The button and F1 on the source list must each open the page, hence the same topic twice.
  EXPECT_EQ(help.topics(), (std::vector<std::string>{"html/JC_Import_From_Estimating.htm",
                                                     "html/JC_Import_From_Estimating.htm"}));
}

TEST_F(EstimateImport, TheLogTextOfOneLine) {
  GLO.LOGUSERACTIVITY = 2;
  std::string failure;
  // Calls the writer without the window: job, department, lines, the letter for adding or
  // replacing, the lines to remove, and the text of a failure. 1234.5 must be logged with its
  // comma and two decimals.
  ASSERT_TRUE(WriteEstimate("1001", "", {est("0100", "L", 1, 1234.5)}, 'A', {}, failure)) << failure;
  EXPECT_EQ(count("USERLOG", "Description='Imported Budget: Job 1001, Cost Code 0100L, Current Budget: 1,234.50'"), 1);
}

TEST_F(EstimateImport, AddOrReplaceOnAnExistingLine) {
  // The stored line has 100 original, 150 current, 100 contract and 10 units in both; 20 and 2
  // units come in. A adds to both sides (120 and 170), C replaces the current figures only, O the
  // original ones only, and B both. The contract moves with the original budget, so C leaves it at
  // 100.
  struct Case { char how; double original, current, contract, originalUnits, currentUnits; } cases[] = {
      {'A', 120, 170, 120, 12, 12}, {'C', 100, 20, 100, 10, 2}, {'O', 20, 150, 20, 2, 10}, {'B', 20, 20, 20, 2, 2}};
  for (const auto& c : cases) {
    // Each case must start from the line addLine writes, not from what the case before made of it.
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM JCCOST"));
    addLine("0100", "L", "", 100);
    std::string failure;
    ASSERT_TRUE(WriteEstimate("1001", "", {est("0100", "L", 2, 20)}, c.how, {}, failure)) << failure;
    // Reads the row again, so the checks see what was stored and not what the writer left in the
    // buffer.
    ASSERT_TRUE(line("0100L"));
    EXPECT_EQ(JCC.OriginalBudget.value(), rt::Decimal::fromDouble(c.original, 2)) << c.how;
    EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal::fromDouble(c.current, 2)) << c.how;
    EXPECT_EQ(JCC.OriginalContract.value(), rt::Decimal::fromDouble(c.contract, 2)) << c.how;
    EXPECT_EQ(JCC.OriginalUnitBudget.value(), rt::Decimal::fromDouble(c.originalUnits, 2)) << c.how;
    EXPECT_EQ(JCC.CurrentUnitBudget.value(), rt::Decimal::fromDouble(c.currentUnits, 2)) << c.how;
  }
}

TEST_F(EstimateImport, NewLinesFromDefaultsAndDepartments) {
  // The settings row is read before it is changed, so the update keeps the accounts and the burden
  // that SetUp stored.
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  SYS.UseDepartments = 1;
  // Department 77 takes the place of the account's second segment: 5000-00-000 becomes
  // 5000-77-000.
  SYS.DepartmentPosition = 2;
  SYS.AccountSegment1 = 5;
  SYS.AccountSegment2 = 2;
  SYS.AccountSegment3 = 4;
  Access_SYSTEMS.Update();
  // a code met twice: its accounts spliced once, each line its own text
  auto forms = est("0300", "L", 0, 10);
  forms.Description = "Forms";
  auto burden = est("0300", "B", 0, 5);
  burden.Description = "Forms burden";
  std::string failure;
  ASSERT_TRUE(WriteEstimate("1001", "77", {forms, burden, est("0100", "L", 0, 1, "001")}, 'A', {}, failure)) << failure;
  ASSERT_TRUE(line("0300L"));
  EXPECT_EQ(JCC.ControlAccount.clip(), "5000-77-000");
  EXPECT_EQ(JCC.PercentBurden.value(), rt::Decimal(12));
  EXPECT_EQ(JCC.Description.clip(), "Forms");
  ASSERT_TRUE(line("0300B"));
  // The burden line itself carries no burden percentage, and its account is the company's burden
  // account with the department put in.
  EXPECT_TRUE(JCC.PercentBurden.isZero());
  EXPECT_EQ(JCC.ControlAccount.clip(), "5900-77-000");
  EXPECT_EQ(JCC.Description.clip(), "Forms burden");
  EXPECT_EQ(count("JCCODE", "CostCode='0300'"), 0);  // defaults stay in memory
  EXPECT_TRUE(line("0100L001"));
  // The group is part of a line's identity: the import made 0100L001 and no line without a group.
  // A search for 0100L may land on that row, and it is the comparison in line() that says no.
  EXPECT_FALSE(line("0100L"));
}

// Each line but 0200M has a reason to stay: 0100L is in the estimate, 0200L has a ledger posting,
// 0200E has piecework and 0200G has committed costs.
TEST_F(EstimateImport, RemovalSparesLinesInUse) {
  addLine("0100", "L", "", 10, "In estimate");
  addLine("0200", "L", "", 10, "Posted");
  addLine("0200", "M", "", 10, "Free");
  addLine("0200", "E", "", 10, "Piecework");
  addLine("0200", "G", "", 10, "Committed");
  db::CLEAR(GLTRANS);
  // The line's RecordID again: job and code at 10 characters, the type, and three blanks for the
  // empty group. With another width the posting would not belong to 0200L, and the line would
  // count as free.
  GLT.SubsidiaryCode = rt::FString<10>("1001").str() + rt::FString<10>("0200").str() + "L   ";
  Access_GLTRANS.Insert();
  db::CLEAR(JCPIECE);
  JCPW.RecordID = rt::FString<10>("1001").str() + rt::FString<10>("0200").str() + "E   ";
  JCPW.EmployeeID = 3;
  Access_JCPIECE.Insert();
  // Called for its effect as well: it loads the row into JCC, which the update then changes.
  ASSERT_TRUE(line("0200G"));
  JCC.CommittedCosts = rt::Decimal(5);
  Access_JCCOST.Update();
  const auto merged = MergeEstimateLines({est("0100", "L", 1, 1)});
  const auto c = RemovalCandidates("1001", merged);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].entryMask, "0200M");
  std::string failure;
  // The writer gets the candidates from the caller, who has normally asked the user first; an
  // empty list removes nothing.
  ASSERT_TRUE(WriteEstimate("1001", "", merged, 'A', c, failure)) << failure;
  EXPECT_FALSE(line("0200M"));
  EXPECT_TRUE(line("0200L"));
  EXPECT_TRUE(line("0200E"));
  EXPECT_TRUE(line("0200G"));
}

TEST_F(EstimateImport, RemovalQuestionCutWithCountAndNoKeepsAll) {
  // Codes 0300 to 0339, none of them in the estimate, so all 40 are up for removal and their
  // descriptions overrun the question's text.
  for (int i = 0; i < 40; ++i) addLine("0" + std::to_string(300 + i), "M", "", 1, "A rather long description for line " + std::to_string(i));
  const auto path = writeFile("est.csv", "0100,L,1,1\n");
  addSource("S", path, "C00T00Q00B00");
  RemoveBudgets = 1;
  // No comes first because it keeps the 40 lines, which the second round then needs for its Yes.
  // The import itself goes through with either answer.
  for (int answer : {2, 1}) {
    ui::Script s;
    s.window("IMPORTFROMESTIMATING$WINDOW")
        .press("?PREVIEW")
        .press("?IMPORT")
        .answer(answer, "(40 Cost Code Budgets in all)")
        .answer(1, "successfully imported")
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(IMPORTFROMESTIMATING);
    ASSERT_TRUE(d.ok()) << d.report();
    // The imported line is of type L, so counting type M sees the old lines alone.
    EXPECT_EQ(count("JCCOST", "JobID='1001' AND CostType='M'"), answer == 2 ? 40 : 0);
  }
}

// The list in the question is cut at 1,000 characters, never inside one:
// each line "|(0300M) " and 30 two-byte letters is 39 characters, 69 bytes.
TEST_F(EstimateImport, RemovalQuestionIsCutBetweenCharacters) {
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\xc3\xa9";
  for (int i = 0; i < 40; ++i) addLine("0" + std::to_string(300 + i), "M", "", 1, wide);
  const auto path = writeFile("est.csv", "0100,L,1,1\n");
  addSource("S", path, "C00T00Q00B00");
  RemoveBudgets = 1;
  ui::Script s;
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .press("?PREVIEW")
      .press("?IMPORT")
      .answer(2, "(40 Cost Code Budgets in all)")
      .answer(1, "successfully imported")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  ASSERT_TRUE(d.ok()) << d.report();
  // The removal question is the first box of the run; without this check the next line would read
  // past the end of an empty list.
  ASSERT_FALSE(d.messages().empty());
  const std::string& text = d.messages()[0].text;
  // A cut in the middle of a two-byte letter would leave text that is not valid UTF-8.
  EXPECT_TRUE(rt::isUtf8(text));
  // 25 whole lines (975 characters) and 25 characters of the 26th (each
  // "|" a line break in the box).
  const std::size_t from = text.find("\n(0300M)"), to = text.find("\n... (40");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // Measured in characters, since the same stretch is 1,766 bytes: 25 lines of 69, then 9 bytes
  // and 16 two-byte letters of the 26th.
  EXPECT_EQ(rt::charCount(std::string_view(text).substr(from, to - from)), 1000u);
}

// Under rule 0 the user is asked whether the missing codes should be added. The first part answers
// yes, the second no, with a new file behind the same saved source.
TEST_F(EstimateImport, DictionaryQuestionYesAndNo) {
  const auto path = writeFile("est.csv",
                              "Code,Type,Budget,Desc\n"
                              "0100,L,10,Known\n"
                              "0500,L,20,New code\n"
                              "ab12,L,30,Lower case\n"
                              "0600,S,40,Too\n");
  addSource("S", path, "C00T00B00D00", 1, 0);
  {
    ui::Script s;
    s.window("IMPORTFROMESTIMATING$WINDOW")
        .press("?PREVIEW")
        .answer(1, "0500       New code")
        .window("Errors Were Encountered")
        .call([](ui::Window& w) {
          auto* l = w.control("?ERRORLIST");
          ASSERT_EQ(l->source->rowCount(), 1);
          EXPECT_EQ(l->source->cell(1, 1), "4");
          EXPECT_EQ(l->source->cell(1, 2), "Cost Code ab12 not in dictionary");
        })
        .press("?PROCEED")
        .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREVIEWLIST")->source->rowCount(), 4); })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(IMPORTFROMESTIMATING);
    ASSERT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(count("JCCODE", "CostCode IN ('0500','0600')"), 2);
    // A code added this way has the file's description and the company's default accounts.
    EXPECT_EQ(count("JCCODE", "CostCode='0500' AND Description='New code' AND LaborControl='5000-00-000'"), 1);
    EXPECT_EQ(count("JCCODE", "CostCode='ab12'"), 0);
  }
  {
    // Written to the same path, so the source row stored above reads the new text without being
    // changed.
    writeFile("est.csv", "Code,Type,Budget,Desc\n0100,L,10,Known\n0700,L,20,Other\n");
    ui::Script s;
    s.window("IMPORTFROMESTIMATING$WINDOW")
        .press("?PREVIEW")
        .answer(2, "Do you wish to add these codes to the dictionary before continuing?")
        .window("Errors Were Encountered").press("?PROCEED")
        .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREVIEWLIST")->source->rowCount(), 1); })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(IMPORTFROMESTIMATING);
    ASSERT_TRUE(d.ok()) << d.report();
    // With a no, the code is not added and its line does not reach the preview, which is why one
    // row was left there. In the first part ab12 kept its row, although it was not added either.
    EXPECT_EQ(count("JCCODE", "CostCode='0700'"), 0);
  }
}

// A code the user lets add to the dictionary takes the company's defaults:
// settings that cannot be read would give it blank accounts in place of
// 5000-00-000. No code is added, the failure is told once, and the line stays
// an error row.
TEST_F(EstimateImport, SettingsThatCannotBeReadAddNoDictionaryCode) {
  const auto path = writeFile("est.csv", "Code,Type,Budget,Desc\n0100,L,10,Known\n0500,L,20,New code\n");
  addSource("S", path, "C00T00B00D00", 1, 0);
  // Keeps the errors the table layer tells, so that they can be compared after the run.
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .call([](ui::Window&) { db::failReads("SYSTEMS", {.stays = true}); })
      .press("?PREVIEW")
      .answer(1, "0500       New code")
      .window("Errors Were Encountered")
      .call([](ui::Window& w) {
        // Reading works again once the error list is open, so the rest of the run meets no further
        // failure.
        db::clearReadFaults();
        auto* l = w.control("?ERRORLIST");
        ASSERT_EQ(l->source->rowCount(), 1);
        EXPECT_EQ(l->source->cell(1, 2), "Cost Code 0500 not in dictionary");
      })
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  // Cleared a second time in case the script stopped before its own call; a fault left on would
  // spoil the tests that follow.
  db::clearReadFaults();
  ASSERT_TRUE(d.ok()) << d.report();
  // The whole list is compared, so a second message about the same failure would fail the test
  // too.
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("Systems")});
  EXPECT_EQ(count("JCCODE", "CostCode='0500'"), 0);
}

TEST_F(EstimateImport, RuleOneAddsWithoutAsking) {
  const auto path = writeFile("est.csv", "0800,L,20,Added quietly\nxy,L,1,Not addable\n");
  addSource("S", path, "C00T00B00D00", 0, 1);
  ui::Script s;
  // The script has neither a question nor an error list between Preview and Import: under rule 1
  // the codes are added without a word.
  s.window("IMPORTFROMESTIMATING$WINDOW").press("?PREVIEW").press("?IMPORT").answer(1, "successfully imported").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  ASSERT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("JCCODE", "CostCode='0800'"), 1);
  EXPECT_EQ(count("JCCODE", "CostCode='xy'"), 0);
  // The code xy is not added to the dictionary, yet its budget line is imported.
  EXPECT_TRUE(line("xyL"));
}

TEST_F(EstimateImport, CancelInTheErrorListEmptiesThePreview) {
  const auto path = writeFile("est.csv", "0100,L,1,1\n0100,Q,1,1\n");
  addSource("S", path, "C00T00Q00B00");
  ui::Script s;
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .press("?PREVIEW")
      .window("Errors Were Encountered").press("?CANCEL")
      .call([](ui::Window& w) {
        EXPECT_EQ(w.control("?PREVIEWLIST")->source->rowCount(), 0);
        EXPECT_FALSE(w.usable(w.feq("?IMPORT")));
        EXPECT_TRUE(w.usable(w.feq("?PREVIEW")));
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  ASSERT_TRUE(d.ok()) << d.report();
}

// Answering 2 leaves the preview empty. Answering 1 opens the file choice, and the chosen file is
// both read and stored in the source.
TEST_F(EstimateImport, MissingFileAskedThenChosen) {
  const auto real = writeFile("real.csv", "0100,L,1,1\n");
  const auto id = addSource("S", dir.file("gone.csv"), "C00T00Q00B00");
  ui::Script s;
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .press("?PREVIEW").answer(2, "gone.csv does not exist.")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREVIEWLIST")->source->rowCount(), 0); })
      .press("?PREVIEW").answer(1, "does not exist").file(real)
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREVIEWLIST")->source->rowCount(), 1); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  ASSERT_TRUE(d.ok()) << d.report();
  // The row is fetched again by its id, so the path compared is the stored one and not what the
  // window left in the buffer.
  db::CLEAR(JCLIMITS);
  JCL.LimitID = id;
  ASSERT_EQ(Access_JCLIMITS.TryFetch(JCL_KEYLIMITID), db::Level::Benign);
  EXPECT_EQ(JCL.Department.clip(), real);
}

// A file larger than an import file may hold is named with the reason and
// neither copied nor read.
TEST_F(EstimateImport, AFileLargerThanAnImportHoldsIsToldAndNotRead) {
  const auto big = writeFile("big.csv", "0100,L,1,1\n");
  // One byte more than 8 * 1,048,576 = 8,388,608. The first line is still a good estimate line, so
  // the size alone is the reason for the refusal.
  std::filesystem::resize_file(big, (8u << 20) + 1);  // sparse: nothing written
  addSource("S", big, "C00T00Q00B00");
  ui::Script s;
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .press("?PREVIEW").answer(1, "The import file " + big + " cannot be read: it is larger than 8 MB.")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREVIEWLIST")->source->rowCount(), 0); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  EXPECT_TRUE(d.ok()) << d.report();
}

TEST_F(EstimateImport, AFailedWriteMidwayLeavesNothingAndKeepsThePreview) {
  GLO.LOGUSERACTIVITY = 2;
  addLine("0100", "L", "", 100);
  // The trigger refuses an insert for 0200 only. By then 0100 has been updated and 0150 inserted,
  // so the test covers undoing a change as well as a new row.
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TRIGGER refuse_0200 BEFORE INSERT ON JCCOST WHEN NEW.CostCode = '0200' BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
  const auto path = writeFile("est.csv", "0100,L,1,5\n0150,L,1,5\n0200,L,1,5\n");
  addSource("S", path, "C00T00Q00B00");
  COSTCODELEN = 4;
  // The layout has no description column, so 0150 must be in the dictionary; otherwise the error
  // list would open and the script would not fit.
  db::CLEAR(JCCODE);
  JCD.CostCode = "0150";
  Access_JCCODE.Insert();
  ui::Script s;
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .press("?PREVIEW")
      .press("?IMPORT")
      .answer(1, "The import stopped at Cost Code 0200L; nothing was imported.")
      .call([](ui::Window& w) {
        // After a failure the preview stays and Import can be pressed again, whereas a successful
        // import empties it.
        EXPECT_EQ(w.control("?PREVIEWLIST")->source->rowCount(), 3);
        EXPECT_TRUE(w.usable(w.feq("?IMPORT")));
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  ASSERT_TRUE(d.ok()) << d.report();
  ASSERT_TRUE(line("0100L"));
  // Still 100 + 50 from addLine: the 5 that were added went back with the rest, and so did the log
  // rows counted below.
  EXPECT_EQ(JCC.CurrentBudget.value(), rt::Decimal(150));
  EXPECT_FALSE(line("0150L"));
  EXPECT_EQ(count("USERLOG", "1=1"), 0);
}

// Settings or a dictionary row the import cannot read would be taken for
// none: 0100L would get the company defaults' 5000-00-000 in place of its
// code's 5010-00-000, or blank settings' defaults. The import writes nothing
// and says which table it could not read and why.
TEST_F(EstimateImport, SettingsOrCodesThatCannotBeReadImportNothingAndSayWhy) {
  // Both codes are in the dictionary, so the preview opens no error list and the failure is met by
  // the import itself.
  const auto path = writeFile("est.csv", "0100,L,1,5\n0200,L,1,5\n");
  addSource("S", path, "C00T00Q00B00");
  struct Case {
    const char* table;
    const char* named;
  } cases[] = {{"SYSTEMS", "Systems"}, {"JCCODE", "JCCode"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The reading fault is set after the preview, which has dictionary questions of its own and
    // must succeed. It stays until the message has been answered, so a repeated read by the import
    // would fail too.
    ui::Script s;
    s.window("IMPORTFROMESTIMATING$WINDOW")
        .press("?PREVIEW")
        .call([&](ui::Window&) { db::failReads(c.table, {.stays = true}); })
        .press("?IMPORT")
        .answer(1, tlytest::kDamagedPage + " (11) Reading " + c.named + ". Nothing was imported.")
        .call([](ui::Window&) { db::clearReadFaults(); })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(IMPORTFROMESTIMATING);
    db::clearReadFaults();
    ASSERT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(count("JCCOST", "JobID='1001'"), 0);
  }
}

// Two threads write to the same job, each with a code of its own, so the rows of one can be
// counted apart from those of the other.
TEST_F(EstimateImport, TwoImportsAtOnceBothWholeOrNothing) {
  auto run = [&](const char* code, bool& ok) {
    Access_JCCOST.Open();
    std::string failure;
    std::vector<EstimateLine> lines;
    // The groups 100 to 149 make 50 separate lines of one code and type.
    for (int i = 0; i < 50; ++i) lines.push_back(est(code, "L", 1, 1, std::to_string(100 + i)));
    ok = WriteEstimate("1001", "", lines, 'A', {}, failure);
    Access_JCCOST.Close();
    // Has to run on the thread itself, after its table is closed, because it ends the connection
    // that thread was using.
    db::Connection::closeThread();
  };
  bool a = false, b = false;
  std::thread t1([&] { run("0100", a); });
  std::thread t2([&] { run("0200", b); });
  t1.join();
  t2.join();
  // Read after both joins, so the threads are done with a and b. Neither import may fail because
  // the other is writing; if one does, the counts below still show whether it left part of its
  // lines.
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(count("JCCOST", "CostCode='0100'"), a ? 50 : 0);
  EXPECT_EQ(count("JCCOST", "CostCode='0200'"), b ? 50 : 0);
}

// Runs without the fixture, so no company has been set up for it. With a blank job the import must
// give its message and return before its window opens; the script has no window step.
TEST(EstimateImportNoJob, SaysSoAndWritesNothing) {
  db::CLEAR(JCH);
  ui::Script s;
  s.answer(1, "There is no job to import a budget into.");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  EXPECT_TRUE(d.ok()) << d.report();
}

}  // namespace

namespace {

// The two lines with oversized figures are listed with their line numbers and left out, while
// Proceed lets the good third line be imported.
TEST_F(EstimateImport, AFigureTooLargeForItsFieldIsAnErrorRowAndIsNotImported) {
  addLine("0200", "L", "", 100);
  const auto before = count("JCCOST", "1=1");
  const auto path = writeFile("est.csv",
                              "0100,L,10,12345678901234567890\n"
                              "0100,L,99999999999999.99,1\n"
                              "0200,L,1,5\n");
  addSource("S", path, "C00T00Q00B00");
  ui::Script s;
  s.window("IMPORTFROMESTIMATING$WINDOW")
      .press("?PREVIEW")
      .window("Errors Were Encountered")
      .call([](ui::Window& w) {
        auto* l = w.control("?ERRORLIST");
        ASSERT_EQ(l->source->rowCount(), 2);
        EXPECT_EQ(l->source->cell(1, 1), "1");
        EXPECT_EQ(l->source->cell(1, 2), "Budget 12345678901234567890 is too large");
        EXPECT_EQ(l->source->cell(2, 1), "2");
        EXPECT_EQ(l->source->cell(2, 2), "Quantity 99999999999999.99 is too large");
      })
      .press("?PROCEED")
      .press("?IMPORT")
      .answer(1, "successfully imported")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTFROMESTIMATING);
  ASSERT_TRUE(d.ok()) << d.report();
  // The good line belongs to the existing 0200L, so it changes that row and adds none.
  EXPECT_EQ(count("JCCOST", "1=1"), before) << "no new line";
  EXPECT_EQ(count("JCCOST", "EntryMask='0100L'"), 0);
  ASSERT_TRUE(line("0200L"));
  EXPECT_EQ(JCC.OriginalBudget.value(), rt::Decimal(105));  // the good line added
}

// Here each estimate figure fits by itself, and it is the sum with the stored budget that does
// not: 9,999,999,999,999 + 1.
TEST_F(EstimateImport, AnAddThatWouldPassAFieldStopsTheImportAndWritesNothing) {
  addLine("0100", "L", "", 0);
  addLine("0200", "L", "", 100);
  ASSERT_TRUE(line("0100L"));
  JCC.OriginalBudget = rt::Decimal(9999999999999LL);  // the largest whole figure a budget holds
  ASSERT_EQ(Access_JCCOST.Update(), db::Level::Benign);
  std::string failure;
  // 0200 goes first on purpose: it has already been added to when 0100 fails, so the checks below
  // can show that it was undone.
  EXPECT_FALSE(WriteEstimate("1001", "", {est("0200", "L", 1, 1), est("0100", "L", 0, 1)}, 'A', {}, failure));
  EXPECT_EQ(failure, "Cost Code 0100L: the budget with the estimate added is too large for its field; nothing was imported.");
  ASSERT_TRUE(line("0100L"));
  EXPECT_EQ(JCC.OriginalBudget.value(), rt::Decimal(9999999999999LL));
  ASSERT_TRUE(line("0200L"));
  EXPECT_EQ(JCC.OriginalBudget.value(), rt::Decimal(100)) << "the line before it was rolled back";

  // lines of one code that add up past a budget are refused before any write
  EstimateLine big = est("0300", "L", 1, 0);
  big.Budget = rt::Decimal(9999999999999LL);
  // The sum is checked while merging, so an empty result together with a failure text means
  // refused, not that there was nothing to merge.
  EXPECT_TRUE(MergeEstimateLines({big, est("0300", "L", 1, 1)}, &failure).empty());
  EXPECT_NE(failure.find("add up to more than a budget holds"), std::string::npos) << failure;
}

}  // namespace
