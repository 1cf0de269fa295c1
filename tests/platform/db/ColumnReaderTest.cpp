#include "db/ColumnReader.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "db/StoredOrderRead.h"

#include "DbFixture.h"
#include "db/Connection.h"
#include "db/PgDriver.h"
#include "rt/Strings.h"

namespace {

void addLine(const char* job, const char* code, const char* type, std::int64_t cents) {
  CLEAR(TC);
  TC.JobID = job;
  TC.CostCode = code;
  TC.CostType = type;
  TC.Budget = rt::Decimal::fromRaw(cents, 2);
  db::ADD(TSTCOST);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
}

std::string visit(const std::vector<rt::Value>& leading) {
  std::string out;
  const bool ok = db::eachKeyRow(TC_KEYJOBCODE, {"CostCode", "CostType", "Budget", "JobID"}, leading,
                                 [&](const db::ColumnRow& r) {
                                   out += std::string(r.text(0)) + std::string(r.text(1)) + "=" +
                                          std::to_string(r.integer(2)) + "/" + r.decimal(2).toString() + "(" +
                                          std::string(r.text(3)) + ") ";
                                 });
  return ok ? out : "failed";
}

// The rows a SET and NEXT loop over the key's range would walk: the leading
// components compared without case as the key compares them, in key order,
// texts clipped, decimals in stored units and as values; rows of other jobs left out.
TEST_P(DbTest, KeyRowsAreTheKeysRangeInItsOrder) {
  db::OPEN(TSTCOST);
  addLine("J1", "0200", "L", 1250);
  addLine("j1", "0100", "M", 5);
  addLine("J10", "0100", "L", 1);
  addLine("J1", "0100", "L", -300);
  addLine("J2", "0050", "L", 7);
  EXPECT_EQ(visit({rt::Value("J1")}), "0100L=-300/-3.00(J1) 0100M=5/0.05(j1) 0200L=1250/12.50(J1) ");
  EXPECT_EQ(visit({rt::Value("j1   "), rt::Value("0100")}), "0100L=-300/-3.00(J1) 0100M=5/0.05(j1) ");
  EXPECT_EQ(visit({rt::Value("J3")}), "");
  EXPECT_EQ(rt::ERRORCODE(), 0);
  db::CLOSE(TSTCOST);
}

TEST_P(DbTest, KeyRowsRefuseUnknownFieldsAndExtraValues) {
  EXPECT_EQ(visit({rt::Value("J1"), rt::Value("0100"), rt::Value("L"), rt::Value("x")}), "failed");
  EXPECT_NE(rt::ERRORCODE(), 0);
  rt::clearError();
  int rows = 0;
  EXPECT_FALSE(db::eachKeyRow(TC_KEYJOBCODE, {"NoSuchField"}, {rt::Value("J1")}, [&](const db::ColumnRow&) { ++rows; }));
  EXPECT_NE(rt::ERRORCODE(), 0);
  EXPECT_EQ(rows, 0);
}

// A read inside another read of the same shape, and reads between the steps
// of a table walk: the outer read and the walk go on where they were.
TEST_P(DbTest, KeyRowsNestAndLeaveWalksInPlace) {
  db::OPEN(TSTCOST);
  addLine("J1", "0100", "L", 1);
  addLine("J1", "0200", "L", 2);
  addLine("J2", "0100", "M", 3);
  std::string outer, inner;
  ASSERT_TRUE(db::eachKeyRow(TC_KEYJOBCODE, {"CostCode"}, {rt::Value("J1")}, [&](const db::ColumnRow& r) {
    outer += std::string(r.text(0)) + " ";
    EXPECT_TRUE(db::eachKeyRow(TC_KEYJOBCODE, {"CostCode"}, {rt::Value("J2")},
                               [&](const db::ColumnRow& i) { inner += std::string(i.text(0)) + " "; }));
  }));
  EXPECT_EQ(outer, "0100 0200 ");
  EXPECT_EQ(inner, "0100 0100 ");

  std::string walked, read;
  CLEAR(TC);
  db::SET(TC_KEYJOBCODE);
  for (;;) {
    db::NEXT(TSTCOST);
    if (rt::ERRORCODE()) break;
    walked += TC.JobID.clip() + TC.CostCode.clip() + " ";
    read += visit({rt::Value("J2")});
  }
  EXPECT_EQ(walked, "J10100 J10200 J20100 ");
  EXPECT_EQ(read, "0100M=3/0.03(J2) 0100M=3/0.03(J2) 0100M=3/0.03(J2) ");
  db::CLOSE(TSTCOST);
}

// A key that leaves out rows with a blank code: reading along it gives what
// its SET/NEXT walk gives, with or without leading values or other conditions.
TEST_P(DbTest, KeyRowsLeaveOutWhatAnOptionalKeyLeavesOut) {
  db::OPEN(TSTCOST);
  addLine("J1", "0200", "L", 1);
  addLine("J1", "", "L", 2);
  addLine("J2", "0100", "M", 3);
  addLine("J3", "", "M", 4);
  std::string walked;
  CLEAR(TC);
  db::SET(TC_KEYCODE);
  for (;;) {
    db::NEXT(TSTCOST);
    if (rt::ERRORCODE()) break;
    walked += TC.JobID.clip() + ":" + TC.CostCode.clip() + " ";
  }
  EXPECT_EQ(walked, "J2:0100 J1:0200 ");

  auto joined = [](const std::optional<db::ColumnRows>& rows) {
    std::string out = rows ? "" : "failed";
    for (const auto& r : rows.value_or(db::ColumnRows())) out += rt::CLIP(r[0].toText()) + ":" + rt::CLIP(r[1].toText()) + " ";
    return out;
  };
  EXPECT_EQ(joined(db::readColumns(TC_KEYCODE, {"JobID", "CostCode"}, {})), walked);
  EXPECT_EQ(joined(db::readColumns(TC_KEYCODE, {"JobID", "CostCode"}, {{"CostType", rt::Value("M")}})), "J2:0100 ");
  std::string visited;
  ASSERT_TRUE(db::eachKeyRow(TC_KEYCODE, {"JobID", "CostCode"}, {}, [&](const db::ColumnRow& r) {
    visited += std::string(r.text(0)) + ":" + std::string(r.text(1)) + " ";
  }));
  EXPECT_EQ(visited, walked);
  // Other keys still see every row.
  EXPECT_EQ(db::readColumns(TC_KEYJOBCODE, {"JobID", "CostCode"}, {}).value_or(db::ColumnRows()).size(), 4u);
  db::CLOSE(TSTCOST);
}

// A read with the row each of its rows names in another table: the joined
// key compared as it compares (without case), the joined fields after the
// read's own, blank where no row matches; the read's own key, range and
// optional-key rule stay as without the join.
TEST_P(DbTest, KeyRowsTakeTheRowTheyNameInAnotherTable) {
  db::OPEN(TSTJOB);
  db::OPEN(TSTCOST);
  addJob("J1", "Harbour");
  CLEAR(TJ);
  TJ.JobID = "J2";
  TJ.Name = "Ridge";
  TJ.Contract = rt::Decimal::fromRaw(123456, 2);
  db::ADD(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  addLine("j2", "0200", "L", 1);
  addLine("J1", "0100", "M", 2);
  addLine("J9", "0300", "S", 3);
  addLine("J1", "", "L", 4);
  const db::KeyJoin job{TJ_KEYJOBID, "JobID", {"Name", "Contract"}};
  auto visit = [&](const db::Key& order, const std::vector<rt::Value>& leading) {
    std::string out;
    const bool ok = db::eachKeyRow(order, {"JobID", "CostCode", "Budget"}, leading, job, [&](const db::ColumnRow& r) {
      out += std::string(r.text(0)) + ":" + std::string(r.text(1)) + "=" + r.decimal(2).toString() + " " +
             std::string(r.text(3)) + "/" + r.decimal(4).toString() + " ";
    });
    return ok ? out : "failed";
  };
  // The code key is optional: the line of no code is left out, as without the join.
  EXPECT_EQ(visit(TC_KEYCODE, {}), "J1:0100=0.02 Harbour/0.00 j2:0200=0.01 Ridge/1234.56 J9:0300=0.03 /0.00 ");
  EXPECT_EQ(visit(TC_KEYJOBCODE, {rt::Value("j1")}), "J1:=0.04 Harbour/0.00 J1:0100=0.02 Harbour/0.00 ");
  EXPECT_EQ(visit(TC_KEYJOBCODE, {rt::Value("J2"), rt::Value("0200")}), "j2:0200=0.01 Ridge/1234.56 ");
  EXPECT_EQ(rt::ERRORCODE(), 0);
  // A join needs a unique key of one field.
  EXPECT_FALSE(db::eachKeyRow(TC_KEYJOBCODE, {"JobID"}, {}, {TC_KEYJOBCODE, "JobID", {"Budget"}},
                              [](const db::ColumnRow&) {}));
  EXPECT_NE(rt::ERRORCODE(), 0);
  rt::clearError();
  EXPECT_EQ(visit(TC_KEYJOBCODE, {rt::Value("J1"), rt::Value("0100"), rt::Value("M"), rt::Value("x")}), "failed");
  rt::clearError();
  db::CLOSE(TSTCOST);
  db::CLOSE(TSTJOB);
}

// A batch's read with the rows of two other tables that its rows name: each
// join's fields after the read's and the join before it, blank where no row
// matches (a code no kind has, a job not there); the read's own order stays.
TEST_P(DbTest, KeyReadsTakeTheRowsEachRowNamesInSeveralTables) {
  db::OPEN(TSTJOB);
  db::OPEN(TSTCOST);
  db::OPEN(TSTKINDS);
  addJob("J1", "Harbour");
  for (const char* code : {"0100", "0300"}) {
    CLEAR(TK);
    TK.Code = code;
    TK.Label = std::string("Kind ") + code;
    db::ADD(TSTKINDS);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  addLine("J1", "0300", "M", 2);
  addLine("j1", "0100", "L", 1);
  addLine("J1", "0200", "S", 3);
  addLine("J9", "0100", "E", 4);
  std::string got;
  db::KeyReads reads;
  reads.add(TC_KEYJOBCODE, {"JobID", "CostCode"}, {rt::Value("j1")},
            {{TJ_KEYJOBID, "JobID", {"Name"}}, {TK_KEYCODE, "CostCode", {"Code", "Label"}}},
            [&](const db::ColumnRow& r) {
              got += std::string(r.text(0)) + ":" + std::string(r.text(1)) + " " + std::string(r.text(2)) + "/" +
                     std::string(r.text(3)) + "/" + std::string(r.text(4)) + "; ";
            });
  reads.add(TC_KEYJOBCODE, {"CostCode"}, {rt::Value("J9")},
            {{TJ_KEYJOBID, "JobID", {"Name"}}, {TK_KEYCODE, "CostCode", {"Label"}}}, [&](const db::ColumnRow& r) {
              got += std::string(r.text(0)) + " [" + std::string(r.text(1)) + "]/" + std::string(r.text(2)) + "; ";
            });
  ASSERT_TRUE(reads.run()) << rt::ERROR();
  EXPECT_EQ(got,
            "j1:0100 Harbour/0100/Kind 0100; J1:0200 Harbour//; J1:0300 Harbour/0300/Kind 0300; "
            "0100 []/Kind 0100; ");
  // A join needs a unique key of one field: the batch stops there.
  db::KeyReads refused;
  refused.add(TC_KEYJOBCODE, {"JobID"}, {}, {{TC_KEYJOBCODE, "JobID", {"Budget"}}}, [](const db::ColumnRow&) {});
  EXPECT_FALSE(refused.run());
  EXPECT_EQ(refused.failedFile(), &TSTCOST_Decl);
  rt::clearError();
  db::CLOSE(TSTKINDS);
  db::CLOSE(TSTCOST);
  db::CLOSE(TSTJOB);
}

// A join of many rows and a join that follows it: each kind's cost lines
// (a code's lines in the order added), each line's job by the line's own
// field; a kind of no lines is left out, a line of no job reads blank; a
// joined table's fields load into a record of that table.
TEST_P(DbTest, KeyReadsTakeEveryRowAJoinMatchesAndFollowIt) {
  db::OPEN(TSTJOB);
  db::OPEN(TSTCOST);
  db::OPEN(TSTKINDS);
  addJob("J1", "Harbour");
  addJob("J2", "Ridge");
  for (const char* code : {"0300", "0100", "0500"}) {
    CLEAR(TK);
    TK.Code = code;
    db::ADD(TSTKINDS);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  addLine("J1", "0300", "M", 2);
  addLine("j2", "0100", "L", 1);
  addLine("J1", "0100", "S", 3);
  addLine("J9", "0100", "E", 4);
  std::string got;
  db::KeyReads reads;
  reads.add(TK_KEYCODE, {"Code"}, {},
            {{TC_KEYCODE, "Code", {"JobID", "Budget"}, -1, true}, {TJ_KEYJOBID, "JobID", {"Name"}, 0}},
            [&](const db::ColumnRow& r) {
              TSTCOST_Record line;
              r.load(&line, 1, 2);
              got += std::string(r.text(0)) + " " + rt::CLIP(line.JobID.view()) + " " +
                     line.Budget.value().toString() + " " + std::string(r.text(3)) + "; ";
            });
  ASSERT_TRUE(reads.run()) << rt::ERROR();
  EXPECT_EQ(got, "0100 j2 0.01 Ridge; 0100 J1 0.03 Harbour; 0100 J9 0.04 ; 0300 J1 0.02 Harbour; ");
  // A join follows only one before it.
  db::KeyReads refused;
  refused.add(TK_KEYCODE, {"Code"}, {}, {{TJ_KEYJOBID, "JobID", {"Name"}, 0}}, [](const db::ColumnRow&) {});
  EXPECT_FALSE(refused.run());
  rt::clearError();
  db::CLOSE(TSTKINDS);
  db::CLOSE(TSTCOST);
  db::CLOSE(TSTJOB);
}

// Every row of the table once as stored, whatever its job, texts clipped and
// decimals whole; an unknown field reads nothing and says so.
TEST_P(DbTest, StoredRowsAreEveryRowOnce) {
  db::OPEN(TSTCOST);
  addLine("J2", "0050", "L", 7);
  addLine("j1", "0100", "M", -5);
  addLine("", "0300", "E", 120);
  addLine("J1", "0200", "L", 1250);
  std::vector<std::string> rows;
  ASSERT_TRUE(db::eachStoredRow(TSTCOST_Decl, {"JobID", "CostCode", "Budget"}, [&](const db::ColumnRow& r) {
    rows.push_back("[" + std::string(r.text(0)) + "]" + std::string(r.text(1)) + "=" + r.decimal(2).toString());
  }));
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"[J1]0200=12.50", "[J2]0050=0.07", "[]0300=1.20", "[j1]0100=-0.05"}));
  int read = 0;
  EXPECT_FALSE(db::eachStoredRow(TSTCOST_Decl, {"JobID", "NoSuchField"}, [&](const db::ColumnRow&) { ++read; }));
  EXPECT_NE(rt::ERRORCODE(), 0);
  EXPECT_EQ(read, 0);
  db::CLOSE(TSTCOST);
}

// Fields named in any order, one named twice, read the same values by the
// places they were named, with or without the row ids; a wide decimal
// (stored packed, read through its own kind) among them.
TEST_P(DbTest, StoredRowsGiveFieldsByTheirNamedPlace) {
  db::OPEN(TSTKINDS);
  db::CLEAR(TSTKINDS);
  TK.Code = "A1";
  TK.Amount = rt::Decimal::fromRaw(-1234, 2);
  TK.Wide = rt::Decimal::fromRaw(-123456789, 4);
  TK.Small = -2;
  db::ADD(TSTKINDS);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  db::CLEAR(TSTKINDS);
  TK.Code = "b2  ";
  TK.Wide = rt::Decimal::fromRaw(5, 4);
  TK.Small = 7;
  db::ADD(TSTKINDS);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  const auto show = [](const std::string& field, const db::ColumnRow& r, int i) {
    if (field == "Code") return std::string(r.text(i));
    if (field == "Small") return std::to_string(r.integer(i));
    return r.decimal(i).toString();
  };
  const std::vector<std::vector<std::string>> orders = {
      {"Code", "Small", "Amount", "Wide"},  // as declared
      {"Wide", "Amount", "Small", "Code"},  // the other way round
      {"Amount", "Code", "Wide", "Small"},
      {"Small", "Wide", "Small", "Code"},  // one field twice
      {"Wide"},
  };
  for (const auto ids : {db::StoredRowIds::Read, db::StoredRowIds::Skip}) {
    for (const auto& fields : orders) {
      std::string named;
      for (const auto& f : fields) named += f + " ";
      SCOPED_TRACE(named + (ids == db::StoredRowIds::Read ? "with ids" : "without ids"));
      std::vector<std::string> rows;
      ASSERT_TRUE(db::eachStoredRow(
          TSTKINDS_Decl, fields,
          [&](const db::ColumnRow& r) {
            std::string row;
            for (std::size_t i = 0; i < fields.size(); ++i)
              row += fields[i] + "=" + show(fields[i], r, static_cast<int>(i)) + " ";
            EXPECT_EQ(r.rowId() > 0, ids == db::StoredRowIds::Read) << r.rowId();
            rows.push_back(row);
          },
          ids));
      std::sort(rows.begin(), rows.end());
      std::vector<std::string> expected;
      for (const auto& values : std::vector<std::map<std::string, std::string>>{
               {{"Code", "A1"}, {"Small", "-2"}, {"Amount", "-12.34"}, {"Wide", "-12345.6789"}},
               {{"Code", "b2"}, {"Small", "7"}, {"Amount", "0.00"}, {"Wide", "0.0005"}}}) {
        std::string row;
        for (const auto& f : fields) row += f + "=" + values.at(f) + " ";
        expected.push_back(row);
      }
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(rows, expected);
    }
  }
  db::CLOSE(TSTKINDS);
}

// A visit may read again, the same table through the same columns (the
// read still going) and other keys; what it throws ends the read there and
// reaches the caller, and the next read starts afresh. An empty table visits
// nothing.
TEST_P(DbTest, StoredRowsVisitReadsAgainAndPassesOnWhatItThrows) {
  db::OPEN(TSTCOST);
  int empty = 0;
  ASSERT_TRUE(db::eachStoredRow(TSTCOST_Decl, {"JobID"}, [&](const db::ColumnRow&) { ++empty; }));
  EXPECT_EQ(empty, 0);
  for (int i = 0; i < 300; ++i) addLine(i % 2 ? "J1" : "J2", "0100", "L", i);
  const std::vector<std::string> fields{"JobID", "Budget"};
  std::int64_t outer = 0, inner = 0, sameJob = 0;
  ASSERT_TRUE(db::eachStoredRow(TSTCOST_Decl, fields, [&](const db::ColumnRow& r) {
    outer += r.integer(1);
    if (r.integer(1) % 100 != 0) return;
    ASSERT_TRUE(db::eachStoredRow(TSTCOST_Decl, fields, [&](const db::ColumnRow& in) { inner += in.integer(1); }));
    ASSERT_TRUE(db::eachKeyRow(TC_KEYJOBCODE, {"Budget"}, {rt::Value(std::string(r.text(0)))},
                               [&](const db::ColumnRow&) { ++sameJob; }));
  }));
  EXPECT_EQ(outer, 299 * 300 / 2);
  EXPECT_EQ(inner, 3 * outer);
  EXPECT_EQ(sameJob, 3 * 150);

  int visited = 0;
  EXPECT_THROW((void)db::eachStoredRow(TSTCOST_Decl, fields,
                                       [&](const db::ColumnRow&) {
                                         if (++visited == 10) throw std::runtime_error("stop");
                                       }),
               std::runtime_error);
  EXPECT_EQ(visited, 10);
  std::int64_t again = 0;
  ASSERT_TRUE(db::eachStoredRow(TSTCOST_Decl, fields, [&](const db::ColumnRow& r) { again += r.integer(1); }));
  EXPECT_EQ(again, outer);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  db::CLOSE(TSTCOST);
}

// Rows read as stored, sorted in memory by a key's fields (texts without
// case) and then their row ids, come in the key's own order, rows alike in
// the key included. On the server an updated row moves to the table's end,
// so its stored order is not its row ids' order.
TEST_P(DbTest, StoredRowIdsOrderRowsAsTheKeyDoes) {
  db::OPEN(TSTCOST);
  addLine("J2", "0050", "L", 1);
  addLine("j1", "0100", "M", 2);
  addLine("J1", "0100", "M", 3);
  addLine("J1", "0050", "L", 4);
  addLine("j2", "0050", "l", 5);
  addLine("J1", "0100", "m", 6);
  ASSERT_TRUE(db::Connection::current()->exec("UPDATE " + db::quoteId("TSTCOST") + " SET " + db::quoteId("Budget") +
                                              " = " + db::quoteId("Budget") + " + 100 WHERE " +
                                              db::quoteId("Budget") + " IN (2, 3)"));
  struct Row {
    std::string job, code, type, budget;
    std::int64_t rowId;
  };
  std::vector<Row> stored;
  ASSERT_TRUE(db::eachStoredRow(TSTCOST_Decl, {"JobID", "CostCode", "CostType", "Budget"}, [&](const db::ColumnRow& r) {
    stored.push_back({std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(2)),
                      r.decimal(3).toString(), r.rowId()});
  }));
  std::sort(stored.begin(), stored.end(), [](const Row& a, const Row& b) {
    const auto key = [](const Row& r) { return std::make_tuple(rt::LOWER(r.job), r.code, rt::LOWER(r.type), r.rowId); };
    return key(a) < key(b);
  });
  std::string sorted;
  for (const Row& r : stored) sorted += r.job + r.code + r.type + "=" + r.budget + " ";
  std::string walked;
  ASSERT_TRUE(db::eachKeyRow(TC_KEYJOBCODE, {"JobID", "CostCode", "CostType", "Budget"}, {},
                             [&](const db::ColumnRow& r) {
                               walked += std::string(r.text(0)) + std::string(r.text(1)) + std::string(r.text(2)) +
                                         "=" + r.decimal(3).toString() + " ";
                             }));
  EXPECT_EQ(sorted, walked);
  EXPECT_EQ(sorted, "J10050L=0.04 j10100M=1.02 J10100M=1.03 J10100m=0.06 J20050L=0.01 j20050l=0.05 ");
  db::CLOSE(TSTCOST);
}

// A search for the first row of a key's range inside a whole-number range
// that a test takes: the rows looked at are the range's own, in key order,
// and the read ends at the first one taken.
TEST_P(DbTest, FindKeyRowStopsAtTheFirstRowTaken) {
  db::OPEN(TSTCOST);
  const struct {
    const char* job;
    int line;
    const char* code;
  } rows[] = {{"J1", 1, "0100"}, {"j1", 2, "0200"}, {"J1", 3, "0300"}, {"J1", 4, "0400"}, {"J10", 2, "0900"}};
  for (const auto& r : rows) {
    CLEAR(TC);
    TC.JobID = r.job;
    TC.LineNo = r.line;
    TC.CostCode = r.code;
    db::ADD(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  struct Case {
    const char* job;
    db::KeyRowRange range;
    const char* wanted;  // the code taken; nullptr: any row
    bool found;
    const char* looked;  // the codes the test saw
  };
  const Case cases[] = {
      {"J1", {"LineNo", 2, 3}, nullptr, true, "0200 "},
      {"j1", {"LineNo", 2, 4}, "0400", true, "0200 0300 0400 "},
      {"J1", {"LineNo", 2, 3}, "0400", false, "0200 0300 "},
      {"J1", {"LineNo", 5, 9}, nullptr, false, ""},
      {"J1", {}, "0300", true, "0100 0200 0300 "},
      {"J2", {}, nullptr, false, ""},
  };
  for (const Case& c : cases) {
    std::string looked;
    bool found = !c.found;
    EXPECT_TRUE(db::findKeyRow(
        TC_KEYJOBCODE, {"CostCode"}, {rt::Value(c.job)}, c.range,
        [&](const db::ColumnRow& r) {
          looked += std::string(r.text(0)) + " ";
          return !c.wanted || r.text(0) == c.wanted;
        },
        found))
        << rt::ERROR();
    EXPECT_EQ(found, c.found) << c.job << " " << c.range.low << "-" << c.range.high;
    EXPECT_EQ(looked, c.looked) << c.job << " " << c.range.low << "-" << c.range.high;
  }
  // Only whole-number fields make a range.
  for (const char* field : {"CostCode", "Budget", "NoSuchField"}) {
    bool found = true;
    EXPECT_FALSE(db::findKeyRow(TC_KEYJOBCODE, {"CostCode"}, {rt::Value("J1")}, {field, 0, 9}, {}, found)) << field;
    EXPECT_NE(rt::ERRORCODE(), 0);
    EXPECT_FALSE(found);
    rt::clearError();
  }
  db::CLOSE(TSTCOST);
}

// The rows of several values of a key component in one read (after leading
// values of the components before it): each value's rows as eachKeyRow (or
// findKeyRow's range) gives them, in the
// order the values are given (a value given twice gives its rows twice), a
// value compared as the key compares it, a blank value of an optional key
// nothing; on a server the whole read is one round trip once its statement
// is kept. Read in any order within a value, each value's rows are the same.
TEST_P(DbTest, KeyRowsOfManyValuesAreEachValuesRowsInTurn) {
  db::OPEN(TSTCOST);
  const struct {
    const char* job;
    int line;
    const char* code;
  } rows[] = {{"J1", 1, "0200"}, {"j1", 2, "0100"}, {"J2", 3, "0100"}, {"J10", 4, "0300"},
              {"J1", 5, "0100"}, {"J2", 6, ""},     {"J\"q", 7, "0500"}};
  for (const auto& r : rows) {
    CLEAR(TC);
    TC.JobID = r.job;
    TC.LineNo = r.line;
    TC.CostCode = r.code;
    TC.CostType = "L";
    db::ADD(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  struct Case {
    const db::Key* key;
    std::vector<rt::Value> leading, values;
    db::KeyRowRange range;
    const char* rows;  // value's place:line, in the order visited
  };
  const Case cases[] = {
      // J1's rows in the key's order (code, then row id), then J2's, then J1's again.
      {&TC_KEYJOBCODE, {}, {rt::Value("J1"), rt::Value("j2"), rt::Value("J9"), rt::Value("j1 ")}, {},
       "0:2 0:5 0:1 1:6 1:3 3:2 3:5 3:1 "},
      {&TC_KEYJOBCODE, {}, {rt::Value("J2"), rt::Value("J1")}, {"LineNo", 2, 5}, "0:3 1:2 1:5 "},
      {&TC_KEYJOBCODE, {}, {rt::Value("J\"q"), rt::Value("J10")}, {}, "0:7 1:4 "},
      // The codes of one job.
      {&TC_KEYJOBCODE, {rt::Value("j1")}, {rt::Value("0300"), rt::Value("0100"), rt::Value("0200")}, {},
       "1:2 1:5 2:1 "},
      {&TC_KEYJOBCODE, {rt::Value("J2")}, {rt::Value("0100"), rt::Value("")}, {"LineNo", 0, 5}, "0:3 "},
      // An optional key leaves out its blank rows, a blank value finds none.
      {&TC_KEYCODE, {}, {rt::Value("0100"), rt::Value(""), rt::Value("0300")}, {}, "0:2 0:3 0:5 2:4 "},
      {&TC_KEYJOBCODE, {}, {}, {}, ""},
  };
  for (const Case& c : cases) {
    // Twice: the second read's statement is the one kept from the first.
    for (int pass = 0; pass < 2; ++pass) {
      std::string got;
      const db::ServerTrips before = db::serverTrips();
      EXPECT_TRUE(db::eachKeyRowOfMany(*c.key, {"LineNo", "JobID"}, c.leading, c.values, c.range,
                                       [&](std::size_t at, const db::ColumnRow& r) {
                                         got += std::to_string(at) + ":" + std::to_string(r.integer(0)) + " ";
                                       }))
          << rt::ERROR();
      EXPECT_EQ(got, c.rows) << c.values.size() << " values";
      if (server() && pass == 1 && !c.values.empty()) {
        EXPECT_EQ(db::serverTrips().roundTrips - before.roundTrips, 1u);
      }
    }
    // In any order within a value: the values still in turn, each with the
    // same rows; a company file gives them in the key's order still.
    std::vector<std::pair<std::size_t, std::int64_t>> any;
    EXPECT_TRUE(db::eachKeyRowOfMany(
        *c.key, {"LineNo", "JobID"}, c.leading, c.values, c.range,
        [&](std::size_t at, const db::ColumnRow& r) { any.emplace_back(at, r.integer(0)); }, db::RowsOfValue::AnyOrder))
        << rt::ERROR();
    auto text = [](const std::vector<std::pair<std::size_t, std::int64_t>>& rows) {
      std::string t;
      for (const auto& [at, line] : rows) t += std::to_string(at) + ":" + std::to_string(line) + " ";
      return t;
    };
    if (!server()) EXPECT_EQ(text(any), c.rows);
    EXPECT_TRUE(std::is_sorted(any.begin(), any.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
    std::vector<std::pair<std::size_t, std::int64_t>> keyed;
    std::istringstream in(c.rows);
    for (std::string cell; in >> cell;)
      keyed.emplace_back(std::stoul(cell.substr(0, cell.find(':'))), std::stoll(cell.substr(cell.find(':') + 1)));
    std::sort(any.begin(), any.end());
    std::sort(keyed.begin(), keyed.end());
    EXPECT_EQ(text(any), text(keyed));
  }
  db::CLOSE(TSTCOST);
  // A whole-number first component, in the key's (descending) order.
  db::OPEN(TSTJOB);
  addJob("A", "a", 10);
  addJob("B", "b", 20);
  addJob("C", "c", 10);
  std::string got;
  EXPECT_TRUE(db::eachKeyRowOfMany(TJ_KEYSTARTED, {"JobID"}, {}, {rt::Value(20), rt::Value(10), rt::Value(30)}, {},
                                   [&](std::size_t at, const db::ColumnRow& r) {
                                     got += std::to_string(at) + std::string(r.text(0)) + " ";
                                   }));
  EXPECT_EQ(got, "0B 1A 1C ");
  // Unknown fields, ranges over anything but a whole number and leading
  // values that leave no component for the list fail.
  struct Refused {
    std::vector<std::string> fields;
    std::vector<rt::Value> leading;
    db::KeyRowRange range;
  };
  for (const Refused& r : {Refused{{"NoSuchField"}, {}, {}}, Refused{{"JobID"}, {}, {"Name", 0, 9}},
                           Refused{{"JobID"}, {}, {"Contract", 0, 9}}, Refused{{"JobID"}, {rt::Value("A")}, {}}}) {
    int visited = 0;
    EXPECT_FALSE(db::eachKeyRowOfMany(TJ_KEYJOBID, r.fields, r.leading, {rt::Value("A")}, r.range,
                                      [&](std::size_t, const db::ColumnRow&) { ++visited; }));
    EXPECT_NE(rt::ERRORCODE(), 0);
    EXPECT_EQ(visited, 0);
    rt::clearError();
  }
  db::CLOSE(TSTJOB);
}

// Reads sent together: each read's rows as it would give them alone, read
// after read in the order added (two of one shape, a list of values, an
// empty list), a visit reading again; on a server one round trip a batch
// once its statements are kept; a refused read stops the batch there.
TEST_P(DbTest, KeyReadsSentTogetherGiveEachReadsRowsInTurn) {
  db::OPEN(TSTCOST);
  addLine("J1", "0200", "L", 1);
  addLine("j1", "0100", "M", 2);
  addLine("J2", "0100", "L", 3);
  db::CLOSE(TSTCOST);
  db::OPEN(TSTJOB);
  addJob("J1", "One");
  addJob("J2", "Two");
  db::CLOSE(TSTJOB);
  for (int pass = 0; pass < 2; ++pass) {
    std::string got;
    db::KeyReads reads;
    reads.add(TC_KEYJOBCODE, {"CostCode", "Budget"}, {rt::Value("J1")}, [&](const db::ColumnRow& r) {
      got += "a" + std::string(r.text(0)) + "=" + std::to_string(r.integer(1)) + " ";
    });
    reads.add(TJ_KEYJOBID, {"Name"}, {}, {rt::Value("j2"), rt::Value("J1")}, {},
              [&](std::size_t at, const db::ColumnRow& r) {
                got += "b" + std::to_string(at) + std::string(r.text(0)) + " ";
                // A visit reads again, here and now.
                EXPECT_TRUE(db::eachKeyRow(TC_KEYJOBCODE, {"Budget"}, {rt::Value("J2")}, [&](const db::ColumnRow& i) {
                  got += "(" + std::to_string(i.integer(0)) + ") ";
                }));
              });
    reads.add(TC_KEYJOBCODE, {"CostCode", "Budget"}, {rt::Value("J2")}, [&](const db::ColumnRow& r) {
      got += "c" + std::string(r.text(0)) + "=" + std::to_string(r.integer(1)) + " ";
    });
    reads.add(TJ_KEYJOBID, {"Name"}, {}, {}, {}, [&](std::size_t, const db::ColumnRow&) { got += "none "; });
    const db::ServerTrips before = db::serverTrips();
    EXPECT_TRUE(reads.run()) << rt::ERROR();
    // Each visit's nested read is a round trip of its own.
    if (server() && pass == 1) {
      EXPECT_EQ(db::serverTrips().roundTrips - before.roundTrips, 3u);
    }
    EXPECT_EQ(got, "a0100=2 a0200=1 b0Two (3) b1One (3) c0100=3 ");
  }
  std::string got;
  db::KeyReads refused;
  refused.add(TJ_KEYJOBID, {"Name"}, {rt::Value("J1")}, [&](const db::ColumnRow& r) { got += r.text(0); });
  refused.add(TJ_KEYJOBID, {"NoSuchField"}, {rt::Value("J1")}, [&](const db::ColumnRow&) { got += "?"; });
  refused.add(TJ_KEYJOBID, {"Name"}, {rt::Value("J2")}, [&](const db::ColumnRow& r) { got += r.text(0); });
  EXPECT_FALSE(refused.run());
  EXPECT_NE(rt::ERRORCODE(), 0);
  EXPECT_EQ(refused.failedRead(), 1u);
  EXPECT_EQ(got, "");
  rt::clearError();
}

// The keys with rows inside every range, in one read: the rows' key compares
// as it does (without case, or exactly), a key without rows or with rows
// outside a range is left out, and each key comes once as its table spells it.
TEST_P(DbTest, KeysWithRowsAreThoseWithARowInsideEveryRange) {
  db::OPEN(TSTJOB);
  for (const char* j : {"J1", "J2", "J3", "J10"}) addJob(j, "Site");
  db::CLOSE(TSTJOB);
  db::OPEN(TSTCOST);
  const struct {
    const char* job;
    int line;
  } rows[] = {{"J1", 1}, {"J1", 2}, {"J1", 3}, {"j2", 2}, {"J10", 9}, {"J4", 2}};
  for (const auto& r : rows) {
    CLEAR(TC);
    TC.JobID = r.job;
    TC.LineNo = r.line;
    TC.CostCode = "0100";
    db::ADD(TSTCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  db::CLOSE(TSTCOST);
  struct Case {
    const db::Key* rowKey;
    std::vector<db::KeyRowRange> ranges;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {&TC_KEYJOBCODE, {{"LineNo", 2, 2}}, {"J1", "J2"}},
      {&TC_KEYJOBCODE, {{"LineNo", 1, 9}, {"LineNo", 3, 9}}, {"J1", "J10"}},
      {&TC_KEYJOBCODE, {{"LineNo", 4, 8}}, {}},
      {&TC_KEYJOBCODE, {}, {"J1", "J10", "J2"}},
      {&TC_KEYJOBLINE, {{"LineNo", 2, 2}}, {"J1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    EXPECT_TRUE(db::eachKeyWithRows(TJ_KEYJOBID, *c.rowKey, c.ranges, [&](std::string_view k) { got.emplace_back(k); }))
        << rt::ERROR();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.keys) << c.ranges.size() << " ranges";
  }
  // Only whole numbers make a range.
  for (const char* field : {"CostCode", "Budget", "NoSuchField"}) {
    bool any = false;
    EXPECT_FALSE(db::eachKeyWithRows(TJ_KEYJOBID, TC_KEYJOBCODE, {{field, 0, 9}}, [&](std::string_view) { any = true; }))
        << field;
    EXPECT_NE(rt::ERRORCODE(), 0);
    EXPECT_FALSE(any);
    rt::clearError();
  }
}

}  // namespace
