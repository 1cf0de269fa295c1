/*
 * Prints and exports the job listing, either as a multi-column directory or as a full listing with
 * a block of sections per job. PrintJobListing hands a JobListBody to ReportRun; its begin
 * collects the selected jobs in jobs_, picks one of the two forms and sorts the entries for it.
 * Each step then handles one slice and returns whether more remain, with the position kept in
 * members between calls. The full listing reads jobs and budget lines in batches and loads each
 * job into the shared JCH buffer before JobBlock prints it. JobListingLimitLines words the
 * format's limits for the same run.
 */
#include "reports/common/ExportColumns.h"
#include "reports/listings/JobListReport.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/ARCUST.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/LIMLIST.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/KeyText.h"
#include "db/TableScope.h"
#include "report/Report.h"
#include "reports/common/FamilyRunSettings.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobsAhead.h"
#include "reports/common/LimitText.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/listings/ColumnPlaces.h"
#include "reports/listings/JobBlock.h"
#include "reports/listings/JobListFormat.h"
#include "reports/listings/JobListSelection.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc::listings {

namespace {

// The most rows a directory page may have; a lower page gets fewer, as begin works out.
constexpr int kRowsPerPage = 58;
constexpr int kColumns = kListColumns;

// An entry of the job queue: a job, or in the directory by customer a
// customer's heading or the empty export row before it.
struct JobEntry {
  rt::FString<10> JobID;
  rt::FString<50> JobName;
  // The text printed in a directory cell: id, four spaces and name for a job, or the whole heading
  // line for a customer.
  rt::FString<70> JobNameNumber;
  // Zero means that the job has no customer; such jobs get their own heading.
  std::uint32_t CustomerID = 0;
  rt::FString<50> CustomerName;
  // Set on a separator that becomes an empty export line and is left out of the printed entries.
  std::uint8_t ExportBlank = 0;
  bool heading = false;
};

// Id 12 with the name "North" gives "Jobs for Customer (12) North:"; id 0 ignores the name.
std::string customerHeading(std::uint32_t id, const std::string& name) {
  return id != 0 ? "Jobs for Customer (" + std::to_string(id) + ") " + name + ":" : "Jobs with no assigned customer:";
}

class JobListBody : public ReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    // The report prints from these two members, not from jobs_, so step must fill them before it
    // prints a band that shows them.
    r.bindField("JBQ:JobNameNumber", shown_.JobNameNumber);
    r.bindField("LOC:CustomerDisplay", customerDisplay_);
  }

  void begin(ReportRun& run, const RunLimits&) override {
    // JobListView holds a reference to the row it is given, so f_ is filled before a view is made
    // on it and has to outlive that view.
    f_ = run.format();
    const JobListView v(f_);
    report::Report& r = run.report();
    if (v.landscape()) r.makeLandscape(1.3333);
    run.startExport("Job Listing", {});
    forced_ = ApplyForcedManager();
    SetLimitLines(JobListingLimitLines(run.format(), forced_));
    block_ = std::make_unique<JobBlock>(f_);
    block_->bind(run);
    // The customers' names are filled in here, so this has to run before either form sorts by
    // customer name.
    select(run);
    directory_ = !v.anySection();
    if (directory_) {
      arrangeDirectory(v);
      // A cell of the directory: three across, portrait or landscape.
      const int band = r.band("?NOCHECKS");
      report::Rect b = r.bandAt(band);
      b.w = r.reportAt().w / kColumns;
      b.h = 145;
      r.setBandAt(band, b);
      const int c = r.control("?JBQ:JOBNAMENUMBER");
      report::Rect at = r.controlAt(c);
      // Leaves a gap of one twenty-fifth between neighbouring cells: a band 2500 wide gets a
      // control 2400 wide.
      at.w = b.w - b.w / 25;
      at.h = 140;
      at.y = 0;
      r.setControlAt(c, at);
      r.setFontSize(c, 8);
      r.setFontStyle(c, 0);
      // Whole rows that fit the height, capped at 58: a height of 7000 gives 7000 / 145 = 48 rows,
      // while 10000 would give 68 and is cut to 58.
      rowsPerPage_ = std::min<int>(kRowsPerPage, r.reportAt().h / std::max(1, b.h));
    } else {
      order(v);
      block_->begin();
    }
    // For a directory by customer this still counts headings and separators; directoryStep
    // replaces it with the number of printed entries.
    total_ = static_cast<std::int64_t>(jobs_.size());
  }

  bool step(ReportRun& run) override {
    if (directory_) return directoryStep(run);
    const JobListView v(f_);
    report::Report& r = run.report();
    db::TableScope tables;
    if (v.budget()) tables.open({JCCOST, APVENDOR});
    // next_ carries the position from one step to the next, so a slice may end between two jobs of
    // the same customer without repeating the heading.
    for (int n = 0; n < run.jobsPerSlice() && next_ < jobs_.size(); ++n) {
      const JobEntry& e = jobs_[next_];
      if (v.byCustomer()) {
        customerDisplay_ = customerHeading(e.CustomerID, e.CustomerName.clip());
        if (next_ == 0) {
          r.print("?CUSTHEADER");
          run.exportLine(run.exportRow().text(customerDisplay_.clipped()));
          space(run);
        } else if (jobs_[next_ - 1].CustomerID != e.CustomerID) {
          // The previous entry is looked up in jobs_ rather than remembered, which also works for
          // the first job of a new slice. It relies on order having sorted the entries by
          // customer.
          space(run);
          r.print("?CUSTHEADER");
          run.exportLine(run.exportRow().text(customerDisplay_.clipped()));
          space(run);
        }
      }
      // A job's row and budget lines come read with those of the jobs after it.
      const Ahead& ahead = aheadOf(next_, v.budget());
      // A job whose row was not read prints with its id alone; without the clear, the block would
      // show the fields of the job before it.
      if (ahead.found) {
        JCH = ahead.job;
      } else {
        db::CLEAR(JCHEADER);
        JCH.JobID = e.JobID;
      }
      shown_ = e;
      r.print("?NOCHECKS");
      run.exportLine(run.exportRow().texts({e.JobID.clipped(), e.JobName.clipped()}));
      // Pointers into ahead.budget, so sorting leaves the stored lines where they are. They hold
      // until aheadOf reads the next batch, hence a fresh list for each job.
      std::vector<const BudgetLine*> lines;
      if (v.budget()) {
        lines.reserve(ahead.budget.size());
        for (const BudgetLine& l : ahead.budget) lines.push_back(&l);
      }
      // Without this sort the lines stay as they were read through JCC_KEYJOBCODETYPE. The sort is
      // stable, so lines with equal descriptions keep that order.
      if (v.budget() && !v.codesByCode())
        std::stable_sort(lines.begin(), lines.end(), [](const BudgetLine* a, const BudgetLine* b) {
          return a->Description.view() < b->Description.view();
        });
      block_->print(run, lines);
      ++done_;
      if (v.pagePerJob()) {
        r.print("?PAGEBREAK");
        run.exportLine("");
      } else {
        r.print("?THICKLINE");
        run.exportLine(std::string(118, '_'));
        space(run);
      }
      ++next_;
    }
    tables.close();
    run.progress(done_, total_);
    return next_ < jobs_.size();
  }

 private:
  void space(ReportRun& run) {
    run.report().print("?SPACE");
    run.exportLine("");
  }

  // The jobs the format selects, in id order, each with its first
  // customer's name: the names of the jobs' customers read once the jobs
  // are, in one read.
  void select(ReportRun& run) {
    // Works in two passes: the selection fills jobs_ and gathers the distinct customer ids, then
    // one read fetches the names and the last loop copies them into the entries.
    db::TableScope tables{ARCUST};
    std::vector<rt::Value> customers;
    SelectListedJobs(
        f_, run.limits(),
        [&] {
          JobEntry e;
          e.JobID = JCH.JobID;
          e.JobName = JCH.JobName;
          e.JobNameNumber = JCH.JobID.clip() + "    " + JCH.JobName.str();
          e.CustomerID = JCH.CustomerID;
          // The insert succeeds just the first time an id is met, so three jobs of customer 7 add
          // one key. A customer whose row is not found keeps the empty name stored here.
          if (e.CustomerID != 0 && customers_.try_emplace(e.CustomerID).second)
            customers.emplace_back(static_cast<std::int64_t>(e.CustomerID));
          jobs_.push_back(e);
        },
        [&](std::int64_t done, std::int64_t total) { run.progress(done, total); });
    if (!db::eachKeyRowOfMany(ARC_KEYCUSTOMERID, {"CustomerName"}, {}, customers, {},
                              [&](std::size_t at, const db::ColumnRow& r) {
                                // The position refers to the key list, which leads back to the
                                // customer id.
                                customers_[static_cast<std::uint32_t>(customers[at].toInt())] = std::string(r.text(0));
                              }))
      ReadFailed("ARCust");
    for (JobEntry& e : jobs_)
      if (e.CustomerID != 0) e.CustomerName = customers_[e.CustomerID];
  }

  // What the listing prints of one job: its whole row and, with the budget
  // section, its budget lines.
  struct Ahead {
    bool found = false;
    JCHEADER_Record job{};
    std::vector<BudgetLine> budget;
  };

  // Entry `n`'s job, read with the jobs after it a few dozen at a time (the
  // run holds those jobs' rows and lines): their rows and lines in one batch
  // of reads, then the names of the vendors the lines name not read before
  // in another.
  const Ahead& aheadOf(std::size_t n, bool budget) {
    // Serves an entry of the current batch without reading. If the batch holds entries 40 to 79,
    // entry 45 is ahead_[5], and entry 80 starts a new batch. At first ahead_ is empty, so the
    // first call reads.
    if (n >= aheadFrom_ && n - aheadFrom_ < ahead_.size()) return ahead_[n - aheadFrom_];
    static const std::vector<std::string> fields{"EntryMask",   "Description",       "OriginalBudget",
                                                 "CurrentBudget", "CostToDate",      "CurrentUnitBudget",
                                                 "UnitsToDate", "UnitName",          "VendorNo"};
    aheadFrom_ = n;
    const std::size_t to = std::min(jobs_.size(), n + kJobsAhead);
    // Makes one empty slot per job before the reads, since their callbacks fill slots by position.
    // The references returned for the previous batch end here.
    ahead_.assign(to - n, {});
    std::vector<rt::Value> ids;
    ids.reserve(to - n);
    // Keys are added in entry order, so a callback's position is the index into both ahead_ and
    // vendorOf.
    for (std::size_t i = n; i < to; ++i) ids.emplace_back(jobs_[i].JobID.clip());
    // Each line's vendor, named once the vendors' names are read.
    std::vector<std::vector<std::int64_t>> vendorOf(to - n);
    db::KeyReads reads;
    reads.add(JCH_KEYJOBID, db::fieldNames(JCHEADER_Decl), {}, ids, {}, [&](std::size_t at, const db::ColumnRow& r) {
      r.load(&ahead_[at].job);
      ahead_[at].found = true;
    });
    if (budget)
      reads.add(JCC_KEYJOBCODETYPE, fields, {}, ids, {}, [&](std::size_t at, const db::ColumnRow& r) {
        BudgetLine& l = ahead_[at].budget.emplace_back();
        l.EntryMask = r.text(0);
        l.Description = r.text(1);
        l.OriginalBudget = r.decimal(2);
        l.CurrentBudget = r.decimal(3);
        l.CostToDate = r.decimal(4);
        l.UnitBudget = r.decimal(5).rescaled(2);
        l.UnitsToDate = r.decimal(6).rescaled(2);
        l.UnitName = r.text(7);
        // Added once for every budget line, even when zero, so that vendorOf[j][k] always belongs
        // to budget[k].
        vendorOf[at].push_back(r.integer(8));
      });
    // Entry n is slot 0 of a new batch. When the reads fail, it is returned as far as it was
    // filled, without vendor names.
    if (!RunReads(reads)) return ahead_[0];
    // Grows in step with keys, so a row's position gives back its vendor number. Numbers already
    // in vendors_ from earlier batches are not read again.
    std::vector<std::int64_t> unread;
    std::vector<rt::Value> keys;
    for (const std::vector<std::int64_t>& ofJob : vendorOf)
      for (const std::int64_t vendor : ofJob)
        if (vendor != 0 && vendors_.try_emplace(vendor, std::pair<bool, std::string>{false, {}}).second) {
          unread.push_back(vendor);
          keys.emplace_back(vendor);
        }
    if (!keys.empty() &&
        !db::eachKeyRowOfMany(APV_KEYVENDORID, {"VendorName"}, {}, keys, {}, [&](std::size_t at, const db::ColumnRow& r) {
          vendors_[unread[at]] = {true, std::string(r.text(0))};
        }))
      ReadFailed("APVendor");
    // Vendor 42 named "North" becomes "(42) North". A line with vendor 0, or with a vendor that
    // has no row, keeps its Subcontractor empty.
    for (std::size_t j = 0; j < vendorOf.size(); ++j)
      for (std::size_t k = 0; k < vendorOf[j].size(); ++k)
        if (const std::int64_t vendor = vendorOf[j][k]; vendor != 0)
          if (const auto& [found, name] = vendors_[vendor]; found)
            ahead_[j].budget[k].Subcontractor = "(" + std::to_string(vendor) + ") " + name;
    return ahead_[0];
  }

  // The full listing's order: one field; equal keys keep the selection's.
  void order(const JobListView& v) {
    const char o = v.order();
    std::stable_sort(jobs_.begin(), jobs_.end(), [o](const JobEntry& a, const JobEntry& b) {
      switch (o) {
        case 'D': return a.JobName.view() < b.JobName.view();
        // Jobs without a customer have id 0 and so come first.
        case 'i': return a.CustomerID < b.CustomerID;
        case 'n': return a.CustomerName.view() < b.CustomerName.view();
        default: return false;  // the selection's id order
      }
    });
  }

  // The directory's entries in reading order (column by column): by name,
  // or by customer with a heading (and an export separator) per customer.
  void arrangeDirectory(const JobListView& v) {
    if (v.order() == 'D') {
      std::stable_sort(jobs_.begin(), jobs_.end(),
                       [](const JobEntry& a, const JobEntry& b) { return a.JobName.view() < b.JobName.view(); });
      return;
    }
    // By job id nothing needs doing, as the selection already delivers that order.
    if (!v.byCustomer()) return;
    const bool byName = v.order() == 'n';
    auto before = [byName](const JobEntry& a, const JobEntry& b) {
      return byName ? a.CustomerName.view() < b.CustomerName.view() : a.CustomerID < b.CustomerID;
    };
    std::stable_sort(jobs_.begin(), jobs_.end(), before);
    // Jobs A and B of customer 5 and C of customer 7 become: heading 5, A, B, separator, heading
    // 7, C. No separator stands before the first heading.
    std::vector<JobEntry> arranged;
    arranged.reserve(jobs_.size() * 2);
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
      if (i == 0 || jobs_[i].CustomerID != jobs_[i - 1].CustomerID) {
        if (i > 0) {
          JobEntry blank;
          blank.ExportBlank = 1;
          blank.CustomerID = jobs_[i].CustomerID;
          arranged.push_back(blank);
        }
        JobEntry h;
        h.heading = true;
        h.CustomerID = jobs_[i].CustomerID;
        h.CustomerName = jobs_[i].CustomerName;
        // The heading goes into the same field as a job's text, so it prints through the same band
        // and takes a cell of its own.
        h.JobNameNumber = customerHeading(h.CustomerID, h.CustomerName.clip());
        arranged.push_back(h);
      }
      arranged.push_back(jobs_[i]);
    }
    jobs_ = std::move(arranged);
  }

  // The printed entries: every one but the export's separators.
  std::vector<std::size_t> printed() const {
    // Holds indexes into jobs_, not copies, so jobs_ must keep its order once this list is made.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < jobs_.size(); ++i)
      if (!jobs_[i].ExportBlank) out.push_back(i);
    return out;
  }

  // A page of the directory a step, row by row, left to right.
  bool directoryStep(ReportRun& run) {
    // The print order is worked out once, on the first step, and kept for the later ones.
    if (!arranged_) {
      arranged_ = true;
      const std::vector<std::size_t> shown = printed();
      // The order refers to places in shown and is turned into indexes of jobs_: if entry 2 is a
      // separator, shown is 0, 1, 3 and place 2 becomes index 3. A negative place is kept as -1
      // for a new page.
      for (int i : ColumnPrintOrder(static_cast<int>(shown.size()), rowsPerPage_))
        printOrder_.push_back(i < 0 ? -1 : static_cast<std::int64_t>(shown[static_cast<std::size_t>(i)]));
      total_ = static_cast<std::int64_t>(shown.size());
    }
    report::Report& r = run.report();
    // Page breaks use up turns of this limit as well, though they do not count as progress.
    for (int n = 0; n < kRowsPerPage * kColumns && nextPrinted_ < printOrder_.size(); ++n) {
      const std::int64_t i = printOrder_[nextPrinted_++];
      if (i < 0) {
        r.print("?NEWPAGE");
        continue;
      }
      shown_ = jobs_[static_cast<std::size_t>(i)];
      r.print("?NOCHECKS");
      ++done_;
    }
    run.progress(done_, total_);
    // The export waits until the last cell is printed, because it follows jobs_ down the columns
    // while the print runs across them.
    if (nextPrinted_ < printOrder_.size()) return true;
    // The export: every entry in reading order.
    for (const JobEntry& e : jobs_) {
      if (e.ExportBlank) run.exportLine("");
      else if (e.heading) run.exportLine(run.exportRow().text(e.JobNameNumber.clipped()));
      else run.exportLine(run.exportRow().texts({e.JobID.clipped(), e.JobName.clipped()}));
    }
    return false;
  }

  JCLIMITS_Record f_{};
  std::uint32_t forced_ = 0;
  std::unique_ptr<JobBlock> block_;
  std::vector<JobEntry> jobs_;
  // The rows and budget lines of the entries from aheadFrom_, read ahead.
  std::vector<Ahead> ahead_;
  std::size_t aheadFrom_ = 0;
  std::unordered_map<std::uint32_t, std::string> customers_;
  // By vendor number: whether its row was found, and its name. A vendor looked up in vain stays
  // here as false, which keeps it from being read again.
  std::unordered_map<std::int64_t, std::pair<bool, std::string>> vendors_;
  bool directory_ = false, arranged_ = false;
  int rowsPerPage_ = kRowsPerPage;
  // Indexes into jobs_ in the order of printing, with -1 for a new page.
  std::vector<std::int64_t> printOrder_;
  std::size_t nextPrinted_ = 0;
  // The full listing's position in jobs_; the directory uses nextPrinted_ in printOrder_ instead.
  std::size_t next_ = 0;
  std::int64_t done_ = 0, total_ = 0;
  JobEntry shown_;
  rt::FString<100> customerDisplay_;
};

}  // namespace

std::vector<std::string> JobListingLimitLines(const JCLIMITS_Record& f, std::uint32_t forcedManager) {
  namespace r = limitrank;
  const JobListView v(f);
  SummaryLimitStyle style;
  style.heading = "Job Costing > Reports > Job Listing";
  style.committedLine = false;
  style.unpostedLines = false;
  style.colourLine = false;
  // The frame's lines this report has, in its own order.
  const std::pair<int, int> order[] = {{r::Heading, 10},  {r::ReportTitle, 20}, {r::Jobs, 30},
                                       {r::Personnel, 70}, {r::Salesman, 80},   {r::Foreman, 81},
                                       {r::Estimator, 82}, {r::UserDefined, 90}, {r::Customers, 100},
                                       {r::JobDate, 110},  {r::Category, 111},  {r::BillingType, 112}};
  // Keeps just the lines named in the table above and gives them new ranks. The gap between 30 and
  // 70 takes this report's own lines on sorting, form and skipped jobs.
  std::vector<RankedLine> lines;
  for (RankedLine& l : SummaryLimitLines(f, forcedManager, style))
    for (const auto& [from, to] : order)
      if (l.rank == from && !(from == r::Jobs && v.taggedOnly())) lines.push_back({to, std::move(l.text)});
  // Takes the place and the rank of the usual jobs line, which the loop above dropped for such a
  // format.
  if (v.taggedOnly()) lines.push_back({30, "Jobs Tagged for Closing ONLY"});
  static const std::map<char, const char*> sorts{
      {'C', "Sort by Job ID"}, {'D', "Sort by Job Name"}, {'i', "Sort by Customer ID"}, {'n', "Sort by Customer Name"}};
  // The lookup cannot miss, since order returns one of these four letters whatever the row holds.
  lines.push_back({40, sorts.at(v.order())});
  // One of these wordings at most is chosen. A budget directory does not mention new pages,
  // although step still starts one per job when the format asks for it.
  if (!v.anySection()) {
    lines.push_back({50, "Multi-Column Job Name and Number Listing"});
  } else if (v.budgetDirectory()) {
    lines.push_back({50, "Budgeted Cost Code Directory"});
    lines.push_back({51, v.codesByCode() ? "Sort Cost Codes by Code" : "Sort Cost Codes by Description"});
  } else if (v.pagePerJob()) {
    lines.push_back({50, "New Page for each new Job"});
  }
  if (v.skipInactive()) lines.push_back({60, "Skip Printing of Inactive Jobs"});
  if (v.skipClosed()) lines.push_back({61, "Skip Printing of Closed Jobs"});
  // The lines were added out of order, rank 30 possibly after 112, so their sequence rests on the
  // ranks and not on the order of the code above.
  return OrderedLines(std::move(lines));
}

ReportRunSettings JobListingRunSettings() {
  ReportRunSettings s = FamilyRunSettings("PrintJobListing", "reports/listings/tlyjcrpt", "P144$REPORT",
                                          "P144$PROGRESSWINDOW", "Job Listing");
  s.shadingBoxes = {};
  s.bars = BarRhythm::None;
  s.parameterLines = 9;
  s.countedRows = CountRowsOf(JCHEADER_Decl);
  return s;
}

int PrintJobListing() {
  // The body keeps the positions, batches and names of a single run, so every call starts with a
  // new one.
  JobListBody body;
  return ReportRun(JobListingRunSettings()).execute(body);
}

}  // namespace tlyjc::listings

extern "C" void PRINTJOBLISTING() { tlyjc::listings::PrintJobListing(); }
