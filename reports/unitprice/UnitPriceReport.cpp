#include "reports/unitprice/UnitPriceReport.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/SavedFormat.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/common/SummaryVariants.h"
#include "reports/unitprice/UnitPriceFigures.h"
#include "report/Report.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::unitprice {

namespace {

std::string join(const std::vector<std::string>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) out += '\t';
    out += cells[i];
  }
  return out;
}

// A number as the export writes it: through its picture, left-justified
// and clipped.
std::string cell(const rt::Decimal& d, const char* picture) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, picture))); }

std::string upper(std::string_view s) { return rt::UPPER(rt::CLIP(s)); }

struct JobRow {
  rt::FString<10> JobID;
  rt::FString<50> JobName;
};

class UnitPriceBody : public ReportBody {
 public:
  explicit UnitPriceBody(UnitPriceKind kind) : kind_(std::move(kind)) {}

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("REPORTTITLE", title_);
    r.bindField("JBQ:JobID", job_.JobID);
    r.bindField("JBQ:JobName", job_.JobName);
    r.bindField("UQ:CostCode", entry_.CostCode);
    r.bindField("UQ:GroupCode", entry_.GroupCode);
    r.bindField("UQ:Description", entry_.Description);
    r.bindField("UQ:UnitName", entry_.UnitName);
    r.bindField("UQ:EstLaborQuantity", entry_.EstLaborQuantity);
    r.bindField("UQ:ActLaborQuantity", entry_.ActLaborQuantity);
    r.bindField("UQ:EstMaterialQuantity", entry_.EstMaterialQuantity);
    r.bindField("UQ:ActMaterialQuantity", entry_.ActMaterialQuantity);
    r.bindField("UQ:EstimatedCostToDate", entry_.EstimatedCostToDate);
    r.bindField("UQ:ActualCostToDate", entry_.ActualCostToDate);
    r.bindField("UQ:OverUnder", entry_.OverUnder);
    r.bindField("EstPercentComplete", values_.EstPercentComplete);
    r.bindField("EstProductAnalysis", values_.EstProductAnalysis);
    r.bindField("EstAvgLaborCost", values_.EstAvgLaborCost);
    r.bindField("EstLaborUnitPrice", values_.EstLaborUnitPrice);
    r.bindField("EstMaterialUnitPrice", values_.EstMaterialUnitPrice);
    r.bindField("EstAssemblyUnitPrice", values_.EstAssemblyUnitPrice);
    r.bindField("ActPercentComplete", values_.ActPercentComplete);
    r.bindField("ActProductAnalysis", values_.ActProductAnalysis);
    r.bindField("ActAvgLaborCost", values_.ActAvgLaborCost);
    r.bindField("ActLaborUnitPrice", values_.ActLaborUnitPrice);
    r.bindField("ActMaterialUnitPrice", values_.ActMaterialUnitPrice);
    r.bindField("ActAssemblyUnitPrice", values_.ActAssemblyUnitPrice);
    r.bindField("TotalEstimatedCostToDate", totalEstimated_);
    r.bindField("TotalActualCostToDate", totalActual_);
    r.bindField("TotalOverUnder", totalOverUnder_);
    r.bindField("GrandEstimatedCostToDate", grandEstimated_);
    r.bindField("GrandActualCostToDate", grandActual_);
    r.bindField("GrandOverUnder", grandOverUnder_);
  }

  void begin(ReportRun& run) override {
    title_ = kind_.title;
    if (kind_.costToDate) costToDateHeadings(run.report());
    run.startExport(kind_.title, kind_.headings);
    forced_ = ApplyForcedManager();
    SetLimitLines(UnitPriceLimitLines(run.format(), forced_, kind_.groupSort));
    f_ = run.format();
    CompleteSummaryBounds(f_);
    if (f_.SelectedCostCodes == 1 && f_.CostCodeTo.clip().empty()) f_.CostCodeTo = "ZZZZZZZZZZ";
    if (f_.SelectedCostCodes == 2)
      for (const LIMLIST_Record& l : FormatListRows(f_.LimitID, "CostCode")) codeList_.insert(upper(l.StringValue.str()));
    window_ = f_.SelectedDates == 1 || f_.SelectedFP == 1;
    SummaryJobOptions options;
    options.customers = false;
    tests_ = std::make_unique<SummaryJobs>(f_, forced_, options);
    db::OPEN(JCCOST);
    db::OPEN(GLTRANS);
    linesTotal_ = db::RECORDS(JCCOST);
    db::CLEAR(JCCOST);
    JCC.RecordID = f_.JobFrom.clip();
    db::SET(JCC_KEYRECORDID, JCC_KEYRECORDID);
    scanning_ = true;
  }

  bool step(ReportRun& run) override {
    if (scanning_) {
      scan(run);
      if (scanning_) return true;
      sortLists();
      return true;
    }
    for (int n = 0; n < run.jobsPerSlice() && nextJob_ < jobs_.size(); ++n) printJob(run, nextJob_++);
    run.progress(static_cast<std::int64_t>(nextJob_), static_cast<std::int64_t>(jobs_.size()));
    if (nextJob_ < jobs_.size()) return true;
    if (kind_.costToDate && !jobs_.empty()) grandTotals(run);
    return false;
  }

  ~UnitPriceBody() override {
    if (tests_) {
      db::CLOSE(GLTRANS);
      db::CLOSE(JCCOST);
    }
  }

 private:
  // Budget lines of a few jobs, in record id order.
  void scan(ReportRun& run) {
    const std::string jobTo = upper(f_.JobTo.str());
    int jobsSeen = 0;
    for (;;) {
      db::NEXT(JCCOST);
      if (ReadFailed("JCCost") || rt::ERRORCODE()) {
        scanning_ = false;
        break;
      }
      ++linesRead_;
      const std::string job = JCC.JobID.clip();
      if (upper(job) > jobTo) {
        scanning_ = false;
        break;
      }
      if (job != currentJob_) {
        if (++jobsSeen > run.jobsPerSlice() * 20) {
          // The next slice starts with this line.
          pending_ = JCC;
          --linesRead_;
          break;
        }
        enterJob(job);
      }
      takeLine();
    }
    run.progress(linesRead_, linesTotal_);
    if (scanning_ && pending_) {
      JCC = *pending_;
      pending_.reset();
      db::SET(JCC_KEYRECORDID, JCC_KEYRECORDID);
    }
  }

  // The job's row (a blank one with the line's id when it is missing) and
  // the job tests, once per job.
  void enterJob(const std::string& job) {
    currentJob_ = job;
    db::CLEAR(JCHEADER);
    JCH.JobID = job;
    db::GET(JCHEADER, JCH_KEYJOBID);
    if (rt::ERRORCODE()) {
      db::CLEAR(JCHEADER);
      JCH.JobID = job;
    }
    jobPasses_ = tests_->passes();
    jobName_ = JCH.JobName.clip();
  }

  bool typeTaken(const std::string& type) const {
    if (type.empty()) return false;
    for (const char* skipped : {"S", "G", "B"})
      if (type == skipped) return false;
    // The other report's own type is skipped: labor lines in the equipment
    // report and equipment lines in the labor report.
    return type != (kind_.primaryType == std::string("L") ? "E" : "L");
  }

  void takeLine() {
    if (!jobPasses_) return;
    const std::string code = JCC.CostCode.clip();
    if (f_.SelectedCostCodes == 1 &&
        (upper(code) < upper(f_.CostCodeFrom.str()) || upper(code) > upper(f_.CostCodeTo.str())))
      return;
    if (f_.SelectedCostCodes == 2 && !codeList_.count(upper(code))) return;
    const std::string type = JCC.CostType.clip();
    if (!typeTaken(type)) return;
    if (jobs_.empty() || jobs_.back().JobID.clip() != currentJob_) {
      jobs_.emplace_back();
      jobs_.back().JobID = currentJob_;
      jobs_.back().JobName = jobName_;
    }
    LineFigures l;
    l.budgetQuantity = JCC.CurrentUnitBudget.value();
    l.budget = JCC.CurrentBudget.value();
    l.storedPercent = JCC.PercentComplete;
    if (window_) {
      actualsInWindow(l.actualCost, l.actualQuantity);
    } else {
      l.actualCost = JCC.CostToDate.value();
      l.actualQuantity = JCC.UnitsToDate.value().rescaled(2);
    }
    l.percent = LinePercentComplete(l.actualQuantity, l.budgetQuantity, l.actualCost, l.budget, l.storedPercent);
    UnitPriceEntry& e = entryOf(code);
    if (type == kind_.primaryType) AddToEntry(e, l, true, {});
    else if (type == "M") AddToEntry(e, l, false, JCC.UnitName.clip());
  }

  // The line's ledger rows in the format's date and period window.
  void actualsInWindow(rt::Decimal& cost, rt::Decimal& quantity) {
    cost = rt::Decimal();
    quantity = rt::Decimal();
    const std::string id = upper(JCC.RecordID.str());
    db::CLEAR(GLTRANS);
    GLT.SubsidiaryCode = JCC.RecordID;
    db::SET(GLT_KEYSUBSIDIARYCODE, GLT_KEYSUBSIDIARYCODE);
    for (;;) {
      db::NEXT(GLTRANS);
      if (ReadFailed("GLTrans") || rt::ERRORCODE()) break;
      if (upper(GLT.SubsidiaryCode.str()) != id) break;
      if (f_.SelectedDates == 1 && (GLT.TransDate < f_.DateFrom || GLT.TransDate > f_.DateTo)) continue;
      if (f_.SelectedFP == 1 && (GLT.FiscalPeriod.value() < f_.FPFrom.value() || GLT.FiscalPeriod.value() > f_.FPTo.value()))
        continue;
      if (GLT.CreditDebit.clip() == "C") {
        cost -= GLT.Amount.value();
        quantity -= GLT.SubsidiaryQuantity.value();
      } else {
        cost += GLT.Amount.value();
        quantity += GLT.SubsidiaryQuantity.value();
      }
    }
    cost = cost.rescaled(2);
    quantity = quantity.rescaled(2);
  }

  UnitPriceEntry& entryOf(const std::string& code) {
    const std::string group = JCC.GroupCode.clip();
    std::string key = currentJob_;
    key += '\x1f';
    key += code;
    key += '\x1f';
    key += group;
    auto [it, added] = entryIndex_.emplace(std::move(key), entries_.size());
    if (added) {
      entries_.emplace_back();
      UnitPriceEntry& e = entries_.back();
      e.JobID = currentJob_;
      e.CostCode = code;
      e.GroupCode = group;
      e.Description = rt::LEFT(JCC.Description.str());
    }
    return entries_[it->second];
  }

  void sortLists() {
    std::stable_sort(jobs_.begin(), jobs_.end(), [](const JobRow& a, const JobRow& b) { return a.JobID < b.JobID; });
    const bool byGroup = kind_.groupSort && f_.SelectedGroups.clip() == "1";
    std::stable_sort(entries_.begin(), entries_.end(), [byGroup](const UnitPriceEntry& a, const UnitPriceEntry& b) {
      if (a.JobID != b.JobID) return a.JobID < b.JobID;
      if (byGroup && a.GroupCode != b.GroupCode) return a.GroupCode < b.GroupCode;
      if (a.CostCode != b.CostCode) return a.CostCode < b.CostCode;
      return a.GroupCode < b.GroupCode;
    });
    entryIndex_.clear();
  }

  void printJob(ReportRun& run, std::size_t index) {
    report::Report& r = run.report();
    job_ = jobs_[index];
    bool headerPending = true;
    totalEstimated_ = 0;
    totalActual_ = 0;
    totalOverUnder_ = 0;
    // The job's entries follow each other in the sorted code list.
    while (nextEntry_ < entries_.size() && entries_[nextEntry_].JobID < job_.JobID) ++nextEntry_;
    for (; nextEntry_ < entries_.size() && entries_[nextEntry_].JobID == job_.JobID; ++nextEntry_) {
      entry_ = entries_[nextEntry_];
      values_ = ValuesOf(entry_);
      if (entry_.EstLaborQuantity.isZero() && entry_.ActLaborQuantity.isZero()) continue;
      if (headerPending) {
        r.print("?JOBHEADER");
        run.exportLine(job_.JobID.clip() + "    " + job_.JobName.clip());
        headerPending = false;
      }
      if (kind_.costToDate) {
        r.print("?DETAILCOSTTODATE");
        exportCostToDate(run);
        totalEstimated_ += entry_.EstimatedCostToDate.value();
        totalActual_ += entry_.ActualCostToDate.value();
        totalOverUnder_ += entry_.OverUnder.value();
        grandEstimated_ += entry_.EstimatedCostToDate.value();
        grandActual_ += entry_.ActualCostToDate.value();
        grandOverUnder_ += entry_.OverUnder.value();
      } else {
        r.print("?DETAIL");
        exportStandard(run);
      }
      values_ = UnitPriceValues{};
    }
    if (kind_.costToDate) {
      r.print("?JOBTOTALS");
      run.exportLine(join({"", "", "", "", "", "", "", "Totals for Job: " + job_.JobID.clip(), "", "",
                           cell(totalEstimated_, "@n-15.2")}));
      run.exportLine(join({"", "", "", "", "", "", "", job_.JobName.clip(), "", "", cell(totalActual_, "@n-15.2"),
                           cell(totalOverUnder_, "@n-15.2")}));
      run.exportLine("");
    }
    const bool last = index + 1 == jobs_.size();
    if (f_.PaginateJobs == 1 && (!last || kind_.breakAfterLastJob)) r.print("?PAGEBREAK");
  }

  void exportStandard(ReportRun& run) {
    const UnitPriceValues& v = values_;
    run.exportLine(join({entry_.CostCode.clip(), entry_.GroupCode.clip(), entry_.Description.clip(),
                         entry_.UnitName.clip(), "Estimated:", cell(entry_.EstLaborQuantity, "@n-16.1"),
                         cell(entry_.EstMaterialQuantity, "@n-16.1"), cell(v.EstPercentComplete, "@n-5~%~"),
                         cell(v.EstProductAnalysis, "@n-16.3"), cell(v.EstAvgLaborCost, "@n-16.3"),
                         cell(v.EstLaborUnitPrice, "@n-18.5"), cell(v.EstMaterialUnitPrice, "@n-18.5"),
                         cell(v.EstAssemblyUnitPrice, "@n-18.5")}));
    run.exportLine(join({"", "", "", "", "Actual:", cell(entry_.ActLaborQuantity, "@n-16.1"),
                         cell(entry_.ActMaterialQuantity, "@n-16.1"), cell(v.ActPercentComplete, "@n-5~%~"),
                         cell(v.ActProductAnalysis, "@n-16.3"), cell(v.ActAvgLaborCost, "@n-16.3"),
                         cell(v.ActLaborUnitPrice, "@n-18.5"), cell(v.ActMaterialUnitPrice, "@n-18.5"),
                         cell(v.ActAssemblyUnitPrice, "@n-18.5")}));
    run.exportLine("");
  }

  void exportCostToDate(ReportRun& run) {
    const UnitPriceValues& v = values_;
    run.exportLine(join({entry_.CostCode.clip(), entry_.GroupCode.clip(), entry_.Description.clip(),
                         entry_.UnitName.clip(), "Estimated:", cell(entry_.EstLaborQuantity, "@n-16.1"),
                         cell(entry_.EstMaterialQuantity, "@n-16.1"), cell(v.EstPercentComplete, "@n-5~%~"),
                         cell(v.EstProductAnalysis, "@n-16.3"), cell(v.EstAvgLaborCost, "@n-16.3"),
                         cell(v.EstLaborUnitPrice, "@n-18.5"), cell(entry_.EstimatedCostToDate, "@n-15.2")}));
    run.exportLine(join({"", "", "", "", "Actual:", cell(entry_.ActLaborQuantity, "@n-16.1"),
                         cell(entry_.ActMaterialQuantity, "@n-16.1"), cell(v.ActPercentComplete, "@n-5~%~"),
                         cell(v.ActProductAnalysis, "@n-16.3"), cell(v.ActAvgLaborCost, "@n-16.3"),
                         cell(v.ActLaborUnitPrice, "@n-18.5"), cell(entry_.ActualCostToDate, "@n-15.2"),
                         cell(entry_.OverUnder, "@n-15.2")}));
    run.exportLine("");
  }

  void grandTotals(ReportRun& run) {
    run.report().print("?GRANDTOTALS");
    run.exportLine(
        join({"", "", "", "", "", "", "", "Grand Totals for All Jobs", "", "", cell(grandEstimated_, "@n-15.2")}));
    run.exportLine(join({"", "", "", "", "", "", "", "", "", "", cell(grandActual_, "@n-15.2"),
                         cell(grandOverUnder_, "@n-15.2")}));
    run.exportLine("");
  }

  // The second layout's headings: labor cost earned, spent, ahead or behind.
  void costToDateHeadings(report::Report& r) {
    if (const int c = r.control("?UNITPRICEHEADING"); c >= 0) {
      r.setText(c, "Labor");
      report::Rect at = r.controlAt(c);
      at.x = 9800;
      at.w = 700;
      r.setControlAt(c, at);
    }
    if (const int c = r.control("?UNITPRICERULE"); c >= 0) r.hide(c);
    if (const int c = r.control("?MATERIALPRICEHEADING"); c >= 0) r.setText(c, "Labor Cost ($)");
    if (const int c = r.control("?ASSEMBLYPRICEHEADING"); c >= 0) r.setText(c, "Ahead or Behind");
    for (const char* name : {"?MATERIALPRICEUNIT", "?ASSEMBLYPRICEUNIT"})
      if (const int c = r.control(name); c >= 0) r.hide(c);
  }

  UnitPriceKind kind_;
  JCLIMITS_Record f_{};
  std::uint32_t forced_ = 0;
  std::unique_ptr<SummaryJobs> tests_;
  std::unordered_set<std::string> codeList_;
  bool window_ = false;
  bool scanning_ = false;
  std::optional<JCCOST_Record> pending_;
  std::int64_t linesRead_ = 0, linesTotal_ = 0;
  std::string currentJob_;
  bool jobPasses_ = false;
  std::string jobName_;

  std::vector<JobRow> jobs_;
  std::vector<UnitPriceEntry> entries_;
  std::unordered_map<std::string, std::size_t> entryIndex_;
  std::size_t nextJob_ = 0, nextEntry_ = 0;

  rt::FString<30> title_;
  JobRow job_;
  UnitPriceEntry entry_;
  UnitPriceValues values_;
  rt::Dec<11, 2> totalEstimated_, totalActual_, totalOverUnder_;
  rt::Dec<13, 2> grandEstimated_, grandActual_, grandOverUnder_;
};

}  // namespace

std::vector<std::string> UnitPriceLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager,
                                             bool groupSortLine) {
  namespace r = limitrank;
  SummaryLimitStyle style;
  style.heading = "Job Costing > Reports > Unit Price Reports";
  style.datesWording = "Dates from: ";
  // The family's order: the summary ranks this format can have, renumbered.
  const std::pair<int, int> order[] = {{r::Heading, 10},   {r::ReportTitle, 20}, {r::Jobs, 30},
                                       {r::FiscalPeriods, 40}, {r::Dates, 50},   {r::Personnel, 60},
                                       {r::Salesman, 70},  {r::Foreman, 71},     {r::Estimator, 72},
                                       {r::JobDate, 80},   {r::Category, 90},    {r::BillingType, 100}};
  std::vector<RankedLine> lines;
  for (RankedLine& l : SummaryLimitLines(f, forcedManager, style))
    for (const auto& [from, to] : order)
      if (l.rank == from) lines.push_back({to, std::move(l.text)});
  if (f.SelectedCostCodes == 1) lines.push_back({35, "Cost Codes: " + f.CostCodeFrom.clip() + " TO " + f.CostCodeTo.clip()});
  if (f.SelectedCostCodes == 2) {
    std::string s = "Cost Codes:";
    for (const LIMLIST_Record& l : FormatListRows(f.LimitID, "CostCode")) s = rt::CLIP(s) + " " + l.StringValue.str();
    lines.push_back({35, rt::CLIP(s)});
  }
  if (groupSortLine && f.SelectedGroups.clip() == "1") lines.push_back({45, "Report Sorted by Group Code"});
  return OrderedLines(std::move(lines));
}

UnitPriceKind LaborKind() {
  UnitPriceKind k{"PrintJCLaborPriceReport", "P48$REPORT", "P48$PROGRESSWINDOW", "Labor Unit Price Report", "L", {}};
  k.headings = {
      join({"", "", "", "Material", "", "Quantity", "", "%", "Productivity", "Average", "", "Unit Price"}),
      join({"Cost Code", "Group", "Description", "Units", "", "Labor", "Material", "Complete", "Analysis", "Labor Cost",
            "Labor", "Material", "Assembly"}),
      join({"", "", "", "", "", "(Hour)", "(unit)", "L/M", "(Hrs/Unit)", "($/Hr)", "($/Unit)", "($/Unit)",
            "($/Unit)"})};
  k.costToDate = InstalledSummaryVariants().laborCostToDate;
  return k;
}

UnitPriceKind EquipmentKind() {
  UnitPriceKind k{"PrintJCEquipPriceReport", "P25$REPORT", "P25$PROGRESSWINDOW", "Equipment Unit Price Report", "E",
                  {}};
  k.headings = {
      join({"", "", "", "Material", "", "Quantity", "", "%", "Productivity", "Average", "", "Unit Price"}),
      join({"Cost Code", "Group", "Description", "Units", "", "Equipment", "Material", "Complete", "Analysis",
            "Equipment Cost", "Equipment", "Material", "Assembly"}),
      join({"", "", "", "", "", "(Hour)", "(unit)", "E/M", "(Hrs/Unit)", "($/Hr)", "($/Unit)", "($/Unit)",
            "($/Unit)"})};
  k.groupSort = false;
  k.breakAfterLastJob = true;
  return k;
}

ReportRunSettings UnitPriceRunSettings(const UnitPriceKind& kind) {
  ReportRunSettings s;
  s.procedureName = kind.procedure;
  s.resourceFile = "reports/unitprice/tlyjcupr";
  s.reportLabel = kind.reportLabel;
  s.progressLabel = kind.progressLabel;
  s.pdfRequest = &PDFME;
  s.viewPdf = &VIEWPDF;
  s.textExportFile = "~TLYJC.TXT";
  s.previewOptions = 76;
  s.applyLandscape = false;
  s.bars = BarRhythm::None;
  s.countedRows = [] {
    db::OPEN(JCCOST);
    const std::int64_t n = db::RECORDS(JCCOST);
    db::CLOSE(JCCOST);
    return n;
  };
  s.emptyWhenPrinting = EmptyWhenPrinting::PlainAlways;
  s.emptyIcon = "Information";
  s.honourUniversal = false;
  s.pdfFileName = std::string("\\") + kind.title + ".pdf";
  return s;
}

int PrintUnitPriceReport(const UnitPriceKind& kind) {
  UnitPriceBody body(kind);
  return ReportRun(UnitPriceRunSettings(kind)).execute(body);
}

}  // namespace tlyjc::unitprice

extern "C" void PRINTJCLABORPRICEREPORT() { tlyjc::unitprice::PrintUnitPriceReport(tlyjc::unitprice::LaborKind()); }
extern "C" void PRINTJCEQUIPPRICEREPORT() {
  tlyjc::unitprice::PrintUnitPriceReport(tlyjc::unitprice::EquipmentKind());
}
