/*
 * Prints the change order listing and writes the same rows to the tab-separated export. begin()
 * turns the saved format into a filtered, sorted list of change orders; step() then prints that
 * list a slice at a time, reading the slice's cost details, notes and budget lines together before
 * its first band. The bands take their values from members through the closures set in bind(), so
 * a member has to be filled before the band that shows it is printed. Totals build up from detail
 * to change order to job, and are reset at each of those levels once printed.
 */
#include "reports/common/ExportColumns.h"
#include "reports/documents/ChangeOrderListing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Globals.h"
#include "data/tables/ARCUST.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/JCPHASE.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/NOTES.h"
#include "db/ColumnReader.h"
#include "db/Connection.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobTests.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/RunLimits.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SavedFormat.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"

namespace tlyjc::documents {

namespace {

// Sort value for change orders without a billing phase. The sort is ascending, so they come after
// the phases with lower sort ids, and the value still fits a 32-bit integer.
constexpr std::int32_t kNoPhase = 2000000000;

std::string upper(std::string s) { return rt::UPPER(s); }

}  // namespace

// Orders the rows by job, then by phase when SuppressJobName is 1 (this report's switch for phase
// grouping), then by the chosen print order, then by change order id. phaseSort must be filled
// before this runs, which select() does.
void SortListedChangeOrders(std::vector<ListedChangeOrder>& rows, const JCLIMITS_Record& f) {
  const bool phases = f.SuppressJobName == 1;
  const std::string order = f.PrintOrder.clip();
  // An empty or longer order text becomes 0. That, like a letter other than O, D or S, matches
  // none of the tests below, so the rows go by change order id within their job or phase.
  const char by = order.size() == 1 ? order[0] : 0;
  // Job ids compare as their key does, without case: each row's id in
  // upper case is made once, and the rows move once, into their order.
  std::vector<std::string> jobs;
  jobs.reserve(rows.size());
  for (const ListedChangeOrder& r : rows) jobs.push_back(upper(r.job));
  std::vector<std::size_t> at(rows.size());
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
  // Sorts row numbers, not rows, so that jobs[i] keeps belonging to rows[i] while the comparisons
  // run. Rows equal on every key stay in the order the table scan gave them.
  std::stable_sort(at.begin(), at.end(), [&](std::size_t i, std::size_t j) {
    const ListedChangeOrder &a = rows[i], &b = rows[j];
    if (const int c = jobs[i].compare(jobs[j]); c != 0) return c < 0;
    if (phases && a.phaseSort != b.phaseSort) return a.phaseSort < b.phaseSort;
    if (by == 'O' && a.origination != b.origination) return a.origination < b.origination;
    if (by == 'D' && a.description != b.description) return a.description < b.description;
    if (by == 'S' && a.status != b.status) return a.status < b.status;
    return a.changeOrderId < b.changeOrderId;
  });
  std::vector<ListedChangeOrder> sorted;
  sorted.reserve(rows.size());
  // at[] names each row once, so moving out of rows is fine here: no element is read again before
  // the swap replaces the vector.
  for (const std::size_t i : at) sorted.push_back(std::move(rows[i]));
  rows.swap(sorted);
}

// Builds the text lines that state the run's limits. The tests mirror those of select() and
// jobPasses(), so a change to a limit there needs the same change here.
std::vector<std::string> ChangeOrderListingLimitLines(const JCLIMITS_Record& f, std::uint32_t forced) {
  std::vector<std::string> lines;
  auto add = [&](std::string s) { lines.push_back(LimitCut100(std::move(s))); };
  add("Job Costing > Reports > Change Order Listing");
  add("Report Title: " + f.ReportTitle.clip());
  if (f.SelectedJobs == 1) add("Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
  if (f.SelectedJobs == 2) {
    std::string line = "Jobs:";
    for (const LIMLIST_Record& r : FormatListRows(f.LimitID, "JobID")) line = LimitCut100(line + " " + r.StringValue.clip());
    add(line);
  }
  if (f.SelectedDates == 1) add("Dates: " + LimitDate(f.DateFrom) + " TO " + LimitDate(f.DateTo));
  {
    // Joins the ticked statuses: TypeL and TypeS set give "Internal, Pending". With none ticked
    // the line is left out.
    std::string status;
    const std::array<std::pair<std::uint8_t, const char*>, 4> kinds{
        {{f.TypeL, "Internal"}, {f.TypeM, "Approved"}, {f.TypeS, "Pending"}, {f.TypeE, "Rejected"}}};
    for (const auto& [on, name] : kinds)
      if (on) status += (status.empty() ? "" : ", ") + std::string(name);
    if (!status.empty()) add("Status: " + status);
  }
  if (f.PaginateJobs == 1) add("New Page for Each Job");
  // A forced manager replaces both the project manager and the superintendent line.
  if (forced != 0) {
    add("Jobs managed by " + EmployeeNameOf(forced) + " only");
  } else {
    if (f.ProjectManagerID != 0) add(GLO.PROJECTMANAGERTITLE.clip() + ": " + EmployeeNameOf(f.ProjectManagerID));
    if (f.SuperintendentID != 0) add(GLO.SUPERINTENDENTTITLE.clip() + ": " + f.Superintendent.clip());
  }
  // Blank and "All" both mean no limit on that person, so neither gets a line.
  auto person = [&](const char* caption, const std::string& v) {
    if (!v.empty() && v != "All") add(caption + v);
  };
  person("Salesman: ", f.Salesman.clip());
  person("Foreman: ", f.Foreman.clip());
  person("Estimator: ", f.Estimator.clip());
  // In this report PrintAmounts stands for including inactive jobs and PrintNotes for including
  // closed ones; jobPasses() reads the two fields the same way.
  if (f.PrintAmounts == 1) add("Inactive Jobs Included");
  if (f.PrintNotes == 1) add("Closed Jobs Included");
  if (f.SelectedCustomers == 1) {
    // A range from a customer to itself prints as a single customer.
    if (f.CustomerFrom != f.CustomerTo)
      add("Customers: (" + std::to_string(f.CustomerFrom) + ") " + CustomerNameOf(f.CustomerFrom) + " to (" +
          std::to_string(f.CustomerTo) + ") " + CustomerNameOf(f.CustomerTo));
    else
      add("Customer: (" + std::to_string(f.CustomerFrom) + ") " + CustomerNameOf(f.CustomerFrom));
  }
  if (f.SelectedCustomers == 2) {
    const std::vector<LIMLIST_Record> rows = FormatListRows(f.LimitID, "CustomerID");
    // One listed customer is shown with its name; several are shown by number alone, on one line.
    if (rows.size() == 1) {
      add("Customer: (" + std::to_string(rows[0].NumericValue) + ") " + CustomerNameOf(rows[0].NumericValue));
    } else {
      std::string line = "Customers:";
      for (const LIMLIST_Record& r : rows) line = LimitCut100(line + " " + std::to_string(r.NumericValue));
      add(line);
    }
  }
  for (const LIMLIST_Record& r : FormatListRows(f.LimitID)) {
    const std::string type = r.LimitType.clip();
    const bool job = type == "JCHeaderUD";
    if (!job && type != "ARCustUD") continue;
    std::string line = job ? "Job User Defined:" : "Customer User Defined:";
    // NumericValue is the number of the user-defined field, 1 to 15. Outside that range the line
    // keeps its caption and shows neither label nor value.
    if (r.NumericValue >= 1 && r.NumericValue <= 15)
      line += " " + UserDefinedLabel(job ? "JCHeader" : "ARCust", r.NumericValue) + " = " + r.StringValue.clip();
    add(line);
  }
  return lines;
}

namespace {

using Money = rt::Decimal;

// A cost detail's column by its budget line's cost type (-1: none).
int costColumn(std::string_view type) {
  // The position of a letter is the index into column_ and totColumn_, so this order must match
  // kCols in bind(): "S" is at 2, which is SUBCONTRACTS. A type that is blank or longer than one
  // letter has no column.
  static const std::string_view kTypes = "LMSEGB";
  if (type.size() != 1) return -1;
  const auto at = kTypes.find(type[0]);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Built at the first call and shared by the money cells of the export from then on.
const rt::Picture& money15Picture() {
  static const rt::Picture picture("@n-15.2");
  return picture;
}
// Formatted, moved left and clipped, so that the export cell holds no padding around the date.
std::string date1b(rt::Date d) { return rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(d), "@d1b"))); }

// Totals of one change-order type: contract, budget, profit.
struct TypeTotals {
  // `any` records that a change order of the type was met, so a type whose amounts add up to zero
  // still gets its line. The running totals do not use it.
  Money contract, budget, profit;
  bool any = false;
};

class ChangeOrderListing : public ReportBody {
 public:
  // Ties each name used in the report layout to a member. The closures hold `this` and read the
  // member when they are called, so this object has to outlive the run, and a member set after its
  // band is printed has no effect on that band.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("REPORTTITLE", [this] { return rt::Value(title_); });
    r.bind("JOBTITLE", [this] { return rt::Value(jobTitle_); });
    r.bind("PHASETITLE", [this] { return rt::Value(phaseTitle_); });
    r.bind("CCDESCRIPTION", [this] { return rt::Value(ccDescription_); });
    r.bind("REJECTEDSTRING", [this] { return rt::Value(rejected_); });
    r.bind("AMOUNT", [this] { return rt::Value(amount_); });
    r.bind("TOTCOSTS", [this] { return rt::Value(totCosts_); });
    r.bind("ESTIMATEDPROFIT", [this] { return rt::Value(profit_); });
    // Same order as the letters in costColumn(); moving one name here would put costs under
    // another heading.
    static const char* const kCols[] = {"LABOR", "MATERIALS", "SUBCONTRACTS", "EQUIPMENT", "GENERAL", "BURDEN"};
    for (std::size_t i = 0; i < 6; ++i) {
      r.bind(kCols[i], [this, i] { return rt::Value(column_[i]); });
      r.bind(std::string("TOT") + kCols[i], [this, i] { return rt::Value(totColumn_[i]); });
    }
    // Index k means the same status here, in kStatuses of printEntry() and in kBands of
    // jobTotals(): internal, approved, pending, rejected.
    static const char kKinds[] = {'I', 'A', 'P', 'R'};
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string p(1, kKinds[k]);
      r.bind(p + "CONTRACT1", [this, k] { return rt::Value(types_[k].contract); });
      r.bind(p + "BUDGET1", [this, k] { return rt::Value(types_[k].budget); });
      r.bind(p + "PROFIT1", [this, k] { return rt::Value(types_[k].profit); });
      // Rejected change orders have no running totals, and running_ has three elements, so index 3
      // must not reach the bindings below.
      if (k == 3) continue;
      r.bind(p + "CONTRACT2", [this, k] { return rt::Value(running_[k].contract); });
      r.bind(p + "BUDGET2", [this, k] { return rt::Value(running_[k].budget); });
      r.bind(p + "PROFIT2", [this, k] { return rt::Value(running_[k].profit); });
    }
    r.bind("JCCOH:ChangeOrderID", [this] { return rt::Value(entry_.changeOrderId); });
    r.bind("JCCOH:OriginationDate", [this] { return rt::Value(static_cast<std::int64_t>(entry_.origination)); });
    r.bind("JCCOH:Description", [this] { return rt::Value(entry_.fullDescription); });
    r.bind("JCCOH:Status", [this] { return rt::Value(entry_.status); });
    r.bind("JCCOH:UserID", [this] { return rt::Value(entry_.user); });
    r.bind("JCCOH:ApprovedAmt", [this] { return rt::Value(entry_.approved); });
    r.bind("JCCOH:Memo", [this] { return rt::Value(entry_.memo); });
    r.bind("JCCOD:QuantityRevisionAmt", [this] { return rt::Value(detailRow_.quantity); });
    r.bind("JCCOD:UnitName", [this] { return rt::Value(detailRow_.unit); });
    r.bind("JCCOD:BudgetRevisionAmt", [this] { return rt::Value(detailRow_.revision); });
    r.bind("JCCOD:Specs", [this] { return rt::Value(detailRow_.specs); });
    r.bind("NOTE:Date", [this] { return rt::Value(static_cast<std::int64_t>(note_.Date)); });
    r.bind("NOTE:Heading", [this] { return rt::Value(note_.Heading.clip()); });
    r.bind("NOTE:Note", [this] { return rt::Value(note_.Note.clip()); });
  }

  // Prepares the run. The order matters: the forced manager is known before the limit lines are
  // written, the tables are opened before select() reads them, and select() fills phaseSort before
  // the sort uses it.
  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = limits.format();
    title_ = f.DetailSummary.clip() == "D" ? "Detail Change Order Listing" : "Summary Change Order Listing";
    // A universal run keeps the PDFFILENAME that is already set.
    if (!run.universal()) PDFFILENAME = rt::CLIP(PDFPATH.view()) + "\\Change Order Listing.pdf";
    // These switches are globals, so a choice left over from an earlier print must not carry into
    // this one.
    EMAILME = 0;
    PdfRequested = 0;
    EXPORTME = 0;
    // The tabs fix the export's columns. Description is followed by an empty fourth cell, so
    // Amount is the seventh column and Labor the eighth, under "Cost Distribution". The rows
    // written later leave the same cell blank to stay in line.
    run.startExport(title_, {"Change Order\t\t\t\t\t\t\tCost Distribution",
                             "ID\tDate\tDescription\t\tStatus\tUser\tAmount\tLabor\tMaterials\tSubcontracts\t"
                             "Equipment\tGeneral\tBurden"});
    ForcedManagerID = ApplyForcedManager();
    forced_ = ForcedManagerID;
    SetLimitLines(ChangeOrderListingLimitLines(run.format(), forced_));
    // Points into the run's limits, which must stay alive while jobPasses() uses it.
    managers_ = &limits.managers();
    detail_ = f.DetailSummary.clip() == "D";
    // LIMLIST: the format's customer list, tested job by job.
    tables_.open({JCCOH, JCCOD, JCHEADER, JCPHASE, JCCOST, NOTES, ARCUST, LIMLIST});
    select(f);
    SortListedChangeOrders(rows_, f);
  }

  // Prints the next slice and returns true while rows are left. With 5 jobs a slice, 50 change
  // orders are printed per call: 120 rows take three calls, for rows 0 to 49, 50 to 99 and 100 to
  // 119, and the third returns false.
  bool step(ReportRun& run) override {
    const std::size_t slice = static_cast<std::size_t>(run.jobsPerSlice()) * 10;
    // Must cover exactly the rows the loop below prints, because the data of the slice before is
    // dropped. The upper end is cut to the list's size for the last slice.
    readAhead(run.limits().format(), next_, std::min(rows_.size(), next_ + slice));
    for (std::size_t n = 0; n < slice && next_ < rows_.size(); ++n) {
      printEntry(run, rows_[next_++]);
      run.progress(static_cast<std::int64_t>(next_), static_cast<std::int64_t>(rows_.size()));
    }
    if (next_ < rows_.size()) return true;
    // The last job's totals; with nothing selected, the heading alone.
    jobTotals(run);
    return false;
  }

 private:
  // The job-level tests (5 to 10), once per job: they depend on the job alone.
  bool jobPasses(const JCLIMITS_Record& f, const std::string& job) {
    // The new entry starts with passes = false, so each early return below leaves a remembered
    // refusal, and further change orders of the job are turned down without another read.
    const auto [it, added] = jobs_.try_emplace(upper(job));
    if (!added) return it->second.passes;
    // A job without a readable header is refused, and its change orders are not listed.
    if (!readHeader(job)) return false;
    // What the job's heading prints, so that its header is read once.
    it->second.name = JCH.JobName.clip();
    it->second.originalContract = JCH.OriginalContract.value();
    // The first tests compare fields already in JCH; the user-defined tests, which need the
    // customer's record as well, come last so that jobs refused earlier never reach them.
    if (f.SelectedCustomers == 1 && (JCH.CustomerID < f.CustomerFrom || JCH.CustomerID > f.CustomerTo)) return false;
    if (f.SelectedCustomers == 2 && !JobCustomersPass(f)) return false;
    if (f.PrintAmounts == 0 && JCH.Active == 0) return false;
    if (f.PrintNotes == 0 && JCH.Closed != 0) return false;
    if (!managers_->admits(JCH.JobID.clipped())) return false;
    if (!JobPeoplePass(f)) return false;
    if (userDefined_) {
      // The customer is read before the tests because the second one is about the customer's own
      // fields. A result of 0 from either test refuses the job.
      ReadJobCustomer();
      if (tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f.LimitID) == 0 || tlymisc::USERDEFTEST("ARCustUD", "JCLimits", f.LimitID) == 0)
        return false;
    }
    it->second.passes = true;
    return true;
  }

  // The job's header into JCH: whole for the user-defined tests, which may
  // name any field, else only the fields the tests and the heading read (a
  // whole row of the header is most of a run's reading), read ahead for
  // every listed job. False when there is no such job or it could not be
  // read.
  bool readHeader(const std::string& job) {
    // Cleared first, so that a field the column path below does not set cannot still hold a value
    // of the job before.
    db::CLEAR(JCHEADER);
    if (userDefined_) {
      JCH.JobID = job;
      db::GET(JCHEADER, JCH_KEYJOBID);
      return !GetFailed("JCHeader") && rt::ERRORCODE() == 0;
    }
    // Depends on readHeaders() having filled headers_, which select() sees to before the first job
    // is tested. No entry means that no header was found for the job.
    const auto it = headers_.find(upper(job));
    if (it == headers_.end()) return false;
    const HeaderFields& h = it->second;
    JCH.JobID = h.job;
    JCH.JobName = h.name;
    JCH.OriginalContract = h.contract;
    JCH.CustomerID = h.customer;
    JCH.CustomerID2 = h.customer2;
    JCH.Active = h.active;
    JCH.Closed = h.closed;
    JCH.Salesman = h.salesman;
    JCH.Foreman = h.foreman;
    JCH.Estimator = h.estimator;
    return true;
  }

  // The headers of the listed change orders' jobs, in one read; false when
  // it failed.
  bool readHeaders() {
    // ids and keys run in parallel: the row callback gets the position in ids, and keys gives the
    // upper-case map key for it. Change orders of "a1", "A1" and "B2" ask for two headers, "a1"
    // and "B2".
    std::vector<rt::Value> ids;
    std::vector<std::string> keys;
    std::unordered_map<std::string, bool> asked;
    for (const ListedChangeOrder& e : rows_)
      if (asked.try_emplace(upper(e.job), true).second) {
        ids.emplace_back(e.job);
        keys.push_back(upper(e.job));
      }
    // An empty list is a success: nothing was selected, so there is nothing to read.
    if (ids.empty()) return true;
    // Positions in the column list below; the two must change together.
    enum { Job, Name, Contract, Customer, Customer2, Active, Closed, Salesman, Foreman, Estimator };
    const bool ok = db::eachKeyRowOfMany(
        JCH_KEYJOBID,
        {"JobID", "JobName", "OriginalContract", "CustomerID", "CustomerID2", "Active", "Closed", "Salesman",
         "Foreman", "Estimator"},
        {}, ids, {}, [&](std::size_t at, const db::ColumnRow& r) {
          // Of headers that share an id, the first in the key's order.
          const auto [it, added] = headers_.try_emplace(keys[at]);
          if (!added) return;
          HeaderFields& h = it->second;
          h.job = r.text(Job);
          h.name = r.text(Name);
          h.contract = r.decimal(Contract);
          h.customer = static_cast<std::uint32_t>(r.integer(Customer));
          h.customer2 = static_cast<std::uint32_t>(r.integer(Customer2));
          h.active = static_cast<std::uint8_t>(r.integer(Active));
          h.closed = static_cast<std::uint8_t>(r.integer(Closed));
          h.salesman = r.text(Salesman);
          h.foreman = r.text(Foreman);
          h.estimator = r.text(Estimator);
        });
    if (!ok) ReadFailed("JCHeader");
    return ok;
  }

  // Fills rows_ in three steps: one scan of the change orders with the tests that need only their
  // own columns, then the tests on their jobs, then the phase sort values when grouping by phase
  // is on.
  void select(const JCLIMITS_Record& f) {
    rows_.clear();
    next_ = 0;
    // Done before anything else because userDefined_ decides how the job headers are read further
    // down, and listedJobs_ is needed inside the scan.
    for (const LIMLIST_Record& r : FormatListRows(f.LimitID)) {
      const std::string type = r.LimitType.clip();
      if (type == "JCHeaderUD" || type == "ARCustUD") userDefined_ = true;
      if (type == "JobID") listedJobs_.insert({upper(r.StringValue.clip()), true});
    }
    // Both ends are put in upper case, as the row's job is, so the range ignores case. The ids
    // compare as text: a range from "10" to "20" admits "100" and leaves out "9".
    const std::string to = upper(f.JobTo.clip());
    const std::string from = upper(f.JobFrom.clip());
    const std::array<std::pair<const char*, std::uint8_t>, 4> kinds{
        {{"Internal", f.TypeL}, {"Approved", f.TypeM}, {"Pending", f.TypeS}, {"Rejected", f.TypeE}}};
    // Positions in `columns`, in the same order. Memo stays last because it is added on request;
    // its position may be used only when APJournal is 1.
    enum { Job, Coid, Id, Origination, Description, Status, Phase, Approved, Requested, User, Memo };
    std::vector<std::string> columns{"JobID",  "COID",        "ChangeOrderID", "OriginationDate",
                                     "Description", "Status", "PhaseID",       "ApprovedAmt",
                                     "RequestedAmt", "UserID"};
    if (f.APJournal == 1) columns.push_back("Memo");
    const bool ok = db::eachKeyRow(
        JCCOH_KEYJOBID, columns, {},
        [&](const db::ColumnRow& r) {
          const std::string job(r.text(Job));
          if (f.SelectedJobs == 1) {
            const std::string j = upper(job);
            if (j < from || j > to) return;
          }
          if (f.SelectedJobs == 2 && !listedJobs_.count(upper(job))) return;
          const auto origination = static_cast<rt::Date>(r.integer(Origination));
          // Both dates are included in the range. A change order without a date has origination 0,
          // which lies before any real start date and is dropped.
          if (f.SelectedDates == 1 && (origination < f.DateFrom || origination > f.DateTo)) return;
          const std::string status(r.text(Status));
          // Drops a change order whose status is one of the four and is not ticked. The comparison
          // is exact, so a status with any other text passes whatever is ticked.
          for (const auto& [name, on] : kinds)
            if (status == name && !on) return;
          ListedChangeOrder e;
          e.coid = static_cast<std::int32_t>(r.integer(Coid));
          e.changeOrderId = std::string(r.text(Id));
          e.origination = origination;
          e.fullDescription = std::string(r.text(Description));
          // The sort by description uses this 30-character cut; the printed line uses the full
          // text.
          e.description = rt::CLIP(rt::SUB(e.fullDescription, 1, 30));
          e.approved = r.decimal(Approved);
          e.requested = r.decimal(Requested);
          e.user = std::string(r.text(User));
          if (f.APJournal == 1) e.memo = std::string(r.text(Memo));
          e.status = status;
          e.job = job;
          if (f.SuppressJobName == 1) e.phaseLink = static_cast<std::int32_t>(r.integer(Phase));
          rows_.push_back(std::move(e));
        });
    if (!ok) ReadFailed("JCCOH");
    // With user-defined limits, jobPasses() reads each whole header itself. Otherwise all headers
    // come from this one read, and if it fails the list is emptied, since no job could be tested.
    if (!userDefined_ && !readHeaders()) {
      rows_.clear();
      return;
    }
    // The job's own tests read other tables: after the scan, not inside it.
    std::erase_if(rows_, [&](const ListedChangeOrder& e) { return !jobPasses(f, e.job); });
    // A link to a phase that is gone groups with the change orders of no
    // phase: one heading for both.
    if (f.SuppressJobName == 1)
      for (ListedChangeOrder& e : rows_) {
        // The links are resolved after the job tests, so phases are looked up just for change
        // orders that will be printed.
        e.phaseSort = phaseSort(e.phaseLink);
        if (e.phaseSort == kNoPhase) e.phaseLink = 0;
      }
  }

  // Turns a phase link into the phase's sort id, and remembers it by link. The entry is made with
  // kNoPhase beforehand, so a link whose phase is missing or unreadable is looked up once and
  // keeps that value.
  std::int32_t phaseSort(std::int32_t link) {
    if (link == 0) return kNoPhase;
    const auto [it, added] = phaseSorts_.try_emplace(link, kNoPhase);
    if (added) {
      db::CLEAR(JCPHASE);
      JCP.RecordID = link;
      db::GET(JCPHASE, JCP_KEYRECORDID);
      if (!GetFailed("JCPhase") && rt::ERRORCODE() == 0) it->second = JCP.SortID;
    }
    return it->second;
  }

  void band(ReportRun& run, const char* name) { run.report().print(name); }

  // A heading (and the phase heading under it) goes onto the page that
  // holds the first change order under it: the page is asked for a heading
  // as tall as all of them.
  void keepWithFirstLine(ReportRun& run, const char* heading, bool phaseHeading) {
    report::Report& r = run.report();
    const int b = r.band(heading);
    // Kept as a copy, because the band's own rectangle is made taller for the question and has to
    // be put back.
    const report::Rect at = r.bandAt(b);
    report::Rect withFirstLine = at;
    withFirstLine.h += r.bandAt(r.band(detail_ ? "?JCCOHDETAIL" : "?JCCOHSUMMARY")).h;
    if (phaseHeading) withFirstLine.h += r.bandAt(r.band("?PHASEHEADER")).h;
    r.setBandAt(b, withFirstLine);
    const bool breaks = r.wouldBreak(b);
    // Put back before printing; otherwise the heading itself would take up the added height.
    r.setBandAt(b, at);
    if (breaks) r.endPage();
    band(run, heading);
  }

  // Prints one change order: first the job and phase headings if either changed, then the line,
  // its costs and its notes in the order of the chosen layout. Its amounts are then added to the
  // job's totals for its status and cleared.
  void printEntry(ReportRun& run, const ListedChangeOrder& e) {
    const JCLIMITS_Record& f = run.limits().format();
    entry_ = e;
    const std::string& status = e.status;
    // A rejected or pending change order counts with the amount requested, any other with the
    // amount approved. Profit and the job's totals are built on this figure.
    amount_ = status == "Rejected" || status == "Pending" ? e.requested : e.approved;
    // Compared in upper case, as the sort does; a change of case within a job must not start a new
    // heading. An empty key means that no job has been printed yet.
    if (upper(e.job) != lastJobKey_) {
      if (!lastJobKey_.empty()) {
        // Must come before lastJobKey_ and originalContract_ change below, since the totals start
        // from the finished job's original contract.
        jobTotals(run);
        if (f.PaginateJobs == 1) {
          band(run, "?PAGEBREAK");
        } else {
          band(run, "?SPACE");
          band(run, "?SPACE");
          run.exportLine("");
        }
      }
      lastJobKey_ = upper(e.job);
      // Only jobs whose tests passed, their header read, are listed.
      const JobSeen& job = jobs_.at(lastJobKey_);
      originalContract_ = job.originalContract;
      jobTitle_ = "Job: " + e.job + " " + job.name;
      // The last argument tells whether a phase heading will follow at once, so that room is kept
      // for that too.
      keepWithFirstLine(run, "?JOBHEADER", f.SuppressJobName == 1 && e.phaseLink != 0);
      run.exportLine(OneCell(jobTitle_));
      // Starting from 0 means that change orders without a phase get a heading only after others
      // in the job had one. Links 7, 7, 0 print two phase headings; links 0, 0 print none.
      lastPhase_ = 0;
    }
    if (f.SuppressJobName == 1 && e.phaseLink != lastPhase_) {
      phaseTitle_ = phaseTitle(e.phaseLink);
      keepWithFirstLine(run, "?PHASEHEADER", false);
      run.exportLine(OneCell("        " + phaseTitle_));
      lastPhase_ = e.phaseLink;
    }
    // The detail layout prints the change order's line ahead of its costs. The summary layout
    // shows the cost columns on that line, so there it has to wait until details() has added them
    // up.
    if (detail_) {
      band(run, "?JCCOHDETAIL");
      if (ExportRow row = run.exportRow(); row.kept()) {
        row.texts({e.changeOrderId, date1b(e.origination), e.fullDescription, {}, status, e.user});
        run.exportLine(row.padded(amount_, money15Picture()));
      }
      descriptionAndNotes(run, f);
    }
    // Runs in both layouts, because it also fills totCosts_ and totColumn_, which the profit and
    // the summary line need.
    details(run, f);
    // An amount of 10,000 with costs of 7,500 leaves 2,500; costs above the amount make it
    // negative.
    profit_ = amount_ - totCosts_;
    rejected_ = status == "Rejected" ? "(Rejected)" : "";
    if (detail_) {
      band(run, "?LINE");
      band(run, "?COTOTALS");
      ExportRow costs = run.exportRow();
      // Five blank cells and the caption fill the first six columns, so the total falls under
      // Amount and the six cost columns follow under their headings.
      costs.texts({{}, {}, {}, {}, {}, "Total Costs"}).padded(totCosts_, money15Picture());
      for (const Money& m : totColumn_) costs.padded(m, money15Picture());
      run.exportLine(costs);
    } else {
      band(run, "?JCCOHSUMMARY");
      ExportRow line = run.exportRow();
      line.texts({e.changeOrderId, date1b(e.origination), e.fullDescription, {}, status, e.user});
      line.padded(e.approved, money15Picture());
      for (const Money& m : totColumn_) line.padded(m, money15Picture());
      run.exportLine(line);
    }
    run.exportLine(run.exportRow()
                       .texts({{}, {}, {}, {}, {}, "Estimated Profit"})
                       .padded(profit_, money15Picture())
                       .text(rejected_));
    run.exportLine("");
    if (!detail_) descriptionAndNotes(run, f);
    static const char* const kStatuses[] = {"Internal", "Approved", "Pending", "Rejected"};
    // Adds the change order to the totals of its status. A status outside the four is printed but
    // counted in no total.
    for (std::size_t k = 0; k < 4; ++k)
      if (status == kStatuses[k]) {
        types_[k].any = true;
        types_[k].contract = types_[k].contract + amount_;
        types_[k].budget = types_[k].budget + totCosts_;
        types_[k].profit = types_[k].profit + profit_;
      }
    // details() adds to these totals and does not clear them, so leaving them would carry this
    // change order's costs into the next one.
    totCosts_ = profit_ = amount_ = Money();
    totColumn_ = {};
  }

  // Reads the phase again for its heading, as phaseSort() kept nothing but its sort id. Link 0 and
  // a phase that cannot be read share one text; for link 0 the table is not read at all.
  std::string phaseTitle(std::int32_t link) {
    db::CLEAR(JCPHASE);
    JCP.RecordID = link;
    if (link != 0) db::GET(JCPHASE, JCP_KEYRECORDID);
    if (link == 0 || GetFailed("JCPhase") || rt::ERRORCODE()) return "Change Orders Not Assigned to Any Billing Phase";
    // Formatted wide enough for large amounts, then moved left and clipped so that the value sits
    // directly after its caption.
    auto amount = [](const Money& m) { return rt::CLIP(rt::LEFT(rt::FORMAT(m, "@n21.2"))); };
    return "Billing Phase (" + JCP.PhaseNumber.clip() + ") " + JCP.Description.clip() + " - " +
           "Original Value: " + amount(JCP.OriginalContractAmount.value()) + "  " +
           "Change Orders: " + amount(JCP.ChangeOrderAmount.value()) + "  " +
           "Current Value: " + amount(JCP.ContractAmount.value());
  }

  // Here APJournal switches the change order's long description on and SJournal its notes. The
  // first is printed only when there is text; the second was read by readAhead() under the same
  // switch.
  void descriptionAndNotes(ReportRun& run, const JCLIMITS_Record& f) {
    if (f.APJournal == 1 && !entry_.memo.empty()) {
      band(run, "?JCCOHDESC");
      run.exportLine(JoinColumns({"Detailed Description:", "", entry_.memo}));
    }
    if (f.SJournal != 1) return;
    for (const NOTES_Record& n : notesOf_[entry_.coid]) {
      // The NOTE bindings read note_, so each note is copied there before its band is printed.
      note_ = n;
      band(run, "?NOTES");
      run.exportLine(JoinColumns({"", date1b(n.Date), n.Heading.clip(), n.Note.clip()}));
    }
  }

  struct BudgetLine {
    int column = -1;
    std::string description;
  };
  // The budget line a detail names, read ahead with the slice's details;
  // null when the job has no such line. Of lines that share a mask, the
  // first in the key's order.
  const BudgetLine* budgetLine(const std::string& job, const std::string& mask) const {
    // Two cases give null: the key was never asked for, or it was asked for and no budget line
    // came back, which leaves the optional empty.
    const auto it = lines_.find(lineKey(job, mask));
    return it != lines_.end() && it->second ? &*it->second : nullptr;
  }
  static std::string lineKey(const std::string& job, const std::string& mask) {
    // The zero character keeps the two parts apart. Without it, job "A1" with mask "23" and job
    // "A12" with mask "3" would share the key "A123".
    return upper(job) + '\0' + upper(mask);
  }

  struct DetailRow {
    // readAhead() fills this struct by position: the four texts in this order, then the revision,
    // then the quantity. Moving a field would mix up values without an error.
    std::string job, mask, unit, specs;
    Money revision, quantity;
  };

  // The details and notes of the change orders rows_[from, to) print, read
  // for all of them together: details by change order, notes by their
  // change order's number as the note names it.
  void readAhead(const JCLIMITS_Record& f, std::size_t from, std::size_t to) {
    // Only the current slice is held, so memory does not grow with the length of the listing.
    detailsOf_.clear();
    notesOf_.clear();
    lines_.clear();
    std::vector<rt::Value> coids, entities;
    // These point at the vectors inside the maps, position by position with coids and entities. An
    // unordered_map keeps its elements in place when it grows, so adding further change orders
    // does not break the pointers.
    std::vector<std::vector<DetailRow>*> detailsAt;
    std::vector<std::vector<NOTES_Record>*> notesAt;
    for (std::size_t i = from; i < to; ++i) {
      const std::int32_t coid = rows_[i].coid;
      const auto [it, made] = detailsOf_.try_emplace(coid);
      // A change order number met twice in the slice is read once; a second read would append its
      // details again and double its costs.
      if (!made) continue;
      coids.emplace_back(static_cast<std::int64_t>(coid));
      detailsAt.push_back(&it->second);
      if (f.SJournal == 1) {
        // Notes are keyed by text, so the number is turned into its decimal form to match.
        entities.emplace_back(std::to_string(coid));
        notesAt.push_back(&notesOf_[coid]);
      }
    }
    if (coids.empty()) return;
    db::KeyReads reads;
    reads.add(JCCOD_KEYCOID, {"JobID", "CostCode", "UnitName", "Specs", "BudgetRevisionAmt", "QuantityRevisionAmt"}, {},
              coids, {}, [&](std::size_t at, const db::ColumnRow& r) {
                // The numbers are positions in the column list above. Specs are kept only when
                // CRJournal is 1, which is also when details() prints them.
                detailsAt[at]->push_back({std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(2)),
                                          f.CRJournal == 1 ? std::string(r.text(3)) : std::string(), r.decimal(4),
                                          r.decimal(5)});
              });
    // The fixed key part "JCCOH" limits the read to notes on change orders; the same number may
    // belong to a record of another table.
    if (!entities.empty())
      reads.add(NOTE_KEYENTITYID, {"Date", "Heading", "Note"}, {rt::Value(std::string("JCCOH"))}, entities, {},
                [&](std::size_t at, const db::ColumnRow& r) {
                  NOTES_Record& n = notesAt[at]->emplace_back();
                  n.Date = static_cast<rt::Date>(r.integer(0));
                  n.Heading = r.text(1);
                  n.Note = r.text(2);
                });
    if (!RunReads(reads)) return;
    // Has to follow the reads above, since the details name the jobs and masks to look up.
    readBudgetLines();
  }

  // The budget lines the slice's details name. On a server a keyed read
  // each, sent together a batch at a time: a round trip a batch, each read
  // a short plan kept for the connection (a read of many masks of a job is
  // planned again at each run). A company file reads each job's masks
  // through one statement, bound again for each mask.
  void readBudgetLines() {
    lines_.clear();
    struct Named {
      rt::Value job, mask;
      // Points at the entry in lines_ that the read will fill; entries of an unordered_map stay in
      // place while more are added.
      std::optional<BudgetLine>* line;
    };
    std::vector<Named> named;
    for (const auto& [coid, rows] : detailsOf_)
      for (const DetailRow& d : rows) {
        // A job and mask used by several details is looked up once. The entry is made empty here
        // and stays so if no budget line is found.
        const auto [line, added] = lines_.try_emplace(lineKey(d.job, d.mask));
        if (added) named.push_back({rt::Value(d.job), rt::Value(d.mask), &line->second});
      }
    if (!db::serverDialect()) {
      readBudgetLinesByJob(named);
      return;
    }
    // No more reads of one shape a batch than a connection keeps statements
    // of one text.
    constexpr std::size_t kReadsABatch = 64;
    // 150 named lines go out as batches of 64, 64 and 22.
    for (std::size_t from = 0; from < named.size(); from += kReadsABatch) {
      db::KeyReads reads;
      for (std::size_t i = from; i < std::min(named.size(), from + kReadsABatch); ++i)
        reads.add(JCC_KEYJOBCODETYPE, {"CostType", "Description"}, {named[i].job, named[i].mask},
                  [line = named[i].line](const db::ColumnRow& r) {
                    if (!*line) *line = BudgetLine{costColumn(r.text(0)), std::string(r.text(1))};
                  });
      if (!RunReads(reads)) return;
    }
  }

  // The named lines a job's masks at a time, in one batch of reads.
  template <typename Named>
  void readBudgetLinesByJob(const std::vector<Named>& named) {
    // masks and lines run in parallel: the position the read reports for a mask is also that of
    // the entry to fill.
    struct JobMasks {
      rt::Value job;
      std::vector<rt::Value> masks;
      std::vector<std::optional<BudgetLine>*> lines;
    };
    std::vector<JobMasks> jobs;
    std::unordered_map<std::string, std::size_t> jobAt;
    for (const Named& n : named) {
      // Remembers a position and not a pointer, because `jobs` may move its elements as it grows.
      // Jobs that differ just in case share one group.
      const auto [at, added] = jobAt.try_emplace(upper(n.job.toText()), jobs.size());
      if (added) jobs.push_back({n.job, {}, {}});
      jobs[at->second].masks.push_back(n.mask);
      jobs[at->second].lines.push_back(n.line);
    }
    db::KeyReads reads;
    // The callbacks hold a reference to j, so `jobs` must not change from here until the reads
    // have run.
    for (const JobMasks& j : jobs)
      reads.add(JCC_KEYJOBCODETYPE, {"CostType", "Description"}, {j.job}, j.masks, {},
                [&j](std::size_t at, const db::ColumnRow& r) {
                  std::optional<BudgetLine>& line = *j.lines[at];
                  if (!line) line = BudgetLine{costColumn(r.text(0)), std::string(r.text(1))};
                });
    (void)RunReads(reads);
  }

  // Works through the details of the current change order, adding up costs in both layouts but
  // printing the cost lines in the detail layout alone.
  void details(ReportRun& run, const JCLIMITS_Record& f) {
    // The change order's details as named columns, then their budget lines.
    bool first = true;
    for (const DetailRow& d : detailsOf_[entry_.coid]) {
      detailRow_ = d;
      const BudgetLine* line = budgetLine(d.job, d.mask);
      column_ = {};
      if (line) {
        // A revision whose budget line is missing or has an unknown cost type goes into no column
        // but still into totCosts_. So 500 of such a type raises the total costs by 500 and leaves
        // all six columns as they were.
        if (line->column >= 0) column_[static_cast<std::size_t>(line->column)] = d.revision;
        // Mask and description together are cut to 60 characters; without a budget line the mask
        // stands alone.
        ccDescription_ = rt::SUB(d.mask + " - " + line->description, 1, 60);
      } else {
        ccDescription_ = d.mask;
      }
      if (detail_) {
        // The title comes with the first detail, so a change order without details prints no empty
        // cost section.
        if (first) {
          band(run, "?JCCODTITLE");
          run.exportLine("Cost Detail:");
        }
        band(run, "?JCCODDETAIL");
        ExportRow line = run.exportRow();
        line.texts({{}, ccDescription_, {}, {}}).padded(d.quantity, money15Picture()).text(d.unit);
        line.padded(d.revision, money15Picture());
        for (const Money& m : column_) line.padded(m, money15Picture());
        run.exportLine(line);
      }
      first = false;
      // Outside the layout test on purpose: the summary layout prints no detail lines, but shows
      // these totals.
      totCosts_ = totCosts_ + d.revision;
      for (std::size_t i = 0; i < 6; ++i) totColumn_[i] = totColumn_[i] + column_[i];
      column_ = {};
      if (f.CRJournal == 1 && !d.specs.empty()) {
        band(run, "?JCCODDESC");
        run.exportLine(JoinColumns({"Detailed Description:", "", d.specs}));
      }
    }
  }

  // Prints the totals of the job just finished and clears them for the next. Called when the job
  // changes and once more after the last row.
  void jobTotals(ReportRun& run) {
    band(run, "?JOBTOTALSHDR");
    run.exportLine("\t\t\t\t\t\t\tTotals by Change Order Type\t\t\tRunning Totals");
    run.exportLine("\t\t\t\t\t\t\tContract\tBudget\tProfit\tContract\tBudget\tProfit\t");
    // When no change order was listed there is no job, and the contract starts at zero.
    const Money c0 = lastJobKey_.empty() ? Money() : originalContract_;
    // Each running line adds its own type to the line before. From an original contract of 100,000
    // with 5,000 internal, 10,000 approved and 2,000 pending, the contract runs 105,000, 115,000
    // and 117,000. Budget and profit start at zero, and rejected amounts stay out.
    running_[0] = {c0 + types_[0].contract, types_[0].budget, types_[0].profit, false};
    running_[1] = {running_[0].contract + types_[1].contract, running_[0].budget + types_[1].budget,
                   running_[0].profit + types_[1].profit, false};
    running_[2] = {running_[1].contract + types_[2].contract, running_[1].budget + types_[2].budget,
                   running_[1].profit + types_[2].profit, false};
    static const char* const kBands[] = {"?INTERNAL", "?APPROVED", "?PENDING", "?REJECTED"};
    static const char* const kCaptions[] = {"Internal:", "Approved:", "Pending:", "Rejected"};
    for (std::size_t k = 0; k < 4; ++k) {
      // A type without change orders gets no line. The running totals of the types after it are
      // still right, because they were worked out above for all three.
      if (!types_[k].any) continue;
      band(run, kBands[k]);
      ExportRow line = run.exportRow();
      // Six blank cells and the caption put the figures in the eighth column onward, under
      // Contract, Budget and Profit of the heading line.
      line.texts({{}, {}, {}, {}, {}, {}, kCaptions[k]});
      line.padded(types_[k].contract, money15Picture()).padded(types_[k].budget, money15Picture());
      line.padded(types_[k].profit, money15Picture());
      // running_ has no element for rejected change orders, whose line ends after its own three
      // figures.
      if (k < 3)
        line.padded(running_[k].contract, money15Picture())
            .padded(running_[k].budget, money15Picture())
            .padded(running_[k].profit, money15Picture());
      run.exportLine(line);
    }
    types_ = {};
    running_ = {};
  }

  std::vector<ListedChangeOrder> rows_;
  // The first row not yet printed; step() carries on from here at each call.
  std::size_t next_ = 0;
  bool detail_ = true, userDefined_ = false;
  db::TableScope tables_;
  std::uint32_t forced_ = 0;
  // The jobs the run's manager limit admits (the user's and the format's).
  const ManagerLimit* managers_ = nullptr;
  struct JobSeen {
    bool passes = false;
    std::string name;
    Money originalContract;
  };
  // Used as a set of the format's listed jobs, by id in upper case; the value is not read.
  std::unordered_map<std::string, bool> listedJobs_;
  std::unordered_map<std::string, JobSeen> jobs_;  // by the job id in upper case
  struct HeaderFields {
    std::string job, name, salesman, foreman, estimator;
    Money contract;
    std::uint32_t customer = 0, customer2 = 0;
    std::uint8_t active = 0, closed = 0;
  };
  std::unordered_map<std::string, HeaderFields> headers_;  // the same
  // Sort id by phase link, kNoPhase for a link that leads nowhere.
  std::unordered_map<std::int32_t, std::int32_t> phaseSorts_;
  // The slice's budget lines by job and mask (lineKey).
  std::unordered_map<std::string, std::optional<BudgetLine>> lines_;
  // Upper-case id of the job whose heading was printed last, empty before the first one.
  // jobTotals() relies on the empty state as well.
  std::string lastJobKey_;
  std::int32_t lastPhase_ = 0;
  Money originalContract_;
  std::string title_, jobTitle_, phaseTitle_, ccDescription_, rejected_;
  Money amount_, totCosts_, profit_;
  // column_ holds the one detail being printed, totColumn_ the sum over the change order's
  // details.
  std::array<Money, 6> column_{}, totColumn_{};
  std::array<TypeTotals, 4> types_{};
  std::array<TypeTotals, 3> running_{};
  NOTES_Record note_{};
  std::unordered_map<std::int32_t, std::vector<DetailRow>> detailsOf_;  // the slice's, by COID
  std::unordered_map<std::int32_t, std::vector<NOTES_Record>> notesOf_;
  // A copy of the row being printed, which the JCCOH bindings read.
  ListedChangeOrder entry_;
  DetailRow detailRow_;
};

}  // namespace
}  // namespace tlyjc::documents

extern "C" void PRINTCHANGEORDERLISTING() {
  using namespace tlyjc;
  // A new body for each print, so no rows, remembered jobs or totals remain from an earlier run.
  // It is declared ahead of the run that holds its bindings.
  documents::ChangeOrderListing body;
  ReportRunSettings s;
  s.procedureName = "PrintChangeOrderListing";
  s.resourceFile = "reports/documents/tlyjcdoc";
  s.reportLabel = "P83$REPORT";
  s.progressLabel = "P83$PROGRESSWINDOW";
  s.textExportFile = "~TLYJC.TXT";
  s.exportIcon = GLO.PREVIEWZOOM > 1 ? "export.ico" : "Export.ico";
  s.bars = BarRhythm::None;
  s.shadingBoxes = {"?HEADERSHADING", "?COHEADING", "?CDHEADING"};
  s.countedRows = CountRowsOf(JCCOH_Decl);
  ReportRun(s).execute(body);
}
