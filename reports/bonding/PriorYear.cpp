/*
 * Adds up each job's billings and cost from the ledger, writes them into the jobs, and finds the
 * period to propose for the run. The sums travel between the two steps in a map keyed by
 * upper-case job id, so both sides have to fold the id in the same way. Profit is not summed but
 * taken as billings less cost at the moment of writing. A ledger that cannot be read yields no map
 * at all, while a job changed by another station is passed over and named without undoing the
 * rest.
 */
#include "reports/bonding/PriorYear.h"

#include <vector>

#include "calc/CalcSource.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCHEADER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/RowUpdate.h"
#include "db/StoredOrderRead.h"
#include "db/TableScope.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"
#include "ui/Dialogs.h"

namespace tlyjc::bonding {

std::optional<std::map<std::string, PriorYearSums>> SumPriorYears(std::uint16_t lastPeriod) {
  std::map<std::string, PriorYearSums> sums;
  db::TableScope tables{GLTRANS};
  const bool read = db::eachStoredRow(
      GLTRANS_Decl,
      {"JobID", "JournalID", "FiscalPeriod", "SubsidiaryCode", "CreditDebit", "Amount", "JobBilling", "SubsidiaryID",
       "Posted"},
      [&](const db::ColumnRow& r) {
        // The column numbers are positions in the name list above: a name inserted there shifts
        // every number after it.
        const std::string_view job = r.text(0);
        // The last period itself counts: with 24 given, a row of period 24 is summed and one of
        // period 25 is not.
        if (job.empty() || r.integer(2) > lastPeriod) return;
        // The rows the calculation counts, receipts aside.
        if (!calc::CalcSource::jobLedgerRow(r.text(7), r.integer(8) != 0)) return;
        if (rt::sameTextNoCase(r.text(1), "C/R")) return;
        // Characters 11 to 20 are compared, so a code shorter than 20 cannot mark a billing by
        // itself; the row's JobBilling value still can.
        const std::string_view code = r.text(3);
        // The cost code follows the job id's ten characters.
        const bool billing = (rt::LEN(code) >= 20 && rt::SUB(code, 11, 10) == "0000000000") || r.integer(6) != 0;
        // Whatever is not "C" is treated as a debit.
        const bool credit = r.text(4) == "C";
        PriorYearSums& s = sums[rt::UPPER(job)];
        if (s.jobId.empty()) s.jobId = std::string(job);
        // Billing credits of 1000 and debits of 200 give billings of 800; cost debits of 600 and
        // credits of 50 give a cost of 550. The profit written later is then 250.
        const rt::Decimal amount = r.decimal(5);
        if (billing)
          s.billings = credit ? s.billings + amount : s.billings - amount;
        else
          s.cost = credit ? s.cost - amount : s.cost + amount;
      },
      db::StoredRowIds::Skip);
  const rt::ErrorState e = rt::saveError();
  tables.close();  // before the read's own error is put back
  if (!read) {
    rt::restoreError(e);
    return std::nullopt;
  }
  return sums;
}

bool WritePriorYears(const std::map<std::string, PriorYearSums>& sums,
                     const std::function<void(std::int64_t, std::int64_t)>& progress) {
  struct Job {
    std::string id;
    std::uint32_t recordId;
    rt::Decimal billings, cost, profit;
    std::int64_t version;
  };
  db::TableScope tables{JCHEADER};
  std::vector<std::string> changed;
  const bool ok = budgets::RunAllOrNothing(
      {&JCHEADER},
      [&]() -> std::string {
        // Emptied on entry, so the names told afterwards come from this pass alone.
        changed.clear();
        // The jobs as they stand once the run holds the company's
        // transaction; each written only at the version read here, so a job
        // another station saves or deletes meanwhile keeps what it has.
        std::vector<Job> jobs;
        if (!db::eachKeyRow(JCH_KEYJOBID,
                            {"JobID", "RecordID", "PriorYearsBillings", "PriorYearsCost", "PriorYearsProfit", db::kRowVersion},
                            {}, [&](const db::ColumnRow& r) {
                              jobs.push_back({std::string(r.text(0)), static_cast<std::uint32_t>(r.integer(1)),
                                              r.decimal(2), r.decimal(3), r.decimal(4), r.integer(5)});
                            }))
          // A job missing from the list would keep figures of another year.
          return budgets::ReadingFailure("JCHeader");
        // Writes three columns of the row found by record id, leaving the job's other fields as
        // they are.
        db::FieldWriter w(JCH_KEYRECORDID, {"PriorYearsBillings", "PriorYearsCost", "PriorYearsProfit"}, 1,
                          db::RowVersions::Checked);
        std::int64_t done = 0;
        for (const Job& j : jobs) {
          // Counts jobs looked at, not jobs written, so the bar also moves over those skipped
          // below.
          if (progress) progress(++done, static_cast<std::int64_t>(jobs.size()));
          const auto found = sums.find(rt::UPPER(j.id));
          // These stay zero for a job without ledger rows: one still holding a cost of 300 gets 0
          // in all three figures, and one already at zero is not written.
          rt::Decimal billings, cost;
          if (found != sums.end()) {
            billings = found->second.billings;
            cost = found->second.cost;
          } else if (j.billings.isZero() && j.cost.isZero() && j.profit.isZero()) {
            continue;
          }
          const int written = w.write({rt::Value(static_cast<std::int64_t>(j.recordId))},
                                      {rt::Value(billings), rt::Value(cost), rt::Value(billings - cost)}, j.version);
          if (written == 1) continue;
          // No row written means the job is gone; the other case is a version that differs from
          // the one read. Neither ends the run, so the error is cleared and the job remembered.
          if (written == 0 || rt::ERRORCODE() == rt::kRecordChanged) {
            rt::clearError();
            changed.push_back(rt::CLIP(j.id));
            continue;
          }
          return budgets::RowFailure("Saving JCHeader", j.id);
        }
        return {};
      },
      "The jobs");
  if (ok && !changed.empty()) {
    std::string jobs;
    // At most ten names are listed: 13 changed jobs give ten names and "and 3 more".
    for (std::size_t i = 0; i < changed.size() && i < 10; ++i) jobs += (i == 0 ? "" : ", ") + changed[i];
    if (changed.size() > 10) jobs += " and " + std::to_string(changed.size() - 10) + " more";
    const bool one = changed.size() == 1;
    ui::MESSAGE(jobs + (one ? " was" : " were") + " changed at another station while the figures were reset and " +
                    (one ? "was" : "were") + " left as that station left " + (one ? "it" : "them") +
                    ".|Reset the figures again to recalculate " + (one ? "it." : "them."),
                "Reset Prior Year Figures", ui::Icon::Exclamation);
  }
  return ok;
}

std::uint16_t DefaultPriorYearPeriod() {
  const int year = rt::YEAR(rt::TODAY());
  std::uint16_t period = 0;
  db::TableScope tables{GLFISCAL};
  // The key runs from the highest period down, so the first match is the answer. Calendar years
  // are compared: on a day in March, the period ending the December before is chosen even if the
  // fiscal year closes in June. Periods without an end date are passed over.
  db::SET(GLF_KEYFISCALPERIODDOWN);
  for (;;) {
    db::NEXT(GLFISCAL);
    if (rt::ERRORCODE()) break;
    if (GLF.EndDate != 0 && rt::YEAR(GLF.EndDate) < year) {
      period = GLF.FiscalPeriod;
      break;
    }
  }
  rt::clearError();
  return period;
}

}  // namespace tlyjc::bonding
