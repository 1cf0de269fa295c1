// Summary type A, "Job Cost Summary by Cost Type": each job's cost in six
// cost-type columns and its total, from the job's stored costs or, under a
// date or period window, from its posted cost transactions in the window.
#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/summary/ClassifiedSummary.h"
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
    SummaryJobOptions o;
    o.closedAfterPeriodWindow = true;
    return o;
  }
  std::vector<rt::Decimal> collect(ReportRun&) override {
    const JCLIMITS_Record& f = format();
    if (!f.SelectedDates && !f.SelectedFP)
      return {JCH.LaborCostToDate.value(),     JCH.MaterialCostToDate.value(), JCH.SubcontractCostToDate.value(),
              JCH.EquipmentCostToDate.value(), JCH.GeneralCostToDate.value(),  JCH.BurdenCostToDate.value(),
              JCH.TotalCostToDate.value()};
    std::vector<rt::Decimal> out(7, rt::Decimal());
    static const std::string types = "LMSEGB";
    db::OPEN(JCCOST);
    db::OPEN(GLTRANS);
    std::vector<JCCOST_Record> lines;
    db::CLEAR(JCCOST);
    JCC.JobID = JCH.JobID;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      if (ReadFailed("JCCost") || rt::ERRORCODE() || rt::UPPER(JCC.JobID.clip()) != rt::UPPER(JCH.JobID.clip())) break;
      lines.push_back(JCC);
    }
    for (const JCCOST_Record& line : lines) {
      const std::size_t column = types.find(line.CostType.clip().empty() ? '?' : line.CostType.clip()[0]);
      db::CLEAR(GLTRANS);
      GLT.SubsidiaryCode = line.RecordID;
      db::SET(GLT_KEYSUBSIDIARYCODE, GLT_KEYSUBSIDIARYCODE);
      for (;;) {
        db::NEXT(GLTRANS);
        if (ReadFailed("GLTrans") || rt::ERRORCODE() || rt::UPPER(GLT.SubsidiaryCode.str()) != rt::UPPER(line.RecordID.str())) break;
        if (f.SelectedDates && (GLT.TransDate < f.DateFrom || GLT.TransDate > f.DateTo)) continue;
        if (f.SelectedFP && (GLT.FiscalPeriod.value() < f.FPFrom.value() || GLT.FiscalPeriod.value() > f.FPTo.value()))
          continue;
        if (!GLT.Posted || GLT.SubsidiaryID.clip() != "J" || GLT.JobBilling != 0) continue;
        const rt::Decimal amount = GLT.CreditDebit.clip() == "D" ? GLT.Amount.value() : -GLT.Amount.value();
        if (column != std::string::npos) out[column] = out[column] + amount;
        out[6] = out[6] + amount;
      }
    }
    db::CLOSE(GLTRANS);
    db::CLOSE(JCCOST);
    return out;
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
