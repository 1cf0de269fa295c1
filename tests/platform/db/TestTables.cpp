#include "TestTables.h"

TLY_DEFINE_TABLE(TSTJOB, TJ)
TLY_DEFINE_ALIAS(TSTJOBALIAS, TSTJOB, TJA)
TLY_DEFINE_TABLE(TSTCOST, TC)
TLY_DEFINE_TABLE(TSTKINDS, TK)

#include "DbFixture.h"
TLY_BOTH_BACKENDS(DbTest);

#include "db/Relations.h"
void relateCostsToJobs() {
  static const bool once = [] {
    db::addRelation({"TSTJOB", "TSTCOST", {{"JobID", "JobID"}}, db::RI::Cascade, db::RI::Cascade});
    return true;
  }();
  (void)once;
}

#include "db/FlagIndex.h"
// The flag index tests look for jobs by their status.
[[maybe_unused]] static const bool kStatusFlagged = db::declareFlagIndex("TSTJOB", "Status");
// ... and the flagged jobs of one name.
[[maybe_unused]] static const bool kStatusFlaggedByName = db::declareFlagIndex("TSTJOB", "Status", "KEYNAME");
// The jobs with cost lines inside a range of line numbers.
[[maybe_unused]] static const bool kLinesOfAJobByNumber = db::declareRangeIndex("TSTCOST", "KEYJOBCODE", "LineNo");

#include "db/KeyCover.h"
// A server reads these lines' budgets in the key's order from its index.
[[maybe_unused]] static const bool kBudgetsByCode = db::declareKeyHolds("TSTCOST", "KEYJOBCODE", {"Budget"});
// Jobs walked in id order with their names and contracts, on both backends.
[[maybe_unused]] static const bool kJobsWithNames = db::declareUniqueKeyHolds("TSTJOB", "KEYJOBID", {"Name", "Contract"});
