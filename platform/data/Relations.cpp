// Relations between the data library's tables: what a relation manager does
// to the child rows when a parent row is deleted or its linking fields change.
#include "db/Relations.h"

namespace {

const bool registered = [] {
  using db::RI;
  // A job owns its budget lines, billing phases, change orders, managers,
  // wage rates, the budget lines' phase assignments, its compliance
  // exceptions, its schedule (activities and their links to budget lines) and
  // piecework rates: deleting the job deletes them, renaming it carries them
  // along, so none is left naming a job that is gone.
  for (const char* child : {"JCCOST", "JCPHASE", "JCCOH", "JCCOD", "JCMANAGER", "JCWAGE", "JCBILLCODE", "JCEXCEPT",
                            "JCACT", "JCACTLNK", "JCPIECE"})
    db::addRelation({"JCHEADER", child, {{"JobID", "JobID"}}, RI::Cascade, RI::Cascade});
  // An activity's prerequisite rows (both ways), budget-line links and
  // change-order delays go with it.
  db::addRelation({"JCACT", "JCACTPRE", {{"ActivityID", "ActivityID"}}, RI::None, RI::Cascade});
  db::addRelation({"JCACT", "JCACTPRE", {{"ActivityID", "PrerequisiteID"}}, RI::None, RI::Cascade});
  db::addRelation({"JCACT", "JCACTLNK", {{"ActivityID", "ActivityID"}}, RI::None, RI::Cascade});
  db::addRelation({"JCACT", "JCACTCO", {{"ActivityID", "ActivityID"}}, RI::None, RI::Cascade});
  // A billing phase owns the budget lines' assignments to it; a budget line
  // its links to activities of the schedule.
  db::addRelation({"JCPHASE", "JCBILLCODE", {{"RecordID", "JCPRecordID"}}, RI::None, RI::Cascade});
  db::addRelation({"JCCOST", "JCACTLNK", {{"JobID", "JobID"}, {"EntryMask", "CostCode"}}, RI::None, RI::Cascade});
  // A change order owns its lines, a line its schedule delays.
  db::addRelation({"JCCOH", "JCCOD", {{"COID", "COID"}}, RI::None, RI::Cascade});
  db::addRelation({"JCCOD", "JCACTCO", {{"CODID", "CODID"}}, RI::None, RI::Cascade});
  // A union wage table owns its fringe lines: an id edited before the first
  // save carries them, and deleting the table deletes them.
  db::addRelation({"PRUNTABL", "PRUNDET", {{"TableID", "TableID"}}, RI::Cascade, RI::Cascade});
  return true;
}();

}  // namespace
