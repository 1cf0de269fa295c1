/*
 * Works out what surrounds a job's lines: shared bands, contract figures, heading text, profit
 * figures and hour rates. The contract work runs on the job in the global JCHEADER buffer and
 * changes it: late change orders and receivables outside the window are subtracted there, and the
 * balances are then taken from the reduced amounts. Those receivables come either from one
 * ReceivablesOutside read made for the whole run or from keyed reads for the single job, and both
 * paths share the same column lists and window test. The address, profit and rate helpers work
 * only on what they are passed.
 */
#include "reports/analysis/JobPanels.h"

#include "data/Globals.h"
#include "data/tables/ARINV.h"
#include "data/tables/ARRCPT.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCMANAGER.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/StoredOrderRead.h"
#include "db/TableScope.h"
#include "report/ReportLoader.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "reports/common/LimitText.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "reports/common/ReadFailure.h"

namespace tlyjc::analysis {

namespace {

// Makes keys compare without regard to case or trailing spaces.
std::string up(const std::string& s) { return rt::UPPER(rt::CLIP(s)); }

// A percent, with 0 for a zero whole instead of a division by zero: 25 of 200 gives 100 * 25 / 200
// = 12.5.
rt::Decimal ratio(const rt::Decimal& part, const rt::Decimal& whole) {
  return whole == rt::Decimal() ? rt::Decimal() : rt::Decimal(100) * part / whole;
}

// Both ends of a range count as inside, and a range that is switched off lets everything through.
// With dates and periods both on, a row must pass both tests.
bool inWindow(const JCLIMITS_Record& f, std::int32_t date, const rt::Decimal& period) {
  if (f.SelectedDates != 0 && (date < f.DateFrom || date > f.DateTo)) return false;
  if (f.SelectedFP != 0 && (period < f.FPFrom.value() || period > f.FPTo.value())) return false;
  return true;
}

// Copies the controls of group `group` (and those inside it) of `from` to
// the end of `to`, `dy` lower.
void copyGroup(const report::Band& from, int group, report::Band& to, report::Thou dy) {
  // Maps a control's index in `from` to its index in `to`; -1 marks one that was not copied.
  std::vector<int> map(from.controls.size(), -1);
  for (std::size_t i = 0; i < from.controls.size(); ++i) {
    // Climbs the parents until it meets the group or runs out at -1, so controls nested at any
    // depth are taken along.
    int p = static_cast<int>(i);
    while (p >= 0 && p != group) p = from.controls[p].parent;
    if (p != group) continue;
    report::Control c = from.controls[i];
    // The copy's labels end in ":X": unique beside the page header's, and
    // a report placing its headings finds both.
    if (!c.name.empty()) c.name += ":X";
    c.at.y += dy;
    // The group itself becomes a top-level control; the others follow their parent's copy. If the
    // group at 4 lands at 10, its child at 5 gets parent 10. This needs a parent to come before
    // its children in the list, or its map entry is still -1.
    c.parent = static_cast<int>(i) == group ? -1 : map[c.parent];
    map[i] = static_cast<int>(to.controls.size());
    to.controls.push_back(std::move(c));
  }
}

}  // namespace

// Returns false only when the panel layout can't be loaded. A report without a header band,
// extended heading or heading group still returns true and simply gets no copy of its headings.
bool AddAnalysisPanels(report::ReportLayout& layout, std::string& why) {
  report::ReportLayout panels;
  if (!report::loadReportLayout("reports/analysis/tlyjcan::JCANALYSIS$PANELS", panels, &why)) return false;
  auto find = [&layout](const std::string& name) -> report::Band* {
    for (report::Band& b : layout.bands)
      if (rt::UPPER(b.name) == rt::UPPER(name)) return &b;
    return nullptr;
  };
  // A band the report already has wins over the shared one of that name. This loop must finish
  // before any band pointer is kept, because push_back can move the bands in memory.
  for (report::Band& b : panels.bands)
    if (!find(b.name)) layout.bands.push_back(std::move(b));
  report::Band* header = nullptr;
  for (report::Band& b : layout.bands)
    if (b.kind == report::BandKind::Header) header = &b;
  report::Band* extended = find("?EXTENDEDHEADER");
  if (!header || !extended) return true;
  int group = -1;
  for (std::size_t i = 0; i < header->controls.size(); ++i)
    if (rt::UPPER(header->controls[i].name) == "?HEADERGROUP") group = static_cast<int>(i);
  if (group < 0) return true;
  // The headings' top row goes under the panel.
  report::Thou top = 0, bottom = 0;
  // The first child sets both edges. Starting from the zeros instead would pull the top edge up to
  // 0 for headings that begin lower down.
  bool first = true;
  for (const report::Control& c : header->controls) {
    if (c.parent != group) continue;
    if (first || c.at.y < top) top = c.at.y;
    if (first || c.at.y + c.at.h > bottom) bottom = c.at.y + c.at.h;
    first = false;
  }
  // The panel's height before it grows is where the copy starts, so it is saved before the height
  // is changed below.
  const report::Thou at = extended->at.h;
  // The panel's own shading box (unfilled unless a report shades it like
  // the page header's) lies behind the copy.
  for (report::Control& c : extended->controls)
    if (rt::UPPER(c.name) == "?HEADERSHADING:2") c.at = {0, at, header->at.w, bottom - top};
  // With a panel 1500 high and headings from 200 to 500, everything moves down 1300: the top row
  // lands at 1500, the bottom at 1800, and the panel becomes 1500 + 300 + 30 = 1830 high.
  copyGroup(*header, group, *extended, at - top);
  extended->at.h = at + (bottom - top) + 30;
  return true;
}

namespace {
// The order is relied on: outsideWindow() takes the first two columns as date and period, and
// invoiceOf() reads the rest by position. The receipt list below follows the same rule.
const std::vector<std::string>& invoiceColumns() {
  static const std::vector<std::string> c{"InvoiceDate", "FiscalPeriod", "InvoiceKind", "InvoiceAmount", "Retention"};
  return c;
}
const std::vector<std::string>& receiptColumns() {
  static const std::vector<std::string> c{"ReceiptDate", "FiscalPeriod", "Amount", "RetentionAmount"};
  return c;
}
// A row read in those columns after `first` others.
bool outsideWindow(const JCLIMITS_Record& f, const db::ColumnRow& r, int first) {
  return !inWindow(f, static_cast<std::int32_t>(r.integer(first)),
                   rt::Decimal(static_cast<int>(r.integer(first + 1))));
}
// `first` is 1 when the job's ID leads the row, as in the read over all jobs, and 0 in a single
// job's keyed read.
ReceivablesOutside::Invoice invoiceOf(const db::ColumnRow& r, int first) {
  return {r.integer(first + 2), r.decimal(first + 3), r.decimal(first + 4)};
}
ReceivablesOutside::Receipt receiptOf(const db::ColumnRow& r, int first) {
  return {r.decimal(first + 2), r.decimal(first + 3)};
}
std::vector<std::string> withJob(const std::vector<std::string>& columns) {
  std::vector<std::string> all{"JobID"};
  all.insert(all.end(), columns.begin(), columns.end());
  return all;
}
}  // namespace

// Starts from an empty map, so one object can be read again for another format. If the invoices
// fail the receipts are not read, and the map must not be used after a false return.
bool ReceivablesOutside::read(const JCLIMITS_Record& f) {
  byJob_.clear();
  // Rows come as stored: a job's amounts are summed exactly in any order.
  return db::eachStoredRow(ARINV_Decl, withJob(invoiceColumns()),
                           [&](const db::ColumnRow& r) {
                             if (outsideWindow(f, r, 1)) byJob_[std::string(r.text(0))].invoices.push_back(invoiceOf(r, 1));
                           }) &&
         db::eachStoredRow(ARRCPT_Decl, withJob(receiptColumns()), [&](const db::ColumnRow& r) {
           if (outsideWindow(f, r, 1)) byJob_[std::string(r.text(0))].receipts.push_back(receiptOf(r, 1));
         });
}

// The pointer leads into the map and is good only until the next read().
const ReceivablesOutside::Rows* ReceivablesOutside::of(const std::string& job) const {
  const auto it = byJob_.find(job);
  return it == byJob_.end() ? nullptr : &it->second;
}

// Subtracts from the JCHEADER buffer in place, so the job must be freshly read before each call; a
// second call on the same buffer would take the same amounts off again.
JobContract WorkOutJobContract(const JCLIMITS_Record& f, const std::vector<ApprovedChangeOrder>& approved,
                               const ReceivablesOutside* outside) {
  JobContract out;
  const std::string job = JCH.JobID.clip();
  for (const ApprovedChangeOrder& c : approved) {
    // The contract is the one as of the window's end: it holds the orders
    // made before the window's start, so the heading counts and sums them
    // too (original + the orders counted = the revised contract).
    if (f.SelectedDates != 0 && ContractAsOfLeavesOut("Approved", c.origination, f.DateTo)) {
      // With a contract of 120,000 and approved orders of 15,000 inside and 5,000 after the
      // window's end, the buffer drops to 115,000 and one order of 15,000 is counted.
      JCH.CurrentContract = JCH.CurrentContract.value() - c.amount;
      continue;
    }
    ++out.changeOrders;
    out.changeOrderTotal = out.changeOrderTotal + c.amount;
  }
  // Without a window nothing lies outside it, and the buffer's receivables stand as they are.
  if (f.SelectedDates != 0 || f.SelectedFP != 0) {
    ReceivablesOutside::Rows own;
    const ReceivablesOutside::Rows* rows = outside ? outside->of(job) : &own;
    if (!outside) {
      const rt::Value leading(job);
      if (!db::eachKeyRow(ARI_KEYJOBID, invoiceColumns(), {leading}, [&](const db::ColumnRow& r) {
            if (outsideWindow(f, r, 0)) own.invoices.push_back(invoiceOf(r, 0));
          }))
        ReadFailed("ARInv");
      if (!db::eachKeyRow(ARR_KEYJOBID, receiptColumns(), {leading}, [&](const db::ColumnRow& r) {
            if (outsideWindow(f, r, 0)) own.receipts.push_back(receiptOf(r, 0));
          }))
        ReadFailed("ARRcpt");
    }
    if (rows) {
      for (const ReceivablesOutside::Invoice& i : rows->invoices) {
        // Kinds 1 and 2 had raised the billed and retained amounts, while kind 3 counts only
        // toward reconciled retention. Other kinds change nothing.
        if (i.kind == 1 || i.kind == 2) {
          JCH.Billed = JCH.Billed.value() - i.amount;
          JCH.Retained = JCH.Retained.value() - i.retention;
        } else if (i.kind == 3) {
          JCH.RetentionReconciled = JCH.RetentionReconciled.value() - i.amount;
        }
      }
      // A receipt's retention goes back with the opposite sign to an invoice's: 800 retained, less
      // 100 from an outside invoice, plus 40 from an outside receipt, leaves 740.
      for (const ReceivablesOutside::Receipt& r : rows->receipts) {
        JCH.Received = JCH.Received.value() - r.amount;
        JCH.Retained = JCH.Retained.value() + r.retention;
      }
    }
  }
  // Must follow the subtractions above, since it reads the buffer.
  WorkOutJobBalances(out);
  return out;
}

void WorkOutJobBalances(JobContract& out) {
  const rt::Decimal contract = JCH.CurrentContract.value();
  // A job with no contract amount shows 0 unbilled; otherwise 500 billed against it would show as
  // -500.
  out.unbilled = contract == rt::Decimal() ? rt::Decimal() : contract - JCH.Billed.value();
  out.retentionRemaining = JCH.Retained.value() - JCH.RetentionReconciled.value();
  out.unpaid = JCH.Billed.value() - JCH.Received.value();
}

// Blank address lines are closed up so the place line follows directly, and unused entries at the
// end are empty. Without a city its comma is dropped too.
std::array<std::string, 3> JobAddressLines(const JCHEADER_Record& j) {
  const std::string city = j.City.clip(), a1 = j.Address.clip(), a2 = j.Address2.clip();
  const std::string place =
      (city.empty() ? std::string() : city + ", ") + j.State.clip() + "  " + j.Zip.clip();
  if (!a1.empty() && !a2.empty()) return {a1, a2, place};
  if (!a1.empty()) return {a1, place, ""};
  if (!a2.empty()) return {a2, place, ""};
  return {place, "", ""};
}

std::vector<std::pair<std::string, std::string>> JobHeadingPairs(const JCHEADER_Record& j) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Pairs past the sixth are dropped without notice, so the order of the calls below decides which
  // ones survive.
  auto add = [&pairs](std::string caption, std::string value) {
    if (pairs.size() < 6) pairs.emplace_back(std::move(caption), std::move(value));
  };
  db::TableScope tables{JCMANAGER};
  // Clearing the record and setting only the job ID places the read at the first record of that
  // job in key order; NEXT then walks on from there.
  db::CLEAR(JCMANAGER);
  JCM.JobID = j.JobID;
  db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
  std::vector<std::pair<std::string, std::uint32_t>> managers;
  for (;;) {
    db::NEXT(JCMANAGER);
    // The key order keeps a job's managers together, so the first record of another job ends the
    // loop, as does a failed read or the end of the table.
    if (ReadFailed("JCManager") || rt::ERRORCODE() || up(JCM.JobID.clip()) != up(j.JobID.clip())) break;
    managers.emplace_back(JCM.Type.clip(), JCM.EmployeeID);
  }
  // Names are looked up only after the manager records have all been read. Other manager types,
  // and employees without a name, give no pair.
  for (const auto& [type, employee] : managers) {
    const std::string name = EmployeeNameOf(employee);
    if (name.empty()) continue;
    if (type == "Project Manager") add(GLO.PROJECTMANAGERTITLE.clip() + ":", name);
    else if (type == "Superintendent") add(GLO.SUPERINTENDENTTITLE.clip() + ":", name);
  }
  const struct {
    std::uint32_t id;
    const char* caption;
  } customers[] = {{j.CustomerID, "Primary Customer:"}, {j.CustomerID2, "Secondary Customer:"}};
  for (const auto& c : customers) {
    if (c.id == 0) continue;
    const std::string name = CustomerNameOf(c.id);
    if (!name.empty()) add(c.caption, "(" + std::to_string(c.id) + ") " + name);
  }
  const std::string values[] = {j.UD1.clip(), j.UD2.clip(), j.UD3.clip()};
  // Labels are numbered from 1 and the values from 0. A field with a caption is shown even when
  // its value is blank; one without a caption is left out.
  for (std::uint32_t n = 1; n <= 3; ++n) {
    const std::string caption = UserDefinedLabel("JCHeader", n);
    if (!caption.empty()) add(caption + ":", values[n - 1]);
  }
  return pairs;
}

// Margins are taken on the contract, the actual one included, and percents on the matching cost
// side. A contract of 1,000 and a budget of 800 give a gross of 200, a margin of 20 and a percent
// of 25.
ProfitFigures WorkOutProfit(const rt::Decimal& contract, const rt::Decimal& billed, const rt::Decimal& budget,
                            const rt::Decimal& cost, const rt::Decimal& projected) {
  ProfitFigures p;
  p.grossEst = contract - budget;
  p.grossAct = billed - cost;
  p.grossProj = contract - projected;
  p.marginEst = ratio(p.grossEst, contract);
  p.marginAct = ratio(p.grossAct, contract);
  p.marginProj = ratio(p.grossProj, contract);
  p.percentEst = ratio(p.grossEst, budget);
  p.percentAct = ratio(p.grossAct, cost);
  p.percentProj = ratio(p.grossProj, projected);
  return p;
}

// Each Kind holds references into the row, so the rates are written straight to it. For 40 hours,
// 1,000 in pay and 200 in burden the rate is 25 and the burdened rate 30.
void WorkOutHourRates(LaborHoursRow& q) {
  struct Kind {
    rt::Dec<31, 4>& hours;
    rt::Dec<31, 2>& amount;
    rt::Dec<31, 2>& burden;
    rt::Dec<31, 2>& rate;
    rt::Dec<31, 2>& burdened;
  };
  Kind kinds[] = {{q.REGHOURS, q.REGDOLLARS, q.REGBURDEN, q.AVGREGRATE, q.BURDENEDAVGREGRATE},
                  {q.OVTHOURS, q.OVTDOLLARS, q.OVTBURDEN, q.AVGOVTRATE, q.BURDENEDAVGOVTRATE},
                  {q.TOTALHOURS, q.TOTALDOLLARS, q.TOTALBURDEN, q.AVGRATE, q.BURDENEDAVGRATE}};
  for (Kind& k : kinds) {
    if (k.hours.value() == rt::Decimal()) continue;
    k.rate = k.amount.value() / k.hours.value();
    k.burdened = (k.amount.value() + k.burden.value()) / k.hours.value();
  }
}

}  // namespace tlyjc::analysis
