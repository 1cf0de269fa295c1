/*
 * Works out the figures of one budget line and the billing totals of jobs, and hands them back in
 * numbered result slots. calculateBudgetLine runs a LineCalc: it finds the settings, line and
 * format, gathers cost, quantity, commitment and budget from stored fields or from windowed ledger
 * rows, then has computePercent derive percent complete and projected cost. Records come through
 * the CalcSource reader, which may lend rows it keeps when the caller wants figures only. A run
 * also leaves rows in the shared change-order and labor-hours queues and two last values in
 * thread-local variables. The revised budget must come before the windowed costs, because ledger
 * amounts are routed to the queue rows it adds.
 */
#include "calc/BudgetLineCalc.h"

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "calc/CalcQueues.h"
#include "calc/EntryMask.h"
#include "rt/Strings.h"
#include "rt/Errors.h"
#include "rt/Value.h"

namespace calc {

namespace {
// Written only by a paid-versus-unpaid calculation, so it keeps its value through other
// calculations on the same thread.
thread_local rt::Decimal t_lastUnpaid;
// Cleared at the start of each line calculation and set again just before the percentages, so a
// run that fails on a record leaves zero.
thread_local rt::Decimal t_lastQuantity;
}  // namespace

rt::Decimal lastUnpaidAmount() { return t_lastUnpaid; }
rt::Decimal lastQuantityToDate() { return t_lastQuantity; }

using rt::Decimal;
using tlyjc::ChangeOrderDetailQueue;
using tlyjc::ChangeOrderDetailRow;
using tlyjc::LaborHoursQueue;
using tlyjc::LaborHoursRow;

namespace {

constexpr const char* kAnalysisFamily = "Analysis Report";

// A line's ledger rows for a window test; with transaction dates the reader
// may leave out the rows the test would pass over anyway.
void forLedger(CalcSource& src, std::string_view recordId, const Window& w, const Each<GLTRANS_Record>& each) {
  // The dated read only narrows the rows. Fiscal periods are not passed to it, so callers still
  // put each row through the full window test.
  if (w.dates == 1) src.ledgerOfLineDated(recordId, w.from, w.to, each);
  else src.ledgerOfLine(recordId, each);
}

// A line's window sums from the reader, where it keeps them: only for a
// window of transaction dates (payment dates need each row's document).
bool windowSums(CalcSource& src, std::string_view recordId, const Window& w, CalcSource::WindowSums& out) {
  // False sends the caller to the row-by-row walk, so the reader's sums and the walk have to
  // follow the same rules for what counts.
  if (w.dates != 1) return false;
  CalcSource::SumsWindow sw;
  sw.from = w.from;
  sw.to = w.to;
  sw.periods = w.periods;
  sw.fpFrom = w.fpFrom;
  sw.fpTo = w.fpTo;
  return src.lineWindowSums(recordId, sw, out);
}

// The cast matters: std::toupper is undefined for a negative char, which a letter outside ASCII
// can be.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Returns 0, the failure result of the calculations. The two slots written here hold percent and
// projected cost after a successful line, so a caller has to look at the return value before it
// reads them.
int fail(CalcResults& r, int table, int code) {
  slot(r, 1) = table;
  slot(r, 2) = code;
  return 0;
}

// Batch numbers are kept as text in the unposted headers.
std::uint16_t batchNumber(std::string_view text) {
  return static_cast<std::uint16_t>(rt::Value(std::string(text)).toInt());
}

// The stored figures percent complete reads of a line (a whole record or
// its stored figures: both name the fields alike), as of type `type`.
template <typename Line>
PercentLine percentLineOf(const Line& l, char type) {
  // A field read here must exist under the same name in each record type the template is used
  // with, the whole line and the stored figures.
  PercentLine pl;
  pl.costType = type;
  pl.percentComplete = l.PercentComplete;
  pl.storedCost = l.CostToDate;
  pl.storedUnits = l.UnitsToDate;
  pl.unitBudget = l.CurrentUnitBudget;
  pl.committedCosts = l.CommittedCosts;
  pl.costToCompleteReported = l.CostToCompleteReported;
  pl.addlCostToCompleteReported = l.AddlCostToCompleteReported;
  pl.extraCostReported = l.ExtraCostReported;
  return pl;
}

// A material line's stored figures; its window figures are the caller's.
template <typename Line>
MaterialLine storedMaterialOf(const Line& m) {
  MaterialLine ml;
  ml.unitBudget = m.CurrentUnitBudget;
  ml.currentBudget = m.CurrentBudget;
  ml.storedUnits = m.UnitsToDate;
  ml.storedCost = m.CostToDate;
  ml.percentComplete = m.PercentComplete;
  return ml;
}

// Working values of one level-'D' calculation. The quantity D is kept as
// summed (the stored four decimals) and held to the slot's two once, when
// the slots are written.
struct Work {
  // B is the revised budget, C the cost and E the commitment; they end in slots 15, 3 and 9.
  // coCost and coQty hold the change orders' share, for slots 13 and 14.
  Money B, C, E, revenue, labour, burden, coCost, coQty;
  Decimal D;
  bool window = false;
  // Filled only without a window, by revisedBudget, and taken off E in storedCosts.
  Money committedSum;  // commitments of the change-order rows
};

// One calculation of one line, made for a single call to run. It keeps references to the request,
// the caller's buffers and the results, so it must not outlive them.
class LineCalc {
 public:
  LineCalc(CalcSource& src, const LineRequest& req, JCCOST_Record& line, JCLIMITS_Record& format, CalcResults& r)
      : src_(src), req_(req), jcc_(line), jcl_(format), r_(r) {}

  // Returns 1 with slots 1 to 15 filled, or 0 with the table and error code from fail. Nothing is
  // added to the queues before the line and the format have been found.
  int run() {
    t_lastQuantity = Decimal();
    // A prepared setup serves only calls for figures. A caller that wants its buffers filled needs
    // the records read into them, so the setup is passed over.
    const LineSetup* setup = figuresOnly() ? req_.setup : nullptr;
    // Without buffers the reader may hand its kept rows by reference.
    s_ = setup ? setup->sys : figuresOnly() ? src_.keptSystems() : nullptr;
    if (!s_) {
      sysCopy_.emplace();
      // Settings that cannot be read are replaced by a blank record and the calculation goes on,
      // while an unreadable line or format ends it.
      if (src_.systems(*sysCopy_) != 0) *sysCopy_ = SYSTEMS_Record();
      s_ = &*sysCopy_;
    }
    int err = 0;
    // The request's own line comes first, then the reader's kept row. A null row with err still 0
    // means there is no kept row to lend, and the line is read into the caller's buffer; a null
    // row with an error is final.
    l_ = !figuresOnly() ? nullptr : req_.line ? req_.line : src_.keptBudgetLine(req_.recordId, err);
    if (!l_ && err == 0) {
      err = src_.budgetLine(req_.recordId, jcc_);
      l_ = &jcc_;
    }
    if (err != 0) return fail(r_, kTableJCCost, err);
    type_ = l_->CostType[0];
    mask_ = entryMask(l_->CostCode.view(), l_->CostType.view(), l_->GroupCode.view());
    // An 'S' line is budgeted by its original contract, the others by their original budget. Later
    // steps replace this figure or add to it.
    w_.B = (type_ == 'S') ? l_->OriginalContract : l_->OriginalBudget;

    // Without a report format only stored figures are used and no queue is touched. B stays the
    // original figure set above, though an 'S' line's commitment is measured against the current
    // budget.
    if (!req_.limitId) {
      storedFigures(l_->CurrentBudget);
      return percentAndSlots();
    }
    // These values were derived once by figuresSetup. The branch below derives the same ones for a
    // single line, so a rule changed in one place must be changed in the other.
    if (setup && setup->format) {
      f_ = setup->format;
      win_ = setup->window;
      analysis_ = setup->analysis;
      coDetail_ = setup->changeOrderDetail;
      separateCO_ = setup->separateChangeOrders;
    } else {
      int ferr = 0;
      f_ = figuresOnly() ? src_.keptFormat(*req_.limitId, ferr) : nullptr;
      if (!f_ && ferr == 0) {
        ferr = src_.format(*req_.limitId, jcl_);
        f_ = &jcl_;
      }
      if (ferr != 0) return fail(r_, kTableJCLimits, ferr);
      win_ = Window::of(*f_);
      analysis_ = f_->Report == kAnalysisFamily;
      // The change-order detail setting counts only on formats of the analysis family.
      coDetail_ = analysis_ && f_->ChangeOrderDetail != 0;
      separateCO_ = sys().SeparateChangeOrderCosts == 1;
    }
    w_.window = win_.any();

    if (analysis_ && f_->AnalysisType == "I") {
      // This takes the place of the budget, cost and labor steps: B stays the original figure, and
      // quantity comes only from the unposted entries added below.
      paidVersusUnpaid();
    } else {
      // Must run before the costs: windowCosts routes ledger rows to the queue rows added here,
      // storedCosts takes off the commitments summed here, and both may measure a commitment
      // against B.
      revisedBudget();
      if (w_.window) windowCosts(); else storedCosts();
      laborHours();
    }
    // The unposted entries are added onto C and D, which the steps above assign outright, so they
    // have to follow them.
    unpostedTimesheets();
    unpostedPayables();
    // Comes after the unposted entries so that their quantities are cleared as well. Labor lines
    // and lines with a unit budget keep their quantity.
    if (analysis_ && f_->APJournal == 1 && type_ != 'L' && l_->CurrentUnitBudget.isZero()) w_.D = 0;
    return percentAndSlots();
  }

 private:
  bool figuresOnly() const { return !req_.buffers; }
  const SYSTEMS_Record& sys() const { return *s_; }
  bool installedUnits() const { return installedUnitsAsQuantity(sys(), type_); }

  // Stored figures of the line; `budgetForCommitment` is the budget an 'S'
  // line's commitment is measured against.
  void storedFigures(const Money& budgetForCommitment) {
    w_.C = l_->CostToDate;
    if (type_ == 'L') w_.labour = l_->CostToDate;
    if (type_ == 'B') w_.burden = l_->CostToDate;
    w_.D = installedUnits() ? l_->InstalledUnits.value() : l_->UnitsToDate.value();
    // Comes last because an 'S' line's open commitment is the budget less w_.C, set above.
    w_.E = committedOf(budgetForCommitment);
  }

  Money committedOf(const Money& budget) const {
    return lineCommitment(sys(), type_, budget, w_.C, l_->CommittedCosts);
  }

  // --- revised budget and change orders -------------------------------------
  void revisedBudget() {
    if (!coDetail_) {
      w_.B = l_->CurrentBudget;
      return;
    }
    bool found = false;
    // Kept in fixed point: a REAL sum would turn equal budgets into a
    // spurious manual change of 0.00.
    Decimal approved;
    src_.changeOrderLines(l_->JobID.view(), mask_.view(), [&](const JCCOD_Record& d) {
      // A row the reader hands over for another code is passed over here.
      if (!sameEntryMask(d.CostCode.view(), mask_)) return;
      JCCOH_Record h;
      // A change order whose header cannot be read counts no more than a pending or rejected one.
      if (src_.changeOrderHeader(d.COID, h) != 0) return;
      if (h.Status == "Pending" || h.Status == "Rejected") return;
      // Compared below with the line's whole budget change, so it is summed ahead of the tests
      // that can keep a change order out of the budget or the queue.
      approved = approved + d.BudgetRevisionAmt.value();
      found = true;
      // When change-order costs are kept apart, B stays at the original figure and the revision
      // shows only in the queue row.
      if (!separateCO_) {
        // With transaction dates the budget takes in all revisions up to the end date, while the
        // queue row below needs a date inside the window. For a window of 1 to 31 March, a change
        // order of 10 February raises B but gets no row.
        if (f_->SelectedDates == 0 || (f_->SelectedDates == 1 && h.OriginationDate <= f_->DateTo))
          w_.B += d.BudgetRevisionAmt.value();
      }
      if (f_->SelectedDates == 1 && !win_.dateIn(h.OriginationDate)) return;
      ChangeOrderDetailRow q;
      q.COSTCODE = mask_;
      q.COSTCODEDESCRIPTION = rt::SUB(l_->Description.view(), 1, 40);
      q.CODID = d.CODID;
      q.CHANGEORDERID = d.ChangeOrderID;
      q.DESCRIPTION = h.Description;
      q.STATUS = h.Status;
      q.ORIGINALBUDGET = d.BudgetRevisionAmt;
      q.CURRENTBUDGET = d.BudgetRevisionAmt;
      q.UNITBUDGET = d.QuantityRevisionAmt;
      // Without a window the row takes its stored costs. With one it starts without them, and
      // windowCosts adds each ledger amount through routeToChangeOrder.
      if (!w_.window && separateCO_) {
        q.COSTTODATE = d.CostToDate;
        q.UNITSTODATE = d.UnitsToDate;
        q.COMMITTEDCOSTS = d.CommittedCosts;
        w_.committedSum += d.CommittedCosts.value();
      }
      addChangeOrderRow(q);
    });
    // Whatever part of the line's budget change the change orders do not explain is shown as a
    // manual change. With an original budget of 1,000, a current one of 1,250 and change orders of
    // 200, the manual row gets 50.
    if (!w_.window) {
      const Decimal change = (type_ == 'S') ? l_->CurrentBudget - l_->OriginalContract
                                            : l_->CurrentBudget - l_->OriginalBudget;
      if (change != approved) {
        Money manual;
        manual = change - approved;
        found = true;
        // Brings B up to the current budget: 1,000 + 200 from the change orders + 50 manual =
        // 1,250.
        if (!separateCO_) w_.B += manual.value();
        ChangeOrderDetailRow q;
        q.COSTCODE = mask_;
        q.COSTCODEDESCRIPTION = rt::SUB(l_->Description.view(), 1, 40);
        q.DESCRIPTION = "Manual Budget Change";
        q.STATUS = "Manual";
        q.ORIGINALBUDGET = manual;
        q.CURRENTBUDGET = manual;
        addChangeOrderRow(q);
      }
    }
    // No change order counted and no manual change was seen, so the current budget stands. Within
    // a window manual changes are not looked for, so a line without counted change orders ends
    // here too.
    if (!found) w_.B = l_->CurrentBudget;
  }

  static void addChangeOrderRow(const ChangeOrderDetailRow& q) {
    // The lock is held from filling the queue's shared buffer to adding it, so another thread
    // cannot overwrite the row in between.
    auto guard = ChangeOrderDetailQueue.lock();
    ChangeOrderDetailQueue.buffer() = q;
    ChangeOrderDetailQueue.add();
  }

  // Moves an amount onto the change order's queue row; false when the queue
  // has no row for it.
  static bool routeToChangeOrder(std::int32_t codid, const Decimal& amount, const Decimal& qty) {
    auto guard = ChangeOrderDetailQueue.lock();
    // Queue positions start at 1. Manual-change rows carry no change-order id, and callers route
    // only ids other than 0, so no amount lands on them.
    for (std::size_t i = 1; i <= ChangeOrderDetailQueue.records(); ++i) {
      ChangeOrderDetailRow& q = ChangeOrderDetailQueue.at(i);
      if (q.CODID != codid) continue;
      q.COSTTODATE += amount;
      q.UNITSTODATE += qty;
      return true;
    }
    return false;
  }

  // --- costs with a window ---------------------------------------------------
  void windowCosts() {
    w_.C = 0;
    w_.D = 0;
    w_.coCost = 0;
    w_.coQty = 0;
    // Sums are kept exact and rounded once, as a fixed-point total would be.
    Decimal cost, qty, coCost, coQty, revenue, labour, burden;
    CalcSource::WindowSums sums;
    // Rows routed to the change-order queue one by one need the walk.
    if (!(coDetail_ && separateCO_) && windowSums(src_, l_->RecordID.view(), win_, sums)) {
      // Takes the totals ready-made. The walk in the other branch must come to the same figures
      // for the same window.
      cost = sums.cost;
      qty = sums.quantity;
      if (separateCO_) {
        coCost = sums.changeOrderCost;
        coQty = sums.changeOrderQuantity;
      }
      // The reader's billings are debit-positive and revenue is credit-positive, hence the sign
      // change.
      revenue = -sums.billings;
      labour = sums.labour;
      burden = sums.burden;
    } else forLedger(src_, l_->RecordID.view(), win_, [&](const GLTRANS_Record& g) {
      if (!inWindow(g)) return;
      const Decimal amt = debitAmount(g), q = debitQuantity(g);
      // Billing rows are revenue and never cost. A credit of 500 has a debit amount of -500, so
      // subtracting it raises revenue by 500.
      if (g.JobBilling != 0) {
        revenue = revenue - amt;
        return;
      }
      cost = cost + amt;
      qty = qty + q;
      if (g.CODID != 0 && separateCO_) {
        coCost = coCost + amt;
        coQty = coQty + q;
        // An amount that finds its queue row leaves the line's own cost but stays in the
        // change-order total. With rows of 200 and 100, the second routed, cost is 200, coCost 100
        // and the queue row gains 100. Without a queue row the amount stays in the line's cost.
        if (coDetail_ && routeToChangeOrder(g.CODID, amt, q)) {
          cost = cost - amt;
          qty = qty - q;
        }
      }
      // Goes by the ledger row's own cost type, not the line's, and a routed amount still counts
      // here.
      if (g.CostType == "L") labour = labour + amt;
      if (g.CostType == "B") burden = burden + amt;
    });
    w_.C = cost;
    w_.D = qty;
    w_.coCost = coCost;
    w_.coQty = coQty;
    w_.revenue = revenue;
    w_.labour = labour;
    w_.burden = burden;
    // Installed units and field-report quantities come from the line itself, so they replace the
    // ledger's sum and are not limited to the window.
    if (installedUnits()) {
      w_.D = l_->InstalledUnits.value();
    } else if (quantityFromFieldReports(*l_)) {
      w_.D = l_->UnitsToDate.value();
    }
    if (commitsOpenBudget(sys(), type_)) {
      // Reads w_.C, so the windowed cost must be in place by now.
      w_.E = committedOf(w_.B);
    } else if (f_->SelectedDates == 0) {
      // No dates are selected, so the window is one of fiscal periods, and the stored commitments
      // serve unchanged.
      w_.E = l_->CommittedCosts;
    } else if (f_->SelectedDates == 1) {
      Decimal open;
      src_.purchaseOrderLines(l_->JobID.view(), mask_.view(), [&](const PODETAIL_Record& p) {
        // Lines with a status of 2 or more no longer commit anything.
        if (!sameEntryMask(p.CostCode.view(), mask_) || p.Status >= 2) return;
        POMASTER_Record m;
        // The order's issue date places its lines in the window; an order that cannot be read is
        // passed over.
        if (src_.purchaseOrder(p.POID, m) != 0 || !win_.dateIn(m.IssueDate)) return;
        // Only the part not yet invoiced is still committed: a line of 1,000 with 400 invoiced
        // adds 600.
        open = open + (p.Amount - p.AmountInvoiced);
      });
      w_.E = open;
    } else {
      w_.E = 0;
    }
  }

  bool inWindow(const GLTRANS_Record& g) {
    return ledgerInWindow(src_, win_, g) && CalcSource::jobLedgerRow(g);
  }

  // --- costs without a window ------------------------------------------------
  void storedCosts() {
    // The commitment is measured against the revised budget here, not the current budget used when
    // there is no format.
    storedFigures(w_.B);
    w_.coCost = l_->CHANGEORDERCOSTTODATE;
    w_.coQty = l_->ChangeOrderUnitsToDate.value();
    w_.revenue = l_->BillingRevenue;
    const char at = upper(f_->AnalysisType[0]);
    // On formats that ask for it, commitments join the cost, except for analysis types D and V. E
    // is kept as well: a cost of 700 with 200 committed makes C 900 and leaves E at 200.
    if (f_->ECJournal != 0 && at != 'D' && at != 'V') w_.C += w_.E.value();
    if (coDetail_ && separateCO_) {
      // The change orders' queue rows carry these shares, so they come off the line's own figures.
      // coCost and coQty still reach their slots.
      w_.C -= w_.coCost.value();
      w_.D -= l_->ChangeOrderUnitsToDate.value();
      w_.E -= w_.committedSum.value();
    }
  }

  void laborHours() {
    // Adds the line to its job's row in the labor-hours queue, for labor and burden lines only.
    // The row grows with each line and nothing here empties the queue, so calculating a line twice
    // counts it twice.
    if (f_->UsePriorMonthBudgets == 0 || (type_ != 'L' && type_ != 'B')) return;
    const JCCOST_Record& l = *l_;
    auto guard = LaborHoursQueue.lock();
    LaborHoursRow* row = nullptr;
    // Only this adds rows, one per job, and a run calculates a job's lines
    // together: the row of the last line is tried first.
    thread_local std::size_t last = 0;
    // The remembered position is only a hint: the queue may have been emptied or refilled since,
    // so both the range and the job are checked before it is used.
    if (last >= 1 && last <= LaborHoursQueue.records() && LaborHoursQueue.at(last).JOBID == l.JobID)
      row = &LaborHoursQueue.at(last);
    // Searches from the newest row back. The test i >= 1 comes before the row is read and ends the
    // loop before the unsigned index could wrap.
    for (std::size_t i = LaborHoursQueue.records(); i >= 1 && !row; --i)
      if (LaborHoursQueue.at(i).JOBID == l.JobID) {
        row = &LaborHoursQueue.at(i);
        last = i;
      }
    if (!row) {
      // Blanked first so that the new row does not start with totals left in the shared buffer.
      LaborHoursQueue.buffer() = LaborHoursRow{};
      LaborHoursQueue.JOBID = l.JobID;
      LaborHoursQueue.add();
      last = LaborHoursQueue.pointer();
      row = &LaborHoursQueue.at(last);
    }
    LaborHoursRow& r = *row;
    if (type_ == 'L') {
      r.TOTALHOURS += l.UnitsToDate.value();
      r.REGHOURS += l.RegularHoursToDate.value();
      // Premium time goes in with overtime: 5 overtime hours and 2 premium hours add 7.
      r.OVTHOURS += l.OvertimeHoursToDate + l.PremiumHoursToDate;
      r.TOTALDOLLARS += l.CostToDate.value();
      r.REGDOLLARS += l.RegularCostToDate.value();
      r.OVTDOLLARS += l.OvertimeCostToDate + l.PremiumCostToDate;
    } else {
      // A burden line adds money only; the hours were counted on the labor line.
      r.TOTALBURDEN += l.CostToDate.value();
      r.REGBURDEN += l.RegularCostToDate.value();
      r.OVTBURDEN += l.OvertimeCostToDate + l.PremiumCostToDate;
    }
  }

  // --- unposted costs ----------------------------------------------------------
  bool routesToChangeOrders() const { return coDetail_ && separateCO_; }

  void addUnposted(std::int32_t codid, const Decimal& amount, const Decimal& qty) {
    // Unlike a posted ledger row, an unposted change-order amount without a queue row does not
    // fall back to the line's cost. The change-order totals in slots 13 and 14 do not take it in
    // either.
    if (codid != 0 && routesToChangeOrders()) {
      routeToChangeOrder(codid, amount, qty);  // no row: passed over
      return;
    }
    w_.C += amount;
    w_.D += qty;
  }

  void unpostedTimesheets() {
    // Unposted entries are left out of a window of fiscal periods.
    if (f_->UDJournal1 == 0 || win_.periods) return;
    src_.timesheetLines(l_->JobID.view(), mask_.view(), [&](const PRTIMDET_Record& t) {
      if (!sameEntryMask(t.CostCode.view(), mask_) || !win_.unpostedIn(t.Date)) return;
      // The repeating test is passed as a callable, so the timesheet and its batch are read only
      // if unpostedBatchCounts asks.
      if (!unpostedBatchCounts(f_->UDJournal1, [&] { return repeatingTimesheet(src_, t.TimesheetID); })) return;
      addUnposted(t.CODID, t.RegularAmount + t.OvertimeAmount + t.PremiumAmount.value(),
                  t.RegularHours + t.OvertimeHours + t.PremiumHours.value());
    });
  }

  void unpostedPayables() {
    if (f_->UDJournal2 == 0 || win_.periods) return;
    src_.unpostedInvoices(l_->JobID.view(), mask_.view(), [&](const APINVB_Record& i) {
      // Only 'S' invoices count here by their own code and amount; the unposted detail lines are
      // gathered separately below.
      if (!sameEntryMask(i.CodeTypeGroup.view(), mask_) || i.Kind != "S" || !win_.unpostedIn(i.InvoiceDate)) return;
      if (!unpostedBatchCounts(f_->UDJournal2, [&] { return repeatingPayables(src_, i.BatchNo.view()); })) return;
      addUnposted(i.CODID, i.Amount.value(), i.Quantity.value());
    });
    src_.unpostedLines(l_->JobID.view(), mask_.view(), [&](const APDETB_Record& l) {
      if (!sameEntryMask(l.CodeTypeGroup.view(), mask_)) return;
      // A line is dated by its invoice, read when asked: one that cannot be
      // read has no date inside a window.
      APINVB_Record inv;
      // Remembers the outcome of the read, failure included, so the date test and the batch test
      // together read the invoice at most once for a line.
      std::optional<bool> read;
      auto invoice = [&] {
        if (!read) read = src_.unpostedInvoice(l.InvoiceID, inv) == 0;
        return *read;
      };
      if (win_.any() && !(invoice() && win_.unpostedIn(inv.InvoiceDate))) return;
      // An invoice that cannot be read counts as repeating, the same answer repeatingPayables
      // gives for a batch it cannot read.
      if (!unpostedBatchCounts(f_->UDJournal2, [&] { return !invoice() || repeatingPayables(src_, inv.BatchNo.view()); }))
        return;
      addUnposted(l.CODID, l.Amount.value(), l.Quantity.value());
    });
  }

  // --- paid versus unpaid ------------------------------------------------------
  bool dateOk(rt::Date d) const { return f_->SelectedDates != 1 || win_.dateIn(d); }
  bool periodOk(const Decimal& p) const { return !win_.periods || win_.periodIn(p); }

  bool paymentKept(const APINVPMT_Record& p) const {
    // A payment counts once it has cleared, and by its own date and period rather than its
    // invoice's.
    return p.Cleared != 0 && dateOk(p.PaymentDate) && periodOk(Decimal(p.FiscalPeriod));
  }

  Decimal paidOnLine(std::int32_t detailId) {
    Decimal paid;
    src_.linePayments(detailId, [&](const APDETPMT_Record& lp) {
      APINVPMT_Record p;
      if (src_.invoicePayment(lp.InvoicePaymentID, p) != 0 || !paymentKept(p)) return;
      paid = paid + lp.Amount.value();
    });
    return paid;
  }

  // Totals what was invoiced and what was paid: first invoices by kind, then detail lines coded to
  // this line, then payroll if the format asks for it. The invoiced total becomes the line's cost
  // and the difference its unpaid amount: 1,000 invoiced and 600 paid leave 400.
  void paidVersusUnpaid() {
    Decimal invoiced, paid;
    std::set<std::int32_t> countedLines;
    src_.payablesInvoicesOfCode(l_->JobID.view(), mask_.view(), [&](const APINV_Record& inv) {
      if (!dateOk(inv.InvoiceDate) || !periodOk(Decimal(inv.FiscalPeriod))) return;
      if (!sameEntryMask(inv.CodeTypeGroup.view(), mask_)) return;
      if (inv.Kind == "S") {
        // An 'S' invoice is counted whole, less its deductions, with all its payments that
        // paymentKept lets through.
        invoiced = invoiced + (inv.Amount - inv.AmountDeducted);
        src_.invoicePayments(inv.InvoiceID, [&](const APINVPMT_Record& p) {
          if (paymentKept(p)) paid = paid + p.Amount.value();
        });
      } else if (inv.Kind == "R") {
        src_.invoiceLines(inv.InvoiceID, [&](const APDETAIL_Record& l) {
          invoiced = invoiced + l.Amount.value();
          paid = paid + paidOnLine(l.DetailID);
          // Remembers the line so that the pass over coded detail lines below does not add it a
          // second time.
          countedLines.insert(l.DetailID);
        });
      }
    });
    src_.payablesLines(l_->JobID.view(), mask_.view(), [&](const APDETAIL_Record& l) {
      if (!sameEntryMask(l.CodeTypeGroup.view(), mask_) || l.DetailType != "Job") return;
      // A line of an 'R' invoice coded to this line was counted with it.
      if (countedLines.count(l.DetailID)) return;
      invoiced = invoiced + l.Amount.value();
      APINV_Record inv;
      if (src_.payablesInvoice(l.InvoiceID, inv) == 0 && inv.Kind == "T") paid = paid + paidOnLine(l.DetailID);
    });
    if (f_->PRJournal == 1) {
      // The reader gives the job's payroll lines for all codes, so the code is tested here.
      src_.payrollLines(l_->JobID.view(), [&](const PRDETAIL_Record& p) {
        if (p.DetailType != "Job" || !sameEntryMask(p.CodeTypeGroup.view(), mask_)) return;
        PRTRANS_Record t;
        if (src_.payrollTransaction(p.TransID, t) != 0 || t.Flag == 0) return;
        if (!dateOk(p.Date) || !periodOk(Decimal(t.FiscalPeriod))) return;
        Decimal amount = p.Pay.value();
        auto distribute = [&](int i) { return sys().PayrollCostDistribution[static_cast<std::size_t>(i)] == "Distribute"; };
        // Each setting that reads "Distribute" adds its own employer amounts to the pay.
        if (distribute(0)) amount = amount + p.Employer396 + p.Employer446;
        if (distribute(1)) amount = amount + p.Employer404 + p.Employer430;
        if (distribute(2)) amount = amount + p.Employer454 + p.Employer330;
        if (distribute(3)) amount = amount + p.Employer470.value();
        if (distribute(4)) amount = amount + p.Employer486.value();
        invoiced = invoiced + amount;
        // Payroll counts as paid in full, so it raises the cost without changing the unpaid
        // amount.
        paid = paid + amount;
      });
    }
    // Written to the caller's record even when the line was read from a kept row. The thread-local
    // copy taken next lets a caller that wanted only figures fetch the amount.
    jcc_.UnpaidAmount = invoiced - paid;
    t_lastUnpaid = jcc_.UnpaidAmount.value();
    w_.C = invoiced;
  }

  // --- percent complete and the slots ------------------------------------------
  int percentAndSlots() {
    const PercentLine pl = percentLineOf(*l_, type_);
    const LineSetup* setup = figuresOnly() && req_.setup && req_.setup->format ? req_.setup : nullptr;
    PercentFormat pf;
    if (setup) pf = setup->percentFormat;
    else if (req_.limitId) pf = percentFormat(*f_);
    BaseFigures b;
    b.revisedBudget = w_.B;
    b.cost = w_.C;
    b.quantity = w_.D;
    // Keeps the quantity as summed, while slot 4 below gets the rounded one.
    t_lastQuantity = w_.D;
    b.committed = w_.E;
    b.window = w_.window;
    // Handed over as a callable, so the material line is looked up only when computePercent calls
    // for it. It captures locals by reference and must not be kept past this call.
    MaterialLookup material = [&]() {
      if (figuresOnly() && !req_.jobLines.empty()) return materialLineOf(src_, *l_, win_, req_.jobLines, req_.jobId);
      return materialLineOf(src_, *l_, win_, figuresOnly());
    };
    const PercentResult p =
        computePercent(pl, b, setup ? setup->percent : percentSettings(sys()), pf, req_.fieldReportsCurrent, material,
                       PercentMode::Line);
    // Callers read these figures by number, so the numbering has to stay as it is.
    slot(r_, 1) = p.percent;
    slot(r_, 2) = toReal(p.projected);
    slot(r_, 3) = toReal(w_.C);
    slot(r_, 4) = toReal(b.quantity);
    slot(r_, 5) = p.fieldReportPercent;
    slot(r_, 6) = toReal(p.overrun);
    slot(r_, 7) = toReal(p.variance);
    slot(r_, 8) = p.committedPercent;
    slot(r_, 9) = toReal(w_.E);
    slot(r_, 10) = toReal(w_.revenue);
    slot(r_, 11) = toReal(w_.labour);
    slot(r_, 12) = toReal(w_.burden);
    slot(r_, 13) = toReal(w_.coCost);
    slot(r_, 14) = toReal(w_.coQty);
    slot(r_, 15) = toReal(w_.B);
    return 1;
  }

  CalcSource& src_;
  const LineRequest& req_;
  JCCOST_Record& jcc_;    // the caller's buffers
  JCLIMITS_Record& jcl_;
  CalcResults& r_;
  // What the calculation reads: the buffers, or the reader's kept rows.
  const JCCOST_Record* l_ = nullptr;
  // Stays null without a limit id; the steps that read it run only after run has found a format.
  const JCLIMITS_Record* f_ = nullptr;
  const SYSTEMS_Record* s_ = nullptr;
  // Holds the settings when the reader lends none. s_ then points into this object, so a copied
  // LineCalc would still point at the first one.
  std::optional<SYSTEMS_Record> sysCopy_;
  char type_ = ' ';
  EntryMaskText mask_;
  Work w_;
  Window win_;
  bool analysis_ = false, coDetail_ = false, separateCO_ = false;
};

}  // namespace

Window Window::of(const JCLIMITS_Record& f) {
  // The ranges are copied even when they are not selected; dates and periods tell whether they
  // count.
  Window w;
  w.dates = f.SelectedDates;
  w.from = f.DateFrom;
  w.to = f.DateTo;
  w.periods = f.SelectedFP == 1;
  w.fpFrom = f.FPFrom.value();
  w.fpTo = f.FPTo.value();
  return w;
}

std::optional<rt::Date> ledgerDate(CalcSource& src, const GLTRANS_Record& g, int dates) {
  // Only payment dates (2) need the row's document: its payables invoice first, else its payroll
  // transaction. A row with neither goes by its transaction date.
  if (dates != 2) return g.TransDate;
  if (g.APInvoiceID != 0) {
    APINV_Record inv;
    if (src.payablesInvoice(static_cast<std::int32_t>(g.APInvoiceID), inv) != 0) return std::nullopt;
    return inv.PaymentDate;
  }
  if (g.PRTransIID != 0) {
    PRTRANS_Record t;
    if (src.payrollTransaction(static_cast<std::int32_t>(g.PRTransIID), t) != 0) return std::nullopt;
    return t.PaymentDate;
  }
  return g.TransDate;
}

bool ledgerInWindow(CalcSource& src, const Window& w, const GLTRANS_Record& g) {
  if (w.dates == 1 || w.dates == 2) {
    const std::optional<rt::Date> d = ledgerDate(src, g, w.dates);
    // A row whose document cannot be read has no date and passes this test; only the periods can
    // still drop it.
    if (d && !w.dateIn(*d)) return false;
  }
  return !w.periods || w.periodIn(g.FiscalPeriod.value());
}

Decimal debitAmount(const GLTRANS_Record& g) {
  // A credit of 50 gives -50, and so would any mark other than "D".
  return g.CreditDebit == "D" ? g.Amount.value() : -g.Amount.value();
}

Decimal debitQuantity(const GLTRANS_Record& g) {
  return g.CreditDebit == "D" ? g.SubsidiaryQuantity.value() : -g.SubsidiaryQuantity.value();
}

Decimal creditAmount(const GLTRANS_Record& g) {
  // Not simply the negative of debitAmount: a row marked neither "C" nor "D" is negative in both.
  return g.CreditDebit == "C" ? g.Amount.value() : -g.Amount.value();
}

// An invoice's rows are placed by the invoice's date and period. Cash receipts, and rows without
// an invoice (null), go by the ledger row's own, so money received counts when it came in.
bool billingInWindow(const Window& w, const GLTRANS_Record& g, const ARINV_Record* invoice) {
  const bool dates = w.dates == 1;
  // Rows of an invoice of kind 3 never count, receipts included.
  if (invoice && invoice->InvoiceKind == 3) return false;
  if (invoice && !cashReceipt(g)) {
    if (dates && !w.dateIn(invoice->InvoiceDate)) return false;
    return !w.periods || w.periodIn(Decimal(invoice->FiscalPeriod));
  }
  if (dates && !w.dateIn(g.TransDate)) return false;
  return !w.periods || w.periodIn(g.FiscalPeriod.value());
}

bool cashReceipt(const GLTRANS_Record& g) { return rt::clipView(g.JournalID.view()) == "C/R"; }

// True for an empty or blank code as well as for zeros alone: "0000" has no cost code, while
// "0100" has one, and so does "00-00" because of its dash.
bool withoutCostCode(std::string_view costCode) {
  const std::string_view c = rt::clipView(costCode);
  for (char ch : c)
    if (ch != '0') return false;
  return true;
}

bool fieldReportsFlag(std::string_view text) {
  // Compared as a number rather than as text.
  return rt::Value(std::string(text)).toDecimal() == Decimal(1);
}

bool installedUnitsAsQuantity(const SYSTEMS_Record& sys, char costType) {
  return !sys.InstalledUnitsAsQuantity.isZero() && (costType == 'E' || costType == 'L');
}

bool quantityFromFieldReports(const JCCOST_Record& line) {
  const char t = line.CostType[0];
  return (t == 'M' || t == 'S' || t == 'G') && line.QuantitySource == "F";
}

bool commitsOpenBudget(const SYSTEMS_Record& sys, char costType) {
  return sys.SubcontractCommitmentMode == 1 && costType == 'S';
}

Money lineCommitment(const SYSTEMS_Record& sys, char costType, const Money& budget, const Money& cost,
                     const Money& committed) {
  // Under the open-budget mode an 'S' line is committed for what its budget has left, never below
  // zero: 5,000 less a cost of 3,200 gives 1,800, and a cost of 5,600 gives 0.
  if (!commitsOpenBudget(sys, costType)) return committed;
  const Decimal open = budget - cost;
  Money m;
  m = open < Decimal(0) ? Decimal(0) : open;
  return m;
}

bool repeatingTimesheet(CalcSource& src, std::int32_t timesheetId) {
  PRTIMHD_Record h;
  PRBATCH_Record b;
  // A timesheet or batch that cannot be read counts as repeating. The header must be read first,
  // since it holds the batch number.
  if (src.timesheet(timesheetId, h) != 0 || src.payrollBatch(batchNumber(h.BatchID.view()), b) != 0) return true;
  return b.Repeating != 0;
}

bool repeatingPayables(CalcSource& src, std::string_view batchNo) {
  APBATCH_Record b;
  if (src.payablesBatch(batchNumber(batchNo), b) != 0) return true;
  return b.Repeating != 0;
}

PercentSettings percentSettings(const SYSTEMS_Record& sys) {
  PercentSettings s;
  s.method = static_cast<int>(sys.PercentCompleteMethod.value().toInt());
  s.tolerance = sys.CompletionTolerance.value();
  s.subcontractCommitment = sys.SubcontractCommitmentMode == 1;
  return s;
}

namespace {

// The stored projected cost of lines of either kind (whole records or
// their stored figures): both name the fields alike.
template <typename Line>
rt::Decimal projectedFromStored(const SYSTEMS_Record& sys, std::span<const Line> lines) {
  const PercentSettings settings = percentSettings(sys);
  // Left at its defaults: stored projections are worked out without any report format.
  const PercentFormat none;
  auto storedQuantity = [&](const Line& l) -> Money {
    return installedUnitsAsQuantity(sys, l.CostType[0]) ? l.InstalledUnits.value() : l.UnitsToDate.value();
  };
  // The first line of each record id, made when a labor line first asks
  // for its material line.
  std::unordered_map<std::string_view, const Line*> byRecordId;
  rt::Decimal total;
  for (const Line& l : lines) {
    const char t = l.CostType[0];
    const PercentLine pl = percentLineOf(l, t);
    BaseFigures b;
    b.revisedBudget = l.CurrentBudget;
    b.cost = l.CostToDate;
    b.quantity = storedQuantity(l);
    b.committed = lineCommitment(sys, t, l.CurrentBudget, l.CostToDate, l.CommittedCosts);
    // The material line has the labor line's record id with type M.
    MaterialLookup material = [&]() -> std::optional<MaterialLine> {
      const std::optional<std::string> material = materialRecordId(l.RecordID.view());
      if (!material) return std::nullopt;
      // The lines include the one asking, so the map is not empty once built and is built only
      // once. try_emplace keeps the first line of a repeated id. The keys are views into the
      // lines' own records, so nothing is copied.
      if (byRecordId.empty()) {
        byRecordId.reserve(lines.size());
        for (const Line& m : lines) byRecordId.try_emplace(m.RecordID.view(), &m);
      }
      const auto found = byRecordId.find(std::string_view(*material));
      if (found == byRecordId.end()) return std::nullopt;
      const Line& m = *found->second;
      MaterialLine ml = storedMaterialOf(m);
      // There is no window here, so the figures to date stand in as the window's.
      ml.windowCost = m.CostToDate;
      ml.windowUnits = storedQuantity(m);
      return ml;
    };
    total = total + computePercent(pl, b, settings, none, false, material, PercentMode::Batch).projected.value();
  }
  return total;
}

}  // namespace

rt::Decimal storedProjectedCost(const SYSTEMS_Record& sys, std::span<const JCCOST_Record> lines) {
  return projectedFromStored(sys, lines);
}

rt::Decimal storedProjectedCost(const SYSTEMS_Record& sys, std::span<const StoredFigures> lines) {
  return projectedFromStored(sys, lines);
}

PercentFormat percentFormat(const JCLIMITS_Record& format) {
  PercentFormat f;
  f.present = true;
  f.analysisFamily = format.Report == kAnalysisFamily;
  f.analysisType = format.AnalysisType[0];
  f.committedCostSummary = format.CommittedCostSummary;
  f.budgetForProjected = format.UDJournal1Text == "1";
  return f;
}

namespace {

// Folds ASCII letters only and ignores the locale, unlike upper above.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// As the reader matches kept keys: trailing blanks and ASCII case aside.
bool sameFolded(std::string_view a, std::string_view b) {
  a = rt::clipView(a);
  b = rt::clipView(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

MaterialLine materialFigures(CalcSource& src, const JCCOST_Record& m, const Window& w);

}  // namespace

std::optional<MaterialLine> materialLineOf(CalcSource& src, const JCCOST_Record& labour, const Window& w,
                                          std::span<const JCCOST_Record> jobLines, std::string_view jobId) {
  // jobLines holds the lines of jobId only, so a labor line of another job goes through the
  // reader.
  if (!sameFolded(labour.JobID.view(), jobId)) return materialLineOf(src, labour, w, true);
  const EntryMaskText mask = entryMask(labour.CostCode.view(), "M", labour.GroupCode.view());
  // The first in key order, as the reader's index by mask keeps. Both are
  // blank-filled to one length, so whole texts compare as clipped ones.
  static_assert(std::is_same_v<decltype(JCCOST_Record::EntryMask), EntryMaskText>);
  const char* want = mask.data();
  const std::size_t n = mask.size();
  for (const JCCOST_Record& m : jobLines) {
    const char* have = m.EntryMask.data();
    // Compares the raw characters first and folds case only where they differ. Reaching n means
    // the whole mask matched.
    std::size_t i = 0;
    while (i < n && (have[i] == want[i] || upperAscii(have[i]) == upperAscii(want[i]))) ++i;
    if (i == n) return materialFigures(src, m, w);
  }
  // The reader is not asked again, so jobLines has to hold the job's lines complete and in key
  // order.
  return std::nullopt;
}

std::optional<MaterialLine> materialLineOf(CalcSource& src, const JCCOST_Record& labour, const Window& w, bool kept) {
  const EntryMaskText mask = entryMask(labour.CostCode.view(), "M", labour.GroupCode.view());
  int rc = 0;
  const JCCOST_Record* keptLine = kept ? src.keptBudgetLineByMask(labour.JobID.view(), mask.view(), rc) : nullptr;
  if (keptLine) return materialFigures(src, *keptLine, w);
  // An error means the lookup itself failed. Null without an error means no kept row was lent, and
  // the line is read into a copy instead.
  if (rc != 0) return std::nullopt;
  std::optional<JCCOST_Record> copy;
  copy.emplace();
  rc = src.budgetLineByMask(labour.JobID.view(), mask.view(), *copy);
  if (rc != 0) return std::nullopt;
  return materialFigures(src, *copy, w);
}

namespace {

MaterialLine materialFigures(CalcSource& src, const JCCOST_Record& m, const Window& w) {
  MaterialLine out = storedMaterialOf(m);
  CalcSource::WindowSums sums;
  // Uses the reader's sums where it has them and walks the ledger otherwise. Without a window the
  // window figures stay as storedMaterialOf left them.
  if (w.any() && windowSums(src, m.RecordID.view(), w, sums)) {
    out.windowCost = sums.cost;
    out.windowUnits = sums.quantity;
  } else if (w.any()) {
    Decimal cost, qty;
    forLedger(src, m.RecordID.view(), w, [&](const GLTRANS_Record& g) {
      if (!ledgerInWindow(src, w, g)) return;
      // Billing rows are left out, as they are from a line's own cost in windowCosts.
      if (!CalcSource::jobLedgerRow(g) || g.JobBilling != 0) return;
      cost = cost + debitAmount(g);
      qty = qty + debitQuantity(g);
    });
    out.windowCost = cost;
    out.windowUnits = qty;
  }
  return out;
}

}  // namespace

bool figuresSetup(CalcSource& src, std::optional<std::uint32_t> limitId, LineSetup& out) {
  // Prepares once what is the same for many lines under one format. False means the reader lends
  // no settings or format row. The pointers refer to the reader's rows, so the setup is good only
  // as long as those rows are.
  out = LineSetup();
  out.sys = src.keptSystems();
  if (!out.sys) return false;
  out.percent = percentSettings(*out.sys);
  // No format is a valid setup: the lines are then calculated from their stored figures.
  if (!limitId) return true;
  int rc = 0;
  out.format = src.keptFormat(*limitId, rc);
  if (!out.format) return false;
  out.window = Window::of(*out.format);
  out.analysis = out.format->Report == kAnalysisFamily;
  out.changeOrderDetail = out.analysis && out.format->ChangeOrderDetail != 0;
  out.separateChangeOrders = out.sys->SeparateChangeOrderCosts == 1;
  out.percentFormat = percentFormat(*out.format);
  return true;
}

bool slimLinesServe(const LineSetup& s) {
  // Asks for a window and for no labor hours, since laborHours reads the line's regular, overtime
  // and premium figures.
  if (!s.sys || !s.format || !s.window.any() || s.format->UsePriorMonthBudgets != 0) return false;
  // Percent methods 2 to 4 answer false; method 1 or 5, for instance, passes.
  return s.percent.method < 2 || s.percent.method > 4;
}

// Returns 1 with the slots filled, or 0 with the table and error code in slots 1 and 2. The line
// and format buffers are filled only where the records were read into them, not where kept rows
// served.
int calculateBudgetLine(CalcSource& src, const LineRequest& req, JCCOST_Record& line, JCLIMITS_Record& format,
                        CalcResults& results) {
  LineCalc c(src, req, line, format, results);
  return c.run();
}

// --- level 'H' -----------------------------------------------------------------

void JobBillingSums::add(const GLTRANS_Record& g, const ARINV_Record* inv) {
  if (g.SubsidiaryID != "J") return;
  if (!billingInWindow(w_, g, inv)) return;
  // An invoice can have several ledger rows, but its retention counts once: three rows of an
  // invoice retaining 100 add 100. This comes before the cost code test, so a row with a cost code
  // can bring it in too.
  if (inv && !cashReceipt(g) && retentionCounted_.insert(g.ARInvoiceID).second) {
    retained = retained + inv->Retention.value();
    released = released + inv->RetentionReleased + inv->RetentionCleared;
  }
  // Billed and received amounts are taken only from rows without a cost code.
  if (!withoutCostCode(g.CostCode.view())) return;
  const Decimal amt = creditAmount(g);
  if (g.JournalID == "S/J") billed = billed + amt;
  else if (g.JournalID == "C/R") received = received + amt;
}

bool calculateJobsBilling(CalcSource& src, const std::vector<std::string>& jobIds, std::uint32_t limitId,
                          JCLIMITS_Record& format, std::vector<JobBillingSums>& sums, CalcResults& results) {
  int ferr = 0;
  const JCLIMITS_Record* f = src.keptFormat(limitId, ferr);
  if (!f && ferr == 0) {
    ferr = src.format(limitId, format);
    f = &format;
  }
  // fail returns 0, so this hands back false with the table and code in the slots.
  if (ferr != 0) return fail(results, kTableJCLimits, ferr) != 0;
  const bool window = f->SelectedDates == 1 || f->SelectedFP == 1;
  sums.clear();
  // True with no sums means the format sets no window for billing, so the caller has to check for
  // an empty list before using a job's entry.
  if (!window) return true;
  // One sum per job in the order of jobIds; the position the reader passes with each row picks the
  // entry.
  sums.assign(jobIds.size(), JobBillingSums(Window::of(*f)));
  if (!jobIds.empty())
    src.jobsBillingRows(jobIds, [&](std::size_t at, const GLTRANS_Record& g, const ARINV_Record* inv) {
      sums[at].add(g, inv);
    });
  return true;
}

int calculateJob(CalcSource& src, std::string_view jobId, std::optional<std::uint32_t> limitId,
                 JCHEADER_Record& job, JCLIMITS_Record& format, CalcResults& results, bool buffers) {
  job = JCHEADER_Record();
  // Without buffers the reader is asked for the job's figures through a call of its own.
  const int err = buffers ? src.job(jobId, job) : src.jobFigures(jobId, job);
  if (err != 0) return fail(results, kTableJCHeader, err);
  Money billed, received, retained, released;
  bool window = false;
  const JCLIMITS_Record* f = nullptr;
  if (limitId) {
    int ferr = 0;
    f = buffers ? nullptr : src.keptFormat(*limitId, ferr);
    if (!f && ferr == 0) {
      ferr = src.format(*limitId, format);
      f = &format;
    }
    if (ferr != 0) return fail(results, kTableJCLimits, ferr);
    // Only transaction dates (1) or fiscal periods make a window here; with payment dates alone
    // the job's stored totals are used.
    window = f->SelectedDates == 1 || f->SelectedFP == 1;
  }
  if (window) {
    // Adds rows by the same class as calculateJobsBilling, so one job and many jobs follow the
    // same rules.
    JobBillingSums sums(Window::of(*f));
    src.jobBillingRows(job.JobID.view(), [&](const GLTRANS_Record& g, const ARINV_Record* inv) { sums.add(g, inv); });
    billed = sums.billed;
    received = sums.received;
    retained = sums.retained;
    released = sums.released;
  } else {
    billed = job.Billed;
    received = job.Received;
    retained = job.Retained;
    released = job.RetentionReconciled;
  }
  // Only the first four slots are written for a job; the others are left as they were.
  slot(results, 1) = toReal(billed);
  slot(results, 2) = toReal(received);
  slot(results, 3) = toReal(retained);
  slot(results, 4) = toReal(released);
  return 1;
}

}  // namespace calc
