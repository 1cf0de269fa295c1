// Summary type E, "Work in Progress Listing".
#include "reports/wip/WipListing.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calc/CalcSource.h"
#include "data/Globals.h"
#include "data/tables/ARINV.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/NOTES.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/MessageBox.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/JobsAhead.h"
#include "reports/common/ReportRun.h"
#include "reports/common/SummaryJobs.h"
#include "reports/common/SummaryLimitLines.h"
#include "reports/common/UnpostedByJob.h"
#include "reports/wip/WipReports.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::wip {
namespace {

const char* const kTypes = "LMSEGB";
const rt::Decimal kZero;

// An empty text or one longer than a letter gives -1, so callers must test the result before using
// it as an index.
int typeIndex(const std::string& t) { return t.size() == 1 ? CostTypeIndex(t[0]) : -1; }

// The period column of cost type i.
PeriodColumn columnOf(int type) {
  // Listed in the order of the CostType enum, which serves as the index. A type of -1 would read
  // outside the array, so callers drop unknown types first.
  static const PeriodColumn c[] = {kLabor, kMaterial, kSubcontract, kEquipment, kGeneral, kBurden};
  return c[type];
}

void addTo(Money& m, const rt::Decimal& d) { m = m.value() + d; }

// Both ends count as inside. Whether a date limit is in use at all is left to the caller, which
// tests SelectedDates first.
bool inWindow(const JCLIMITS_Record& f, rt::Date d) { return d >= f.DateFrom && d <= f.DateTo; }

// Whether an invoice is a retention reconciliation (kind 3), asked once per
// invoice: a job's ledger names its invoices on many rows.
std::vector<FiscalPeriodRow> fiscalRows() {
  std::vector<FiscalPeriodRow> rows;
  // The loop ends at the end of the table or on a failed read, and then returns the rows read so
  // far. Their order does not matter, because the period functions sort what they use.
  db::TableScope periods{GLFISCAL};
  db::CLEAR(GLFISCAL);
  db::SET(GLF_KEYFISCALPERIODUP);
  for (;;) {
    db::NEXT(GLFISCAL);
    if (ReadFailed("GLFiscal") || rt::ERRORCODE()) break;
    rows.push_back({GLF.FiscalPeriod, GLF.EndDate, GLF.Closed != 0});
  }
  return rows;
}

}  // namespace

// Adds the gathered figures and leaves the percents, differences and total budget alone. Whoever
// sums into a set must call derive() before printing it.
void ListingFigures::add(const ListingFigures& o) {
  for (std::size_t i = 0; i < 6; ++i) {
    addTo(cost[i], o.cost[i].value());
    addTo(budget[i], o.budget[i].value());
  }
  addTo(jobTotal, o.jobTotal.value());
  hours = hours.value() + o.hours.value();
  hoursBudget = hoursBudget.value() + o.hoursBudget.value();
  addTo(contract, o.contract.value());
  addTo(billed, o.billed.value());
  addTo(received, o.received.value());
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < kColumns; ++c) addTo(period[r][c], o.period[r][c].value());
}

// Works the dependent figures from the sums, overwriting what they held, so it can run again after
// more adds. The order matters: total budget and the kTotal column are set first because the
// margins and differences below read them.
void ListingFigures::derive() {
  rt::Decimal b;
  for (const Money& m : budget) b = b + m.value();
  totalBudget = b;
  for (auto& row : period) {
    rt::Decimal t;
    // Only the six cost columns enter the total. Billed, received and hours share the row but are
    // not costs.
    for (int i = 0; i < 6; ++i) t = t + row[columnOf(i)].value();
    row[kTotal] = t;
  }
  // Percents come from the summed figures and are not averaged. Jobs with cost 80 on 100 billed
  // and cost 90 on 300 billed have actual margins of 20 and 70, while their group has 170 on 400,
  // which is 57.50.
  estPercent = MarginPercent(totalBudget.value(), contract.value());
  actPercent = MarginPercent(jobTotal.value(), billed.value());
  actualDifference = billed.value() - jobTotal.value();
  for (std::size_t r = 0; r < 3; ++r) periodDifference[r] = period[r][kBilled].value() - period[r][kTotal].value();
}

namespace {

// One job's listing figures, a step a member: its lines, its ledger rows
// (or the lines' stored figures), its unposted documents. The reads are
// the batch's (ListingJobsFigures): every job's lines and ledger rows in
// one batch of reads, then the kinds of the invoices their rows name.
class JobGathering {
 public:
  JobGathering(const JCLIMITS_Record& f, const ListingPeriods& per, const ListingJob& job)
      : f_(f), per_(per), job_(job.id) {
    j_.contract = job.contract;
    // Without the ledger the job's stored billed and received stand. With it they start empty,
    // because count() builds them from the rows and would otherwise add to the stored amounts.
    if (!per_.ledger) {
      j_.billed = job.billed;
      j_.received = job.received;
    }
  }

  // A budget line: CostType, CurrentBudget, CurrentUnitBudget, CostToDate,
  // CommittedCosts, UnitsToDate (kLineFields).
  void line(const db::ColumnRow& r) {
    // The fields are read by position, so the indexes here must follow kLineFields. Budgets are
    // taken from the lines in both modes; a line of unknown type adds to no cost-type column.
    const int t = typeIndex(std::string(r.text(0)));
    if (t >= 0) addTo(j_.budget[t], r.decimal(1));
    if (t == L) j_.hoursBudget = j_.hoursBudget.value() + r.decimal(2);
    // In ledger mode the costs and hours come from ledgerRow(); taking the stored ones too would
    // count them twice.
    if (per_.ledger) return;
    rt::Decimal cost = r.decimal(3);
    if (f_.ECJournal) cost = cost + r.decimal(4);
    if (t >= 0) addTo(j_.cost[t], cost);
    if (t == L) hours_ = hours_ + r.decimal(5);
    // Outside the type test on purpose of the total: a cost whose type is unknown still belongs to
    // the job's total, though it shows in no column.
    addTo(j_.jobTotal, cost);
  }

  // A ledger row (kLedgerFields), counted by period. A row that names an
  // invoice waits for the kinds of the batch's invoices (named()): a
  // retention invoice's rows (kind 3) are left out. `invoices` gets each
  // invoice the batch has not named before.
  void ledgerRow(const db::ColumnRow& r, std::unordered_set<std::uint32_t>& listed, std::vector<rt::Value>& invoices) {
    // These names are positions in kLedgerFields and must keep its order.
    enum { Date, Period, Subsidiary, Posted, Billing, Invoice, Side, Amount, Quantity, Code, Journal, Type };
    if (f_.SelectedDates == 1 && !inWindow(f_, static_cast<rt::Date>(r.integer(Date)))) return;
    const int p = static_cast<int>(r.decimal(Period).toInt());
    // Drops whatever lies after the current period, which is also the upper end of a period
    // window. The lower end is applied later, through windowFrom in count().
    if (p > per_.current) return;
    // The rows the calculation counts, billings and receipts as every
    // family counts them: billing rows are no cost.
    if (!calc::CalcSource::jobLedgerRow(r.text(Subsidiary), r.integer(Posted) != 0)) return;
    const bool credit = r.text(Side) == "C";
    Counted c{p, r.decimal(Amount), r.decimal(Quantity),
              calc::CalcSource::billingRow(r.text(Code), r.integer(Billing) != 0), std::string(r.text(Journal)),
              std::string(r.text(Type))};
    // Debits stay positive and credits turn negative, for amount and hours alike. A later sign
    // change in count() makes credited billings positive again.
    if (credit) c.amount = -c.amount, c.quantity = -c.quantity;
    const auto invoice = static_cast<std::uint32_t>(r.integer(Invoice));
    // Invoice 0 means the row names none, so it can be counted at once. For the others, `listed`
    // is shared by the batch: an invoice on ten rows is asked for once, while each of the ten rows
    // waits in named_.
    if (invoice == 0) return count(c);
    if (listed.insert(invoice).second) invoices.emplace_back(static_cast<std::int64_t>(invoice));
    named_.emplace_back(invoice, std::move(c));
  }

  // The rows that name an invoice, counted once the retention invoices
  // among them are known.
  void named(const std::unordered_set<std::uint32_t>& retention) {
    // Needs the complete retention set, so it runs after the invoice read. Clearing the list
    // afterwards keeps a second call from counting the rows again.
    for (const auto& [invoice, c] : named_)
      if (!retention.count(invoice)) count(c);
    named_.clear();
  }

  // The unposted documents the format's switches count (none under a period window).
  void addUnposted(const UnpostedByJob& unposted) {
    if (f_.SelectedFP != 0) return;
    const bool dated = f_.SelectedDates == 1;
    // Unposted amounts go to the year and month rows whatever their own date, and not to the prior
    // row.
    auto both = [&](PeriodColumn c, const rt::Decimal& d) {
      addTo(j_.period[kYear][c], d);
      addTo(j_.period[kMonth][c], d);
    };
    if (f_.UDJournal1)
      for (const UnpostedTime& t : unposted.timesheets(job_)) {
        if (dated && !inWindow(f_, t.date)) continue;
        addTo(j_.jobTotal, t.amount);
        // Timesheets carry no cost type here: their whole amount is labor, in the job's cost as
        // well as in the period rows.
        addTo(j_.cost[L], t.amount);
        both(kLabor, t.amount);
        hours_ = hours_ + t.hours;
        periodHours_[kYear] = periodHours_[kYear] + t.hours;
        periodHours_[kMonth] = periodHours_[kMonth] + t.hours;
      }
    if (f_.UDJournal2)
      for (const UnpostedPayable& p : unposted.payables(job_)) {
        if (dated && !inWindow(f_, p.invoiceDate)) continue;
        // The total is raised before the type is tested, so a payable of unknown type counts in
        // the job total but in no cost column. In count() such a ledger row is dropped from both.
        addTo(j_.jobTotal, p.amount);
        const int t = CostTypeIndex(p.costType);
        if (t < 0) continue;
        addTo(j_.cost[t], p.amount);
        both(columnOf(t), p.amount);
      }
    if (f_.TypeIncome) {
      // Billings and receipts are held to the date window for any nonzero SelectedDates, while the
      // timesheets and payables above are held to it only when the value is 1.
      const bool window = f_.SelectedDates != 0;
      for (const UnpostedAmount& a : unposted.billings(job_)) {
        if (window && !inWindow(f_, a.date)) continue;
        addTo(j_.billed, a.amount);
        both(kBilled, a.amount);
      }
      for (const UnpostedAmount& a : unposted.receipts(job_)) {
        if (window && !inWindow(f_, a.date)) continue;
        addTo(j_.received, a.amount);
        both(kReceived, a.amount);
      }
    }
  }

  // The figures as gathered, hours rounded once, the derived ones worked.
  ListingFigures finished() {
    // Must come last, after named() and addUnposted(), since derive() works from what has been
    // gathered by then. The hours move from their unrounded sums into the figures here.
    j_.hours = hours_;
    for (std::size_t r = 0; r < 3; ++r) j_.period[r][kHours] = periodHours_[r];
    j_.derive();
    return j_;
  }

 private:
  // A counted row's signed amount and hours, its period and what it is.
  struct Counted {
    int p;
    rt::Decimal amount, quantity;
    bool billingRow;
    std::string journal, type;
  };

  void count(const Counted& c) {
    const int p = c.p;
    const rt::Decimal& quantity = c.quantity;
    // With a window from 13, the year from 14 and current 15, a cost of 100 in period 13 adds 100
    // to the job total and the prior row. In period 15 it adds to the total, the year row and the
    // month row.
    const PeriodSplit s = SplitByPeriod(c.amount, p, per_.windowFrom, per_.firstOfYear, per_.current);
    if (c.billingRow) {
      // The journal decides between billed and received. A billing row from another journal is
      // left out altogether, and the return below keeps billing rows from reaching the costs.
      const bool billing = c.journal == "S/J", receipt = c.journal == "C/R";
      if (billing || receipt) {
        Money& total = billing ? j_.billed : j_.received;
        const PeriodColumn col = billing ? kBilled : kReceived;
        // Billings and receipts are credits, already negated in ledgerRow(). A credit of 500
        // arrives as -500, and this minus makes it 500 billed; a debit of 50 lowers the figure to
        // 450.
        addTo(total, -s.window);
        addTo(j_.period[kPrior][col], -s.prior);
        addTo(j_.period[kYear][col], -s.year);
        addTo(j_.period[kMonth][col], -s.month);
      }
      return;
    }
    const int t = typeIndex(c.type);
    if (t < 0) return;
    addTo(j_.jobTotal, s.window);
    addTo(j_.cost[t], s.window);
    addTo(j_.period[kPrior][columnOf(t)], s.prior);
    addTo(j_.period[kYear][columnOf(t)], s.year);
    addTo(j_.period[kMonth][columnOf(t)], s.month);
    if (t != L) return;
    // Hours repeat the split of SplitByPeriod by hand on the unrounded quantity: window, then year
    // with month inside it, else prior. The month test can sit inside the year test only while the
    // current period is not before firstOfYear.
    if (p >= per_.windowFrom) hours_ = hours_ + quantity;
    if (p >= per_.firstOfYear) {
      periodHours_[kYear] = periodHours_[kYear] + quantity;
      if (p == per_.current) periodHours_[kMonth] = periodHours_[kMonth] + quantity;
    } else {
      periodHours_[kPrior] = periodHours_[kPrior] + quantity;
    }
  }

  const JCLIMITS_Record& f_;
  const ListingPeriods& per_;
  std::string job_;
  ListingFigures j_;
  // Rows held back until the kinds of their invoices are known, each with its invoice number.
  std::vector<std::pair<std::uint32_t, Counted>> named_;
  // Hours are summed as stored (four decimals) and rounded once, at the end.
  rt::Decimal hours_, periodHours_[3];
};

// JobGathering::line reads these by position: a field may be added at the end, but reordering them
// would put amounts in the wrong figures.
const std::vector<std::string> kLineFields{"CostType",       "CurrentBudget", "CurrentUnitBudget",
                                          "CostToDate",     "CommittedCosts", "UnitsToDate"};
// The enum in JobGathering::ledgerRow mirrors this order; the two must change together.
const std::vector<std::string> kLedgerFields{"TransDate",  "FiscalPeriod", "SubsidiaryID", "Posted",
                                            "JobBilling", "ARInvoiceID",  "CreditDebit",  "Amount",
                                            "SubsidiaryQuantity", "CostCode", "JournalID", "CostType"};

// The figures of jobs [from, to) into `out`: their lines and ledger rows in
// one batch of reads (summed, so in any order within a job), then the kinds
// of the invoices their rows name.
void gatherBatch(const JCLIMITS_Record& f, const ListingPeriods& per, const UnpostedByJob& unposted,
                 const std::vector<ListingJob>& jobs, std::size_t from, std::size_t to,
                 std::vector<ListingFigures>& out) {
  // One gathering and one id per job, filled side by side. The position `at` that the reads hand
  // back is an index into `ids`, and so into `gathering` too.
  std::vector<JobGathering> gathering;
  gathering.reserve(to - from);
  std::vector<rt::Value> ids;
  ids.reserve(to - from);
  for (std::size_t i = from; i < to; ++i) {
    gathering.emplace_back(f, per, jobs[i]);
    ids.emplace_back(jobs[i].id);
  }
  db::KeyReads reads;
  // The lines are read in ledger mode as well, because the budgets come from nowhere else.
  reads.add(
      JCC_KEYJOBID, kLineFields, {}, ids, {}, [&](std::size_t at, const db::ColumnRow& r) { gathering[at].line(r); },
      db::RowsOfValue::AnyOrder);
  std::unordered_set<std::uint32_t> listed, retention;
  std::vector<rt::Value> invoices;
  if (per.ledger) {
    // Left empty unless dates are limited with SelectedDates 1. The range narrows the read, and
    // ledgerRow() applies the same date test to each row it gets.
    db::KeyRowRange range;
    if (f.SelectedDates == 1) range = {"TransDate", f.DateFrom, f.DateTo};
    reads.add(
        GLT_KEYJOBID, kLedgerFields, {}, ids, range,
        [&](std::size_t at, const db::ColumnRow& r) { gathering[at].ledgerRow(r, listed, invoices); },
        db::RowsOfValue::AnyOrder);
  }
  // The ledger callbacks fill `invoices` while the reads run, so the kinds can be asked for only
  // afterwards. A failed read or an empty list skips that second query.
  const bool read = RunReads(reads);
  if (read && !invoices.empty() &&
      !db::eachKeyRowOfMany(ARI_KEYINVOICEID, {"InvoiceKind"}, {}, invoices, {},
                            [&](std::size_t at, const db::ColumnRow& r) {
                              // Here `at` indexes `invoices`, not the jobs. Kind 3 marks the
                              // retention invoices whose rows named() leaves out.
                              if (r.integer(0) == 3) retention.insert(static_cast<std::uint32_t>(invoices[at].toInt()));
                            }))
    ReadFailed("ARInv");
  for (JobGathering& g : gathering) {
    // A failed read stops the run: the figures as far as they were gathered.
    if (read) {
      g.named(retention);
      g.addUnposted(unposted);
    }
    // One result is added per job, in job order, even after a failed read. Callers pair results
    // with jobs by position and rely on this.
    out.push_back(g.finished());
  }
}

}  // namespace

std::vector<ListingFigures> ListingJobsFigures(const JCLIMITS_Record& f, const ListingPeriods& per,
                                               const UnpostedByJob& unposted, const std::vector<ListingJob>& jobs) {
  // Takes the jobs in slices of kJobsAhead. Were that 100, then 250 jobs would go as [0, 100),
  // [100, 200) and [200, 250); std::min shortens the last slice.
  std::vector<ListingFigures> out;
  out.reserve(jobs.size());
  for (std::size_t from = 0; from < jobs.size(); from += kJobsAhead)
    gatherBatch(f, per, unposted, jobs, from, std::min(jobs.size(), from + kJobsAhead), out);
  return out;
}

ListingFigures ListingJobFigures(const JCLIMITS_Record& f, const ListingPeriods& per, const UnpostedByJob& unposted) {
  // The single-job form builds a list of one from the current JCH record, which must therefore be
  // the wanted job. The list is never empty, so front() is valid.
  return ListingJobsFigures(f, per, unposted,
                            {{JCH.JobID.clip(), JCH.CurrentContract.value(), JCH.Billed.value(), JCH.Received.value()}})
      .front();
}

ListingFigures OstrelJobFigures(const JCLIMITS_Record& f) {
  // Works on the current JCH record. Contract, billed and received come from the job's row even
  // when a date or period limit sends the costs to the ledger, and no hours are gathered.
  ListingFigures j;
  const std::string job = JCH.JobID.clip();
  j.contract = JCH.CurrentContract.value();
  j.billed = JCH.Billed.value();
  j.received = JCH.Received.value();
  const bool ledger = f.SelectedDates != 0 || f.SelectedFP != 0;
  if (!db::eachKeyRow(JCC_KEYJOBID, {"CostType", "CurrentBudget", "CostToDate"}, {rt::Value(job)},
                 [&](const db::ColumnRow& r) {
                   const int t = typeIndex(std::string(r.text(0)));
                   // Unlike in JobGathering::line, a line of unknown type is dropped from the job
                   // total as well as from the columns.
                   if (t < 0) return;
                   addTo(j.budget[t], r.decimal(1));
                   // Under a limit the stored cost is skipped, since the ledger read below
                   // supplies the cost instead.
                   if (ledger) return;
                   addTo(j.cost[t], r.decimal(2));
                   addTo(j.jobTotal, r.decimal(2));
                 }))
    ReadFailed("JCCost");
  if (ledger) {
    enum { Date, Period, Type, Posted, Subsidiary, Side, Amount };
    if (!db::eachKeyRow(GLT_KEYJOBID,
                   {"TransDate", "FiscalPeriod", "CostType", "Posted", "SubsidiaryID", "CreditDebit", "Amount"},
                   {rt::Value(job)}, [&](const db::ColumnRow& r) {
                     if (f.SelectedDates == 1 && !inWindow(f, static_cast<rt::Date>(r.integer(Date)))) return;
                     const rt::Decimal period = r.decimal(Period);
                     // Both ends of the period window are included. SelectedFP must be exactly 1
                     // for this test, while any nonzero value turns on the ledger.
                     if (f.SelectedFP == 1 && (period < f.FPFrom.value() || period > f.FPTo.value())) return;
                     const int t = typeIndex(std::string(r.text(Type)));
                     if (!calc::CalcSource::jobLedgerRow(r.text(Subsidiary), r.integer(Posted) != 0) || t < 0) return;
                     // Credits lower the cost: a debit of 300 and a credit of 40 leave 260.
                     const rt::Decimal a = r.text(Side) == "C" ? -r.decimal(Amount) : r.decimal(Amount);
                     addTo(j.cost[t], a);
                     addTo(j.jobTotal, a);
                   }))
      ReadFailed("GLTrans");
  }
  j.derive();
  return j;
}

namespace {

// One job of the listing as collected: what it prints of the job's row,
// read in the walk.
struct Entry {
  // Copies, not references, since the walk moves JCH on to other jobs before the entries are
  // sorted and printed.
  std::string jobId, jobName, classification, nameString;
  rt::Decimal originalContract, currentContract, billed, received;
  bool closed = false, active = false;
  ListingFigures figures;
};

// For "Pending" the captions are "Pending Changes:" for 0, "1 Pending Change:" for 1 and "3
// Pending Changes:" for 3.
std::string countedCaption(int n, const char* what) {
  if (n == 0) return std::string(what) + " Changes:";
  if (n == 1) return std::string("1 ") + what + " Change:";
  return std::to_string(n) + " " + what + " Changes:";
}

// Names a figure set prints under: a job's, a classification's, the report's.
struct SetNames {
  // Cost and budget names stand in CostType order and the differences in month, year, prior order,
  // because bindSet() pairs them with the figures by index.
  std::array<const char*, 6> cost, budget;
  const char *jobTotal, *totalBudget, *hours, *hoursBudget, *contract, *billed, *received, *estPercent, *actPercent,
      *actualDifference;
  const char* periodPrefix;  // "", "CLASS", "GRAND"
  std::array<const char*, 3> difference;
};

// The three sets below are filled by position, so a name out of place would bind another figure
// without any compile error.
const SetNames kJobNames{{"LABORTOTAL", "MATERIALTOTAL", "SUBCONTRACTTOTAL", "EQUIPMENTTOTAL", "GENERALTOTAL", "BURDENTOTAL"},
                         {"LABORBUDGET", "MATERIALBUDGET", "SUBCONTRACTBUDGET", "EQUIPMENTBUDGET", "GENERALBUDGET", "BURDENBUDGET"},
                         "JOBTOTAL", "TOTALBUDGET", "HOURSTOTAL", "HOURSBUDGET", "JOBCONTRACT", "JOBBILLED", "JOBPAID",
                         "ESTPERCENT", "ACTUALPERCENT", "ACTUALDIFFERENCE", "",
                         {"MTDDIFFERENCE", "YTDDIFFERENCE", "BALDIFFERENCE"}};
const SetNames kClassNames{{"CLASSLABORTOTAL", "CLASSMATERIALTOTAL", "CLASSSUBCONTRACTTOTAL", "CLASSEQUIPMENTTOTAL", "CLASSGENERALTOTAL", "CLASSBURDENTOTAL"},
                           {"CLASSLABORBUDGET", "CLASSMATERIALBUDGET", "CLASSSUBCONTRACTBUDGET", "CLASSEQUIPMENTBUDGET", "CLASSGENERALBUDGET", "CLASSBURDENBUDGET"},
                           "CLASSJOBTOTAL", "CLASSTOTALBUDGET", "CLASSHOURSTOTAL", "CLASSHOURSBUDGET", "CLASSCONTRACTTOTAL",
                           "CLASSBILLINGTOTAL", "CLASSRECEIVEDTOTAL", "CLASSESTPERCENT", "CLASSACTPERCENT",
                           "CLASSACTUALDIFFERENCE", "CLASS",
                           {"CLASSMTDDIFFERENCE", "CLASSYTDDIFFERENCE", "CLASSBALDIFFERENCE"}};
const SetNames kGrandNames{{"LABORENDTOTAL", "MATERIALENDTOTAL", "SUBENDTOTAL", "EQUIPENDTOTAL", "GENERALENDTOTAL", "BURDENENDTOTAL"},
                           {"LBUDENDTOTAL", "MBUDENDTOTAL", "SBUDENDTOTAL", "EBUDENDTOTAL", "GBUDENDTOTAL", "BBUDENDTOTAL"},
                           "JOBENDTOTAL", "BUDGETENDTOTAL", "HOURSENDTOTAL", "HOURSBUDENDTOTAL", "CONTRACTENDTOTAL",
                           "BILLINGENDTOTAL", "RECEIVEDENDTOTAL", "ESTPERCENTENDTOTAL", "ACTPERCENTENDTOTAL",
                           "GRANDACTUALDIFFERENCE", "GRAND",
                           {"GRANDMTDDIFFERENCE", "GRANDYTDDIFFERENCE", "GRANDBALDIFFERENCE"}};

// Period names are put together from prefix, column and suffix: "CLASS", "LABOR" and "YTD" give
// CLASSLABORYTD. The order must follow the columns of ListingFigures::period.
const char* const kColumnNames[kColumns] = {"BILLED", "RECEIVED", "LABOR", "HOURS", "MATERIAL", "SUBCONTRACT",
                                            "EQUIPMENT", "GENERAL", "BURDEN", "TOTAL"};
const char* const kRowSuffix[3] = {"MTD", "YTD", "BAL"};
const char* const kRowCaption[3] = {"Month", "Year", "Prior"};

// The bindings hold references to the set's members and read them whenever the report asks. The
// set must outlive the report's use of them and be updated in place, as row_, class_ and grand_
// are.
void bindSet(report::Report& r, const SetNames& n, const ListingFigures& s) {
  auto money = [&r](const std::string& name, const Money& m) { r.bind(name, [&m] { return rt::Value(m.value()); }); };
  for (std::size_t i = 0; i < 6; ++i) {
    money(n.cost[i], s.cost[i]);
    money(n.budget[i], s.budget[i]);
  }
  money(n.jobTotal, s.jobTotal);
  money(n.totalBudget, s.totalBudget);
  r.bind(n.hours, [&s] { return rt::Value(s.hours.value()); });
  r.bind(n.hoursBudget, [&s] { return rt::Value(s.hoursBudget.value()); });
  money(n.contract, s.contract);
  money(n.billed, s.billed);
  money(n.received, s.received);
  r.bind(n.estPercent, [&s] { return rt::Value(s.estPercent.value()); });
  r.bind(n.actPercent, [&s] { return rt::Value(s.actPercent.value()); });
  money(n.actualDifference, s.actualDifference);
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t c = 0; c < kColumns; ++c)
      money(std::string(n.periodPrefix) + kColumnNames[c] + kRowSuffix[row], s.period[row][c]);
    money(n.difference[row], s.periodDifference[row]);
  }
}

}  // namespace

// Prints both listings, chosen by the constructor's flag. begin() fixes the limits and periods;
// collect() copies a job's fields and collected() adds a slice's figures; sortEntries() orders the
// entries; printEntry() prints each and adds it to the class and grand totals, which classFooter()
// and finish() print. Bands take their values from members through bind(), so a member must be set
// before its band prints.
class WipListing : public CollectedJobsReport<Entry> {
 public:
  explicit WipListing(bool ostrel = false) : ostrel_(ostrel) {}

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bind("QJOBID", [this] { return rt::Value(row_.jobId); });
    r.bind("JOBNAME", [this] { return rt::Value(row_.jobName); });
    r.bind("CLASSIFICATION", [this] { return rt::Value(row_.classification); });
    r.bind("JOBNAMESTRING", [this] { return rt::Value(row_.nameString); });
    bindSet(r, kJobNames, row_.figures);
    bindSet(r, kClassNames, class_);
    bindSet(r, kGrandNames, grand_);
    r.bind("CLASSTOTALSTR", [this] { return rt::Value(classTotalString_); });
    r.bind("UDCOSTTYPEL", [] { return rt::Value(UDCOSTTYPEL.clip()); });
    r.bind("UDCOSTTYPEM", [] { return rt::Value(UDCOSTTYPEM.clip()); });
    r.bind("UDCOSTTYPES", [] { return rt::Value(UDCOSTTYPES.clip()); });
    r.bind("UDCOSTTYPEE", [] { return rt::Value(UDCOSTTYPEE.clip()); });
    r.bind("UDCOSTTYPEG", [] { return rt::Value(UDCOSTTYPEG.clip()); });
    r.bind("UDCOSTTYPE", [] { return rt::Value(UDCOSTTYPE.clip()); });
    r.bind("JCH:OriginalContract", [this] { return rt::Value(original_.value()); });
    r.bind("JCH:CurrentContract", [this] { return rt::Value(current_.value()); });
    // The places in changes_ are 0 approved, 1 pending, 2 rejected and 3 internal, as
    // changeOrders() assigns them.
    r.bind("CHANGEORDERTOTAL", [this] { return rt::Value(changes_[0].value()); });
    r.bind("PCHANGEORDERTOTAL", [this] { return rt::Value(changes_[1].value()); });
    r.bind("RCHANGEORDERTOTAL", [this] { return rt::Value(changes_[2].value()); });
    r.bind("ICHANGEORDERTOTAL", [this] { return rt::Value(changes_[3].value()); });
    r.bind("NOTE:Date", [this] { return rt::Value(static_cast<std::int64_t>(note_.Date)); });
    r.bind("NOTE:Heading", [this] { return rt::Value(note_.Heading.clip()); });
    r.bind("NOTE:Note", [this] { return rt::Value(note_.Note.clip()); });
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = limits.format();
    const JCLIMITS_Record& stored = run.format();
    const std::uint32_t forced = ApplyForcedManager();
    // A universal run writes where its caller named the file.
    if (!run.universal()) PDFFILENAME = rt::CLIP(PDFPATH.view()) + "\\Work in Progress Report.pdf";
    EMAILME = 0;
    per_ = {};
    grand_ = {};
    class_ = {};
    // This form takes neither fiscal periods nor unposted documents and starts no export, so it
    // leaves before any of that is set up. collected() returns early for it too, and unposted_
    // stays null.
    if (ostrel_) {
      SummaryLimitStyle style;
      style.mshaLine = false;
      style.committedLine = false;
      // Its figures take no unposted document: no line says they do.
      style.unpostedLines = false;
      SetLimitLines(OrderedLines(SummaryLimitLines(stored, forced, style)));
      run.setProgressText("Generating Cost by Type Report");
      startCollecting(std::make_unique<SummaryJobs>(limits));
      return;
    }
    // GJournal 1 counts the year by calendar and 2 by fiscal year; either one adds the month, year
    // and prior rows and replaces the percents with differences.
    per_.mtdYtd = f.GJournal == 1 || f.GJournal == 2;
    if (per_.mtdYtd) {
      // A layout may lack some of these controls; the lookup then gives a negative number and the
      // control is passed over.
      for (const char* name : {"?ESTPERCENT", "?ACTUALPERCENT", "?ESTPERCENTENDTOTAL", "?ACTPERCENTENDTOTAL",
                               "?CLASSESTPERCENT", "?CLASSACTPERCENT"})
        if (const int c = r.control(name); c >= 0) r.hide(c);
      for (const char* name : {"?ACTUALDIFFERENCE", "?MTDDIFFERENCE", "?YTDDIFFERENCE", "?BALDIFFERENCE",
                               "?CLASSACTUALDIFFERENCE", "?CLASSMTDDIFFERENCE", "?CLASSYTDDIFFERENCE",
                               "?CLASSBALDIFFERENCE", "?GRANDACTUALDIFFERENCE", "?GRANDMTDDIFFERENCE",
                               "?GRANDYTDDIFFERENCE", "?GRANDBALDIFFERENCE"})
        if (const int c = r.control(name); c >= 0) r.unhide(c);
      if (const int c = r.control("?PERCENTPROMPT"); c >= 0) r.setText(c, "Balance");
    }
    const std::string prompt = per_.mtdYtd ? "Balance" : "Percent";
    run.startExport("Work in Progress Listing",
                    {"Job\tContract/Billed\tReceived\t" + UDCOSTTYPEL.clip() + "\tHours\t" + UDCOSTTYPEM.clip() + "\t" +
                     UDCOSTTYPES.clip() + "\t" + UDCOSTTYPEE.clip() + "\t" + UDCOSTTYPEG.clip() + "\t" +
                     UDCOSTTYPE.clip() + "\tCost Totals\t" + prompt});
    std::vector<RankedLine> lines = SummaryLimitLines(stored, forced);
    if (const std::string income = UnpostedIncomeLine(stored.TypeIncome); !income.empty())
      lines.push_back({limitrank::Estimator + 1, income});
    if (f.GJournal == 2) lines.push_back({limitrank::BillingType + 1, "Year to Date figures based on Fiscal Year"});
    if (f.GJournal == 1) lines.push_back({limitrank::BillingType + 1, "Year to Date figures based on Calendar Year"});
    SetLimitLines(OrderedLines(std::move(lines)));
    run.setProgressText("Generating Cost by Type Report");
    // The periods, once per format (without a period window, from the first).
    per_.ledger = f.SelectedDates != 0 || f.SelectedFP != 0 || per_.mtdYtd;
    // Starting at 1 without a period window lets each period from 1 up into the window share of
    // SplitByPeriod.
    per_.windowFrom = f.SelectedFP == 0 ? 1 : static_cast<int>(f.FPFrom.value().toInt());
    const std::vector<FiscalPeriodRow> fiscal = fiscalRows();
    // The limit is applied while the value is still 64 bits wide, before the cast to int, and
    // matches the highest period CurrentPeriod looks at.
    const int windowTo = static_cast<int>(std::min<std::int64_t>(f.FPTo.value().toInt(), 65535));
    // The order is fixed: firstOfYear is counted back from the current period, and both must be
    // set before collected() gathers any figures.
    per_.current = CurrentPeriod(fiscal, f.SelectedFP != 0, windowTo, rt::TODAY());
    per_.firstOfYear = FirstPeriodOfYear(fiscal, per_.current, f.GJournal == 2);
    grand_ = {};
    class_ = {};
    // A current period of 0 makes ledgerRow() drop each row with a period above 0. Only the ledger
    // without a period window is concerned, because a window supplies its own last period.
    if (per_.ledger && f.SelectedFP == 0 && per_.current == 0) {
      // Without a period for this month every ledger row would be left out.
      MessageRequest m;
      m.title = "Work in Progress Listing";
      static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
      const rt::Date today = rt::TODAY();
      // Shifts the month from 1-12 to an index: January gives 12 % 12 = 0 and December 23 % 12 =
      // 11.
      m.text = std::string("No fiscal period is dated in ") + months[(rt::MONTH(today) + 11) % 12] + " " +
               std::to_string(rt::YEAR(today)) +
               " (or it is a closing period), so no ledger row can be counted.||Give the report a fiscal period "
               "limit, or add the period to the fiscal calendar.";
      m.icon = MessageIcon::Exclamation;
      ShowMessage(m);
      collectNothing();
      return;
    }
    // The listing prints no customer: the walk reads one only for a
    // user-defined test. It reads the job fields the entries keep.
    SummaryJobOptions options;
    options.customers = false;
    options.jobFields = {"JobID",           "JobName",         "Classification", "Phone",  "OriginalContract",
                         "CurrentContract", "Billed",          "Received",       "Closed", "Active"};
    auto jobs = std::make_unique<SummaryJobs>(limits, options);
    // A period window switches the unposted documents off here, in agreement with addUnposted(),
    // which returns at once under such a window.
    unposted_ = std::make_unique<UnpostedByJob>(f.SelectedFP == 0 ? f.UDJournal1 : 0,
                                               f.SelectedFP == 0 ? f.UDJournal2 : 0,
                                               f.SelectedFP == 0 ? f.TypeIncome : 0,
                                               f.SelectedFP == 0 ? f.TypeIncome : 0);
    startCollecting(std::move(jobs));
  }

 private:
  Entry collect(ReportRun& run) override {
    Entry e;
    e.jobId = JCH.JobID.clip();
    e.jobName = JCH.JobName.clip();
    // The class text is both the sort key and the heading. The listing gives jobs without a class
    // their own "None" group, while the other form keeps the bare text and adds no label.
    if (ostrel_)
      e.classification = JCH.Classification.clip();
    else
      e.classification = JCH.Classification.clip().empty() ? "Classification: None"
                                                           : "Classification: " + JCH.Classification.str();
    e.nameString = JCH.JobID.clip() + " - " + JCH.JobName.clip() + "    " + JCH.Phone.clip();
    e.originalContract = JCH.OriginalContract.value();
    e.currentContract = JCH.CurrentContract.value();
    e.billed = JCH.Billed.value();
    e.received = JCH.Received.value();
    e.closed = JCH.Closed == 1;
    e.active = JCH.Active != 0;
    // This form works out its figures at once, while JCH still holds the job. The listing leaves
    // them to collected(), which reads many jobs together.
    if (ostrel_) e.figures = OstrelJobFigures(run.limits().format());
    return e;
  }

  // The slice's jobs' figures, read together.
  void collected(ReportRun& run, std::size_t from) override {
    if (ostrel_) return;
    std::vector<ListingJob> jobs;
    jobs.reserve(entries_.size() - from);
    // Entries before `from` already have their figures. The results return in the order of `jobs`,
    // so result i belongs to entry from + i.
    for (std::size_t i = from; i < entries_.size(); ++i)
      jobs.push_back({entries_[i].jobId, entries_[i].currentContract, entries_[i].billed, entries_[i].received});
    std::vector<ListingFigures> figures = ListingJobsFigures(run.limits().format(), per_, *unposted_, jobs);
    for (std::size_t i = 0; i < figures.size(); ++i) entries_[from + i].figures = std::move(figures[i]);
  }

  void sortEntries(const JCLIMITS_Record& f) override {
    // Grouping must sort by class first, because printEntry() starts a new group whenever the
    // class changes; unsorted entries would split a class into several. Jobs that compare equal
    // keep the order they were collected in.
    const bool grouped = f.PrintNotes != 0, byName = f.APJournal == 1;
    std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
      if (grouped && a.classification != b.classification) return a.classification < b.classification;
      return byName ? a.jobName < b.jobName : a.jobId < b.jobId;
    });
  }

  void estimateLine(ReportRun& run, const ListingFigures& s) const {
    ExportRow& row = run.exportRow();
    // The empty text fills the Received column, which has no estimate, so the budgets stay under
    // their headings. With month and year rows the last column is simply not written.
    row.text("Estimate").figure(s.contract.value(), ExportMoney()).text({}).figure(s.budget[L].value(), ExportMoney());
    row.quantity(s.hoursBudget.value(), ExportMoney());
    for (const std::size_t t : {M, S, E, G, B}) row.figure(s.budget[t].value(), ExportMoney());
    row.figure(s.totalBudget.value(), ExportMoney());
    if (!per_.mtdYtd) row.figure(s.estPercent.value(), ExportPercent());
    run.exportLine(row);
  }
  void actualLine(ReportRun& run, const ListingFigures& s) const {
    ExportRow& row = run.exportRow();
    row.text("Actual").figure(s.billed.value(), ExportMoney()).figure(s.received.value(), ExportMoney());
    row.figure(s.cost[L].value(), ExportMoney()).quantity(s.hours.value(), ExportMoney());
    // Labor is written apart from the other types because the hours column stands between labor
    // and material.
    for (const std::size_t t : {M, S, E, G, B}) row.figure(s.cost[t].value(), ExportMoney());
    row.figure(s.jobTotal.value(), ExportMoney());
    if (per_.mtdYtd) row.figure(s.actualDifference.value(), ExportMoney());
    else row.figure(s.actPercent.value(), ExportPercent());
    run.exportLine(row);
  }
  void periodLine(ReportRun& run, const ListingFigures& s, int line) const {
    ExportRow& row = run.exportRow();
    row.text(kRowCaption[line]);
    // Hours are written as a quantity and the other columns as figures, though both use the same
    // picture.
    for (std::size_t col = 0; col < kColumns; ++col)
      if (col == kHours) row.quantity(s.period[line][col].value(), ExportMoney());
      else row.figure(s.period[line][col].value(), ExportMoney());
    run.exportLine(row.figure(s.periodDifference[line].value(), ExportMoney()));
  }

  void printFigures(ReportRun& run, const char* band1, const char* band2, const ListingFigures& s,
                    const std::string& caption, bool blankAfter) {
    // The second band and its three export lines belong to the month, year and prior rows and are
    // skipped without them.
    PrintBand(run, band1);
    run.exportLine(run.exportRow().text(caption));
    estimateLine(run, s);
    actualLine(run, s);
    if (blankAfter) run.exportLine("");
    if (!per_.mtdYtd) return;
    PrintBand(run, band2);
    for (int line = 0; line < 3; ++line) periodLine(run, s, line);
  }

  void classFooter(ReportRun& run) {
    // Uses lastClass_, since row_ already holds the first job of the next class when printEntry()
    // calls this.
    classTotalString_ = ostrel_ ? rt::CLIP(lastClass_) + " Totals:" : "Totals for " + rt::CLIP(lastClass_);
    // The class was only summed so far, so its percents and totals are worked now. It is emptied
    // after printing, as the bands read class_ itself.
    class_.derive();
    printFigures(run, "?CLASSFTR", "?CLASSFTR2", class_, classTotalString_, true);
    class_ = {};
  }

  void printEntry(ReportRun& run, std::size_t n) override {
    const JCLIMITS_Record& f = run.limits().format();
    report::Report& r = run.report();
    // Assigned into the member the report is bound to; printing straight from entries_ would leave
    // the bands with the previous job.
    row_ = entries_[n];
    const bool grouped = f.PrintNotes != 0;
    // For classes A, A, B: the first job prints header A, the second nothing, the third footer A
    // and then header B. Footer B is left to finish().
    if (grouped && (n == 0 || row_.classification != lastClass_)) {
      if (n > 0) classFooter(run);
      PrintBand(run, "?CLASSHDR");
      run.exportLine(run.exportRow().text(rt::clipView(row_.classification)));
    }
    if (f.ColorCoding) {
      const std::int32_t c = JobStatusColour(row_.closed, row_.active);
      if (const int ctl = r.control("?JOBNAMESTRING"); ctl >= 0) r.setTextColour(ctl, c);
    }
    printFigures(run, "?DETAIL1", "?DETAIL2", row_.figures, row_.nameString, false);
    // Added after the class change has been handled; any earlier, and the job would land in the
    // totals of the class before it.
    grand_.add(row_.figures);
    class_.add(row_.figures);
    if (!ostrel_ && f.CRJournal) changeOrders(run);
    if (!ostrel_ && f.SJournal) notes(run, row_.jobId);
    lastClass_ = row_.classification;
  }

  void changeOrders(ReportRun& run) {
    const JCLIMITS_Record& f = run.limits().format();
    // The change-order band reads these members, so they are set from the job before it can print.
    original_ = row_.originalContract;
    current_ = row_.currentContract;
    std::array<int, 4> counts{};
    changes_ = {};
    {
      db::TableScope orders{JCCOH};
      db::CLEAR(JCCOH);
      JCCOH.JobID = row_.jobId;
      // SET with the job id filled in starts at that job's records. The walk stops at the first
      // record of another job, compared without regard to case.
      db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
      for (;;) {
        db::NEXT(JCCOH);
        if (ReadFailed("JCCOH") || rt::ERRORCODE() || rt::UPPER(JCCOH.JobID.clip()) != rt::UPPER(row_.jobId)) break;
        // Any nonzero SelectedDates limits the orders by origination date.
        if (f.SelectedDates != 0 && !inWindow(f, JCCOH.OriginationDate)) continue;
        const std::string status = JCCOH.Status.clip();
        const rt::Decimal approved = JCCOH.ApprovedAmt.value();
        // An order approved for 0 and requested at 500 counts 500 as pending or rejected; one
        // approved for 450 counts 450. An approved order takes its approved amount alone, even
        // when that is 0.
        const rt::Decimal approvedOrRequested = approved != kZero ? approved : JCCOH.RequestedAmt.value();
        int k;
        rt::Decimal add;
        if (status == "Approved") k = 0, add = approved;
        else if (status == "Pending") k = 1, add = approvedOrRequested;
        else if (status == "Rejected") k = 2, add = approvedOrRequested;
        else if (status == "Internal") k = 3, add = JCCOH.BudgetAmt.value();
        else continue;
        // Counts and sums share the index: the count goes into the caption and the sum into the
        // figure beside it. An order with another status reaches neither.
        ++counts[static_cast<std::size_t>(k)];
        addTo(changes_[static_cast<std::size_t>(k)], add);
      }
    }
    // The test is on the sums, not the counts, so orders that add up to 0 in each of the four
    // groups print no band.
    if (std::all_of(changes_.begin(), changes_.end(), [](const Money& m) { return m.value() == kZero; })) return;
    report::Report& r = run.report();
    static const char* const what[] = {"Approved", "Pending", "Rejected", "Internal"};
    static const char* const controls[] = {"?APPROVEDCAPTION", "?PENDINGCAPTION", "?REJECTEDCAPTION",
                                           "?INTERNALCAPTION"};
    // The captions are set for each job before its band prints; otherwise they would still show
    // the counts of an earlier job.
    for (std::size_t i = 0; i < 4; ++i)
      if (const int c = r.control(controls[i]); c >= 0) r.setText(c, countedCaption(counts[i], what[i]));
    PrintBand(run, "?CHANGEORDERDETAIL");
    auto line = [&](const char* left, const Money& a, const char* right, const Money& b) {
      run.exportLine(run.exportRow().texts({{}, left}).figure(a.value(), ExportMoney()).text(right).figure(b.value(), ExportMoney())
                         .text({}));
    };
    line("Original Contract:", original_, "Pending Changes:", changes_[1]);
    line("Approved Changes:", changes_[0], "Rejected Changes:", changes_[2]);
    line("Current Contract:", current_, "Internal Changes:", changes_[3]);
  }

  // The job's notes, in their key's order.
  static std::vector<NOTES_Record> notesOf(const std::string& job) {
    // The notes are copied out before any is printed, so the table scope has ended by the time the
    // bands are drawn. A failed read returns the notes found up to then.
    db::TableScope notes{NOTES};
    db::CLEAR(NOTES);
    NOTE.JobID = job;
    db::SET(NOTE_KEYJOBID, NOTE_KEYJOBID);
    std::vector<NOTES_Record> rows;
    for (;;) {
      db::NEXT(NOTES);
      if (ReadFailed("Notes") || rt::ERRORCODE() || rt::UPPER(NOTE.JobID.clip()) != rt::UPPER(job)) break;
      rows.push_back(NOTE);
    }
    return rows;
  }

  void notes(ReportRun& run, const std::string& job) {
    for (const NOTES_Record& n : notesOf(job)) {
      // The note bindings read note_, so each note is copied there before its band.
      note_ = n;
      PrintBand(run, "?NOTEDETAIL");
      static const rt::Picture date("@d1b");
      run.exportLine(run.exportRow().figure(static_cast<long long>(n.Date), date).texts({n.Heading.clipped(), {},
                                                                                         n.Note.clipped()}));
    }
  }

  void finish(ReportRun& run) override {
    // Prints the footer of the last class, which no later job closes.
    if (run.limits().format().PrintNotes != 0) classFooter(run);
    // Like the class totals, the grand totals were only summed, and need their percents and
    // differences before the band prints.
    grand_.derive();
    PrintBand(run, "?TOTALS");
    run.exportLine("Grand Totals");
    estimateLine(run, grand_);
    actualLine(run, grand_);
    if (per_.mtdYtd) {
      PrintBand(run, "?TOTALS2");
      for (int line = 0; line < 3; ++line) periodLine(run, grand_, line);
    }
  }

  bool ostrel_;
  // Filled by begin() and passed by reference to the gathering of each slice, so it must not
  // change while jobs are being collected.
  ListingPeriods per_;
  std::unique_ptr<UnpostedByJob> unposted_;
  // The current job, the class and the report totals live in fixed members because bindSet() ties
  // the report to their addresses.
  Entry row_;
  ListingFigures class_, grand_;
  std::string lastClass_, classTotalString_;
  Money original_, current_;
  std::array<Money, 4> changes_{};
  NOTES_Record note_{};
};

}  // namespace tlyjc::wip

extern "C" void PRINTJCWORKINPROGRESS() {
  using namespace tlyjc;
  // The body is created before the run that uses it and stays alive until execute() returns.
  wip::WipListing body;
  ReportRunSettings s = wip::WipReportSettings("PrintJCWorkInProgress", "P179$REPORT", "P179$PROGRESSWINDOW");
  s.bars = BarRhythm::Alternate;
  ReportRun(s).execute(body);
}

extern "C" void PRINTJCWIPOSTREL() {
  using namespace tlyjc;
  wip::WipListing body(true);
  ReportRunSettings s = wip::WipReportSettings("PrintJCWIPOstrel", "P211$REPORT", "P211$PROGRESSWINDOW");
  s.bars = BarRhythm::Alternate;
  // Exporting is off because begin() leaves this form before it writes the export headings.
  s.exports = false;
  ReportRun(s).execute(body);
}
