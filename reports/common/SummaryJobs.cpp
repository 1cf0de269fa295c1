/*
 * Walks the JCHEADER jobs between a format's first and last job and stops at each one that passes
 * its tests. The constructor works out once what the format asks for; next() then reads a job,
 * either whole or just the fields from walkedFields(), and hands it to passes(), which judges
 * whatever the JCH buffer holds. The walk's place, its end and its count live in the object, so
 * one object serves one walk. The format is held by reference and must outlive it.
 */
#include "reports/common/SummaryJobs.h"

#include "data/tables/ARCUST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/LIMLIST.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/KeyText.h"
#include "db/KeyCursor.h"
#include "reports/common/JobTests.h"
#include "reports/common/RunLimits.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc {
namespace {

std::string up(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }

// The date field of each kind the job-date window may name (1 … 11).
const char* const kJobDateFields[] = {"CreationDate",          "BeginConstDate",   "EstimatedCompletionDate",
                                      "SubstantialCompletionDate", "CompletionDate", "ArchitectContractDate",
                                      "LastAppDate",           "LoanDate",         "LoanDueDate",
                                      "LastBillingDate",       "DateClosed"};

bool setButNotAll(const std::string& s) { return !s.empty() && rt::UPPER(s) != "ALL"; }

// The format owns a list row of this topic.
bool hasTopic(std::uint32_t limitId, const char* topic) {
  // The keyed position falls on the first row at or after these values, which may belong to
  // another format or topic, so the row read is compared with them again.
  db::CLEAR(LIMLIST);
  LL.LimitFile = "JCLimits";
  LL.LimitID = limitId;
  LL.LimitType = topic;
  db::SET(LL_KEYLIMIT, LL_KEYLIMIT);
  db::NEXT(LIMLIST);
  return rt::ERRORCODE() == 0 && up(LL.LimitFile.clip()) == "JCLIMITS" && LL.LimitID == limitId &&
         up(LL.LimitType.clip()) == up(topic);
}

}  // namespace

void CompleteSummaryBounds(JCLIMITS_Record& f) {
  CompleteRunLimits(f);
  CompleteJobDateWindow(f);
}

SummaryJobs::SummaryJobs(const RunLimits& limits, SummaryJobOptions options)
    : SummaryJobs(limits.format(), limits.managers(), std::move(options)) {}

SummaryJobs::SummaryJobs(const JCLIMITS_Record& format, std::uint32_t forcedManager, SummaryJobOptions options)
    : SummaryJobs(format, ManagerLimit(format, forcedManager), std::move(options)) {}

SummaryJobs::SummaryJobs(const JCLIMITS_Record& format, ManagerLimit managers, SummaryJobOptions options)
    : f_(format), options_(std::move(options)), managers_(std::move(managers)) {
  // tables_ has its own initializer in the class, so the tables are already open when this count
  // and the hasTopic() reads below run.
  total_ = db::RECORDS(JCHEADER);
  jobTo_ = up(f_.JobTo.clip());
  // The format's side of the tests, the same for every job.
  bonding_ = f_.BondingFormat.clip() == "1";
  // Blank and ALL both leave department_ empty, which passes() takes as no department test.
  if (const std::string d = up(f_.Department.clip()); d != "ALL") department_ = d;
  people_ = setButNotAll(f_.Salesman.clip()) || setButNotAll(f_.Foreman.clip()) || setButNotAll(f_.Estimator.clip());
  category_ = f_.CompleteInProcess.clip();
  jobUserDefined_ = hasTopic(f_.LimitID, "JCHeaderUD");
  customerUserDefined_ = hasTopic(f_.LimitID, "ARCustUD");
}

// Defined here, where KeyCursor is a complete type, because destroying narrow_ needs it and the
// header just declares it.
SummaryJobs::~SummaryJobs() = default;

bool SummaryJobs::passes() {
  if (f_.SelectedJobs == 2 && !FormatListHolds(f_.LimitID, "JobID", JCH.JobID.clip(), 0)) return false;
  if (!JobCustomersPass(f_)) return false;
  // The customer has to be in its buffer before the user-defined tests that follow.
  if (options_.customers || jobUserDefined_ || customerUserDefined_) ReadJobCustomer(customers_);
  if (jobUserDefined_ && !tlymisc::USERDEFTEST("JCHeaderUD", "JCLimits", f_.LimitID)) return false;
  if (customerUserDefined_ && !tlymisc::USERDEFTEST("ARCustUD", "JCLimits", f_.LimitID)) return false;
  if (bonding_ && !JCH.PrintBonding) return false;
  if (options_.listingStatus) {
    if (f_.JCJournal == 1 && JCH.TagForClose == 0) return false;
    if (f_.Skip == 1 && JCH.Active == 0) return false;
    if (f_.Unfinished == 1 && JCH.Closed == 1) return false;
  } else if (f_.UsePriorMonthBudgets == 1 || f_.Skip == 1 || f_.PrintAmounts == 1) {
    // Closed is judged before Active, so a closed job needs PrintAmounts whatever its Active says;
    // of the open ones, active jobs need UsePriorMonthBudgets and inactive ones Skip. With none of
    // the three set, no job is dropped for its status.
    if (JCH.Closed == 1) {
      if (f_.PrintAmounts != 1) return false;
    } else if (JCH.Active ? f_.UsePriorMonthBudgets != 1 : f_.Skip != 1) {
      return false;
    }
  }
  // With FPTo at 6, a job closed in period 6 is dropped and one closed in 7 stays. Outside the
  // listing tests this matters when none of the three status flags is set, since otherwise closed
  // jobs without PrintAmounts are already gone.
  if (options_.closedAfterPeriodWindow && f_.SelectedFP == 1 && f_.PrintAmounts != 1 && JCH.Closed == 1 &&
      rt::Decimal(JCH.PeriodClosed) <= f_.FPTo.value())
    return false;
  if (!department_.empty() && department_ != up(JCH.DepartmentID.clip())) return false;
  if (!managers_.admits(JCH.JobID.clipped())) return false;
  if (people_ && !JobPeoplePass(f_)) return false;
  if (options_.createdByWindowEnd && f_.SelectedDates == 1 && JCH.CreationDate > f_.DateTo) return false;
  if (!category_.empty() && category_ != JCH.Category.clip()) return false;
  return JobDateInWindow(f_) && JobBillingTypePasses(f_);
}

std::vector<std::string> SummaryJobs::walkedFields() const {
  // Each test that the format sets, with the fields it reads: a field left
  // out here reads blank and the test drops or keeps the wrong jobs.
  std::vector<std::string> fields = {"JobID"};  // the range, list and managers
  // Adds a field once, whatever its case, since several tests and the report may ask for the same
  // one.
  auto need = [&](const char* field) {
    for (const std::string& g : fields)
      if (rt::UPPER(g) == rt::UPPER(field)) return;
    fields.emplace_back(field);
  };
  // These conditions follow the tests in passes(), so a test added or widened there needs its
  // fields added here.
  if (f_.SelectedCustomers == 1 || f_.SelectedCustomers == 2) need("CustomerID"), need("CustomerID2");
  if (options_.customers || customerUserDefined_) need("CustomerID");
  if (f_.BondingFormat.clip() == "1") need("PrintBonding");
  if (options_.listingStatus) {
    if (f_.JCJournal == 1) need("TagForClose");
    if (f_.Skip == 1) need("Active");
    if (f_.Unfinished == 1) need("Closed");
  } else if (f_.UsePriorMonthBudgets == 1 || f_.Skip == 1 || f_.PrintAmounts == 1) {
    need("Closed"), need("Active");
  }
  if (options_.closedAfterPeriodWindow && f_.SelectedFP == 1) need("Closed"), need("PeriodClosed");
  if (setButNotAll(rt::CLIP(f_.Department.str()))) need("DepartmentID");
  if (setButNotAll(f_.Salesman.clip())) need("Salesman");
  if (setButNotAll(f_.Foreman.clip())) need("Foreman");
  if (setButNotAll(f_.Estimator.clip())) need("Estimator");
  if (options_.createdByWindowEnd && f_.SelectedDates == 1) need("CreationDate");
  if (!f_.CompleteInProcess.clip().empty()) need("Category");
  // The kind counts from 1: 4 takes entry 3, SubstantialCompletionDate.
  if (f_.SelectedJournals >= 1 && f_.SelectedJournals <= 11) need(kJobDateFields[f_.SelectedJournals - 1]);
  if (f_.BillingType >= 1 && f_.BillingType <= 4) need("BillingType");
  for (const std::string& f : options_.jobFields) need(f.c_str());
  return fields;
}

bool SummaryJobs::selectsMostJobs() const {
  if (f_.SelectedJobs != 1 && f_.SelectedJobs != 2) return true;
  std::int64_t jobs = 0;
  // The list is judged by its number of rows, without checking that each names an existing job: 50
  // rows against 100 jobs are enough.
  if (f_.SelectedJobs == 2) {
    if (!db::eachKeyRow(LL_KEYSTRING, {"StringValue"},
                        {rt::Value("JCLimits"), rt::Value(static_cast<std::int64_t>(f_.LimitID)), rt::Value("JobID")},
                        [&](const db::ColumnRow&) { ++jobs; }))
      ReadFailed("LimList");
    return 2 * jobs >= total_;
  }
  // Counting stops as soon as half is reached, so with 100 jobs at most 50 keys are counted,
  // however wide the range is.
  db::KeyCursor ids(JCH_KEYJOBID, {"JobID"}, rt::Value(f_.JobFrom.clip()));
  while (2 * jobs < total_ && ids.next() && db::compareKeyText(ids.row().text(0), jobTo_) <= 0) ++jobs;
  if (ids.failed()) ReadFailed("JCHeader");
  return 2 * jobs >= total_;
}

bool SummaryJobs::next() {
  if (!started_) {
    started_ = true;
    // A user-defined job test may read a field that walkedFields() cannot foresee, so it forces
    // whole rows.
    if (!options_.jobFields.empty() && !jobUserDefined_) {
      narrow_ = std::make_unique<db::KeyCursor>(JCH_KEYJOBID, walkedFields(),
                                                rt::Value(f_.JobFrom.clip()));
    } else {
      // SET only positions by the key in the buffer; the first NEXT below then reads JobFrom
      // itself or the first job after it.
      db::CLEAR(JCHEADER);
      JCH.JobID = f_.JobFrom.clip();
      db::SET(JCH_KEYJOBID, JCH_KEYJOBID);
    }
  }
  // The walk keeps its place while the reports read other rows (and the
  // calculation re-reads the job) into the buffer.
  while (!ended_) {
    bool read = true;
    if (narrow_) {
      read = narrow_->next();
      // The cursor gives false both at the end and on a failed read; failed() tells the two apart.
      if (!read && narrow_->failed()) ReadFailed("JCHeader");
      // Each row loads every walked field, so the others stay blank from
      // the walk's first clear (a wide record: a clear per job cost more
      // than the load).
      if (!read || !cleared_) db::CLEAR(JCHEADER);
      cleared_ = true;
      if (read) narrow_->load(JCHEADER);
    } else {
      db::NEXT(JCHEADER);
      read = !ReadFailed("JCHeader") && rt::ERRORCODE() == 0;
    }
    // Jobs come in id order, so the first beyond jobTo_ ends the walk, and ended_ keeps later
    // calls from reading on. That job is not counted in read_, while those that passes() rejects
    // are.
    if (!read || db::compareKeyText(JCH.JobID.clip(), jobTo_) > 0) {
      ended_ = true;
      break;
    }
    ++read_;
    if (passes()) return true;
  }
  return false;
}

}  // namespace tlyjc
