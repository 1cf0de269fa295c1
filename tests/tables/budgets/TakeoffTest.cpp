// The takeoff link: the export file's reader, the normalised codes and
// types, the items of a job, and the import with its options, its issues
// question and the all-or-nothing run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "BudgetsFixture.h"
#include "support/FailingReads.h"
#include "kits/TakeoffLink.h"
#include "tables/budgets/Takeoff.h"
#include "ui/HeadlessDriver.h"

// Parses takeoff text, turns it into budget items and imports them into job J1, then compares the
// stored rows with worked figures. The fixture writes kExport where the program looks for it. Some
// tests then drive the import window through a ui::Script; others load J1 into the JCH buffer and
// call ImportTakeoff directly, which is given no job as an argument. Scripted answers have to
// stand in the order the program asks for them. Budget lines are read back through JCC and the job
// through the alias JCH1, so JCH stays as the import left it.
extern "C" void TAKEORACOMMUNICATE();

namespace {

using budgettest::money;
namespace budgets = tlyjc::budgets;

// After ITEM come level, name, type, code, quantity, cost each, two more figures, price total and
// a note. The expected sums below rest on these rows: 0012L gets 10 × 5 + 2 × 5 = 60.00 and 12
// units, 0800G gets 4 × 25 = 100.00, and the price totals add up to 55 + 20 + 110 + 3 = 188.00.
// Changing a figure here shifts the results of several tests.
const char* kExport =
    "# exported for the tests\n"
    "LOCATION\tMain Office\n"
    "JOB\tWarehouse\n"
    "ITEM\t1\tSite\t\t\t0\t0\t0\t0\t0\t\n"
    "ITEM\t2\tClearing\tLabor\t12\t10\t5\t10\t5.5\t55\tclear the lot\n"
    "ITEM\t3\tSection 2\tLabor\t12\t99\t99\t0\t0\t0\t\n"
    "ITEM\t4\tHidden\tLabor\t12\t99\t99\t0\t0\t0\t\n"
    "ITEM\t3\tGrubbing\tlabor\t0012\t2\t5\t0\t0\t20\t\n"
    "ITEM\t2\tFence\tOther\t0800\t4\t25\t0\t0\t110\t\n"
    "ITEM\t2\tNo code\tM\t\t1\t3\t0\t0\t3\t\n"
    "ITEM\t2\tZero\tM\t0999\t0\t0\t0\t0\t0\t\n"
    "\n"
    "JOB\tAnnex\n"
    "LOCATION\tBranch\n"
    "JOB\tBarn\n";

TEST(TakeoffCodes, TypesAndCodesAreNormalised) {
  struct Type {
    const char* text;
    // The first letter decides after trimming and in either case, so " sub" gives S and "e" gives
    // E. "Other" becomes G, while "Burden", "B" and an empty text fall back to M.
    char type;
  } types[] = {{"Labor", 'L'}, {" sub", 'S'}, {"Other", 'G'}, {"Burden", 'M'}, {"B", 'M'}, {"", 'M'}, {"e", 'E'}};
  for (const auto& t : types) EXPECT_EQ(budgets::TakeoffCostType(t.text), t.type) << t.text;
  struct Code {
    const char* text;
    char type;
    int length;
    // A code is trimmed, put in capitals, padded with zeros on the left or cut on the right, and
    // followed by its type: " ab1" becomes "0AB1" and then "0AB1M". A blank code gives an empty
    // mask without the type letter, so it cannot pass for code 0000.
    const char* mask;
  } codes[] = {{"12", 'L', 4, "0012L"}, {"123456", 'L', 4, "1234L"}, {" ab1", 'M', 4, "0AB1M"}, {"", 'L', 4, ""},
               {"  ", 'L', 4, ""},
               // Lengths are characters: "É1" is two, padded with two zeros; "ÉÉÉÉÉ" cut to four.
               {"\xc3\x89" "1", 'L', 4, "00\xc3\x89" "1L"}, {"\xc3\x89\xc3\x89\xc3\x89\xc3\x89\xc3\x89", 'L', 4,
                                                       "\xc3\x89\xc3\x89\xc3\x89\xc3\x89L"}};
  for (const auto& c : codes) EXPECT_EQ(budgets::TakeoffCostCode(c.text, c.type, c.length), c.mask) << c.text;
}

TEST(TakeoffExport, ReadsJobsAndItemTreesAndNamesABadLine) {
  // The name is only a label here, since Read is handed the text itself.
  kits::TakeoffExportFile f("x");
  std::string error;
  ASSERT_TRUE(f.Read(kExport, error)) << error;
  // TakeoffItems takes no code length, so the global has to be set before the call for "12" to
  // come out as 0012.
  COSTCODELEN = 4;
  const auto jobs = budgets::TakeoffJobs(f);
  // An assertion that stops the test, because the lines below index the list. Jobs come sorted by
  // name across locations: Warehouse is first in the text but third here, and Annex precedes Barn.
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[0].name, "Annex");
  EXPECT_EQ(jobs[1].name, "Barn");
  EXPECT_EQ(jobs[1].location, "Branch");
  const auto items = budgets::TakeoffItems(f, jobs[2].id);
  std::vector<std::string> names;
  for (const auto& i : items) names.push_back(i.name + "|" + i.costCode + "|" + i.budgetTotal.toString());
  // Each level below the first indents the name by four spaces. "Section 2" and its child "Hidden"
  // are left out, yet Grubbing, which follows them at level 3, still appears under Clearing. The
  // budget is quantity times cost each, 2 × 5 = 10.00 for Grubbing, and not its price total of 20.
  EXPECT_EQ(names, (std::vector<std::string>{"Site||0", "    Clearing|0012L|50.00", "        Grubbing|0012L|10.00",
                                             "    Fence|0800G|100.00", "    No code||3.00", "    Zero|0999M|0.00"}));
  struct Bad {
    std::string text;
    const char* error;
  } bad[] = {{"JOB\tA\n", "line 1: a JOB before any LOCATION."},
             {"LOCATION\tL\nJOB\tJ\nITEM\t2\tx\t\t\t0\t0\t0\t0\t0\t\n", "line 3: level 2 has no parent item."},
             {"LOCATION\tL\nITEM\t1\tx\n", "line 2: an ITEM before any JOB."},
             {"LOCATION\tL\nJOB\tJ\nITEM\t1\tx\n", "line 3: an ITEM needs 10 fields"},
             {"WHAT\n", "line 1: \"WHAT\" is not LOCATION, JOB or ITEM."},
             // a figure that does not read is named, never taken as 0
             {"LOCATION\tL\nJOB\tJ\nITEM\t1\tx\tL\t12\tten\t0\t0\t0\t0\t\n", "line 3: Qty \"ten\" is not a number."},
             {"LOCATION\tL\nJOB\tJ\n\nITEM\t1\tx\tL\t12\t1\t0\t0\t0\t1,000.00\t\n",
              "line 4: Price Total \"1,000.00\" is not a number."},
             {"LOCATION\tL\nJOB\tJ\nITEM\t1\tx\tL\t12\t1\t$5\t0\t0\t0\t\n", "line 3: Cost Each \"$5\" is not a number."},
             {std::string("LOCATION\tL\nJOB\tJ\nITEM\t1\tx\0y\tL\t12\t1\t0\t0\t0\t0\t\n", 44),
              "line 3: bytes that are not text; this is not a text file."},
             {"LOCATION\tL\nJOB\tJ\nITEM\t1\tx\tL\t12\t1\t0\t0\t0\t12345678901234567890123456789012345\t\n",
              "line 3: Price Total \"12345678901234567890123456789012345\" is too large."}};
  // The same reader takes one bad text after another, so each Read has to replace the error of the
  // one before. The message is searched for rather than compared whole.
  for (const auto& b : bad) {
    EXPECT_FALSE(f.Read(b.text, error)) << b.text;
    EXPECT_NE(error.find(b.error), std::string::npos) << error;
  }
}

class Takeoff : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    DATAPATH = dir.path();
    dir.write("Takeora.txt", kExport);
    addCode("0012", "Clearing");
    addLine("J1", "0012", 'L', "", "100.00");
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    // Loads the stored row by the key set just above, so the PUT changes the two contracts and
    // keeps the other fields.
    db::GET(JCHEADER, JCH_KEYJOBID);
    JCH.OriginalContract = money("1000");
    JCH.CurrentContract = money("1000");
    db::PUT(JCHEADER);
  }
  // Gives original budget, current budget, current units and the line's original contract as one
  // text, or "missing" without a line. It leaves the line in JCC, which callers go on to read.
  static std::string figures(const char* mask) {
    if (!line("J1", mask)) return "missing";
    return rt::Decimal(JCC.OriginalBudget).toString() + "/" + rt::Decimal(JCC.CurrentBudget).toString() + "/" +
           rt::Decimal(JCC.CurrentUnitBudget).toString() + "/" + rt::Decimal(JCC.OriginalContract).toString();
  }
  // Reads through the alias so that JCH is not overwritten; tests look at JCH after a failed
  // import. The job stays in JCH1 for further checks.
  static std::string contract() {
    db::CLEAR(JCH1);
    JCH1.JobID = "J1";
    db::GET(JCHEADERALIAS, JCH1_KEYJOBID);
    return rt::Decimal(JCH1.OriginalContract).toString() + "/" + rt::Decimal(JCH1.CurrentContract).toString();
  }
  // Runs the whole window once: row 3 of the job list is Warehouse, and the question about missing
  // codes comes before any result. Only "&Finish" leads to the message of success, so a cancelled
  // run scripts no further answer.
  void run(const char* option, const char* answer) {
    ui::Script s;
    s.window("Communicate with Takeora").choose("?JOBLIST", 3).radio(option).press("?IMPORT");
    s.answer(answer, "missing cost codes:\n   No code\n");
    // Wrapped in std::string so that the text is compared and not the two pointers.
    if (std::string(answer) == "&Finish") s.answer(1, "Budget has been imported.");
    s.press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(TAKEORACOMMUNICATE);
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

TEST_F(Takeoff, EachOptionTreatsExistingLinesItsWay) {
  // The job's total budget is its lines' current budgets: 0012L's and
  // 0800G's 100.00.
  struct Case {
    const char* option;
    const char* existing;
    const char* contract;
    // Adding gives 160.00 + 100.00 = 260.00. Replacing the current budget gives 60.00 + 100.00 =
    // 160.00, while replacing only the original leaves the current 100.00, so 200.00. The
    // contracts take 188.00, which includes the 3.00 of the item without a code.
    const char* totalBudget;
  } cases[] = {
      {"?REPLACEA", "160.00/160.00/12.0000/60.00", "1188.00/1188.00", "260.00"},
      {"?REPLACEC", "100.00/60.00/12.0000/0.00", "1000.00/188.00", "160.00"},
      {"?REPLACEO", "60.00/100.00/0.0000/60.00", "188.00/1000.00", "200.00"},
      {"?REPLACEB", "60.00/60.00/12.0000/60.00", "188.00/188.00", "160.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // Rebuilds the company for each option, since an import would otherwise start from the lines
    // the previous one wrote. The framework's own tear-down then ends the last round.
    TearDown();
    SetUp();
    run(c.option, "&Finish");
    EXPECT_EQ(figures("0012L"), c.existing);
    EXPECT_EQ(figures("0800G"), "100.00/100.00/4.0000/0.00");
    // Reads the 0800G line that figures() has just left in JCC, so it has to stay ahead of the
    // next lookup.
    EXPECT_EQ(JCC.ControlAccount.clip(), "");
    EXPECT_FALSE(line("J1", "0999M"));  // no amounts: not imported
    EXPECT_EQ(contract(), c.contract);
    // JCH1 was filled by the contract() call above; swapping the two checks would test a stale
    // buffer.
    EXPECT_EQ(rt::Decimal(JCH1.TotalBudget).toString(), c.totalBudget);
  }
}

TEST_F(Takeoff, CancelInTheIssuesQuestionWritesNothing) {
  run("?REPLACEB", "&Cancel");
  EXPECT_EQ(figures("0012L"), "100.00/100.00/0.0000/0.00");
  EXPECT_FALSE(line("J1", "0800G"));
  EXPECT_EQ(contract(), "1000.00/1000.00");
}

// The settings give the new lines their defaults and the dictionary names
// the codes it lacks: either read failing is told, and nothing is imported
// (before, a line took blank defaults, or a code was named as missing).
TEST_F(Takeoff, SettingsOrCodesThatCannotBeReadImportNothingAndSayWhy) {
  // The table damaged, and as the message names it.
  for (const auto& [table, named] : {std::pair{"SYSTEMS", "Systems"}, {"JCCODE", "JCCode"}}) {
    SCOPED_TRACE(table);
    // Copied into a plain variable because a lambda cannot capture a structured binding before
    // C++20.
    const std::string name = table;
    ui::Script s;
    // The fault starts after the job is chosen, so the window opens and lists its items normally
    // and only the import meets it. It is lifted once the message is answered, which lets the
    // window close and the checks below read the tables.
    s.window("Communicate with Takeora")
        .choose("?JOBLIST", 3)
        .radio("?REPLACEB")
        .call([&](ui::Window&) { db::failReads(name); })
        .press("?IMPORT")
        .answer(1, tlytest::kDamagedPage + " (11) Reading " + named + "\n\nNothing was imported.")
        .call([](ui::Window&) { db::clearReadFaults(); })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(TAKEORACOMMUNICATE);
    // Lifts the fault again in case the script stopped before reaching its own call; the reads
    // below would fail otherwise.
    db::clearReadFaults();
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(figures("0012L"), "100.00/100.00/0.0000/0.00");
    EXPECT_FALSE(line("J1", "0800G"));
    EXPECT_EQ(contract(), "1000.00/1000.00");
  }
}

TEST_F(Takeoff, AMissingExportFileIsNamedInTheWindowAndTheListsStayEmpty) {
  // A folder that is not created, so the export fixture file stays in place but out of reach.
  DATAPATH = dir.file("nowhere");
  ui::Script s;
  s.window("Communicate with Takeora")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.shown(w.feq("?PROBLEM")));
        EXPECT_NE(w.contents(w.feq("?PROBLEM")).find("Takeora.txt could not be read: No such file or directory."),
                  std::string::npos);
      })
      .press("?IMPORT")
      .answer(1, "No Line Items Found")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(TAKEORACOMMUNICATE);
  EXPECT_TRUE(d.ok()) << d.report();
}

// What stands under the export file's name and is no file the window can
// read is named with the reason as the window opens, at once: a pipe
// nobody writes, a folder, a device, a file larger than an export holds.
TEST_F(Takeoff, AnExportThatIsNoReadableFileIsNamedWithTheReasonAtOnce) {
  const std::string file = dir.file("Takeora.txt");
  const struct {
    const char* what;
    // Each case puts something else under the same name. The functions return void, as ASSERT_EQ
    // inside one requires. The last stretches the real export to 8 × 1,048,576 + 1 = 8,388,609
    // bytes, one past the limit.
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is not a file (a pipe or a device)"},
      {"a folder", [&] { std::filesystem::create_directory(file); }, "it is a folder"},
      {"a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "it is not a file (a pipe or a device)"},
      // 8 MB and one byte, without writing them (a sparse file)
      {"too large", [&] { std::filesystem::resize_file(dir.write("Takeora.txt", kExport), (8u << 20) + 1); },
       "it is larger than 8 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Clears what the fixture or the previous case left under the name. For the device case this
    // removes the link and not the device it points to.
    std::filesystem::remove_all(file, ec);
    c.make();
    ui::Script s;
    s.window("Communicate with Takeora")
        .call([&](ui::Window& w) {
          // named as the program names it (the data folder, then \\Takeora.txt)
          EXPECT_EQ(w.contents(w.feq("?PROBLEM")),
                    "The takeoff export file " + dir.path() + "\\Takeora.txt could not be read: " + c.why + ".");
        })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    const auto start = std::chrono::steady_clock::now();
    tlytest::fromMenu(TAKEORACOMMUNICATE);
    // Opening a pipe without a writer can block and /dev/zero has no end, so the time limit shows
    // that the kind of file is settled before any reading.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(d.ok()) << d.report();
  }
}

TEST_F(Takeoff, AFailedWriteLeavesTheBudgetAndTheContract) {
  refuseAfter("JCCOST", "INSERT", 0);
  kits::TakeoffExportFile f("x");
  std::string error;
  ASSERT_TRUE(f.Read(kExport, error));
  const auto items = budgets::TakeoffItems(f, budgets::TakeoffJobs(f)[2].id);
  db::CLEAR(JCH);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  ui::Script s;
  s.answer("&Finish").answer(1, "Inserting JCCost (0800G)");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(budgets::ImportTakeoff(items, 'A'));
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(figures("0012L"), "100.00/100.00/0.0000/0.00");
  EXPECT_EQ(contract(), "1000.00/1000.00");
  // The buffer has to be back at the old contract as well as the table, or a later PUT of JCH
  // would store the failed import's figure.
  EXPECT_EQ(rt::Decimal(JCH.OriginalContract).toString(), "1000.00");
}

// The import run on the third job's items, outside the window.
bool importItems(char replace, const char* answer = nullptr) {
  kits::TakeoffExportFile f("x");
  std::string error;
  EXPECT_TRUE(f.Read(kExport, error)) << error;
  const auto items = budgets::TakeoffItems(f, budgets::TakeoffJobs(f)[2].id);
  db::CLEAR(JCH);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  ui::Script s;
  s.answer("&Finish");
  s.answer(1, answer ? answer : "Budget has been imported.");
  ui::HeadlessDriver d(s);
  const bool written = budgets::ImportTakeoff(items, replace);
  EXPECT_TRUE(d.ok()) << d.report();
  return written;
}

TEST_F(Takeoff, ALineChangedByAnotherStationIsAddedToAsStored) {
  // Amounts are stored in hundredths, so 10000 adds 100.00. The current budget ends at 100.00 +
  // 100.00 + 60.00 = 260.00, while the original, untouched by the other station, ends at 160.00.
  otherStationWrites(companyFile,
                     "UPDATE JCCOST SET CurrentBudget = CurrentBudget + 10000, tly_ver = tly_ver + 1 WHERE EntryMask = '0012L'");
  ASSERT_TRUE(importItems('A'));
  EXPECT_EQ(figures("0012L"), "160.00/260.00/12.0000/60.00");
}

TEST_F(Takeoff, ARefusedLineIsNamedAndNothingIsWritten) {
  // With 0800G already there, the import has to update it instead of inserting it, and that update
  // is the one refused. 0012L keeping its 100.00 shows that the lines are written together or not
  // at all.
  addLine("J1", "0800", 'G', "", "5.00");
  refuseUpdatesOf("JCCOST", {{"EntryMask", "0800G"}});
  EXPECT_FALSE(importItems('B', "Saving JCCost (0800G)"));
  EXPECT_EQ(figures("0012L"), "100.00/100.00/0.0000/0.00");
  EXPECT_EQ(figures("0800G"), "5.00/5.00/0.0000/0.00");
  EXPECT_EQ(contract(), "1000.00/1000.00");
}

// Export text with one job whose single item carries the given figures.
std::string oneItem(const char* qty, const char* costEach, const char* priceTotal) {
  return std::string("LOCATION\tMain Office\nJOB\tWarehouse\n# a comment line\nITEM\t1\tSite\t\t\t0\t0\t0\t0\t0\t\n"
                     "ITEM\t2\tClearing\tLabor\t12\t") + qty +
         "\t" + costEach + "\t0\t0\t" + priceTotal + "\tclear the lot\n";
}

// The items of the one job of `text`, read as the window reads its file.
std::vector<budgets::TakeoffItem> itemsOf(const std::string& text) {
  kits::TakeoffExportFile f("/data/Takeora.txt");
  std::string error;
  EXPECT_TRUE(f.Read(text, error)) << error;
  return budgets::TakeoffItems(f, budgets::TakeoffJobs(f)[0].id);
}

// In the third case both factors are acceptable alone; only their product, 100,000,000 ×
// 100,000,000, is too large, so checking the fields one by one would not catch it.
TEST_F(Takeoff, FiguresTooLargeForTheBudgetAreRefusedNamingFileAndLine) {
  struct Case {
    const char* qty;
    const char* costEach;
    const char* priceTotal;
    const char* message;
  } cases[] = {
      {"12345678901234567890", "1", "1", "the quantity 12345678901234567890.00 is too large for a budget."},
      {"1", "1", "12345678901234567890", "the price total 12345678901234567890.00 is too large."},
      {"100000000", "100000000", "1", "the budget 10000000000000000.00 (quantity times cost each) is too large."},
  };
  // Taken before the runs, so that a line added by a refused import shows up as a difference.
  const auto rows = masks("J1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    db::CLEAR(JCH);
    JCH.JobID = "J1";
    db::GET(JCHEADER, JCH_KEYJOBID);
    ui::Script s;
    s.answer(1, std::string("\"Clearing\" (/data/Takeora.txt, line 5): ") + c.message);
    ui::HeadlessDriver d(s);
    EXPECT_FALSE(budgets::ImportTakeoff(itemsOf(oneItem(c.qty, c.costEach, c.priceTotal)), 'A'));
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(d.messages().at(0).title, "Import Failed");
    EXPECT_EQ(masks("J1"), rows);
    EXPECT_EQ(figures("0012L"), "100.00/100.00/0.0000/0.00");
    EXPECT_EQ(contract(), "1000.00/1000.00");
  }
}

TEST_F(Takeoff, AnAddThatWouldPassAFieldIsRefusedAndNothingIsWritten) {
  // the line's budget and the job's contract each hold the largest figure
  ASSERT_TRUE(line("J1", "0012L"));
  // Adding 1.00 gives 10000000000000.00, one digit more than the field's largest figure,
  // 9999999999999.99.
  JCC.CurrentBudget = money("9999999999999.00");
  db::PUT(JCCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  db::CLEAR(JCH);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  ui::Script s;
  s.answer(1, "Cost code 0012L: the budget with the takeoff added is too large for its field.");
  ui::HeadlessDriver d(s);
  EXPECT_FALSE(budgets::ImportTakeoff(itemsOf(oneItem("1", "1", "1")), 'A'));
  EXPECT_TRUE(d.ok()) << d.report();
  // Fetches the line again so that the checks see the table and not what the import left in JCC.
  // It also supplies the row that the PUT further down restores to 100.00.
  ASSERT_TRUE(line("J1", "0012L"));
  EXPECT_EQ(rt::Decimal(JCC.CurrentBudget).toString(), "9999999999999.00");
  EXPECT_EQ(rt::Decimal(JCC.OriginalBudget).toString(), "100.00");
  EXPECT_EQ(contract(), "1000.00/1000.00");

  // the same for the job's contract
  JCC.CurrentBudget = money("100");
  db::PUT(JCCOST);
  db::CLEAR(JCH);
  JCH.JobID = "J1";
  db::GET(JCHEADER, JCH_KEYJOBID);
  // Only the contract is at its limit now, so the refusal names the job instead of the cost code.
  JCH.CurrentContract = money("9999999999999.99");
  db::PUT(JCHEADER);
  ui::Script s2;
  s2.answer(1, "Job J1: the contract with the takeoff added is too large for its field.");
  ui::HeadlessDriver d2(s2);
  EXPECT_FALSE(budgets::ImportTakeoff(itemsOf(oneItem("1", "1", "1")), 'A'));
  EXPECT_TRUE(d2.ok()) << d2.report();
  EXPECT_EQ(figures("0012L"), "100.00/100.00/0.0000/0.00");
  EXPECT_EQ(rt::Decimal(JCH.CurrentContract).toString(), "9999999999999.99");

  // one more cent fits: the figures go in whole
  JCH.CurrentContract = money("9999999999998.99");
  db::PUT(JCHEADER);
  ui::Script s3;
  s3.answer(1, "Budget has been imported.");
  ui::HeadlessDriver d3(s3);
  EXPECT_TRUE(budgets::ImportTakeoff(itemsOf(oneItem("1", "1", "1")), 'A'));
  EXPECT_TRUE(d3.ok()) << d3.report();
  EXPECT_EQ(figures("0012L"), "101.00/101.00/1.0000/1.00");
  EXPECT_EQ(contract(), "1001.00/9999999999999.99");
}

}  // namespace
