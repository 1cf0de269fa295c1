// Summary type A, "Job Cost Summary by Cost Type": each job's cost in six
// cost-type columns and its total, from the job's stored costs or, under a
// date or period window, from its posted cost transactions in the window.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/common/JobsAhead.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/summary/ClassifiedSummary.h"
#include "reports/summary/SummaryLedger.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::summary {
namespace {

class CostByType : public ClassifiedSummary {
 public:
  void bind(ReportRun& run) override {
    ClassifiedSummary::bind(run);
    report::Report& r = run.report();
    r.bind("UDCOSTTYPEL", [] { return rt::Value(UDCOSTTYPEL.clip()); });
    r.bind("UDCOSTTYPEM", [] { return rt::Value(UDCOSTTYPEM.clip()); });
    r.bind("UDCOSTTYPES", [] { return rt::Value(UDCOSTTYPES.clip()); });
    r.bind("UDCOSTTYPEE", [] { return rt::Value(UDCOSTTYPEE.clip()); });
    r.bind("UDCOSTTYPEG", [] { return rt::Value(UDCOSTTYPEG.clip()); });
    r.bind("UDCOSTTYPE", [] { return rt::Value(UDCOSTTYPE.clip()); });
  }

 protected:
  std::string exportTitle() const override { return "Job Cost Summary by Cost Type"; }
  std::vector<std::string> exportHeadings() const override {
    return {"Job\t" + UDCOSTTYPEL.clip() + "\t" + UDCOSTTYPEM.clip() + "\t" + UDCOSTTYPES.clip() + "\t" +
            UDCOSTTYPEE.clip() + "\t" + UDCOSTTYPEG.clip() + "\t" + UDCOSTTYPE.clip() + "\tJob Totals"};
  }
  const std::vector<SummaryColumn>& columns() const override {
    static const std::vector<SummaryColumn> c = {
        {"LABORTOTAL", "CLASSLABORTOTAL", "LABORENDTOTAL"},
        {"MATERIALTOTAL", "CLASSMATERIALTOTAL", "MATERIALENDTOTAL"},
        {"SUBCONTRACTTOTAL", "CLASSSUBCONTRACTTOTAL", "SUBENDTOTAL"},
        {"EQUIPMENTTOTAL", "CLASSEQUIPMENTTOTAL", "EQUIPENDTOTAL"},
        {"GENERALTOTAL", "CLASSGENERALTOTAL", "GENERALENDTOTAL"},
        {"BURDENTOTAL", "CLASSBURDENTOTAL", "BURDENENDTOTAL"},
        {"JOBTOTAL", "CLASSJOBTOTAL", "JOBENDTOTAL"}};
    return c;
  }
  // The family's lines without the unposted and committed ones: this
  // report's figures never include those costs, so its footer does not say so.
  std::vector<std::string> limitLines(const JCLIMITS_Record& f, std::uint32_t forced) const override {
    return SummaryLinesWithout(f, forced, {limitrank::Timesheets, limitrank::Payables, limitrank::Committed});
  }
  SummaryJobOptions jobOptions() const override {
    SummaryJobOptions o = ClassifiedSummary::jobOptions();
    o.closedAfterPeriodWindow = true;
    // The walk reads the fields a line takes (and its tests').
    o.jobFields = {"JobID",           "JobName",          "Classification",        "LaborCostToDate",
                   "MaterialCostToDate", "SubcontractCostToDate", "EquipmentCostToDate", "GeneralCostToDate",
                   "BurdenCostToDate",   "TotalCostToDate"};
    return o;
  }
  // The stored figures; under a window the sums of the window come for
  // all the jobs at once (collected).
  std::vector<rt::Decimal> collect(ReportRun&) override {
    const JCLIMITS_Record& f = format();
    if (!f.SelectedDates && !f.SelectedFP)
      return {JCH.LaborCostToDate.value(),     JCH.MaterialCostToDate.value(), JCH.SubcontractCostToDate.value(),
              JCH.EquipmentCostToDate.value(), JCH.GeneralCostToDate.value(),  JCH.BurdenCostToDate.value(),
              JCH.TotalCostToDate.value()};
    return std::vector<rt::Decimal>(7, rt::Decimal());
  }
  // Under a window, a few dozen jobs at a time: their lines in one read,
  // then the lines' ledger rows in another, each row's amount in its line's
  // type and the job's total.
  void collected(std::vector<JobEntry>& jobs) override {
    const JCLIMITS_Record& f = format();
    if (!f.SelectedDates && !f.SelectedFP) return;
    static const std::string types = "LMSEGB";
    enum { Date, Period, Posted, Subsidiary, Billing, Side, Amount };
    const std::vector<std::string> ledgerFields = {"TransDate",  "FiscalPeriod", "Posted", "SubsidiaryID",
                                                   "JobBilling", "CreditDebit",  "Amount"};
    for (std::size_t from = 0; from < jobs.size(); from += kJobsAhead) {
      const std::size_t to = std::min(jobs.size(), from + kJobsAhead);
      std::vector<rt::Value> ids;
      ids.reserve(to - from);
      for (std::size_t k = from; k < to; ++k) ids.emplace_back(jobs[k].jobId);
      std::vector<rt::Value> lines;  // record ids, for the ledger
      std::vector<std::size_t> columns, owners;
      if (!EachLineOfJobs(ids, {"RecordID", "CostType"}, [&](std::size_t at, const db::ColumnRow& r) {
            const std::string_view type = r.text(1);
            lines.emplace_back(std::string(r.text(0)));
            columns.push_back(types.find(type.empty() ? '?' : type[0]));
            owners.push_back(from + at);
          }))
        ReadFailed("JCCost");
      if (lines.empty()) continue;
      if (!EachLedgerRowOfCodes(f, f.SelectedDates != 0, lines, ledgerFields, [&](std::size_t line, const db::ColumnRow& r) {
            const rt::Date date = static_cast<rt::Date>(r.integer(Date));
            if (f.SelectedDates && (date < f.DateFrom || date > f.DateTo)) return;
            if (f.SelectedFP && (r.decimal(Period) < f.FPFrom.value() || r.decimal(Period) > f.FPTo.value())) return;
            if (!r.integer(Posted) || r.text(Subsidiary) != "J" || r.integer(Billing) != 0) return;
            const rt::Decimal amount = r.text(Side) == "D" ? r.decimal(Amount) : -r.decimal(Amount);
            std::vector<rt::Decimal>& out = jobs[owners[line]].amounts;
            if (columns[line] != std::string::npos) out[columns[line]] = out[columns[line]] + amount;
            out[6] = out[6] + amount;
          }))
        ReadFailed("GLTrans");
    }
  }
};

}  // namespace
}  // namespace tlyjc::summary

extern "C" void PRINTJCCOSTBYTYPE() {
  using namespace tlyjc::summary;
  CostByType body;
  tlyjc::ReportRun(SummaryReportSettings("PrintJCCostByType", "P25$REPORT", "P25$PROGRESSWINDOW",
                                         {SummaryKind::Exports, true, true}))
      .execute(body);
}
