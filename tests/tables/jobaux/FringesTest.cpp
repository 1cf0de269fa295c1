// Union wage tables and their fringe benefit lines.
#include <gtest/gtest.h>

#include "support/FailingReads.h"
#include "support/ServerCompany.h"
#include "db/Connection.h"
#include "db/ErrorClass.h"
#include "Fixture.h"
#include "tables/jobaux/Fringes.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"

namespace {

using namespace jobaux_test;
using namespace tlyjc;

class Fringes : public CompanyTest {
 protected:
  void SetUp() override {
    CompanyTest::SetUp();
    REPORTFILTER = "";
    addFringe(5, "Health", "Employer", 0, 1);
    addFringe(6, "Pension", "Employee", 12, 0);
    addFringe(300, "Wide", "Employer", 0, 0);
    Relate_PRDED.Open();
    db::CLEAR(PRDED);
    PRD.DedNumber = 12;
    db::ADD(PRDED);
    Relate_PRDED.Close();
    Relate_APBATCH.Open();
    db::CLEAR(APBATCH);
    APB.BatchID = 4;
    db::ADD(APBATCH);
    Relate_APBATCH.Close();
  }
  static void addFringe(std::int32_t id, const char* name, const char* paidBy, int ded, int taxable) {
    Relate_PRFRINGE.Open();
    db::CLEAR(PRFRINGE);
    PRF.FringeID = id;
    PRF.Description = name;
    PRF.Account = "5000";
    PRF.PaidBy = paidBy;
    PRF.DedNumber = static_cast<std::uint8_t>(ded);
    PRF.Taxable = static_cast<std::uint8_t>(taxable);
    PRF.WeeklyHourLimit = 40;
    db::ADD(PRFRINGE);
    Relate_PRFRINGE.Close();
  }
  // What `of` makes of each line of `table`, in the list's order.
  template <typename Of>
  static auto linesAs(std::uint16_t table, Of of) {
    std::vector<decltype(of())> out;
    Relate_PRUNDET.Open();
    db::CLEAR(PRUNDET);
    PRUD.TableID = table;
    db::SET(PRUD_KEYTABLEID, PRUD_KEYTABLEID);
    for (;;) {
      db::NEXT(PRUNDET);
      if (rt::ERRORCODE() || PRUD.TableID != table) break;
      out.push_back(of());
    }
    rt::clearError();
    Relate_PRUNDET.Close();
    return out;
  }
  static std::vector<int> lines(std::uint16_t table) {
    return linesAs(table, [] { return static_cast<int>(PRUD.FringeID); });
  }
  static std::int64_t tables() {
    Relate_PRUNTABL.Open();
    const auto n = db::RECORDS(PRUNTABL);
    Relate_PRUNTABL.Close();
    return n;
  }
  void table(ui::Script& s, int request = InsertRecord) {
    ui::HeadlessDriver d(s);
    GLOBALREQUEST = static_cast<std::uint8_t>(request);
    tlytest::fromMenu(UPDATEPRUNTABLJC);
    EXPECT_TRUE(d.ok()) << d.report();
  }
};

TEST_F(Fringes, LinesTakeFringeDefaultsAndTheChecksRunInOrder) {
  ui::Script s;
  s.window("Adding a Union Table")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?SENDTO")->disabled); })
      .type("?PRUT:DESCRIPTION", "Carpenters")
      .press("?INSERT")
      .window("Adding a Fringe Benefit")
      .type("?LOC:FRINGEID", "6")  // employee paid: its deduction comes along
      .expect("?PRF:DESCRIPTION", "Pension")
      .expect("?LOC:DEDNUMBER", " 12")
      .type("?LOC:DEDNUMBER", "0")
      .press("?OK")
      .answer(1, "employee-paid fringe benefit")
      .type("?LOC:DEDNUMBER", "12")
      .type("?PRUD:VENDORID", "")
      .press("?OK")
      .press("?INSERT")
      .window("Adding a Fringe Benefit")
      .type("?LOC:FRINGEID", "6")
      .press("?OK")
      .answer(1, "Fringe number 6 already exists in this table.  Please choose another fringe number.")
      .expect("?LOC:FRINGEID", "")
      .type("?LOC:FRINGEID", "5")  // employer paid, taxable, not in cash: a deduction is needed
      .type("?LOC:DEDNUMBER", "0")
      .press("?OK")
      .answer(1, "taxable fringe benefit")
      .check("?PRUD:PAIDTOEMPLOYEE", true)
      .press("?OK")
      .call([](ui::Window& w) { EXPECT_FALSE(w.control("?SENDTO")->disabled); })
      .press("?OK");
  table(s);
  EXPECT_EQ(tables(), 1);
  Relate_PRUNTABL.Open();
  db::SET(PRUNTABL);
  db::NEXT(PRUNTABL);
  Relate_PRUNTABL.Close();
  EXPECT_EQ(lines(PRUT.TableID), (std::vector<int>{5, 6}));
}

// A fringe may be in a table once: the table's lines that cannot all be read
// (a damaged page) are no proof that a fringe is unused, so Insert tells the
// failure and opens no fringe form; once they read it opens.
TEST_F(Fringes, LinesThatCannotBeReadOpenNoFringeForm) {
  db::ERRORCLASS::recorded(true);
  ui::Script s;
  s.window("Adding a Union Table")
      .type("?PRUT:DESCRIPTION", "Carpenters")
      .call([](ui::Window&) { db::failReads("PRUNDET", {.stays = true}); })
      .press("?INSERT")
      .call([](ui::Window&) {
        db::clearReadFaults();
        EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("PRUnDet")});
      })
      .press("?INSERT")
      .window("Adding a Fringe Benefit")
      .press("?CANCEL")
      .press("?CANCEL");
  table(s);
  db::clearReadFaults();
}

// The lines of a new table follow its id when it is edited, and leave with
// it when it is cancelled: lines that cannot all be read (one read failing
// after the first line) move or go all or none, and the failure is told.
TEST_F(Fringes, LinesThatCannotBeReadMoveOrGoAllOrNone) {
  addFringe(7, "Vacation", "Employer", 0, 0);
  const std::string told = tlytest::kDamagedPage + " (11) Reading PRUnDet\n\nNothing was changed.";
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "id edited");
    std::uint16_t id = 0;  // the number the new table reserved
    ui::Script s;
    s.window("Adding a Union Table").type("?PRUT:DESCRIPTION", "Carpenters");
    for (const char* fringe : {"6", "7"})
      s.press("?INSERT").window("Adding a Fringe Benefit").type("?LOC:FRINGEID", fringe).press("?OK");
    s.call([&](ui::Window&) {
      id = PRUT.TableID;
      EXPECT_EQ(lines(id), (std::vector<int>{6, 7}));
      db::failReads("PRUNDET", {.after = 1});
    });
    if (cancel)
      s.press("?CANCEL").answer(1, told);
    else
      s.type("?PRUT:TABLEID", "99")
          .answer(1, told)
          .call([&](ui::Window&) { EXPECT_EQ(PRUT.TableID, id); })  // the lines' id again
          .call([](ui::Window&) { db::clearReadFaults(); })
          .press("?OK");
    table(s);
    db::clearReadFaults();
    EXPECT_EQ(lines(id), (std::vector<int>{6, 7}));
    EXPECT_TRUE(lines(99).empty());
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM PRUNDET"));
  }
}

TEST_F(Fringes, NumbersAboveOneByteAreRefusedNeverCut) {
  ui::Script s;
  s.window("Adding a Union Table")
      .type("?PRUT:DESCRIPTION", "Wide")
      .press("?INSERT")
      .window("Adding a Fringe Benefit")
      .type("?LOC:FRINGEID", "300")
      .answer(1, "Fringe number 300 cannot be used")
      .type("?LOC:DEDNUMBER", "256")
      .answer(1, "Deduction number 256 cannot be used")
      .press("?CANCEL")
      .press("?CANCEL");
  table(s);
  EXPECT_EQ(tables(), 0);
}

TEST_F(Fringes, TypeSwitchesZeroOvertimeAndPremiumAndShowPercent) {
  ui::Script s;
  s.window("Adding a Union Table")
      .type("?PRUT:DESCRIPTION", "Types")
      .press("?INSERT")
      .window("Adding a Fringe Benefit")
      .call([](ui::Window& w) { EXPECT_TRUE(w.control("?PRUD:OVERTIMERATE")->disabled); })
      .radio("?TYPE:W")
      .type("?PRUD:OVERTIMERATE", "2.5")
      .type("?PRUD:PREMIUMRATE", "3")
      .radio("?TYPE:H")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?PRUD:OVERTIMERATE")->disabled);
        EXPECT_EQ(PRUD.OvertimeRate, 0);
        EXPECT_EQ(PRUD.PremiumRate, 0);
      })
      .radio("?TYPE:W")
      .call([](ui::Window&) { EXPECT_EQ(PRUD.OvertimeRate, 0); })  // not restored
      .radio("?TYPE:P")
      .type("?PRUD:RATE", "4.5")
      .call([](ui::Window& w) { EXPECT_NE(w.contents(w.feq("?PRUD:RATE")).find('%'), std::string::npos); })
      .press("?CANCEL")
      .press("?CANCEL");
  table(s);
}

TEST_F(Fringes, JobFringeModeKeysTheTableAndCancelRemovesItsLines) {
  REPORTFILTER = "Job FringesJ-12345678CARP01  ";
  ui::Script s;
  s.window("Adding Fringe Benefits")
      .expect("?PRUT:DESCRIPTION", "Job J-12345678 Craft CARP01")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?GROUP:RATES")->hidden);
        EXPECT_TRUE(w.control("?PRUT:DESCRIPTION")->disabled);
      })
      .press("?INSERT")
      .window("Adding a Fringe Benefit")
      .type("?LOC:FRINGEID", "6")
      .press("?OK")
      .press("?CANCEL");
  table(s);
  EXPECT_EQ(tables(), 0);
  Relate_PRUNDET.Open();
  EXPECT_EQ(db::RECORDS(PRUNDET), 0);
  Relate_PRUNDET.Close();
}

// Closing a new table by its close box is a cancel: neither the reserved
// table row nor the lines added under it stay, in either mode.
TEST_F(Fringes, ClosingANewTableByItsCloseBoxLeavesNothingBehind) {
  for (const char* filter : {"", "Job FringesJ-12345678CARP01  "}) {
    SCOPED_TRACE(*filter ? "job fringes" : "union table");
    REPORTFILTER = filter;
    ui::Script s;
    s.window(*filter ? "Adding Fringe Benefits" : "Adding a Union Table");
    if (!*filter) s.type("?PRUT:DESCRIPTION", "Carpenters");
    s.press("?INSERT")
        .window("Adding a Fringe Benefit")
        .type("?LOC:FRINGEID", "6")
        .press("?OK")
        .close();
    table(s);
    EXPECT_EQ(tables(), 0);
    Relate_PRUNDET.Open();
    EXPECT_EQ(db::RECORDS(PRUNDET), 0);
    Relate_PRUNDET.Close();
  }
}

// The fringe list's pop-up menu sends the list as its Send To button does,
// under the union and table header; an empty list offers the item disabled.
TEST_F(Fringes, ListPopupSendsTheFringesAsTheButtonDoes) {
  ui::Script s;
  s.window("Adding a Union Table")
      .type("?PRUT:DESCRIPTION", "Carpenters")
      .key(ui::Key::MouseRight, "?LIST")
      .popup(0)  // dismissed: nothing sent
      .press("?INSERT")
      .window("Adding a Fringe Benefit")
      .type("?LOC:FRINGEID", "6")
      .press("?OK")
      .key(ui::Key::MouseRight, "?LIST")
      .popup(1)
      .window("Send List Contents To...")
      .call([](ui::Window& w) {
        const std::string header = w.control("?SENDTO:HEADER")->screen;
        EXPECT_EQ(header.rfind("Fringes for Union (", 0), 0u) << header;
        EXPECT_NE(header.find(") Carpenters"), std::string::npos) << header;
      })
      .radio("?SENDTO:CLIPBOARD")
      .check("?SENDTO:HEADERS", false)
      .press("?OK")
      .call([](ui::Window&) { EXPECT_NE(ui::CLIPBOARD().find("Pension"), std::string::npos) << ui::CLIPBOARD(); })
      .press("?OK");
  table(s);
  EXPECT_EQ(tables(), 1);
}

TEST_F(Fringes, ListPopupItemIsDisabledOnAnEmptyTable) {
  ui::Script s;
  s.window("Adding a Union Table").key(ui::Key::MouseRight, "?LIST").popup(1);
  ui::HeadlessDriver d(s);
  GLOBALREQUEST = InsertRecord;
  tlytest::fromMenu(UPDATEPRUNTABLJC);
  ASSERT_FALSE(d.ok());
  EXPECT_NE(d.report().find("pop-up item 1 of 'SendTo' is disabled"), std::string::npos) << d.report();
}

// A stored table with lines offers Send To, button and pop-up item, as soon
// as the form opens.
TEST_F(Fringes, ATableWithLinesOffersSendToAtOnce) {
  Relate_PRUNTABL.Open();
  Relate_PRUNDET.Open();
  db::CLEAR(PRUNTABL);
  PRUT.TableID = 7;
  PRUT.Description = "Carpenters";
  db::ADD(PRUNTABL);
  db::CLEAR(PRUNDET);
  PRUD.TableID = 7;
  PRUD.FringeID = 5;
  db::ADD(PRUNDET);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  Relate_PRUNDET.Close();
  ui::Script s;
  s.window("Changing a Union Table")
      .call([](ui::Window& w) { EXPECT_FALSE(w.control("?SENDTO")->disabled); })
      .key(ui::Key::MouseRight, "?LIST")
      .popup(1)
      .window("Send List Contents To...")
      .press("?CANCEL")
      .press("?CANCEL");
  table(s, ChangeRecord);
  Relate_PRUNTABL.Close();
}

// A line of a table with several is changed in place, whichever line it is,
// on a new table and a stored one alike: the duplicate check reads the
// table's other lines without leaving the file on the last of them (before,
// OK on the first of two lines saved over the last and was refused as a
// duplicate key).
class FringeLines : public tlytest::OnBackend<Fringes> {};

INSTANTIATE_TEST_SUITE_P(Backends, FringeLines, ::testing::Values(tlytest::Backend::File, tlytest::Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

TEST_P(FringeLines, AnyLineOfTheTableIsChangedInPlace) {
  addFringe(7, "Vacation", "Employer", 0, 0);
  // Each line's fringe and weekly hour limit, in the list's order.
  auto stored = [](std::uint16_t table) {
    return linesAs(table, [] { return std::to_string(PRUD.FringeID) + " " + rt::Decimal(PRUD.WeeklyHourLimit).toString(); });
  };
  struct Case {
    const char* name;
    int request;
    int row;            // the line changed
    const char* fringe;  // typed over its fringe id ("" keeps it)
    std::vector<std::string> lines;
  };
  // The lines start as 6 with 40.00 hours and 7 with 40.00; the change types 12.50 hours.
  const Case cases[] = {
      {"first line of a new table, its own id", InsertRecord, 1, "", {"6 12.50", "7 40.00"}},
      {"first line of a new table, an unused id", InsertRecord, 1, "5", {"5 12.50", "7 40.00"}},
      {"last line of a new table", InsertRecord, 2, "", {"6 40.00", "7 12.50"}},
      {"first line of a stored table", ChangeRecord, 1, "", {"6 12.50", "7 40.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint16_t id = 70;
    if (c.request == ChangeRecord) {
      Relate_PRUNTABL.Open();
      Relate_PRUNDET.Open();
      db::CLEAR(PRUNTABL);
      PRUT.TableID = id;
      PRUT.Description = "Carpenters";
      db::ADD(PRUNTABL);
      for (std::uint8_t fringe : {6, 7}) {
        db::CLEAR(PRUNDET);
        PRUD.TableID = id;
        PRUD.FringeID = fringe;
        PRUD.PaidBy = "Employer";
        PRUD.Type = "H";
        PRUD.WeeklyHourLimit = 40;
        db::ADD(PRUNDET);
      }
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
      Relate_PRUNDET.Close();
    }
    ui::Script s;
    if (c.request == InsertRecord) {
      s.window("Adding a Union Table").type("?PRUT:DESCRIPTION", "Carpenters");
      for (const char* fringe : {"6", "7"})
        s.press("?INSERT").window("Adding a Fringe Benefit").type("?LOC:FRINGEID", fringe).press("?OK");
    } else {
      s.window("Changing a Union Table");
    }
    s.choose("?LIST", c.row).press("?CHANGE").window("Changing a Fringe Benefit");
    if (*c.fringe) s.type("?LOC:FRINGEID", c.fringe).check("?PRUD:PAIDTOEMPLOYEE", true);
    s.type("?PRUD:WEEKLYHOURLIMIT", "12.50")
        .press("?OK")
        .call([&](ui::Window&) { id = PRUT.TableID; })
        .press("?OK");
    if (c.request == InsertRecord) {
      table(s, c.request);
    } else {
      // The wage window's Fringe Table Setup holds the table it found.
      db::CLEAR(PRUNTABL);
      PRUT.TableID = id;
      db::GET(PRUNTABL, PRUT_KEYTABLEID);
      ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
      ui::HeadlessDriver d(s);
      GLOBALREQUEST = ChangeRecord;
      tlytest::fromCaller(UPDATEPRUNTABLJC, {&PRUNTABL});
      EXPECT_TRUE(d.ok()) << d.report();
    }
    EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{});
    EXPECT_EQ(stored(id), c.lines);
    if (c.request == ChangeRecord) Relate_PRUNTABL.Close();
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM PRUNDET"));
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM PRUNTABL"));
  }
}

}  // namespace
