#pragma once
// The sorting pass through a view (PRINTJCDETAILBUILDVIEWS): the same
// queues as DetailPass, the posted lines chosen by the format's view filter
// over the ledger with each line's budget line and job joined.
//
//   DetailViewPass pass(TheDetailQueues());
//   if (pass.start(id, TODAY()) && pass.openView(false))
//     while (pass.readRows(100)) {}
//   pass.finish();   // income lines, unposted sources, the job pass
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "db/TableScope.h"
#include "db/ViewManager.h"
#include "reports/common/RunLimits.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/detail/DetailLine.h"
#include "reports/detail/DetailPass.h"
#include "reports/detail/DetailQueues.h"
#include "reports/detail/DetailViewFilter.h"
#include "rt/DateTime.h"

namespace tlyjc::detail {

class DetailViewPass {
 public:
  explicit DetailViewPass(DetailQueues& queues);
  ~DetailViewPass();
  DetailViewPass(const DetailViewPass&) = delete;
  DetailViewPass& operator=(const DetailViewPass&) = delete;

  // Reads and completes the format and files every selected budget line;
  // false when no format has the id.
  bool start(std::uint32_t formatId, rt::Date today);
  // Opens the view of the cost lines (or, `incomePass`, the lines without a
  // cost code); false when it cannot be opened.
  bool openView(bool incomePass);
  // Files up to `rows` lines; false once the view is read to its end.
  bool readRows(int rows);
  void closeView();
  // The income lines, the unposted sources and the job pass.
  void finish();

  std::uint32_t forcedManager = 0;
  // When the view reads the ledger in job order, each job's entries go to
  // the queues' scratch file once the view has moved past it, and again
  // once the job pass has completed it (DetailQueues::setAsideJob), so that
  // a pass over every job holds one job's entries; set before start().
  bool setAside = false;
  const JCLIMITS_Record& format() const { return f_; }
  const SortProgress& progress() const { return progress_; }

 private:
  void costLine();
  void incomeLine();
  void jobEntry(const LedgerLine& l);
  void codeEntry(const LedgerLine& l, const std::string& ctg);
  bool byJob() const;
  // The job of the line read: the one before it is set aside and this one's
  // entries (set aside already, or its budget lines) are held again.
  void enterJob(std::string_view jobId);
  void leaveJob();
  std::unique_ptr<UnpostedByJob> unpostedSources() const;
  void unposted(const UnpostedByJob* u, const std::vector<std::string>& jobs);
  void openOrders(const std::vector<std::string>& jobs);
  // The jobs that pass the tests a filter cannot make, the current figures
  // set; a rejected job's entries are removed.
  std::vector<JobTotal> keptJobs(std::vector<JobTotal> jobs);
  // The totals of `jobs` from the entries held.
  void totalJobs(std::vector<JobTotal>& jobs);

  DetailQueues& q_;
  JCLIMITS_Record f_{};
  ViewFilterInputs in_;
  LineBuilder builder_;
  SortProgress progress_;
  bool hasLists_ = false;
  // The jobs the run's manager limit admits (the user's and the format's).
  ManagerLimit managers_;
  bool incomePass_ = false;
  db::TableScope viewTables_;  // the view's tables while it is open
  bool aside_ = false;
  std::string current_;  // KeyText of the job whose entries are held
  // The budget lines' code entries, set aside job by job on their own
  // scratch file until the view meets the job, and how many each job not
  // met yet has (by KeyText).
  DetailQueues budget_;
  std::unordered_map<std::string, std::size_t> budgetLeft_;
  std::unique_ptr<QV::VIEWMANAGER> view_;
  JobReceipts receipts_;
  // Every unposted cost the format takes in, by job (KeyText), for the
  // job's current figures.
  std::unordered_map<std::string, rt::Decimal> unpostedCost_;
};

// Runs `pass` under the progress window "Sorting Records" (Cancel asks
// whether to print what was gathered); false when the user chose to print
// nothing.
bool RunViewPass(DetailViewPass& pass, std::uint32_t formatId);

}  // namespace tlyjc::detail
