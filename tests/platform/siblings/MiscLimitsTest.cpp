/*
 * Checks the limit lists of report formats, from the stored rows through the windows that edit
 * them to the test that applies them, along with currency text, the readability bar colours and
 * the PDF options. The editors take their input from globals such as JOBFIELD and REPORTFILTER,
 * which must be set before the call. A window test fills a script, creates a driver on it and then
 * calls the procedure, which runs against the scripted steps. Results are read back from the
 * stored rows, the globals or the argument.
 */
#include <gtest/gtest.h>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "frame/TempDir.h"
#include "siblings/MiscLimits.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

using namespace tlymisc;

// Each test gets its own company in a temporary folder, so rows added by one are not seen by
// another.
class MiscLimits : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))); }
  void TearDown() override { db::Company::close(); }

  // For the user defined types, number says which field the text is tested against: 3 stands for
  // UD3. The table is opened and closed here, so a test can call this before or between windows.
  void addRow(std::uint32_t id, const char* type, const char* text, std::uint32_t number = 0) {
    db::OPEN(LIMLIST);
    db::CLEAR(LIMLIST);
    LL.LimitFile = "JCLimits";
    LL.LimitID = id;
    LL.LimitType = type;
    LL.StringValue = text;
    LL.NumericValue = number;
    db::ADD(LIMLIST);
    db::CLOSE(LIMLIST);
  }
  // Reads the whole table in sequence and keeps the rows of one list as text/number, such as
  // North/3. The error that NEXT sets after the last row ends the loop.
  std::vector<std::string> rows(std::uint32_t id, const char* type) {
    std::vector<std::string> out;
    db::OPEN(LIMLIST);
    db::SET(LIMLIST);
    for (;;) {
      db::NEXT(LIMLIST);
      if (rt::ERRORCODE()) break;
      if (LL.LimitID == id && LL.LimitType.clip() == type)
        out.push_back(LL.StringValue.clip() + "/" + std::to_string(LL.NumericValue));
    }
    db::CLOSE(LIMLIST);
    return out;
  }
  tlytest::TempDir dir_;
};

// Tests on one field are alternatives, tests on two fields must both hold;
// values are compared without case or trailing blanks and never become
// expression text.
TEST_F(MiscLimits, UserDefinedTestsOnTheJobAndCustomerBuffers) {
  // Format 5 asks for UD3 North or South, and for UD7 Bid. East with Bid fails on the first field,
  // North with a blank UD7 on the second.
  addRow(5, "JCHeaderUD", "North", 3);
  addRow(5, "JCHeaderUD", "South", 3);
  addRow(5, "JCHeaderUD", "Bid", 7);
  addRow(5, "ARCustUD", "it's' OR 1=1 OR 'x", 2);
  struct Case {
    const char* ud3;
    const char* ud7;
    std::uint8_t pass;
  };
  for (const Case c : {Case{"North", "Bid", 1}, Case{"south  ", "BID", 1}, Case{"East", "Bid", 0},
                       Case{"North", "", 0}}) {
    JCH.UD3 = c.ud3;
    JCH.UD7 = c.ud7;
    EXPECT_EQ(USERDEFTEST("JCHeaderUD", "JCLimits", 5), c.pass) << c.ud3 << " " << c.ud7;
  }
  EXPECT_EQ(USERDEFTEST("JCHeaderUD", "JCLimits", 6), 1) << "a format without tests passes every job";
  ARC.UD2 = "Main";
  // Main has to fail here: if the stored text were read as part of an expression, its OR 1=1 would
  // be true for any customer.
  EXPECT_EQ(USERDEFTEST("ARCustUD", "JCLimits", 5), 0) << "a quote in a value is a value";
  ARC.UD2 = "it's' OR 1=1 OR 'x";
  EXPECT_EQ(USERDEFTEST("ARCustUD", "JCLimits", 5), 1);
}

TEST(MiscCurrency, AmountsAsCurrencyText) {
  struct Case {
    double amount;
    const char* text;
  };
  // The minus sign goes before the dollar sign, and a third decimal is rounded: 1234567.895 is
  // expected as 1,234,567.90.
  for (const Case c : {Case{1234.5, "$1,234.50"}, Case{0, "$0.00"}, Case{-12, "-$12.00"},
                       Case{1234567.895, "$1,234,567.90"}})
    EXPECT_EQ(EDITCURRENCY(c.amount, "Amount", ""), c.text) << c.amount;
}

// The list editor adds typed values once, refuses a repeated one and a
// customer id that is no number, and deletes the chosen row.
TEST_F(MiscLimits, ListEditorAddsRefusesAndDeletes) {
  // The list is named by three globals: the limit id, the limit file in JOBFIELD and the limit
  // type in REPORTFILTER.
  JCL.LimitID = 9;
  JOBFIELD = "JCLimits";
  REPORTFILTER = "JobID";
  ui::Script s;
  // j100 repeats J100 because case is ignored, so the list stays at two rows. Deleting row 1 then
  // leaves J200.
  s.window("Edit Job List")
      .type("?VALUE", "J100")
      .press("?ADD")
      .type("?VALUE", "J200")
      .press("?ADD")
      .type("?VALUE", "j100")
      .press("?ADD")
      .answer(1, "already in the list")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST")->source->rowCount(), 2); })
      .choose("?LIST", 1)
      .press("?DELETE")
      .press("?CLOSE");
  {
    // The block ends this driver before the next script gets its own.
    ui::HeadlessDriver d(s);
    UPDATELIMLIST();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(GLOBALRESPONSE, RequestCompleted);
  EXPECT_EQ(rows(9, "JobID"), std::vector<std::string>{"J200/0"});

  REPORTFILTER = "CustomerID";
  ui::Script c;
  c.window("Edit Customer List")
      .type("?VALUE", "ABC")
      .press("?ADD")
      .answer(1, "number above 0")
      .type("?VALUE", "42")
      .press("?ADD")
      .press("?CLOSE");
  ui::HeadlessDriver d(c);
  UPDATELIMLIST();
  EXPECT_TRUE(d.ok()) << d.report();
  // A customer id is stored both as text and as number, while a job id above has the number 0.
  EXPECT_EQ(rows(9, "CustomerID"), std::vector<std::string>{"42/42"});
}

TEST_F(MiscLimits, UserDefinedEditorNamesFieldsByTheirCaptions) {
  db::OPEN(USERDEF);
  db::CLEAR(USERDEF);
  USD.File = "JCHeader";
  // The caption belongs to field 3, so the list shows Region while the stored row keeps the number
  // 3.
  USD.U3 = "Region";
  db::ADD(USERDEF);
  db::CLOSE(USERDEF);
  JOBFIELD = "JCLimits";
  REPORTFILTER = "JCHeaderUD";
  // This editor takes the limit id from DECIMALVARIABLE, not from JCL.LimitID as the list editor
  // does.
  DECIMALVARIABLE = rt::Decimal(4);
  ui::Script s;
  s.window("User Defined Job Limits")
      .choose("?FIELD", 3)
      .type("?VALUE", "North")
      .press("?ADD")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?LIST")->source->cell(1, 1), "Region"); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  BROWSELIMLISTUD();
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(rows(4, "JCHeaderUD"), std::vector<std::string>{"North/3"});
  // Closes the circle: a row made in the window is applied by the test, again without regard to
  // case.
  JCH.UD3 = "north";
  EXPECT_EQ(USERDEFTEST("JCHeaderUD", "JCLimits", 4), 1);
}

TEST(MiscWindows, BarColourAndPdfOptions) {
  std::size_t n = 0;
  const BarColour* colours = barColours(n);
  // Two colours are needed, as the window starts on the first and the script picks the second.
  ASSERT_GE(n, 2u);
  DECIMALVARIABLE = rt::Decimal(colours[0].colour);
  {
    ui::Script s;
    s.window("Readability Bars").choose("?COLOURS", 2).press("?OK");
    ui::HeadlessDriver d(s);
    READABILITYBARS();
    EXPECT_TRUE(d.ok()) << d.report();
  }
  // The script counts rows from 1 and the array from 0, so choice 2 is colours[1].
  EXPECT_EQ(DECIMALVARIABLE.value().toInt(), colours[1].colour);
  {
    ui::Script s;
    s.window("Readability Bars").press("?NONE");
    ui::HeadlessDriver d(s);
    READABILITYBARS();
  }
  EXPECT_EQ(DECIMALVARIABLE.value().toInt(), 0);

  rt::FString<250> name("C:\\PDF\\Report.pdf");
  {
    ui::Script s;
    s.window("PDF Options").type("?FILE", "C:\\PDF\\Other.pdf").check("?OPEN", true).press("?OK");
    ui::HeadlessDriver d(s);
    // The answer is 1 with ?OPEN checked and OK pressed. A 0 does not by itself mean Cancel: the
    // test of a too long path below presses OK without the check and expects 0.
    EXPECT_EQ(PDFOPTIONS(name), 1);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(name.clip(), "C:\\PDF\\Other.pdf");
  {
    ui::Script s;
    s.window("PDF Options").type("?FILE", "C:\\x.pdf").press("?CANCEL");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(PDFOPTIONS(name), 0);
  }
  EXPECT_EQ(name.clip(), "C:\\PDF\\Other.pdf") << "Cancel keeps the name";
}

// The limit windows run their own loops: a text longer than its entry holds
// is told there as in every form, and nothing is made of it.
TEST_F(MiscLimits, AnEntryTooLongIsToldAndNothingIsMadeOfIt) {
  JCL.LimitID = 9;
  JOBFIELD = "JCLimits";
  REPORTFILTER = "JobID";
  const std::string job(31, 'J');  // the entry holds 30
  ui::Script s;
  s.window("Edit Job List")
      .type("?VALUE", job)
      .answer(1, "\"" + job + "\" is too long; the field keeps its value.")
      .expect("?VALUE", "")
      .press("?ADD")
      .press("?CLOSE");
  {
    ui::HeadlessDriver d(s);
    UPDATELIMLIST();
    EXPECT_TRUE(d.ok()) << d.report();
    // One message in all: pressing ?ADD on the still empty entry adds no row and raises no message
    // of its own.
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].title, "Entry Rejected");
    EXPECT_EQ(d.beeps(), 1);
  }
  EXPECT_TRUE(rows(9, "JobID").empty());

  rt::FString<250> name("/pdf/Report.pdf");
  // 5 + 250 = 255 characters, more than the 250 of the name.
  const std::string path = "/pdf/" + std::string(250, 'p');
  ui::Script p;
  p.window("PDF Options")
      .type("?FILE", path)
      .answer(1, "is too long; the field keeps its value.")
      .expect("?FILE", "/pdf/Report.pdf")
      .press("?OK");
  ui::HeadlessDriver d(p);
  EXPECT_EQ(PDFOPTIONS(name), 0);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(name.clip(), "/pdf/Report.pdf");
}

}  // namespace
