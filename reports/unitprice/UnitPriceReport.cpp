#include "reports/unitprice/UnitPriceReport.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

#include "data/Globals.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "db/ColumnReader.h"
#include "db/KeyCursor.h"
#include "db/KeyText.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/FamilyRunSettings.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportTotal.h"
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

// A number as the export writes it: through its picture, left-justified
// and clipped.
std::string cell(const rt::Decimal& d, const rt::Picture& picture) {
  std::string out = picture.format(d);
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

// The export's pictures, parsed once.
const rt::Picture& quantityPicture() {
  static const rt::Picture p("@n-16.1");
  return p;
}
const rt::Picture& percentPicture() {
  static const rt::Picture p("@n-5~%~");
  return p;
}
const rt::Picture& ratioPicture() {
  static const rt::Picture p("@n-16.3");
  return p;
}
const rt::Picture& pricePicture() {
  static const rt::Picture p("@n-18.5");
  return p;
}
const rt::Picture& amountPicture() {
  static const rt::Picture p("@n-15.2");
  return p;
}

std::string upper(std::string_view s) { return rt::UPPER(rt::CLIP(s)); }

// Appends `s` without its trailing blanks, in upper case (as upper() makes it).
void appendUpper(std::string& out, std::string_view s) {
  for (const char c : rt::clipView(s)) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

// Job ids and codes in the order of their keys, letter case aside.
template <typename Text>
int compareNoCase(const Text& a, const Text& b) {
  return upper(a.str()).compare(upper(b.str()));
}

// The code list: entries in blocks that never move, one allocation a block.
class EntryStore {
 public:
  UnitPriceEntry& add() {
    if (blocks_.empty() || blocks_.back().size() == kBlock) blocks_.emplace_back().reserve(kBlock);
    return blocks_.back().emplace_back();
  }
  UnitPriceEntry& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const UnitPriceEntry& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  std::size_t size() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlock + blocks_.back().size(); }
  // Keeps the first `n` entries.
  void truncate(std::size_t n) {
    while (size() > n) {
      blocks_.back().pop_back();
      if (blocks_.back().empty()) blocks_.pop_back();
    }
  }

 private:
  static constexpr std::size_t kBlock = 2048;
  std::vector<std::vector<UnitPriceEntry>> blocks_;
};

struct JobRow {
  rt::FString<10> JobID;
  rt::FString<50> JobName;
};

// The fields of a budget line the scan reads (the cursor's columns), kept
// for a job's lines without the rest of the wide record.
#define TLY_UNITPRICE_LINE_FIELDS(F)                                                                        \
  F(RecordID) F(JobID) F(CostCode) F(CostType) F(GroupCode) F(CurrentBudget) F(CostToDate) F(UnitName) \
  F(CurrentUnitBudget) F(UnitsToDate) F(PercentComplete) F(Description)
struct ReadLine {
#define TLY_DECLARE(name) decltype(JCCOST_Record::name) name;
  TLY_UNITPRICE_LINE_FIELDS(TLY_DECLARE)
#undef TLY_DECLARE
  // From the cursor's row, its columns in the order above: no record
  // buffer is filled on the way.
  void take(const db::ColumnRow& r) {
    int i = 0;
#define TLY_TAKE(name) takeColumn(name, r, i++);
    TLY_UNITPRICE_LINE_FIELDS(TLY_TAKE)
#undef TLY_TAKE
  }

 private:
  template <std::size_t N>
  static void takeColumn(rt::FString<N>& to, const db::ColumnRow& r, int i) {
    to = r.text(i);
  }
  template <int P, int S>
  static void takeColumn(rt::Dec<P, S>& to, const db::ColumnRow& r, int i) {
    to = r.decimal(i);
  }
  static void takeColumn(double& to, const db::ColumnRow& r, int i) { to = r.real(i); }
};
const std::vector<std::string>& readLineFields() {
  static const std::vector<std::string> fields = {
#define TLY_NAME(name) #name,
      TLY_UNITPRICE_LINE_FIELDS(TLY_NAME)
#undef TLY_NAME
  };
  return fields;
}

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

  void begin(ReportRun& run, const RunLimits& limits) override {
    title_ = kind_.title;
    if (kind_.costToDate) costToDateHeadings(run.report());
    run.startExport(kind_.title, kind_.headings);
    forced_ = ApplyForcedManager();
    SetLimitLines(UnitPriceLimitLines(run.format(), forced_, kind_.groupSort));
    f_ = limits.format();
    if (f_.SelectedCostCodes == 2)
      for (const LIMLIST_Record& l : FormatListRows(f_.LimitID, "CostCode")) codeList_.insert(upper(l.StringValue.str()));
    window_ = f_.SelectedDates == 1 || f_.SelectedFP == 1;
    SummaryJobOptions options;
    options.customers = false;
    options.jobFields = {"JobName"};
    tests_ = std::make_unique<SummaryJobs>(limits, options);
    // The jobs' rows, narrow, stepped beside the lines (whole rows when a
    // user-defined test may read any field).
    if (!tests_->testsAnyField())
      jobRows_ = std::make_unique<db::KeyCursor>(JCH_KEYJOBID, tests_->walkedFields(), rt::Value(f_.JobFrom.clip()));
    tables_.open({JCCOST, GLTRANS});
    linesTotal_ = db::RECORDS(JCCOST);
    jobTo_ = upper(f_.JobTo.str());
    // The lines in the order of their record ids, narrow.
    const rt::Value from(f_.JobFrom.clip());
    lines_ = std::make_unique<db::KeyCursor>(JCC_KEYRECORDID, readLineFields(), from);
    // Lines without a type or of type S, G or B, and the other report's own
    // type (labor lines in the equipment report, equipment lines in the
    // labor report), are left out by the database: the report never sees
    // them.
    lines_->leaveOut("CostType", {"", "S", "G", "B", std::string_view(kind_.primaryType) == "L" ? "E" : "L"});
    scanning_ = true;
  }

  bool step(ReportRun& run) override {
    if (scanning_) scan(run);
    if (scanning_) return true;
    printHeldJobs(run);
    if (breakPending_ && kind_.breakAfterLastJob) run.report().print("?PAGEBREAK");
    if (kind_.costToDate && jobsPrinted_ > 0) grandTotals(run);
    return false;
  }

 private:
  // Budget lines of a few jobs, in record id order.
  void scan(ReportRun& run) {
    int jobsSeen = 0;
    for (;;) {
      if (!lineWaiting_) {
        if (!lines_->next()) {
          if (lines_->failed()) ReadFailed("JCCost");
          else fileHeldLines();
          linesRead_ = linesTotal_;  // the lines left out count as read
          scanning_ = false;
          break;
        }
        line_.take(lines_->row());
        ++linesRead_;
      }
      lineWaiting_ = false;
      if (rt::clipView(line_.JobID.view()) != currentJob_) {
        if (db::compareKeyText(rt::clipView(line_.JobID.view()), jobTo_) > 0) {
          fileHeldLines();
          scanning_ = false;
          break;
        }
        if (++jobsSeen > run.jobsPerSlice()) {
          lineWaiting_ = true;  // the next slice starts with this line
          break;
        }
        fileHeldLines();
        // The scan has passed the job (a job's lines are one range of the
        // record ids, which begin with its id): its entries print and go.
        printHeldJobs(run);
        enterJob(line_.JobID.clip());
      }
      held_.push_back({line_, window_ && needsActuals(line_)});
    }
    run.progress(linesRead_, linesTotal_);
  }

  // The job's row (a blank one with the line's id when it is missing) and
  // the job tests, once per job.
  void enterJob(const std::string& job) {
    currentJob_ = job;
    bool found = false;
    if (jobRows_) {
      if (!jobRowsStarted_) {
        jobRowsStarted_ = true;
        nextJobRow();
      }
      while (jobRowValid_ && db::compareKeyText(jobRowId_, job) < 0) nextJobRow();
      found = jobRowValid_ && db::compareKeyText(jobRowId_, job) == 0;
      db::CLEAR(JCHEADER);
      if (found) jobRows_->load(JCHEADER);
    } else {
      db::CLEAR(JCHEADER);
      JCH.JobID = job;
      db::GET(JCHEADER, JCH_KEYJOBID);
      found = !GetFailed("JCHeader") && rt::ERRORCODE() == 0;
    }
    if (!found) {
      db::CLEAR(JCHEADER);
      JCH.JobID = job;
    }
    jobPasses_ = tests_->passes();
    jobName_ = JCH.JobName.clip();
  }

  void nextJobRow() {
    jobRowValid_ = jobRows_->next();
    if (!jobRowValid_ && jobRows_->failed()) ReadFailed("JCHeader");
    if (jobRowValid_) jobRowId_ = jobRows_->row().text(0);
  }

  bool typeTaken(std::string_view type) const {
    if (type.empty()) return false;
    for (const char* skipped : {"S", "G", "B"})
      if (type == skipped) return false;
    // The other report's own type is skipped: labor lines in the equipment
    // report and equipment lines in the labor report.
    return type != (std::string_view(kind_.primaryType) == "L" ? "E" : "L");
  }

  // A line's actual cost and quantity in the window.
  struct Actuals {
    rt::Decimal cost, quantity;
  };

  // A line the report takes with its actuals (takeLine's tests).
  bool needsActuals(const ReadLine& line) const {
    if (!jobPasses_) return false;
    const std::string_view code = rt::clipView(line.CostCode.view());
    if (f_.SelectedCostCodes == 1 && (db::compareKeyText(code, rt::clipView(f_.CostCodeFrom.view())) < 0 ||
                                      db::compareKeyText(code, rt::clipView(f_.CostCodeTo.view())) > 0))
      return false;
    if (f_.SelectedCostCodes == 2 && !codeList_.count(upper(code))) return false;
    const std::string_view type = rt::clipView(line.CostType.view());
    return typeTaken(type) && (type == kind_.primaryType || type == "M");
  }

  // The job's lines held by the scan, taken in their order; in a window
  // their ledger rows are read first, all in one statement.
  void fileHeldLines() {
    std::vector<rt::Value> ids;
    std::vector<std::size_t> heldAt;
    for (std::size_t i = 0; i < held_.size(); ++i)
      if (held_[i].actuals) {
        ids.emplace_back(held_[i].line.RecordID.clip());
        heldAt.push_back(i);
      }
    std::vector<Actuals> actuals(held_.size());
    if (!ids.empty()) actualsInWindow(ids, heldAt, actuals);
    for (std::size_t i = 0; i < held_.size(); ++i) takeLine(held_[i].line, actuals[i]);
    held_.clear();
  }

  void takeLine(const ReadLine& line, const Actuals& actuals) {
    if (!jobPasses_) return;
    const std::string_view code = rt::clipView(line.CostCode.view());
    if (f_.SelectedCostCodes == 1 && (db::compareKeyText(code, rt::clipView(f_.CostCodeFrom.view())) < 0 ||
                                      db::compareKeyText(code, rt::clipView(f_.CostCodeTo.view())) > 0))
      return;
    if (f_.SelectedCostCodes == 2 && !codeList_.count(upper(code))) return;
    const std::string_view type = rt::clipView(line.CostType.view());
    if (jobs_.empty() || jobs_.back().JobID.clip() != currentJob_) {
      jobs_.emplace_back();
      jobs_.back().JobID = currentJob_;
      jobs_.back().JobName = jobName_;
    }
    UnitPriceEntry& e = entryOf(line, code);
    const bool primary = type == kind_.primaryType;
    if (!primary && type != "M") return;  // a line of another type only makes its entry
    LineFigures l;
    l.budgetQuantity = line.CurrentUnitBudget.value();
    l.budget = line.CurrentBudget.value();
    l.storedPercent = line.PercentComplete;
    if (window_) {
      l.actualCost = actuals.cost;
      l.actualQuantity = actuals.quantity;
    } else {
      l.actualCost = line.CostToDate.value();
      l.actualQuantity = line.UnitsToDate.value();
    }
    l.percent = LinePercentComplete(l.actualQuantity, l.budgetQuantity, l.actualCost, l.budget, l.storedPercent);
    AddToEntry(e, l, primary, primary ? std::string() : line.UnitName.clip());
  }

  // The lines' ledger rows in the format's date and period window, each
  // held line's (`heldAt`) from its rows alone.
  void actualsInWindow(const std::vector<rt::Value>& ids, const std::vector<std::size_t>& heldAt,
                       std::vector<Actuals>& actuals) {
    const bool dates = f_.SelectedDates == 1, periods = f_.SelectedFP == 1;
    const std::int64_t dateFrom = f_.DateFrom, dateTo = f_.DateTo;
    const rt::Decimal fpFrom = f_.FPFrom.value(), fpTo = f_.FPTo.value();
    // Only these lines' rows, found through the key's index.
    static const std::vector<std::string> fields{"TransDate", "FiscalPeriod", "CreditDebit", "Amount",
                                                 "SubsidiaryQuantity"};
    const bool read = db::eachKeyRowOfMany(GLT_KEYSUBSIDIARYCODE, fields, {}, ids, {},
                                           [&](std::size_t at, const db::ColumnRow& r) {
      const std::int64_t date = r.integer(0);
      if (dates && (date < dateFrom || date > dateTo)) return;
      if (periods) {
        const rt::Decimal period = r.decimal(1);
        if (period < fpFrom || period > fpTo) return;
      }
      Actuals& a = actuals[heldAt[at]];
      if (r.text(2) == "C") {
        a.cost -= r.decimal(3);
        a.quantity -= r.decimal(4);
      } else {
        a.cost += r.decimal(3);
        a.quantity += r.decimal(4);
      }
    });
    if (!read) ReadFailed("GLTrans");
    for (const std::size_t i : heldAt) actuals[i].cost = actuals[i].cost.rescaled(2);
  }

  // The entry of the line's job, code and group. A code's lines follow each
  // other in record id order, so its entries are sought among its own.
  UnitPriceEntry& entryOf(const ReadLine& line, std::string_view code) {
    const std::string_view group = rt::clipView(line.GroupCode.view());
    if (db::compareKeyText(code, runCode_) != 0 || currentJob_ != runJob_) {
      settleRun();
      runCode_.assign(code);
      runJob_ = currentJob_;
    }
    for (const std::size_t i : runEntries_)
      if (rt::clipView(entries_[i].CostCode.view()) == code && rt::clipView(entries_[i].GroupCode.view()) == group)
        return entries_[i];
    runEntries_.push_back(entries_.size());
    UnitPriceEntry& e = entries_.add();
    e.JobID = currentJob_;
    e.CostCode = code;
    e.GroupCode = group;
    e.Description = rt::LEFT(line.Description.str());
    return e;
  }

  // The entries of a code's lines once its last line is in: one without a
  // labor (equipment) quantity prints nothing and goes. They are the last of
  // the code list.
  void settleRun() {
    std::size_t kept = runEntries_.empty() ? entries_.size() : runEntries_.front();
    for (const std::size_t i : runEntries_) {
      if (entries_[i].EstLaborQuantity.isZero() && entries_[i].ActLaborQuantity.isZero()) continue;
      if (i != kept) entries_[kept] = std::move(entries_[i]);
      ++kept;
    }
    entries_.truncate(kept);
    runEntries_.clear();
  }

  // Both lists in the order of their keys, letter case aside: each entry's
  // sort text is made once.
  void sortLists() {
    settleRun();
    std::stable_sort(jobs_.begin(), jobs_.end(),
                     [](const JobRow& a, const JobRow& b) { return compareNoCase(a.JobID, b.JobID) < 0; });
    const bool byGroup = kind_.groupSort && f_.SelectedGroups.clip() == "1";
    // The texts are kept from job to job, each made again in its own room.
    if (sortKeys_.size() < entries_.size()) sortKeys_.resize(entries_.size());
    order_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const UnitPriceEntry& e = entries_[i];
      std::string& k = sortKeys_[i];
      k.clear();
      appendUpper(k, e.JobID.view());
      k += '\x1f';
      if (byGroup) {
        appendUpper(k, e.GroupCode.view());
        k += '\x1f';
      }
      appendUpper(k, e.CostCode.view());
      k += '\x1f';
      appendUpper(k, e.GroupCode.view());
      order_.push_back(i);
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t a, std::size_t b) { return sortKeys_[a] < sortKeys_[b]; });
  }

  // The jobs the scan has passed, in the order of their keys, then their
  // entries go.
  void printHeldJobs(ReportRun& run) {
    sortLists();
    for (std::size_t i = 0; i < jobs_.size(); ++i) printJob(run, i);
    jobs_.clear();
    entries_.truncate(0);
    order_.clear();
    nextEntry_ = 0;
  }

  void printJob(ReportRun& run, std::size_t index) {
    report::Report& r = run.report();
    job_ = jobs_[index];
    // A page per job: the break follows a job that another follows.
    if (breakPending_) r.print("?PAGEBREAK");
    breakPending_ = f_.PaginateJobs == 1;
    ++jobsPrinted_;
    bool headerPending = true;
    totalEstimated_ = rt::Decimal();
    totalActual_ = rt::Decimal();
    totalOverUnder_ = rt::Decimal();
    // The job's entries follow each other in the sorted code list.
    auto at = [&](std::size_t n) -> const UnitPriceEntry& { return entries_[order_[n]]; };
    while (nextEntry_ < order_.size() && compareNoCase(at(nextEntry_).JobID, job_.JobID) < 0) ++nextEntry_;
    for (; nextEntry_ < order_.size() && at(nextEntry_).JobID == job_.JobID; ++nextEntry_) {
      entry_ = at(nextEntry_);
      values_ = ValuesOf(entry_);
      if (entry_.EstLaborQuantity.isZero() && entry_.ActLaborQuantity.isZero()) continue;
      if (headerPending) {
        r.print("?JOBHEADER");
        run.exportLine(OneCell(job_.JobID.clip() + "    " + job_.JobName.clip()));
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
      run.exportLine(JoinColumns({"", "", "", "", "", "", "", "Totals for Job: " + job_.JobID.clip(), "", "",
                                  cell(totalEstimated_, amountPicture())}));
      run.exportLine(JoinColumns({"", "", "", "", "", "", "", job_.JobName.clip(), "", "",
                                  cell(totalActual_, amountPicture()), cell(totalOverUnder_, amountPicture())}));
      run.exportLine("");
    }
  }

  // The two rows of a code (its values after `estimated` and `actual`
  // columns of its layout) and an empty row.
  void exportStandard(ReportRun& run) {
    const UnitPriceValues& v = values_;
    ExportRow est = estimatedRow(run);
    est.figure(v.EstMaterialUnitPrice, pricePicture()).figure(v.EstAssemblyUnitPrice, pricePicture());
    run.exportLine(est);
    ExportRow act = actualRow(run);
    act.figure(v.ActMaterialUnitPrice, pricePicture()).figure(v.ActAssemblyUnitPrice, pricePicture());
    run.exportLine(act);
    run.exportLine("");
  }

  void exportCostToDate(ReportRun& run) {
    ExportRow est = estimatedRow(run);
    est.figure(entry_.EstimatedCostToDate, amountPicture());
    run.exportLine(est);
    ExportRow act = actualRow(run);
    act.figure(entry_.ActualCostToDate, amountPicture()).figure(entry_.OverUnder, amountPicture());
    run.exportLine(act);
    run.exportLine("");
  }

  // The columns both layouts share, up to the labor price per unit.
  ExportRow estimatedRow(ReportRun& run) const {
    const UnitPriceValues& v = values_;
    ExportRow r = run.exportRow();
    r.text(rt::clipView(entry_.CostCode.view())).text(rt::clipView(entry_.GroupCode.view()));
    r.text(rt::clipView(entry_.Description.view())).text(rt::clipView(entry_.UnitName.view())).text("Estimated:");
    r.figure(entry_.EstLaborQuantity, quantityPicture()).figure(entry_.EstMaterialQuantity, quantityPicture());
    r.figure(v.EstPercentComplete, percentPicture()).figure(v.EstProductAnalysis, ratioPicture());
    r.figure(v.EstAvgLaborCost, ratioPicture()).figure(v.EstLaborUnitPrice, pricePicture());
    return r;
  }
  ExportRow actualRow(ReportRun& run) const {
    const UnitPriceValues& v = values_;
    ExportRow r = run.exportRow();
    r.texts({{}, {}, {}, {}, "Actual:"});
    r.figure(entry_.ActLaborQuantity, quantityPicture()).figure(entry_.ActMaterialQuantity, quantityPicture());
    r.figure(v.ActPercentComplete, percentPicture()).figure(v.ActProductAnalysis, ratioPicture());
    r.figure(v.ActAvgLaborCost, ratioPicture()).figure(v.ActLaborUnitPrice, pricePicture());
    return r;
  }

  void grandTotals(ReportRun& run) {
    run.report().print("?GRANDTOTALS");
    run.exportLine(JoinColumns(
        {"", "", "", "", "", "", "", "Grand Totals for All Jobs", "", "", cell(grandEstimated_, amountPicture())}));
    run.exportLine(JoinColumns({"", "", "", "", "", "", "", "", "", "", cell(grandActual_, amountPicture()),
                                cell(grandOverUnder_, amountPicture())}));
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
  std::unique_ptr<db::KeyCursor> lines_, jobRows_;
  db::TableScope tables_;  // the lines and ledger, from the scan to the end
  bool jobRowsStarted_ = false, jobRowValid_ = false;
  std::string jobRowId_;
  // The line the cursor stepped to last; with lineWaiting_ the next slice
  // starts with it.
  ReadLine line_;
  bool lineWaiting_ = false;
  // The lines of the job being scanned, taken when the next job begins;
  // `actuals`: the line's figures need its ledger rows in the window.
  struct HeldLine {
    ReadLine line;
    bool actuals = false;
  };
  std::vector<HeldLine> held_;
  std::string jobTo_;
  std::int64_t linesRead_ = 0, linesTotal_ = 0;
  std::string currentJob_;
  bool jobPasses_ = false;
  std::string jobName_;

  std::vector<JobRow> jobs_;
  EntryStore entries_;
  std::string runJob_, runCode_;          // the code whose lines are being read
  std::vector<std::size_t> runEntries_;   // its entries
  std::vector<std::size_t> order_;        // entries in printing order
  std::vector<std::string> sortKeys_;     // each entry's sort text
  std::size_t nextEntry_ = 0, jobsPrinted_ = 0;
  bool breakPending_ = false;

  rt::FString<30> title_;
  JobRow job_;
  UnitPriceEntry entry_;
  UnitPriceValues values_;
  // The job's and the report's sums of the codes' figures.
  ReportTotal<2> totalEstimated_, totalActual_, totalOverUnder_;
  ReportTotal<2> grandEstimated_, grandActual_, grandOverUnder_;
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
      JoinColumns({"", "", "", "Material", "", "Quantity", "", "%", "Productivity", "Average", "", "Unit Price"}),
      JoinColumns({"Cost Code", "Group", "Description", "Units", "", "Labor", "Material", "Complete", "Analysis",
                   "Labor Cost", "Labor", "Material", "Assembly"}),
      JoinColumns(
          {"", "", "", "", "", "(Hour)", "(unit)", "L/M", "(Hrs/Unit)", "($/Hr)", "($/Unit)", "($/Unit)", "($/Unit)"})};
  k.costToDate = InstalledSummaryVariants().laborCostToDate;
  return k;
}

UnitPriceKind EquipmentKind() {
  UnitPriceKind k{"PrintJCEquipPriceReport", "P25$REPORT", "P25$PROGRESSWINDOW", "Equipment Unit Price Report", "E",
                  {}};
  k.headings = {
      JoinColumns({"", "", "", "Material", "", "Quantity", "", "%", "Productivity", "Average", "", "Unit Price"}),
      JoinColumns({"Cost Code", "Group", "Description", "Units", "", "Equipment", "Material", "Complete", "Analysis",
                   "Equipment Cost", "Equipment", "Material", "Assembly"}),
      JoinColumns(
          {"", "", "", "", "", "(Hour)", "(unit)", "E/M", "(Hrs/Unit)", "($/Hr)", "($/Unit)", "($/Unit)", "($/Unit)"})};
  k.groupSort = false;
  k.breakAfterLastJob = true;
  return k;
}

ReportRunSettings UnitPriceRunSettings(const UnitPriceKind& kind) {
  ReportRunSettings s = FamilyRunSettings(kind.procedure, "reports/unitprice/tlyjcupr", kind.reportLabel,
                                          kind.progressLabel, kind.title);
  s.bars = BarRhythm::None;
  s.jobDateWindow = true;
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
