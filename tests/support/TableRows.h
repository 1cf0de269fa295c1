#pragma once
// Rows a fixture adds one by one: the table opened, the buffer cleared and
// filled, the row added (a failure fails the test), the table closed again;
// a stored row changed (`editRow`, a job's with `changeJob`) and every row
// visited (`forEachRow`) likewise; a budget line's and a ledger row's keys;
// and amounts written as text.
#include <gtest/gtest.h>

#include <string>

#include "data/tables/GLTRANS.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCCOST.h"
#include "db/File.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/FString.h"

namespace tlytest {

template <typename File, typename Fill>
void addRow(File& file, Fill fill) {
  db::OPEN(file);
  db::CLEAR(file);
  fill();
  db::ADD(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(file);
}

// The row `find` names by `key` read, `change`d and written back.
template <typename File, typename Key, typename Find, typename Change>
void editRow(File& file, Key key, Find find, Change change) {
  db::OPEN(file);
  db::CLEAR(file);
  find();
  db::GET(file, key);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  change();
  db::PUT(file);
  EXPECT_EQ(rt::ERRORCODE(), 0) << rt::errorSummary();
  db::CLOSE(file);
}

// `each` called on every row in the buffer, in the table's own order.
template <typename File, typename Each>
void forEachRow(File& file, Each each) {
  db::OPEN(file);
  db::SET(file);
  for (;;) {
    db::NEXT(file);
    if (rt::ERRORCODE()) break;
    each();
  }
  db::CLOSE(file);
}

// Job `id`'s row changed in place by `fill`.
template <typename Fill>
void changeJob(const char* id, Fill fill) {
  editRow(JCHEADER, JCH_KEYJOBID, [&] { JCH.JobID = id; }, fill);
}

// The keys of the budget line in JCC: its job, code, type and group, its
// record id (job and code of ten characters, type, group of three) and its
// entry mask.
inline void budgetKeys(const char* job, const char* code, const char* type, const char* group = "") {
  JCC.JobID = job;
  JCC.CostCode = code;
  JCC.CostType = type;
  JCC.GroupCode = group;
  JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + rt::FString<3>(group).str();
  JCC.EntryMask = std::string(code) + type + group;
}

// The keys of a job-cost ledger row in GLT: the subsidiary "J", its job,
// code and type, its subsidiary code (laid out as a budget line's record
// id) and its code, type and group.
inline void ledgerKeys(const char* job, const char* code, const char* type, const char* group = "") {
  GLT.SubsidiaryID = "J";
  GLT.JobID = job;
  GLT.CostCode = code;
  GLT.CostType = type;
  GLT.SubsidiaryCode = rt::FString<10>(job).str() + rt::FString<10>(code).str() + type + rt::FString<3>(group).str();
  GLT.CodeTypeGroup = std::string(code) + type + group;
}

inline rt::Decimal decimal(const char* text) {
  rt::Decimal d;
  rt::Decimal::parse(text, d);
  return d;
}

}  // namespace tlytest
