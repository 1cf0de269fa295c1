/*
 * Walks the job's JCCOST rows in key order and folds one vendor's "S" rows into a single text and
 * total.
 */
#include "reports/common/CombinedSubcontract.h"

#include "data/tables/JCCOST.h"
#include "db/File.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {

CombinedSubcontract GatherSubcontract(const std::string& job, std::int32_t vendor) {
  CombinedSubcontract c;
  db::CLEAR(JCCOST);
  JCC.JobID = job;
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), job)) break;
    // Rows of other types or vendors are passed over, not a stop.
    if (JCC.CostType.clip() != "S" || JCC.VendorNo != vendor) continue;
    c.text = rt::CLIP(c.text) + "(" + JCC.EntryMask.clip() + ") " + JCC.Description.clip() + "\r\n" + JCC.Memo.clip() +
             "\r\n\r\n\r\n";
    c.total = c.total + JCC.CurrentBudget.value();
  }
  // End of file also ends the loop.
  rt::clearError();
  return c;
}

}  // namespace tlyjc
