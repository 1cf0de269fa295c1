// Report type S, "Cost & Revenue by Billing Phase": each selected job the
// way it is billed. Its phases (scheduled value, billed to date) with the
// budget lines each bills (budget, cost to date), the lines no phase bills
// under "Unallocated", and its change orders after each line or in a
// section of their own; totals per phase or change order, per section, per
// job and for the report, each with the estimated profit. Stored figures
// only: no line is calculated. With "Include Detail" each line lists its
// ledger transactions and costs their sum.
#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "calc/CalcQueues.h"
#include "data/Globals.h"
#include "data/tables/JCBILLCODE.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCPHASE.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/PhaseTransactions.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {
namespace {

// A whole percent of a part of the whole (0 when the whole is 0), held wide
// and signed.
rt::Decimal WholePercent(const rt::Decimal& part, const rt::Decimal& whole) {
  return PercentOf(part, whole).rescaled(0);
}

// Clips trailing blanks and folds case so that keys compare alike. The maps in JobRows are filled
// through it, so a lookup must go through it as well: a mask stored as "01-100a  " is found only
// under "01-100A".
std::string Up(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }

// One entry of a job: a header (phase, unallocated group, change order) or
// a line (budget line, change-order line).
struct Entry {
  // The type is "B" for the base contract and "C" for a change order, and idNumber is the phase
  // number, "ZZZZ" or the change order's id. On a "B" line a filled changeOrder marks a
  // change-order row listed under its budget line. Sorting and the group breaks in printJob rest
  // on these values.
  std::string displayType, code, idNumber, costCode, description, changeOrder, type, status;
  rt::Decimal contract, billed, percentBilled, budget, cost, percentComplete;
  bool detail = false;
  // Holds the phase's SortID, 9999 for the unallocated group, or a number made from the change
  // order's id. A line copies its header's value, otherwise the two could be sorted apart.
  std::int64_t phaseSort = 0;
  // The percentages are stored, not worked out when read, so this has to run again after a change
  // to any of the four amounts, as addChangeOrderSection does for each row it adds in.
  void workOut() {
    percentBilled = WholePercent(billed, contract);
    percentComplete = WholePercent(cost, budget);
  }
};

// Keeps amounts only. Percentages can't be added up, so printTotals works them out anew from the
// sums of the level it prints.
struct Sums {
  rt::Decimal contract, billed, budget, cost;
};

// The export's figures keep the blanks their pictures pad them with.
const rt::Picture& Amount() {
  static const rt::Picture picture("@n-21.2");
  return picture;
}

const rt::Picture& Percent() {
  static const rt::Picture picture("@n-4~%~");
  return picture;
}

// For each job, printJob reads the rows, turns them into a flat list of entries, sorts it and
// prints it with totals at the breaks. A job's own totals wait until the next job starts or finish
// runs, so the group, section and job state has to outlive the printJob call.
class CostByBillingPhase : public AnalysisReportBody {
 public:
  // The report takes its values from these members at the moment a band prints. The printing
  // methods therefore fill shown_, transaction_, headingString_ or total_ first and call print
  // afterwards.
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    r.bindField("JOBSTRING", jobString_);
    r.bindField("HEADINGSTRING", headingString_);
    r.bindField("PHQ:DISPLAYTYPE", shown_.displayType);
    r.bindField("PHQ:CODE", shown_.code);
    r.bindField("PHQ:DESCRIPTION", shown_.description);
    r.bindField("PHQ:CONTRACT", shown_.contract);
    r.bindField("PHQ:BILLED", shown_.billed);
    r.bindField("PHQ:PERCENTBILLED", shown_.percentBilled);
    r.bindField("PHQ:BUDGET", shown_.budget);
    r.bindField("PHQ:COST", shown_.cost);
    r.bindField("PHQ:PERCENTCOMPLETE", shown_.percentComplete);
    r.bindField("TQ:TRANSDATE", transDate_);
    r.bindField("TQ:JOURNALINFO", transaction_.journalInfo);
    r.bindField("TQ:DESCRIPTION", transaction_.description);
    r.bindField("TQ:AMOUNT", transaction_.amount);
    r.bindField("TQ:QUANTITY", transaction_.quantity);
    r.bindField("TQ:UNIT", transaction_.unit);
    r.bindField("PRINTTOTALDESCRIPTION", totalDescription_);
    // The order is shared with printTotals, which fills total_ by position and picks the percent
    // picture for indexes 2, 5 and 7. A figure added or moved here must be moved there too.
    const std::pair<const char*, const rt::Decimal*> totals[] = {
        {"PRINTTOTALCONTRACT", &total_[0]},        {"PRINTTOTALBILLED", &total_[1]},
        {"PRINTTOTALPERCENTBILLED", &total_[2]},   {"PRINTTOTALBUDGET", &total_[3]},
        {"PRINTTOTALCOST", &total_[4]},            {"PRINTTOTALPERCENTCOMPLETE", &total_[5]},
        {"PRINTTOTALESTPROFIT", &total_[6]},       {"PRINTTOTALPERCENTPROFIT", &total_[7]}};
    for (const auto& [name, field] : totals) r.bindField(name, *field);
    bindHours(run);
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    run.startExport("Cost & Revenue by Billing Phase",
                    {"\tCode\tDescription\tContract\tBilled to Date\t% Billed\tBudget\tCost to Date\t% Comp.\tEst "
                     "Profit\t% Profit"});
    {
      // The inner block ends the lock before the selection starts.
      auto lock = ChangeOrderDetailQueue.lock();
      ChangeOrderDetailQueue.free();
    }
    SelectionOptions o;
    o.jobFields = {"JobID", "JobName", "BillingType"};
    // Nothing is calculated up front because the entries use stored figures. The exception is
    // UnallocatedCost, which asks the selection to calculate a single line when a date or period
    // window is set.
    o.calculate = false;
    o.jobTotal = false;
    o.exceptionFilters = false;
    o.storedCostMustExceed = true;
    startSelection(run, o);
    for (db::File* t : Tables()) tables_.open(*t);
    const JCLIMITS_Record& f = run.limits().format();
    // The ledger detail is switched by the first character of this text. It is settled before any
    // job prints, since reading, costing and column layout all depend on it.
    detail_ = rt::SUB(f.UDJournal2Text.str(), 1, 1) == "1";
    if (detail_) {
      report::Report& r = run.report();
      // The cost column is hidden because a line prints before its transactions are summed, so its
      // cost is not yet known at that point. A negative index means the layout has no such
      // control.
      if (const int c = r.control("?PHQ:COST"); c >= 0) r.hide(c);
      // A line costs what the transactions listed under it come to: those
      // the user may see.
      payroll_ = PayrollRule([](std::string_view table) { ReadFailed(table); });
      // The rule is set up and the user read before the first job, because printJob hands payroll_
      // to the transaction reader.
      payroll_.readSignedOnUser();
      transactions_.start(f, BuildPhaseDetailFilter(f, PhaseFilterListsOf(f)));
    }
  }

 private:
  // ---- the job's entries ---------------------------------------------------
  bool groupPasses(const JCLIMITS_Record& f, const JCCOST_Record& c) const {
    // The filter counts only when it is switched on and a group list was given; otherwise every
    // line passes.
    if (f.SelectedGroups.clip() != "1" || f.Groups.clip().empty()) return true;
    bool found = false;
    {
      auto lock = GROUPQ.lock();
      for (std::size_t i = 1; i <= GROUPQ.records() && !found; ++i) found = Up(GROUPQ.at(i).GroupCode.clip()) == Up(c.GroupCode.clip());
    }
    // A nonzero GJournal turns the list into one of groups to leave out. With "LAB" in the list, a
    // line of group "lab" passes when GJournal is 0 and is dropped when it is not.
    return f.GJournal != 0 ? !found : found;
  }

  // The hours and amounts of a labour or burden line into the job's row.
  void addLineHours(const JCCOST_Record& c) {
    static const rt::QueueKey<LaborHoursRow> key{rt::ascNoCase(&LaborHoursRow::JOBID)};
    const std::string type = c.CostType.clip();
    if (type != "L" && type != "B") return;
    // The lock is held from the lookup to the final put or add, because the queue's single record
    // buffer carries the row in between.
    auto lock = LaborHoursQueue.lock();
    auto& q = LaborHoursQueue;
    q.JOBID = c.JobID;
    const bool had = q.get(key);
    // A miss leaves no row to add to, so the buffer is cleared to start the sums from nothing.
    // That also wipes the job id, which is why it is set a second time.
    if (!had) {
      q.clearBuffer();
      q.JOBID = c.JobID;
    }
    const auto add = [](auto& to, const rt::Decimal& v) { to = to.value() + v; };
    if (type == "L") {
      add(q.TOTALHOURS, c.UnitsToDate.value());
      add(q.REGHOURS, c.RegularHoursToDate.value());
      // Premium hours count as overtime here: 5 overtime and 2 premium hours add 7. The dollars
      // and the burden below follow the same rule, while the totals come from the line's own
      // to-date figures and not from adding up the parts.
      add(q.OVTHOURS, c.OvertimeHoursToDate.value() + c.PremiumHoursToDate.value());
      add(q.TOTALDOLLARS, c.CostToDate.value());
      add(q.REGDOLLARS, c.RegularCostToDate.value());
      add(q.OVTDOLLARS, c.OvertimeCostToDate.value() + c.PremiumCostToDate.value());
    } else {
      add(q.TOTALBURDEN, c.CostToDate.value());
      add(q.REGBURDEN, c.RegularCostToDate.value());
      add(q.OVTBURDEN, c.OvertimeCostToDate.value() + c.PremiumCostToDate.value());
    }
    if (had) q.put();
    else q.add();
  }

  // The job's rows of the tables the entries come from.
  struct JobRows {
    std::vector<JCCOST_Record> lines;
    // Holds positions and not pointers, because the vector may move its records while rows are
    // still being read. With a duplicate mask the first line read keeps the entry.
    std::unordered_map<std::string, std::size_t> lineOf;  // by entry mask
    std::vector<JCPHASE_Record> phases;
    std::unordered_map<std::int32_t, std::vector<std::string>> billedBy;  // phase record id: masks
    std::unordered_set<std::string> billed;                               // masks billed in a phase
    std::vector<JCCOD_Record> changeOrderRows;
    std::vector<JCCOH_Record> headers;
    std::unordered_map<std::int32_t, std::size_t> headerOf;  // by COID
    JCHEADER_Record job{};
    // The pointer leads into the vector, so it is good only once reading is over and the lines no
    // longer grow. Null means the job has no budget line with that mask, and callers must test for
    // it.
    const JCCOST_Record* line(const std::string& mask) const {
      const auto it = lineOf.find(Up(mask));
      return it == lineOf.end() ? nullptr : &lines[it->second];
    }
    const JCCOH_Record* header(std::int32_t coid) const {
      const auto it = headerOf.find(coid);
      return it == headerOf.end() ? nullptr : &headers[it->second];
    }
  };

  // The job's rows of the five tables, whole, in their keys' order: one
  // batch, a round trip a job on a server rather than one a table.
  // With the ledger detail, the job's whole row as well (cleared where it
  // has none), for the detail's filter.
  static bool readJob(const std::string& job, bool detail, JobRows& rows) {
    const std::vector<rt::Value> key = {rt::Value(job)};
    db::KeyReads reads;
    if (detail) {
      // Clearing the shared buffer and copying it gives an empty record for a job without a row.
      // It also destroys the selected job's fields in JCH, which is why printJob keeps a copy and
      // puts it back.
      db::CLEAR(JCHEADER);
      rows.job = JCH;
      reads.add(JCH_KEYJOBID, db::fieldNames(JCHEADER_Decl), key, [&](const db::ColumnRow& r) { r.load(&rows.job); });
    }
    reads.add(JCC_KEYJOBID, db::fieldNames(JCCOST_Decl), key, [&](const db::ColumnRow& r) {
      JCCOST_Record& line = rows.lines.emplace_back();
      r.load(&line);
      rows.lineOf.emplace(Up(line.EntryMask.clip()), rows.lines.size() - 1);
    });
    reads.add(JCP_KEYJOBID, db::fieldNames(JCPHASE_Decl), key,
              [&](const db::ColumnRow& r) { r.load(&rows.phases.emplace_back()); });
    // The columns are fetched by position: 0 is the phase's record id and 1 the mask. The list of
    // names and the two index reads must stay in step. The mask is kept as stored for printing and
    // in folded form for the test in addUnallocatedEntries.
    reads.add(JCB_KEYJOBCODE, {"JCPRecordID", "CostCode"}, key, [&](const db::ColumnRow& r) {
      rows.billedBy[static_cast<std::int32_t>(r.integer(0))].emplace_back(r.text(1));
      rows.billed.insert(Up(std::string(r.text(1))));
    });
    reads.add(JCCOD_KEYJOBCOSTCODE, db::fieldNames(JCCOD_Decl), key,
              [&](const db::ColumnRow& r) { r.load(&rows.changeOrderRows.emplace_back()); });
    reads.add(JCCOH_KEYJOBID, db::fieldNames(JCCOH_Decl), key, [&](const db::ColumnRow& r) {
      JCCOH_Record& header = rows.headers.emplace_back();
      r.load(&header);
      rows.headerOf.emplace(header.COID, rows.headers.size() - 1);
    });
    // The row handlers fill `rows` while this call runs. On false the rows may be incomplete, and
    // printJob then leaves the job out.
    return RunReads(reads);
  }

  // The change-order lines after base line `base` (with the base's group).
  void changeOrdersAfter(const JCLIMITS_Record& f, const JobRows& rows, const Entry& base, std::vector<Entry>& out) {
    const int detail = f.ChangeOrderDetail;
    // Choice 1 lists all change orders of the line. Choices 2 and 3 list only internal ones, and
    // only with SelectedEquipment set; addChangeOrderSection skips internal ones under that same
    // condition, so they show in one place.
    if (!(detail == 1 || ((detail == 2 || detail == 3) && f.SelectedEquipment == 1))) return;
    for (const JCCOD_Record& d : rows.changeOrderRows) {
      if (Up(d.CostCode.clip()) != Up(base.costCode)) continue;
      const JCCOH_Record* h = rows.header(d.COID);
      if (detail != 1 && (!h || h->Status.clip() != "Internal")) continue;
      Entry e;
      e.type = "B";
      e.detail = true;
      // The row takes the base line's id, sort number and cost code, which makes it equal to that
      // line in the sort. Being pushed right after it, it stays there only because the sort is
      // stable.
      e.idNumber = base.idNumber;
      e.phaseSort = base.phaseSort;
      e.costCode = base.costCode;
      e.changeOrder = h ? h->ChangeOrderID.clip() : d.ChangeOrderID.clip();
      e.description = h ? h->Description.clip() : std::string();
      e.status = h ? h->Status.clip() : std::string();
      e.budget = d.BudgetRevisionAmt.value();
      // With ledger detail the cost stays zero here, as printLine builds it from the transactions.
      e.cost = detail_ ? rt::Decimal() : d.CostToDate.value();
      e.workOut();
      out.push_back(e);
    }
  }

  // A base line's cost: its cost to date, less what its change orders cost
  // when they are shown apart.
  static rt::Decimal BaseCost(const JCLIMITS_Record& f, const JCCOST_Record& c) {
    // With 1,000.00 to date, of which 200.00 is for change orders, the base line costs 800.00 when
    // they are shown apart and 1,000.00 when they are not. Without the subtraction the 200.00
    // would be counted twice.
    return f.ChangeOrderDetail != 0 ? c.CostToDate.value() - c.CHANGEORDERCOSTTODATE.value() : c.CostToDate.value();
  }

  // Billing phases, each with the lines it bills.
  void addPhaseEntries(const JCLIMITS_Record& f, const JobRows& rows, std::vector<Entry>& out) {
    const bool hours = f.UsePriorMonthBudgets != 0;
    for (const JCPHASE_Record& p : rows.phases) {
      if (!p.ChangeOrderID.clip().empty()) continue;
      Entry h;
      h.detail = false;
      h.description = p.Description.clip();
      h.contract = p.ContractAmount.value();
      h.billed = p.PriorBilled.value();
      // Such a phase gives a "C" header and no lines. addChangeOrderSection later finds that
      // header by its id and adds lines to it instead of making a second one, so the contract
      // shown is the phase's amount and not the approved amount.
      if (p.COID != 0) {
        // A phase billing a change order heads that change order.
        const JCCOH_Record* co = rows.header(p.COID);
        h.type = "C";
        h.idNumber = h.changeOrder = co ? co->ChangeOrderID.clip() : p.ChangeOrderID.clip();
        h.phaseSort = 0;
        h.workOut();
        out.push_back(h);
        continue;
      }
      h.type = "B";
      h.idNumber = p.PhaseNumber.clip();
      h.phaseSort = p.SortID;
      h.workOut();
      out.push_back(h);
      const auto codes = rows.billedBy.find(p.RecordID);
      // A phase without billing codes keeps its header and simply has no lines.
      if (codes == rows.billedBy.end()) continue;
      for (const std::string& mask : codes->second) {
        // A billed mask may have no budget line. It is still listed, with zero budget and cost and
        // no description, and the group filter and the hours are passed over for it.
        const JCCOST_Record* c = rows.line(mask);
        if (c && !groupPasses(f, *c)) continue;
        if (c && hours) addLineHours(*c);
        Entry e;
        e.type = "B";
        e.detail = true;
        e.idNumber = h.idNumber;
        e.phaseSort = h.phaseSort;
        e.costCode = mask;
        if (c) {
          e.description = c->Description.clip();
          e.budget = c->OriginalBudget.value();
          e.cost = BaseCost(f, *c);
        }
        e.workOut();
        out.push_back(e);
        changeOrdersAfter(f, rows, e, out);
      }
    }
  }

  // The lines no phase bills, under a heading of their own.
  void addUnallocatedEntries(const JCLIMITS_Record& f, const JobRows& rows, std::vector<Entry>& out) {
    const bool hours = f.UsePriorMonthBudgets != 0;
    bool unallocated = false;
    for (const JCCOST_Record& c : rows.lines) {
      if (rows.billed.count(Up(c.EntryMask.clip()))) continue;
      if (hours) addLineHours(c);
      // The heading is made at the first line found, so a job whose lines are all billed gets no
      // unallocated group.
      if (!unallocated) {
        unallocated = true;
        Entry h;
        h.type = "B";
        // This id is more than a sort value: printJob and printGroupTotals test for it to choose
        // the wording, so the three places must agree.
        h.idNumber = "ZZZZ";
        h.phaseSort = 9999;
        h.description = "Unallocated Cost Codes";
        out.push_back(h);
      }
      Entry e;
      e.type = "B";
      e.detail = true;
      e.idNumber = "ZZZZ";
      e.phaseSort = 9999;
      e.costCode = c.EntryMask.clip();
      e.description = c.Description.clip();
      e.budget = c.OriginalBudget.value();
      e.cost = UnallocatedCost(f, c);
      e.workOut();
      out.push_back(e);
      changeOrdersAfter(f, rows, e, out);
    }
  }

  // A line no phase bills costs, under a date or period window, what the
  // calculation counts inside it (a failed calculation is said and costs
  // nothing); without one, as a billed line does.
  rt::Decimal UnallocatedCost(const JCLIMITS_Record& f, const JCCOST_Record& c) const {
    if (f.SelectedDates == 0 && f.SelectedFP == 0) return BaseCost(f, c);
    return selection_->calculate(c).ActualCostToDate.value();
  }

  // The change orders in a section of their own.
  void addChangeOrderSection(const JCLIMITS_Record& f, const JobRows& rows, std::vector<Entry>& out) {
    for (const JCCOH_Record& co : rows.headers) {
      const std::string status = co.Status.clip();
      if (status == "Pending" || status == "Rejected" || (status == "Internal" && f.SelectedEquipment == 1)) continue;
      const std::string id = co.ChangeOrderID.clip();
      // Finds this change order's header, or with `detail` its line for a mask, among all entries
      // so far, including headers made from phases. The iterator it returns is void after a
      // push_back.
      const auto has = [&](bool detail, const std::string& mask) {
        return std::find_if(out.begin(), out.end(), [&](const Entry& e) {
          return e.type == "C" && e.detail == detail && e.idNumber == id && (!detail || Up(e.costCode) == Up(mask));
        });
      };
      std::int64_t sort = 0;
      if (has(false, {}) == out.end()) {
        Entry h;
        h.type = "C";
        h.idNumber = h.changeOrder = id;
        rt::Decimal number;
        // An id that is not a number sorts as 0.
        if (!rt::Decimal::parse(id, number)) number = rt::Decimal();
        h.phaseSort = sort = number.toInt();
        h.description = co.Description.clip();
        h.contract = co.ApprovedAmt.value();
        h.status = status;
        // Only for billing type "A" does a new header take a billed amount, from the first phase
        // tied to the change order; otherwise it stays zero. This reads the shared JCH buffer, so
        // printJob must have restored it by now.
        if (JCH.BillingType.clip() == "A")
          for (const JCPHASE_Record& p : rows.phases)
            if (p.COID == co.COID) {
              h.billed = p.PriorBilled.value();
              break;
            }
        h.workOut();
        out.push_back(h);
      } else {
        // Lines take the sort number of the header already there, which is 0 when it came from a
        // phase, so they stay beneath it.
        sort = has(false, {})->phaseSort;
      }
      for (const JCCOD_Record& d : rows.changeOrderRows) {
        if (d.COID != co.COID) continue;
        auto it = has(true, d.CostCode.clip());
        if (it == out.end()) {
          const JCCOST_Record* c = rows.line(d.CostCode.clip());
          Entry e;
          e.type = "C";
          e.detail = true;
          e.costCode = d.CostCode.clip();
          e.idNumber = e.changeOrder = id;
          e.phaseSort = sort;
          e.description = c ? c->Description.clip() : std::string();
          e.status = status;
          out.push_back(e);
          // The push may have moved the entries, so the iterator is taken again before the sums
          // below use it.
          it = out.end() - 1;
        }
        // Several rows for one cost code merge into one line: revisions of 300.00 and 200.00 show
        // as a budget of 500.00.
        it->budget = it->budget + d.BudgetRevisionAmt.value();
        if (!detail_) it->cost = it->cost + d.CostToDate.value();
        it->workOut();
      }
    }
  }

  static void sortEntries(std::vector<Entry>& out) {
    // Base contract before change orders; phases by number, "ZZZZ" after
    // them; a header before its lines, lines by entry mask.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
      if (a.type != b.type) return a.type < b.type;
      // Ids compare as text, so phaseSort decides only between entries with the same id. A header
      // has an empty cost code and so comes before its lines.
      if (a.idNumber != b.idNumber) return a.idNumber < b.idNumber;
      if (a.phaseSort != b.phaseSort) return a.phaseSort < b.phaseSort;
      return a.costCode < b.costCode;
    });
  }

  std::vector<Entry> entriesOf(const JCLIMITS_Record& f, const JobRows& rows) {
    std::vector<Entry> out;
    addPhaseEntries(f, rows, out);
    addUnallocatedEntries(f, rows, out);
    // Must follow addPhaseEntries, whose change-order headers it looks up, and precede the sort,
    // which brings lines added later under their headers.
    if (f.ChangeOrderDetail == 2 || f.ChangeOrderDetail == 3) addChangeOrderSection(f, rows, out);
    sortEntries(out);
    return out;
  }

  // ---- printing ------------------------------------------------------------
  void setColumns(ReportRun& run, bool line) {
    report::Report& r = run.report();
    // Headers show the billing columns and lines the cost columns. A control the layout lacks is
    // passed over.
    const auto show = [&](const char* name, bool on) {
      if (const int c = r.control(name); c >= 0) r.setHidden(c, !on);
    };
    show("?PHQ:CONTRACT", !line);
    show("?PHQ:BILLED", !line);
    show("?PHQ:PERCENTBILLED", !line);
    show("?PHQ:BUDGET", line);
    show("?PHQ:PERCENTCOMPLETE", line);
    show("?PHQ:COST", line && !detail_);
  }

  // Prints whatever shown_ holds, so the caller sets it and the columns first. Hiding affects the
  // printed band only; the export row carries all six figures.
  void printEntry(ReportRun& run) {
    run.bar("?GENERICDETAIL");
    run.report().print("?GENERICDETAIL");
    const Entry& e = shown_;
    run.exportLine(run.exportRow()
                       .texts({e.displayType, e.code, e.description})
                       .padded(e.contract, Amount())
                       .padded(e.billed, Amount())
                       .padded(e.percentBilled, Percent())
                       .padded(e.budget, Amount())
                       .padded(e.cost, Amount())
                       .padded(e.percentComplete, Percent()));
  }

  // Feeds the four levels at once. Group, section and job are emptied when their totals print,
  // while the grand sums run on through the whole report.
  void add(const rt::Decimal& contract, const rt::Decimal& billed, const rt::Decimal& budget, const rt::Decimal& cost) {
    for (Sums* s : {&group_, &section_, &job_, &grand_}) {
      s->contract = s->contract + contract;
      s->billed = s->billed + billed;
      s->budget = s->budget + budget;
      s->cost = s->cost + cost;
    }
  }

  void printLine(ReportRun& run, const Entry& e, bool afterBase) {
    shown_ = e;
    shown_.code = e.costCode;
    // Under a budget line the change order's id, indented, takes the place of the cost code, which
    // would only repeat the line above. In the change-order section the cost code stays.
    if (afterBase && !e.changeOrder.empty()) shown_.code = "   " + e.changeOrder;
    setColumns(run, true);
    printEntry(run);
    if (detail_) {
      // The line costs what its transactions come to.
      shown_.cost = rt::Decimal();
      report::Report& r = run.report();
      for (const PhaseTransaction* t :
           transactions_.of(jobId_, e.costCode, run.limits().format().ChangeOrderDetail != 0, e.changeOrder)) {
        transaction_ = *t;
        transDate_ = static_cast<std::int64_t>(t->date);
        run.bar("?TRANSACTIONDETAIL");
        r.print("?TRANSACTIONDETAIL");
        static const rt::Picture date("@d01b");
        std::string when;
        date.formatTo(when, rt::Decimal(t->date));
        run.exportLine(run.exportRow()
                           .texts({{}, t->journalInfo, rt::CLIP(rt::LEFT(when)) + " " + t->description, {}, {}})
                           .padded(t->quantity, Amount())
                           .text(t->unit)
                           .padded(t->amount, Amount()));
        shown_.cost = shown_.cost + t->amount;
      }
    }
    // Lines add only budget and cost, and headers only contract and billed, so no amount reaches
    // the totals twice. This has to come after the loop, when the cost is complete.
    add({}, {}, shown_.budget, shown_.cost);
  }

  void printHeader(ReportRun& run, const Entry& e) {
    shown_ = e;
    setColumns(run, false);
    printEntry(run);
    add(e.contract, e.billed, {}, {});
  }

  void printHeading(ReportRun& run, const char* text) {
    headingString_ = text;
    run.bar("?GENERICHEADER");
    run.report().print("?GENERICHEADER");
    run.exportLine(run.exportRow().text(headingString_));
  }

  // A totals line of `sums` under `description`; every one but the
  // report's is followed by a blank line.
  void printTotals(ReportRun& run, const std::string& description, const Sums& s, bool blank) {
    totalDescription_ = description;
    // The estimated profit is contract less budget, not less cost. With contract 1,000, billed
    // 400, budget 800 and cost 200, the line shows 40% billed, 25% complete, a profit of 200 and
    // 20% profit.
    const rt::Decimal profit = s.contract - s.budget;
    total_ = {s.contract, s.billed, WholePercent(s.billed, s.contract), s.budget, s.cost, WholePercent(s.cost, s.budget),
              profit, WholePercent(profit, s.contract)};
    run.bar("?DETAILTOTAL");
    run.report().print("?DETAILTOTAL");
    ExportRow& row = run.exportRow().texts({{}, description, {}});
    for (std::size_t i = 0; i < 8; ++i) row.padded(total_[i], i == 2 || i == 5 || i == 7 ? Percent() : Amount());
    run.exportLine(row);
    if (!blank) return;
    run.bar("?BLANKLINE");
    run.report().print("?BLANKLINE");
    run.exportLine("");
  }

  void printGroupTotals(ReportRun& run) {
    printTotals(run,
                groupId_ == "ZZZZ" ? std::string("Totals for Unallocated Cost Codes")
                                   : rt::CLIP("Totals for Phase " + groupId_ + " " + groupDescription_),
                group_, true);
    group_ = {};
  }
  void printChangeOrderTotals(ReportRun& run) {
    printTotals(run, "Totals for Change Order " + groupId_, group_, true);
    group_ = {};
  }
  void printSectionTotals(ReportRun& run) {
    // The wording follows mode_, so this must run before mode_ moves on to the next section.
    printTotals(run, mode_ == "Phase" ? "Base Contract Totals:" : "Change Order Totals:", section_, true);
    section_ = {};
  }
  void printJobTotals(ReportRun& run) {
    printTotals(run, "Totals for Job " + jobId_, job_, true);
    if (run.limits().format().UsePriorMonthBudgets) printHoursWorked(run, jobId_, false);
    job_ = {};
  }

  // The open group and section of the job, then its totals.
  void closeJob(ReportRun& run) {
    // Works from the ids and mode_ of the job still open, so it must run before printJob
    // overwrites them. The order is inner to outer: group, section, job.
    if (mode_ == "Phase") printGroupTotals(run);
    else if (mode_ == "Change") printChangeOrderTotals(run);
    if (!mode_.empty()) printSectionTotals(run);
    printJobTotals(run);
  }

  void printJob(ReportRun& run) override {
    const JCLIMITS_Record& f = run.limits().format();
    // A copy is needed because the reads below may overwrite the shared record; it is put back
    // before the entries are built.
    const JCHEADER_Record job = JCH;
    JobRows rows;
    if (!readJob(job.JobID.clip(), detail_, rows)) return;
    if (detail_ && !transactions_.readJob(job.JobID.clip(), rows.job, payroll_)) return;
    JCH = job;
    const std::vector<Entry> entries = entriesOf(f, rows);
    // Leaves before the previous job is closed, so a job with nothing to show causes no page break
    // and is not counted.
    if (entries.empty()) return;
    report::Report& r = run.report();
    if (jobsPrinted_ > 0) {
      // The new job's entries are already built at this point. That does not disturb the old job's
      // hours, which sit in a queue row under their own job id.
      closeJob(run);
      r.print("?PAGEBREAK");
      run.exportLine("");
      run.exportLine("");
    }
    jobId_ = job.JobID.clip();
    jobString_ = "Job " + jobId_ + " - " + job.JobName.clip();
    run.bar("?JOBHEADER");
    r.print("?JOBHEADER");
    run.exportLine(run.exportRow().text(jobString_));
    ++jobsPrinted_;
    // Empty ids and mode tell the loop that no group or section is open, so the first header
    // prints no totals ahead of itself.
    groupId_.clear();
    groupDescription_.clear();
    mode_.clear();
    for (const Entry& e : entries) {
      if (e.detail) {
        printLine(run, e, e.type == "B");
      } else if (e.type == "B") {
        if (mode_.empty()) printHeading(run, "Base Contract");
        mode_ = "Phase";
        if (!groupId_.empty()) printGroupTotals(run);
        groupId_ = e.idNumber;
        groupDescription_ = e.description;
        // The wording is changed on a copy, and groupId_ keeps the entry's own id for the totals
        // line.
        Entry h = e;
        if (e.idNumber == "ZZZZ") {
          h.displayType = "Unallocated";
          h.description = "Not assigned to billing phase";
          h.code.clear();
        } else {
          h.displayType = "Billing Phase";
          h.code = e.idNumber;
        }
        printHeader(run, h);
      } else {
        // Going from phases to change orders closes the last phase and then the section, while
        // mode_ still says "Phase".
        if (mode_ == "Phase") {
          printGroupTotals(run);
          printSectionTotals(run);
        }
        if (mode_ != "Change") {
          printHeading(run, "Change Orders");
          // Without this the test below would take the last phase's id for an open change order
          // and print a totals line for it.
          groupId_.clear();
        }
        mode_ = "Change";
        if (!groupId_.empty()) printChangeOrderTotals(run);
        groupId_ = e.idNumber;
        groupDescription_ = e.description;
        Entry h = e;
        h.displayType = "Change Order";
        h.code = e.idNumber;
        printHeader(run, h);
      }
    }
  }

  void finish(ReportRun& run) override {
    if (jobsPrinted_ == 0) return;
    // The last job is still open here, since no further job came to close it.
    closeJob(run);
    // One job's totals are the report's.
    if (jobsPrinted_ > 1) printTotals(run, "Grand Totals:", grand_, false);
  }

  // The tables the entries are read from (the thread's own).
  static std::array<db::File*, 5> Tables() { return {&JCCOST, &JCPHASE, &JCBILLCODE, &JCCOD, &JCCOH}; }
  db::TableScope tables_;
  bool detail_ = false;
  PhaseTransactions transactions_;  // the job's, read as it prints
  PayrollRule payroll_;
  Entry shown_;
  PhaseTransaction transaction_;
  std::int64_t transDate_ = 0;
  // mode_ is empty before a job's first header, then "Phase" and later "Change". The sort puts "B"
  // entries first, so it does not go back within a job.
  std::string jobString_, headingString_, totalDescription_, jobId_, groupId_, groupDescription_, mode_;
  std::array<rt::Decimal, 8> total_{};
  Sums group_, section_, job_, grand_;
  int jobsPrinted_ = 0;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTCOSTBYBILLINGPHASE() {
  using namespace tlyjc;
  // A new body for each call starts the grand sums and the job count at zero.
  analysis::CostByBillingPhase body;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintCostByBillingPhase", "P420$REPORT", "P420$PROGRESSWINDOW");
  s.barsRestartOnNewPage = false;
  s.bodyProgress = false;
  ReportRun(s).execute(body);
}
