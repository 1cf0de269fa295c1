// The effect of a change order on its job: the net-effect table, the save
// and the delete in one transaction, the contract sum and the memo's blank
// lines, on a small company.
#include "tables/codes/ChangeOrderEffect.h"

#include <gtest/gtest.h>

#include "ChangeOrderFixture.h"
#include "db/ErrorClass.h"
#include "rt/Utf8.h"
#include "support/ServerCompany.h"
#include "support/ServerRestart.h"
#include "siblings/Attachments.h"
#include "support/FailingReads.h"
#include "tables/codes/ChangeOrderForms.h"

using namespace tlyjc;
using cotest::dec;
using cotest::money;

namespace {

const std::string kA = "J1        01000     S   ";
const std::string kB = "J1        02000     L   ";

std::string describe(const ChangeOrderEffect& e) {
  std::string s = money(e.contract) + "|";
  for (const auto& [id, d] : e.budgets)
    s += (id == kA ? "A" : id == kB ? "B" : id) + ":" + money(d.budget) + "/" + money(d.quantity) + " ";
  s += "|";
  for (const auto& [id, a] : e.phases) s += std::to_string(id) + ":" + money(a) + " ";
  return s;
}

ChangeOrderState state(const char* status, const char* approved, std::vector<ChangeOrderEffectLine> lines,
                       std::int32_t phase = 0) {
  return {status, dec(approved), phase, std::move(lines)};
}
ChangeOrderEffectLine a(const char* budget, const char* quantity, std::int32_t phase = 0) {
  return {kA, dec(budget), dec(quantity), phase};
}
ChangeOrderEffectLine b(const char* budget, const char* quantity, std::int32_t phase = 0) {
  return {kB, dec(budget), dec(quantity), phase};
}

struct EffectCase {
  const char* name;
  ChangeOrderState before, now;
  bool inPhase;
  const char* expected;
};

TEST(ChangeOrderNetEffect, TableOfStatusesLinesAndPhases) {
  const EffectCase cases[] = {
      {"new approved", {}, state("Approved", "5000", {a("3000", "10")}), false, "5000.00|A:3000.00/10.00 |"},
      {"approved to pending", state("Approved", "5000", {a("3000", "10")}), state("Pending", "5000", {a("3000", "10")}),
       false, "-5000.00|A:-3000.00/-10.00 |"},
      {"approved to internal keeps budgets", state("Approved", "5000", {a("3000", "10")}),
       state("Internal", "5000", {a("3000", "10")}), false, "-5000.00||"},
      {"internal to approved adds the contract", state("Internal", "5000", {a("3000", "10")}),
       state("Approved", "5000", {a("3000", "10")}), false, "5000.00||"},
      {"line lowered", state("Approved", "5000", {a("3000", "10")}), state("Approved", "5000", {a("2500", "10")}),
       false, "0.00|A:-500.00/0.00 |"},
      {"line moved to another budget line", state("Internal", "0", {a("100", "1")}),
       state("Internal", "0", {b("100", "1")}), false, "0.00|A:-100.00/-1.00 B:100.00/1.00 |"},
      {"unchanged approved", state("Approved", "5000", {a("3000", "10")}), state("Approved", "5000", {a("3000", "10")}),
       false, "0.00||"},
      {"pending to rejected", state("Pending", "5000", {a("3000", "10")}), state("Rejected", "0", {a("3000", "10")}),
       false, "0.00||"},
      {"rejected to internal", state("Rejected", "700", {a("3000", "10")}), state("Internal", "700", {a("3000", "10")}),
       false, "0.00|A:3000.00/10.00 |"},
      {"one phase", {}, state("Approved", "5000", {a("3000", "10")}, 7), true, "5000.00|A:3000.00/10.00 |7:5000.00 "},
      {"one phase, job not tracking by phase", {}, state("Approved", "5000", {}, 7), false, "5000.00||"},
      {"phase 0", {}, state("Approved", "5000", {}, 0), true, "5000.00||"},
      {"each line its phase", {}, state("Approved", "900", {a("300", "0", 7), b("600", "0", 8), b("50", "0", 0)}, kEachLineOwnPhase),
       true, "900.00|A:300.00/0.00 B:650.00/0.00 |7:300.00 8:600.00 "},
      {"phase changed", state("Approved", "5000", {}, 7), state("Approved", "5000", {}, 8), true,
       "0.00||7:-5000.00 8:5000.00 "},
      {"internal never moves phases", {}, state("Internal", "5000", {a("1", "0", 7)}, kEachLineOwnPhase), true,
       "0.00|A:1.00/0.00 |"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(NetEffect(c.before, c.now, c.inPhase)), c.expected) << c.name;
}

TEST(ChangeOrderNetEffect, RecordIdOfALineByCostCodeLength) {
  EXPECT_EQ(BudgetLineRecordId("J1", "01000S", 5), kA);
  EXPECT_EQ(BudgetLineRecordId("J1", "01000M001", 5), "J1        01000     M001");
  EXPECT_EQ(BudgetLineRecordId("JOB-2", "0100000000L", 10), "JOB-2     0100000000L   ");
}

TEST(ChangeOrderNetEffect, BlankLinesOfAMemoGetANonBreakingSpace) {
  const std::string nb = "\xc2\xa0";  // U+00A0
  struct Case {
    const char* name;
    std::string memo;
    std::size_t most;
    std::string marked;  // empty: refused
  } cases[] = {
      {"one empty line", "A\r\n\r\nB", 2000, "A\r\n" + nb + "\r\nB"},
      {"three", "A\r\n\r\n\r\n\r\nB", 2000, "A\r\n" + nb + "\r\n" + nb + "\r\n" + nb + "\r\nB"},
      {"none", "A\r\nB", 2000, "A\r\nB"},
      {"a field's trailing blanks do not count", "AB\r\n\r\nC" + std::string(3000, ' '), 9, "AB\r\n" + nb + "\r\nC"},
      // 7 characters and a mark: 8, one more than fit.
      {"pushed past the end", "AB\r\n\r\nC", 7, ""},
      {"counted in characters", "\xc3\xa9\r\n\r\n\xf0\x9f\x98\x80", 7, "\xc3\xa9\r\n" + nb + "\r\n\xf0\x9f\x98\x80"},
      {"an earlier build's byte mark becomes the character", "A\r\n\xa0\r\nB", 7, "A\r\n" + nb + "\r\nB"},
  };
  for (const auto& c : cases) {
    std::string memo = c.memo, why;
    const bool fits = MarkBlankLines(memo, c.most, "The memo", why);
    EXPECT_EQ(fits, !c.marked.empty()) << c.name;
    if (fits) {
      EXPECT_EQ(memo, c.marked) << c.name;
      EXPECT_TRUE(rt::isUtf8(memo)) << c.name;
    } else {
      EXPECT_EQ(memo, c.memo) << c.name;
      EXPECT_EQ(why,
                "The memo is too long to keep its empty lines: each one holds a character on the printed document, "
                "which makes 8 characters where 7 fit.")
          << c.name;
    }
  }
}

class ChangeOrderSaveTest : public cotest::ChangeOrderCompany {
 protected:
  // The header form's OK on change order `coid` as it now stands in the
  // JCCOH buffer, against `before` as stored when the form opened.
  bool save(const ChangeOrderState& before, bool insert = false) {
    ChangeOrderSave s;
    s.before = before;
    s.insert = insert;
    s.changeOrdersInPhase = JCH.ChangeOrdersInPhase == 1;
    s.logTexts = logTexts;
    return SaveChangeOrder(s);
  }
  void openHeader(std::int32_t coid) {
    db::CLEAR(JCCOH);
    JCCOH.COID = coid;
    db::GET(JCCOH, JCCOH_KEYCOID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
  }
  std::vector<std::string> logTexts;
};

// New approved change order: contract, budget line, job total; the job
// form's buffer agrees with the row and then saves without a conflict.
// The billing phases a change order may go to: phases that cannot all be
// read (a damaged page after the first) offer only the choices of no phase,
// never some of the job's phases for all of them.
TEST_F(ChangeOrderSaveTest, PhasesThatCannotBeReadOfferNone) {
  auto captions = [] {
    std::vector<std::string> out;
    for (const PhaseChoiceRow& r : PhaseChoices("J1")) out.push_back(r.caption);
    return out;
  };
  const std::string each = "* Assign Change Order Details to Billing Phases *";
  EXPECT_EQ(captions(), (std::vector<std::string>{"* None *", each, "Foundations", "Structure"}));
  db::ERRORCLASS::recorded(true);
  {
    tlytest::FailingReads damaged("JCPHASE", {.after = 1, .stays = true});
    EXPECT_EQ(captions(), (std::vector<std::string>{"* None *", each}));
  }
  EXPECT_EQ(tlytest::toldSinceLastLook(), std::vector<std::string>{tlytest::toldReading("JCPhase")});
}

TEST_F(ChangeOrderSaveTest, ApproveThenDeleteLeavesEverythingAsBefore) {
  const auto coid = addChangeOrder("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  openHeader(coid);
  JCH.JobName = "edited in the job form";  // unsaved
  ASSERT_TRUE(save({}, true));
  EXPECT_EQ(storedJob(), "105000.00/3000.00");
  EXPECT_EQ(bufferJob(), "105000.00/3000.00");
  EXPECT_EQ((line("01000S").current), "13000.00");
  EXPECT_EQ(line("01000S").changeOrders, "3000.00");
  EXPECT_EQ(line("01000S").changeOrderUnits, "10.0000");
  EXPECT_EQ(line("02000L").current, "5000.00");
  db::PUT(JCHEADER);  // the job form's save
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  readJob();
  EXPECT_EQ(JCH.JobName.clip(), "edited in the job form");
  EXPECT_EQ(bufferJob(), "105000.00/3000.00");

  // A note, an attachment and a schedule delay hang on the change order.
  db::CLEAR(NOTES);
  NOTE.FileName = "JCCOH";
  NOTE.EntityID = std::to_string(coid);
  db::ADD(NOTES);
  db::CLEAR(IMAGES);
  IMG.Type = "JCCOH";
  IMG.NumericID = coid;
  db::ADD(IMAGES);
  delayFirstLine(coid, 1);
  const auto other = addChangeOrder("CO-2", "Pending", "10", {{"02000L", "1", "0"}});

  JCH.JobName = "edited again";
  ASSERT_TRUE(DeleteChangeOrder(coid));
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(bufferJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");
  EXPECT_EQ(line("01000S").changeOrderUnits, "0.0000");
  EXPECT_EQ(count(JCCOH), 1);
  EXPECT_EQ(count(JCCOD), 1);  // CO-2's line stays
  EXPECT_EQ(count(NOTES) + count(IMAGES) + count(JCACTCO), 0);
  db::PUT(JCHEADER);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  EXPECT_TRUE(DeleteChangeOrder(other));
  EXPECT_TRUE(DeleteChangeOrder(other));  // already gone
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ChangeOrderSaveTest, ApprovingTwiceAppliesOnceAndUnapprovingTakesItBack) {
  const auto coid = addChangeOrder("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}});
  openHeader(coid);
  ASSERT_TRUE(save({}, true));
  const ChangeOrderState stored = StoredChangeOrder(coid);
  openHeader(coid);
  ASSERT_TRUE(save(stored));
  EXPECT_EQ(storedJob(), "105000.00/3000.00");
  EXPECT_EQ(line("01000S").current, "13000.00");
  openHeader(coid);
  JCCOH.Status = "Pending";
  ASSERT_TRUE(save(StoredChangeOrder(coid)));
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(bufferJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");
  EXPECT_EQ(line("01000S").units, "0.0000");
}

TEST_F(ChangeOrderSaveTest, ContractGoesToThePhasesWhenTheJobTracksThemThere) {
  JCH.ChangeOrdersInPhase = 1;
  db::PUT(JCHEADER);
  const auto one = addChangeOrder("CO-1", "Approved", "5000", {}, phase1_);
  openHeader(one);
  ASSERT_TRUE(save({}, true));
  EXPECT_EQ(phase(phase1_), "25000.00/5000.00");
  const auto each = addChangeOrder("CO-2", "Approved", "900",
                                   {{"01000S", "300", "0", phase1_}, {"02000L", "600", "0", phase2_},
                                    {"02000L", "50", "0", 4242}},  // a phase not on file is skipped
                                   kEachLineOwnPhase);
  openHeader(each);
  ASSERT_TRUE(save({}, true));
  EXPECT_EQ(phase(phase1_), "25300.00/5300.00");
  EXPECT_EQ(phase(phase2_), "30600.00/600.00");
  EXPECT_EQ(storedJob(), "105900.00/950.00");
}

// A budget line that is not on file moves nothing, not even the job's total.
TEST_F(ChangeOrderSaveTest, MissingBudgetLineIsSkippedWithItsPartOfTheTotal) {
  const auto coid = addChangeOrder("CO-1", "Internal", "0", {{"01000S", "3000", "10"}, {"09000E", "400", "0"}});
  openHeader(coid);
  ASSERT_TRUE(save({}, true));
  EXPECT_EQ(storedJob(), "100000.00/3000.00");
}

// The second budget line's write fails: nothing is left changed, the
// message is shown, and a later OK applies the change order once.
TEST_F(ChangeOrderSaveTest, AFailureMidwayRollsEverythingBack) {
  const auto coid =
      addChangeOrder("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}, {"02000L", "200", "4"}});
  logTexts = {"Inserted Approved Change Order: Job J1, CO: CO-1"};
  openHeader(coid);
  JCCOH.Description = "typed in the form";
  failWritesOf("02000L");
  EXPECT_FALSE(save({}, true));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Saving JCCost"), std::string::npos) << messages_[0];
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(bufferJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");
  EXPECT_TRUE(logRows().empty());
  EXPECT_EQ(JCCOH.Description.clip(), "typed in the form");
  dropFailure();
  ASSERT_TRUE(save({}, true));
  EXPECT_EQ(storedJob(), "105000.00/3200.00");
  EXPECT_EQ(line("01000S").current, "13000.00");
  EXPECT_EQ(line("02000L").current, "5200.00");
  EXPECT_EQ(logRows(), logTexts);
  openHeader(coid);
  EXPECT_EQ(JCCOH.Description.clip(), "typed in the form");
  db::PUT(JCHEADER);
  EXPECT_EQ(rt::ERRORCODE(), 0);
}

// The change order's lines damaged under its approval and its deletion:
// the walk of its lines fails after the first one, which before was taken
// for the lines' end (the first line's budget raised alone and saved
// without a word). Nothing is written, the save says which table could
// not be read and why; readable again, it applies the change order once.
TEST_F(ChangeOrderSaveTest, ALineThatCannotBeReadWritesNothingAndSaysWhy) {
  const auto coid =
      addChangeOrder("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}, {"02000L", "200", "4"}});
  const std::string said = "Change Order Not Saved: " + tlytest::kDamagedPage + " (11) Reading JCCOD";
  openHeader(coid);
  {
    tlytest::FailingReads damaged("JCCOD", {.after = 1, .stays = true});
    EXPECT_FALSE(save({}, true));
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], said);
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(bufferJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");
  EXPECT_EQ(line("02000L").current, "5000.00");

  ASSERT_TRUE(save({}, true));
  EXPECT_EQ(storedJob(), "105000.00/3200.00");
  messages_.clear();
  {
    tlytest::FailingReads damaged("JCCOD", {.after = 1, .stays = true});
    EXPECT_FALSE(DeleteChangeOrder(coid));
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], said);
  EXPECT_EQ(storedJob(), "105000.00/3200.00");
  EXPECT_EQ(line("01000S").current, "13000.00");
  EXPECT_EQ(line("02000L").current, "5200.00");
  EXPECT_EQ(count(JCCOH), 1);
  EXPECT_EQ(count(JCCOD), 2);
}

TEST_F(ChangeOrderSaveTest, ARenumberedHeaderCarriesItsLines) {
  const auto coid = addChangeOrder("CO-1", "Pending", "0", {{"01000S", "1", "0"}, {"02000L", "2", "0"}});
  openHeader(coid);
  JCCOH.ChangeOrderID = "CO-9";
  ASSERT_TRUE(save(StoredChangeOrder(coid)));
  db::SET(JCCOD);
  for (db::NEXT(JCCOD); !rt::ERRORCODE(); db::NEXT(JCCOD)) EXPECT_EQ(JCCOD.ChangeOrderID.clip(), "CO-9");
  auto lock = JobChangeOrderIDQueue.lock();
  ASSERT_EQ(JobChangeOrderIDQueue.records(), 1u);
  JobChangeOrderIDQueue.get(1);
  EXPECT_EQ(JobChangeOrderIDQueue.ChangeOrderID.clip(), "CO-9");
}

TEST_F(ChangeOrderSaveTest, LinesComeBackAsTheyWereWhenTheFormOpened) {
  const auto coid = addChangeOrder("CO-1", "Approved", "0", {{"01000S", "300", "0"}, {"02000L", "200", "4"}});
  const auto kept = StoredLines(coid);
  ASSERT_EQ(kept.size(), 2u);
  db::CLEAR(JCACTCO);
  JCAC.CODID = kept[0].CODID;
  JCAC.ActivityID = 7;
  JCAC.Delay = 3;
  db::ADD(JCACTCO);
  const auto keptDelays = StoredDelays(kept);
  ASSERT_EQ(keptDelays.size(), 1u);
  // The detail form changed one line, deleted the other and added a third
  // with a schedule delay (numbered as the deleted one was).
  db::CLEAR(JCCOD);
  JCCOD.CODID = kept[0].CODID;
  db::GET(JCCOD, JCCOD_KEYCODID);
  JCCOD.BudgetRevisionAmt = dec("500");
  db::PUT(JCCOD);
  JCCOD.CODID = kept[1].CODID;
  db::GET(JCCOD, JCCOD_KEYCODID);
  db::DELETE(JCCOD);
  db::CLEAR(JCCOD);
  JCCOD.COID = coid;
  JCCOD.CostCode = "01000S";
  db::ADD(JCCOD);
  db::CLEAR(JCACTCO);
  JCAC.CODID = JCCOD.CODID;
  db::ADD(JCACTCO);
  db::CLEAR(JCACTCO);
  db::SET(JCACTCO);
  db::NEXT(JCACTCO);
  JCAC.Delay = 9;
  db::PUT(JCACTCO);
  LinesLeft left;
  const auto changed = StoredLines(coid);
  NoteLinesLeft(left, kept, keptDelays, changed, StoredDelays(changed));
  EXPECT_EQ(left.lines.size(), 2u);  // the new line took the deleted one's number
  ASSERT_TRUE(RestoreChangeOrderLines(coid, StoredChangeOrder(coid).version, kept, keptDelays, left));
  const auto now = StoredLines(coid);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(money(now[0].BudgetRevisionAmt.value()), "300.00");
  EXPECT_EQ(now[1].CODID, kept[1].CODID);
  EXPECT_EQ(money(now[1].QuantityRevisionAmt.value()), "4.00");
  ASSERT_EQ(count(JCACTCO), 1);
  db::SET(JCACTCO);
  db::NEXT(JCACTCO);
  EXPECT_EQ(JCAC.Delay, 3);
  EXPECT_EQ(JCAC.CODID, kept[0].CODID);
}

TEST_F(ChangeOrderSaveTest, NewContractSumCountsEarlierApprovedChangeOrdersOnly) {
  const int march1 = rt::dateFromParts(2026, 3, 1), march5 = rt::dateFromParts(2026, 3, 5);
  addChangeOrder("A", "Approved", "2000", {}, 0, march1);
  const auto b = addChangeOrder("B", "Approved", "3000", {}, 0, march5);
  addChangeOrder("P", "Pending", "9000", {}, 0, march1);
  const rt::Decimal original = dec("100000");
  EXPECT_EQ(money(NewContractSum("J1", b + 10, march5, original, "Approved", dec("1000"))), "106000.00");
  EXPECT_EQ(money(NewContractSum("J1", 0, march1, original, "Pending", dec("1000"))), "101000.00");
  // B itself moved later: its own stored amount never counts twice.
  EXPECT_EQ(money(NewContractSum("J1", b, rt::dateFromParts(2026, 4, 1), original, "Approved", dec("3000"))),
            "105000.00");
  // An internal change order leaves the contract as the approved ones
  // before it left it: 100,000 + 2,000 + 3,000.
  EXPECT_EQ(money(NewContractSum("J1", b + 10, march5, original, "Internal", dec("1000"))), "105000.00");
  EXPECT_EQ(money(ContractChangeOf("Internal", dec("7840"))), "0.00");
  EXPECT_EQ(money(ContractChangeOf("Approved", dec("7840"))), "7840.00");
}

// The same save on a company whose server stops under it: a server of the
// test's own, stopped and started under the running program.
class ChangeOrderServerStopTest : public tlytest::WithPrivateServer<ChangeOrderSaveTest> {
 protected:
  std::string location() override {
    if (server().uri().empty()) return {};
    schema_ = std::make_unique<tlytest::ServerSchema>(server().uri());
    return schema_->location();
  }
  void TearDown() override {
    WithPrivateServer::TearDown();
    schema_.reset();
  }
  // The server ends the connection while the budget line `mask` is being
  // written (as a stop does: its last word, then the connection closes).
  static void cutConnectionAt(const char* mask) {
    ASSERT_TRUE(db::Connection::current()->exec(
        "CREATE FUNCTION co_cut() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); RETURN NEW; END $$; "
        "CREATE TRIGGER co_cut BEFORE UPDATE ON jccost FOR EACH ROW WHEN (OLD.entrymask = '" +
        std::string(mask) + "') EXECUTE FUNCTION co_cut()"))
        << rt::FILEERROR();
  }
  static void dropCut() {
    ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER co_cut ON jccost; DROP FUNCTION co_cut()"))
        << rt::FILEERROR();
  }

  std::unique_ptr<tlytest::ServerSchema> schema_;
};

// OK while the server is down says the connection is lost (not that another
// station is writing); a save the stop cuts in the middle says so too and
// leaves nothing of it; the next OK once the server is back applies the
// change order once.
TEST_F(ChangeOrderServerStopTest, ASaveCutByTheServerStoppingIsToldAsLostAndTheNextOneApplies) {
  const auto coid =
      addChangeOrder("CO-1", "Approved", "5000", {{"01000S", "3000", "10"}, {"02000L", "200", "4"}});
  openHeader(coid);
  ASSERT_TRUE(server().down());
  EXPECT_FALSE(save({}, true));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind("Connection Lost: The connection to the company's server was lost while the change "
                               "order was being saved.  Nothing was saved.|The server cannot be reached yet (",
                               0),
            0u)
      << messages_[0];
  ASSERT_TRUE(server().up());

  cutConnectionAt("02000L");
  messages_.clear();
  EXPECT_FALSE(save({}, true));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            "Connection Lost: The connection to the company's server was lost while the change order was being "
            "saved.  Nothing of the change was saved: the server undid all of it.||The program connects to the "
            "server again at your next step; try again once the server is back.");
  EXPECT_EQ(storedJob(), "100000.00/0.00");
  EXPECT_EQ(line("01000S").current, "10000.00");

  dropCut();
  ASSERT_TRUE(save({}, true));
  // 100,000.00 + 5,000.00 approved; lines 10,000.00 + 3,000.00 and
  // 5,000.00 + 200.00, the job's change-order budget 3,000.00 + 200.00.
  EXPECT_EQ(storedJob(), "105000.00/3200.00");
  EXPECT_EQ(line("01000S").current, "13000.00");
  EXPECT_EQ(line("02000L").current, "5200.00");
}

}  // namespace
