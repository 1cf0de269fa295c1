// The billing-phase import window: preview of a source's file, the replace
// question, the phases written with derived figures, billing-code rows of
// replaced phases, a bad line, a missing file and the all-or-nothing run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <memory>

#include "BudgetsFixture.h"
#include "support/TableRows.h"
#include "ui/HeadlessDriver.h"

// These tests drive the billing-phase import window with a scripted user and then compare the
// phase and billing-code tables with what should be left. A test writes a data file, adds a
// JCLIMITS row that tells the window how to read it, and may add old phases to be replaced. The
// job comes from the global JCH buffer, which the fixture loads before the window opens. Within
// the window a preview has to succeed before the import button can be used, so each script presses
// them in that order.
extern "C" void IMPORTBILLINGPHASES();

namespace {


// Keeps job J1 in the JCH buffer and offers helpers that add a source, add old phases and read the
// result back.
class PhaseImport : public budgettest::BudgetCompany {
 protected:
  void SetUp() override {
    BudgetCompany::SetUp();
    db::CLEAR(JCH);
    JCH.JobID = "J1";
  }
  // Describes one import source in a JCLIMITS row whose fields are put to other uses: ReportTitle
  // is the name, Department the file's path, and PrintOrder the format, C for commas, T for tabs
  // and F for fixed widths. The layout is a letter and two digits per column, in file order. In
  // P05D10A08 the digits are widths: 5 for the phase, 10 for the description, 8 for the amount.
  // Delimited files use 00.
  void source(const char* name, const std::string& file, const char* format, const char* layout, int header) {
    db::CLEAR(JCL);
    JCL.Report = "Billing Phase Import";
    JCL.ReportTitle = name;
    JCL.Department = file;
    JCL.PrintOrder = format;
    JCL.ColumnLayout = layout;
    JCL.TypeB = static_cast<std::uint8_t>(header);
    db::ADD(JCLIMITS);
  }
  static void oldPhase(const char* number) {
    db::CLEAR(JCP);
    JCP.JobID = "J1";
    JCP.PhaseNumber = number;
    // Must come before the billing code is built, which takes the RecordID that the table gives
    // the phase.
    db::ADD(JCPHASE);
    db::CLEAR(JCB);
    JCB.JobID = "J1";
    JCB.PhaseNumber = number;
    JCB.CostCode = "0100L";
    JCB.JCPRecordID = JCP.RecordID;
    db::ADD(JCBILLCODE);
  }
  static std::vector<std::string> phases() {
    std::vector<std::string> out;
    db::CLEAR(JCP);
    JCP.JobID = "J1";
    // Starts at J1's first phase in key order; the loop ends at the next job or at the end of the
    // table.
    db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
    for (db::NEXT(JCPHASE); !rt::ERRORCODE() && JCP.JobID.clip() == "J1"; db::NEXT(JCPHASE))
      out.push_back(std::to_string(JCP.SortID) + ":" + JCP.PhaseNumber.clip() + "|" + JCP.Description.clip() + "|" +
                    rt::Decimal(JCP.EstimatedQuantity).toString() + "|" + rt::Decimal(JCP.ContractAmount).toString() +
                    "|" + rt::Decimal(JCP.UnitPrice).toString() + "|" + JCP.UnitName.clip() + "|" +
                    JCP.GLAccount.clip());
    // Reading past the last phase leaves an error set, which would otherwise reach the next table
    // call.
    rt::clearError();
    return out;
  }
  // Counts the whole table, not just J1, which is enough because the codes here come from
  // oldPhase.
  static long billCodes() { return static_cast<long>(db::RECORDS(JCBILLCODE)); }
  // A member because a script step creates it and it has to outlast that step, holding the company
  // while the import runs.
  std::unique_ptr<OtherStation> other_;
};

TEST_F(PhaseImport, PreviewThenImportReplacesThePhasesAndTheirBillingCodes) {
  const std::string file = dir.write("phases.csv",
                                     "Phase,Description,Qty,Amount,Unit,Price,GL\r\n"
                                     "100,\"Site, work\",10,500,each,,5000-ab\r\n"
                                     "\r\n"
                                     "200,A description longer than thirty characters,4,,lineal ft,12.5,\r\n");
  source("Estimate export", file, "C", "P00D00Q00A00U00p00G00", 1);
  oldPhase("1");
  ui::Script s;
  s.window("IMPORTBILLINGPHASES$WINDOW")
      .choose("?SOURCES", 1)
      .press("?PREVIEWBUTTON")
      .call([](ui::Window& w) {
        // Four lines follow one another in the file, but the heading and the empty line give no
        // row.
        EXPECT_EQ(w.control("?PREVIEW")->source->rowCount(), 2);
        EXPECT_TRUE(w.usable(w.feq("?IMPORT")));
        EXPECT_FALSE(w.usable(w.feq("?PREVIEWBUTTON")));
      })
      .press("?IMPORT")
      .answer("No", "This job already has billing phases")
      .call([](ui::Window& w) { EXPECT_TRUE(w.usable(w.feq("?IMPORT"))); })
      .press("?IMPORT")
      .answer("&Yes", "This job already has billing phases")
      .answer(1, "The Billing Phases have been successfully imported")
      .call([](ui::Window& w) { EXPECT_FALSE(w.usable(w.feq("?IMPORT"))); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  EXPECT_TRUE(d.ok()) << d.report();
  // Derived figures: phase 100 has no price, so 500 / 10 gives 50.0000; phase 200 has no amount,
  // so 4 x 12.5 gives 50.00. Texts are cut to fit, the description at 30 characters and "lineal
  // ft" at 5, and the account is upper-cased.
  EXPECT_EQ(phases(), (std::vector<std::string>{"1:100|Site, work|10.00|500.00|50.0000|each|5000-AB",
                                                "2:200|A description longer than thir|4.00|50.00|12.5000|linea|"}));
  EXPECT_EQ(billCodes(), 0);
}

TEST_F(PhaseImport, ABadLineStopsThePreviewWithItsLineAndField) {
  // The second amount is spelled with letters O instead of zeros. Its column is the third in the
  // layout, hence field 3 in the message.
  const std::string file = dir.write("fixed.txt", "10   Foundation 1500.00\n20   Framing    15OO.00\n");
  source("Fixed", file, "F", "P05D10A08", 0);
  oldPhase("1");
  ui::Script s;
  s.window("IMPORTBILLINGPHASES$WINDOW")
      .choose("?SOURCES", 1)
      .press("?PREVIEWBUTTON")
      .answer(1, "Line 2, field 3 (Contract Amount)")
      .call([](ui::Window& w) {
        // The good first line is not shown either: one bad line empties the whole preview.
        EXPECT_EQ(w.control("?PREVIEW")->source->rowCount(), 0);
        EXPECT_FALSE(w.usable(w.feq("?IMPORT")));
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(phases().size(), 1u);
}

// A file with no phase in it says so rather than preview an empty list; a
// UTF-16 file previews its phases.
TEST_F(PhaseImport, AnEmptyFileSaysItHoldsNoPhasesAndAUtf16FilePreviews) {
  struct Case {
    const char* name;
    // A std::string built with an explicit length, since the UTF-16 text contains zero bytes that
    // would end a plain literal early. Its 16 bytes are the 2-byte mark and seven 2-byte
    // characters.
    std::string bytes;
    int header;
    int rows;  // -1: the word, no rows
  } cases[] = {
      {"no bytes", "", 0, -1},
      {"a UTF-8 mark alone", "\xef\xbb\xbf", 0, -1},
      {"a UTF-16 mark alone", "\xff\xfe", 0, -1},
      {"its heading alone", "Phase,Description\r\n\r\n", 1, -1},
      {"UTF-16", std::string("\xff\xfe" "7\0,\0D\0r\0y\0\r\0\n\0", 16), 0, 1},
  };
  source("One", dir.file("one.csv"), "C", "P00D00", 0);
  // Kept so that each case can find this one source again and change its heading setting, rather
  // than add a source per case.
  const std::uint32_t id = JCL.LimitID;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("one.csv", c.bytes);
    tlytest::editRow(JCLIMITS, JCL_KEYLIMITID, [&] { JCL.LimitID = id; },
                     [&] { JCL.TypeB = static_cast<std::uint8_t>(c.header); });
    ui::Script s;
    s.window("IMPORTBILLINGPHASES$WINDOW").choose("?SOURCES", 1).press("?PREVIEWBUTTON");
    if (c.rows < 0) s.answer(1, "one.csv holds no billing phases: it is empty");
    s.call([&](ui::Window& w) {
       // The -1 of the cases without phases becomes 0 rows here.
       EXPECT_EQ(w.control("?PREVIEW")->source->rowCount(), std::max(c.rows, 0));
       EXPECT_EQ(w.usable(w.feq("?IMPORT")), c.rows > 0);
     }).press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(IMPORTBILLINGPHASES);
    EXPECT_TRUE(d.ok()) << d.report();
  }
}

TEST_F(PhaseImport, AMissingFileCanBeChosenAgainAndIsKeptInTheSource) {
  const std::string file = dir.write("tabs.txt", "7\tDrywall\n");
  // The source points at a file that was never written. Answering yes opens the file choice, and
  // the chosen file is previewed without a second press of the preview button.
  source("Tabs", dir.file("gone.txt"), "T", "P00D00", 0);
  ui::Script s;
  s.window("IMPORTBILLINGPHASES$WINDOW")
      .choose("?SOURCES", 1)
      .press("?PREVIEWBUTTON")
      .answer("&Yes", "does not exist")
      .file(file)
      .press("?IMPORT")
      .answer(1, "successfully imported")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  EXPECT_TRUE(d.ok()) << d.report();
  // Columns the layout lacks come out as zero or blank, and with no quantity the price stays
  // 0.0000 instead of being divided out.
  EXPECT_EQ(phases(), (std::vector<std::string>{"1:7|Drywall|0.00|0.00|0.0000||"}));
  // Without a key this starts at the table's first record, the source added above, which must now
  // hold the chosen path.
  db::SET(JCLIMITS);
  db::NEXT(JCLIMITS);
  EXPECT_EQ(JCL.Department.clip(), file);
}

// A folder or a pipe under the source's file name is named with the
// reason, at once, and nothing is previewed.
TEST_F(PhaseImport, ASourceThatIsNoFileIsToldWithTheReason) {
  const std::string folder = dir.file("folder.txt"), pipe = dir.file("pipe.txt");
  std::filesystem::create_directory(folder);
  // Nothing ever writes to this pipe, so an ordinary open for reading would wait for good and the
  // test would hang rather than fail.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const auto& [file, why] : {std::pair{folder, "it is a folder"}, std::pair{pipe, "it is not a file (a pipe or a device)"}}) {
    SCOPED_TRACE(file);
    source("Tabs", file, "T", "P00D00", 0);
    ui::Script s;
    s.window("IMPORTBILLINGPHASES$WINDOW")
        .choose("?SOURCES", 1)
        .press("?PREVIEWBUTTON")
        .answer(1, "The file " + file + " could not be read: " + why + ".")
        .call([](ui::Window& w) { EXPECT_EQ(w.control("?PREVIEW")->source->rowCount(), 0); })
        .press("?CLOSE");
    ui::HeadlessDriver d(s);
    tlytest::fromMenu(IMPORTBILLINGPHASES);
    EXPECT_TRUE(d.ok()) << d.report();
    db::OPEN(JCLIMITS);
    // Removes this round's source, so that the first entry chosen in the next round is the new
    // one.
    db::SET(JCLIMITS);
    db::NEXT(JCLIMITS);
    db::DELETE(JCLIMITS);
    db::CLOSE(JCLIMITS);
  }
}

TEST_F(PhaseImport, AFailedInsertMidwayKeepsTheOldPhases) {
  const std::string file = dir.write("p.csv", "1,a\n2,b\n3,c\n");
  source("Three", file, "C", "P00D00", 0);
  oldPhase("9");
  // Set after oldPhase, whose own insert would otherwise use up the one that is let through. Phase
  // 1 then goes in and phase 2 is refused, by which time there is work to undo.
  refuseAfter("JCPHASE", "INSERT", 1);
  ui::Script s;
  s.window("IMPORTBILLINGPHASES$WINDOW")
      .choose("?SOURCES", 1)
      .press("?PREVIEWBUTTON")
      .press("?IMPORT")
      .answer("&Yes", "already has billing phases")
      .answer(1, "Inserting JCPhase (line 2, phase 2)")
      .call([](ui::Window& w) { EXPECT_TRUE(w.usable(w.feq("?IMPORT"))); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  EXPECT_TRUE(d.ok()) << d.report();
  // Old phase and new phase 1 together would make two; the import must leave just one, with its
  // billing code.
  EXPECT_EQ(phases().size(), 1u);
  EXPECT_EQ(billCodes(), 1);
}

// The old phases go with their budget lines' assignments in one delete per
// table: one that fails changes nothing and names the job.
TEST_F(PhaseImport, AFailedDeleteOfTheOldPhasesChangesNothing) {
  const std::string file = dir.write("p.csv", "1,a\n");
  source("One", file, "C", "P00D00", 0);
  oldPhase("8");
  oldPhase("9");
  // Two old phases give two billing codes, so the refusal comes after the first code's delete, and
  // that code has to come back. The window reports it under JCPhase with the job, although the
  // refused table is JCBILLCODE.
  refuseAfter("JCBILLCODE", "DELETE", 1);
  ui::Script s;
  s.window("IMPORTBILLINGPHASES$WINDOW")
      .choose("?SOURCES", 1)
      .press("?PREVIEWBUTTON")
      .press("?IMPORT")
      .answer("&Yes", "already has billing phases")
      .answer(1, "Deleting JCPhase records (job J1)")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(phases().size(), 2u);
  EXPECT_EQ(billCodes(), 2);
}

TEST_F(PhaseImport, AHeldCompanyImportsNothing) {
  const std::string file = dir.write("p.csv", "1,a\n");
  source("One", file, "C", "P00D00", 0);
  ui::Script s;
  s.window("IMPORTBILLINGPHASES$WINDOW").choose("?SOURCES", 1).press("?PREVIEWBUTTON").call([this](ui::Window&) {
    // The other station takes the company only after the preview, so it is the import itself that
    // meets the hold.
    other_ = std::make_unique<OtherStation>(companyFile);
  });
  s.press("?IMPORT").answer(1, "Nothing was changed").press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(IMPORTBILLINGPHASES);
  // Lets go of the company before the phases are read back.
  other_.reset();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_TRUE(phases().empty());
}

}  // namespace
