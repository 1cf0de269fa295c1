// Piecework rates: one budget line's rows, the employee lookup from the
// form, and what OK refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tables/lookups/Lookups.h"
#include "support/Files.h"
#include "tests/tables/lookups/LookupsFixture.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace lookups_test {
namespace {

class Piecework : public Company {
 protected:
  void SetUp() override {
    Company::SetUp();
    addJob("J1", "Short id job");
    addLine("J1", "0100", "L", "Framing labor");
    addLine("J1", "0200", "L", "Trim labor");
    addEmployee(12, "Ann Carpenter");
    addEmployee(30, "Bo Framer");
    // Employee 30 goes in before 12, so a list that shows 12 first proves the order comes from the
    // key and not from the order of adding.
    addRate("J1        0100      L", 30, 2.5);
    addRate("J1        0100      L", 12, 1.75);
    addRate("J1        0100      L", 99, 3);  // no such employee
    addRate("J1        0200      L", 12, 9);
    // Must follow the addLine calls, because the GET inside needs the stored row.
    line("J1        0100      L");
  }
  static void addEmployee(std::uint32_t id, const std::string& name) {
    db::CLEAR(PREMP);
    PRE.EmployeeID = id;
    PRE.FullName = name;
    PRE.LastName = name;
    db::ADD(PREMP);
  }
  // An ASSERT in a helper ends the helper alone, not the test that called it; the failure is still
  // recorded.
  static void addRate(const std::string& line, std::uint32_t employee, double rate) {
    db::CLEAR(JCPIECE);
    JCPW.JobID = "J1";
    JCPW.RecordID = line;
    JCPW.EmployeeID = employee;
    JCPW.Rate = rate;
    db::ADD(JCPIECE);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // Fetches the line by its record id, then sets the unit in the buffer without writing it back.
  // The browse is expected to show this SQFT, so it has to find the buffer as it was left here.
  static void line(const std::string& recordId) {
    db::CLEAR(JCCOST);
    JCC.RecordID = recordId;
    db::GET(JCCOST, JCC_KEYRECORDID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    JCC.UnitName = "SQFT";
  }
  // Rows and columns of a list source count from 1, hence the loop from 1 up to and including
  // rowCount().
  static std::vector<std::string> rows(ui::Window& w, int column) {
    std::vector<std::string> out;
    const ui::Control* c = w.control("?BROWSE:1");
    for (int r = 1; r <= c->source->rowCount(); ++r) out.push_back(std::string(rt::trimView(c->source->cell(r, column))));
    return out;
  }
  // Goes to the table and not to the window, so a row that was listed but not saved, or saved but
  // not listed, would show up.
  static std::vector<std::string> stored(const std::string& line) {
    std::vector<std::string> out;
    const auto rows = db::readColumns(JCPW_KEYRECORDID, {"EmployeeID"}, {{"RecordID", rt::Value(line)}}).value();
    for (const auto& r : rows)
      out.push_back(std::to_string(r[0].toInt()));
    return out;
  }
};

TEST_F(Piecework, TheLinesRowsByEmployeeWithNamesAndUnit) {
  std::vector<std::string> ids, names, units;
  // Starts as the opposite of what is expected, so the check fails if the callback is not reached.
  bool sendTo = false;
  ui::Script s;
  s.window("Piecework Rates for Individual Employees")
      .call([&](ui::Window& w) {
        // The lists are copied while the window is open; the checks come after it has closed.
        ids = rows(w, 1);
        names = rows(w, 2);
        units = rows(w, 4);
        sendTo = w.usable(w.feq("?SENDTO"));
      })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCPIECE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(ids, (std::vector<std::string>{"12", "30", "99"}));
  // Employee 99 has a rate but no employee record: the row stays in the list and its name is
  // blank.
  EXPECT_EQ(names, (std::vector<std::string>{"Ann Carpenter", "Bo Framer", ""}));
  EXPECT_EQ(units, (std::vector<std::string>{"SQFT", "SQFT", "SQFT"}));
  EXPECT_TRUE(sendTo);
}

TEST_F(Piecework, ALineWithoutRatesHasSendToDisabledAndNoLineSaysSo) {
  db::CLEAR(JCCOST);
  JCC.JobID = "J1";
  JCC.RecordID = "J1        0300      L";
  bool sendTo = true;
  ui::Script s;
  s.window("Piecework Rates for Individual Employees")
      .call([&](ui::Window& w) { sendTo = w.usable(w.feq("?SENDTO")); })
      .press("?CLOSE")
      .answer(ui::Button::Ok, "Open it from that form.");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCPIECE);
  // With the record id cleared, the second call gets a message instead of a window. One script
  // covers both calls, so its last step answers that message.
  db::CLEAR(JCCOST);
  tlytest::fromMenu(BROWSEJCPIECE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_FALSE(sendTo);
}

TEST_F(Piecework, AddingThroughTheLookupAndWhatOkRefuses) {
  ui::Script s;
  s.window("Piecework Rates for Individual Employees")
      .press("?INSERT")
      .window("Adding an Employee Piecework Rate")
      .press("?OK")  // no employee: refused, nothing saved
      .type("?JCPW:EMPLOYEEID", "77")
      .window("Select an Employee")  // no such employee: the lookup
      .press("?CLOSE")
      .call([](ui::Window& w) { EXPECT_EQ(std::string(rt::trimView(w.contents(w.feq("?JCPW:EMPLOYEEID")))), "77"); })
      .type("?JCPW:RATE", "4.25")
      .press("?OK")  // 77 is nobody: refused
      .type("?JCPW:EMPLOYEEID", "5")
      .window("Select an Employee")
      .choose("?BROWSE:1", 1)  // employee 12, who has a rate on this line already
      .press("?SELECT")
      .call([](ui::Window& w) { EXPECT_EQ(std::string(rt::clipView(w.contents(w.feq("?EMPNAME")))), "Ann Carpenter"); })
      .press("?OK")  // a second rate for employee 12: the duplicate key is refused, the form stays
      .press("?CANCEL")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCPIECE);
  EXPECT_TRUE(d.ok()) << d.report();
  // The same three rows as SetUp stored. Had the second rate for employee 12 been saved, 12 would
  // appear twice.
  EXPECT_EQ(stored("J1        0100      L"), (std::vector<std::string>{"12", "30", "99"}));
}

TEST_F(Piecework, ANewRateIsSavedForTheLineInTheBuffer) {
  line("J1        0200      L");
  ui::Script s;
  s.window("Piecework Rates for Individual Employees")
      .press("?INSERT")
      .window("Adding an Employee Piecework Rate")
      .type("?JCPW:EMPLOYEEID", "30")
      .type("?JCPW:RATE", "0")
      .press("?OK")  // a zero rate: refused
      .type("?JCPW:RATE", "2.10")
      .press("?OK")
      .call([](ui::Window& w) { EXPECT_EQ(w.control("?BROWSE:1")->source->rowCount(), 2); })
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCPIECE);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(stored("J1        0200      L"), (std::vector<std::string>{"12", "30"}));
  // Reads by line and employee together. JobID is not typed in the script, so J1 shows that the
  // form filled it in.
  const auto r = db::readColumns(JCPW_KEYRECORDID, {"JobID", "Rate"},
                                 {{"RecordID", rt::Value("J1        0200      L")}, {"EmployeeID", rt::Value(std::int64_t{30})}})
                     .value();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(std::string(rt::clipView(r[0][0].toText())), "J1");
  EXPECT_DOUBLE_EQ(r[0][1].toReal(), 2.1);
}

TEST_F(Piecework, SendToHandsTheRatesOverUnderTheLinesHeader) {
  APPDATAFOLDER = dir.path();
  // The folder has to exist before the window writes its file there.
  std::filesystem::create_directories(dir.file("Zentrova"));
  ui::Script s;
  s.window("Piecework Rates for Individual Employees")
      .press("?SENDTO")
      .window("Send List Contents To...")
      .expect("?SENDTO:HEADER", "Piecework Rates for Job J1, Code 0100L")
      .expect("?SENDTO:FILENAME", dir.path() + "\\Zentrova\\Employee List")
      .radio("?SENDTO:CSVFILE")
      .press("?OK")
      .press("?CLOSE");
  ui::HeadlessDriver d(s);
  tlytest::fromMenu(BROWSEJCPIECE);
  // The folder setting is global, so it is blanked before the checks and does not point later
  // tests at this test's directory.
  APPDATAFOLDER = "";
  EXPECT_TRUE(d.ok()) << d.report();
  // Rates are written with two decimals (2.5 becomes 2.50, 3 becomes 3.00), employee 99 leaves an
  // empty field between two commas, and lines end in CR LF. The header shown in the window is not
  // part of the CSV text.
  EXPECT_EQ(tlytest::slurp(dir.file("Zentrova/Employee List")), "Emp ID,Name,Rate,Unit\r\n12,Ann Carpenter,1.75,SQFT\r\n30,Bo Framer,2.50,SQFT\r\n99,,3.00,SQFT\r\n");
}

}  // namespace
}  // namespace lookups_test
