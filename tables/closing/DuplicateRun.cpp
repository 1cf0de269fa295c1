// The copy of a source job's parts into the job being edited.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "db/ReadFailure.h"
#include "db/TableScope.h"
#include "data/tables/AllTables.h"
#include "frame/HandOver.h"
#include "frame/UserLog.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/closing/DuplicateJob.h"
#include "tables/jobaux/JobItems.h"
#include "tables/codes/JobTotals.h"
#include "tables/budgets/BudgetRun.h"

namespace tlyjc {

namespace {

// Copies the chosen parts of one job into the job held in JCH, inside a single transaction.
// DuplicateFromJob finds the source, starts the transaction, checks that the target is still as
// its caller read it, and hands over to Copier, which inserts the child rows part by part. The job
// totals and the target's row are written next, then the commit. Header fields are prepared in a
// private copy and reach JCH after the commit. The steps share global record buffers, so rows are
// gathered before they are rewritten, and any failure rolls the whole copy back.
bool same(std::string_view a, std::string_view b) { return rt::UPPER(rt::CLIP(a)) == rt::UPPER(rt::CLIP(b)); }

// Formats with two decimals and strips the blanks and thousands separators, so 1,234.50 reads
// 1234.50 in the question put to the user.
std::string plain(const rt::Decimal& d) {
  std::string s = rt::FORMAT(d.rescaled(2), "@n-15.2");
  std::string out;
  for (char c : s)
    if (c != ',' && c != ' ') out += c;
  return out;
}

// A budget line of the job with this entry mask exists.
bool targetLine(const std::string& job, std::string_view mask) {
  db::CLEAR(JCCOSTALIAS);
  JCC1.JobID = job;
  JCC1.EntryMask = std::string(mask);
  // The key finds the nearest line at or after the wanted one, so the ids are compared after the
  // read. Reading through the alias leaves JCC, which the copy itself works in, untouched.
  db::SET(JCC1_KEYJOBCODETYPE, JCC1_KEYJOBCODETYPE);
  db::NEXT(JCCOSTALIAS);
  const bool found = rt::ERRORCODE() == 0 && same(JCC1.JobID.view(), job) && same(JCC1.EntryMask.view(), mask);
  // Not finding a line is an ordinary answer here; the error is cleared so that later checks of
  // ERRORCODE do not see it.
  rt::clearError();
  return found;
}

// Sets each figure to 0, whatever its places.
template <typename... D>
void zero(D&... d) {
  ((d = rt::Decimal()), ...);
}

// A date of 0 means none is set and stays 0; a set date moves by the given number of days.
rt::Date shifted(rt::Date d, long shift) { return d > 0 ? static_cast<rt::Date>(d + shift) : d; }

// Carries out one copy within the caller's transaction. It neither commits nor rolls back; it
// stops at the first failed write and reports where. The choices are held by reference, so an
// answer of "Yes to All" also changes the caller's copy.
class Copier {
 public:
  Copier(const std::string& sourceId, DuplicateChoices& c, const ConfirmLine& confirm, const ShowProgress& progress)
      : src_(sourceId), c_(c), confirm_(confirm), progress_(progress) {}

  bool run(std::string& failure) {
    // Both headers are taken from the buffers at once, since the steps that follow rely on these
    // copies. The caller must have the target in JCH and the source in JCH1.
    target_ = JCH;
    job_ = target_.JobID.str();
    source_ = JCH1;
    count();
    // The order matters: the budget lines come before the phases and the change orders, whose
    // details are copied only if the target has a line for their cost code. The first step that
    // fails stops the chain.
    if (!personnel() || !budgetLines() || !phases() || !wages() || !orders() || !activities() || !changeOrders()) {
      failure = "The duplication stopped at " + where_ + "; nothing was copied.";
      return false;
    }
    // Changes only target_, not the database or JCH.
    header();
    return true;
  }
  const JCHEADER_Record& target() const { return target_; }

 private:
  void step() {
    ++done_;
    // Counted when an item begins, so 3 of 8 shows 37 percent and the last counted item shows 100
    // while it is still being copied.
    if (progress_) progress_(count_ ? static_cast<int>(done_ * 100 / count_) : 100);
  }
  // Collects the positions of the rows in one key range. The caller fills the key fields first,
  // and inRange tests the buffer after each read, because the walk would otherwise run on past the
  // range.
  template <typename Walk>
  std::vector<std::int64_t> rows(db::File& file, const db::Key& key, Walk inRange) {
    std::vector<std::int64_t> out;
    db::SET(key, key);
    for (;;) {
      db::NEXT(file);
      if (rt::ERRORCODE() || !inRange()) break;
      out.push_back(file.currentRow());
    }
    rt::clearError();
    return out;
  }
  // Gathers the source's budget lines, phases, wages and orders before anything is inserted, so
  // new rows cannot turn up in these walks. Personnel, activities and change orders are gathered
  // in their own steps and do not count towards the progress.
  void count() {
    const std::string s = source_.JobID.str();
    if (c_.costCodes) {
      db::CLEAR(JCCOST);
      JCC.JobID = s;
      lines_ = rows(JCCOST, JCC_KEYJOBID, [&] { return same(JCC.JobID.view(), s); });
      count_ += lines_.size();
    }
    // Phases are gathered only if the source bills by phase; otherwise the phase step finds an
    // empty list and copies none.
    if (c_.phases && source_.UseBillingPhases == 1) {
      db::CLEAR(JCPHASE);
      JCP.JobID = s;
      db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
      for (;;) {
        db::NEXT(JCPHASE);
        if (rt::ERRORCODE() || !same(JCP.JobID.view(), s)) break;
        // Phases that belong to a change order are left out of the copy.
        if (JCP.ChangeOrderID.clip().empty()) phaseIds_.push_back(JCP.RecordID);
      }
      rt::clearError();
      count_ += phaseIds_.size();
    }
    if (c_.wages) {
      db::CLEAR(JCWAGE);
      JCW.JobID = s;
      db::SET(JCW_KEYJOBID, JCW_KEYJOBID);
      for (;;) {
        db::NEXT(JCWAGE);
        if (rt::ERRORCODE() || !same(JCW.JobID.view(), s)) break;
        wages_.push_back(JCW);
      }
      rt::clearError();
      count_ += wages_.size();
    }
    if (c_.orders) {
      db::CLEAR(POMASTER);
      POM.JobID = s;
      db::SET(POM_KEYJOBID, POM_KEYJOBID);
      for (;;) {
        db::NEXT(POMASTER);
        if (rt::ERRORCODE() || !same(POM.JobID.view(), s)) break;
        orders_.push_back(POM.POID);
      }
      rt::clearError();
      count_ += orders_.size();
    }
  }
  // Records the place for the message that run() builds and returns false, so that a step can
  // report and leave in one statement.
  bool fail(const std::string& where) {
    where_ = where;
    return false;
  }
  bool personnel() {
    if (!c_.misc) return true;
    // Gathered first and inserted afterwards, because reading and inserting both use the JCM
    // buffer.
    std::vector<JCMANAGER_Record> people;
    db::CLEAR(JCMANAGER);
    JCM.JobID = source_.JobID;
    db::SET(JCM_KEYJOBID, JCM_KEYJOBID);
    for (;;) {
      db::NEXT(JCMANAGER);
      if (rt::ERRORCODE() || !same(JCM.JobID.view(), source_.JobID.view())) break;
      people.push_back(JCM);
    }
    rt::clearError();
    for (const auto& p : people) {
      JCM = p;
      JCM.JobID = job_;
      JCM.RecordID = 0;
      if (Access_JCMANAGER.Insert() != db::Level::Benign) return fail("the personnel of the job");
    }
    return true;
  }
  bool budgetLines() {
    if (!c_.costCodes) return true;
    const DepartmentLayout layout = DepartmentLayoutFromSettings();
    // Each source line is reread by its position, changed in the buffer into a line of the target
    // and then inserted, or used to update the line already there.
    for (std::int64_t row : lines_) {
      db::CLEAR(JCCOST);
      JCCOST.getRow(row);
      step();
      if (rt::ERRORCODE()) continue;
      JCC.JobID = job_;
      // The record id is made of the job, cost code, cost type and group code. It must be rebuilt
      // once the job changes, since the lookup further down uses it to find a line already in the
      // target.
      JCC.RecordID = rt::FString<10>(job_).str() + JCC.CostCode.str() + JCC.CostType.str() + JCC.GroupCode.str();
      // Everything that grew out of work on the source job starts again from zero; the
      // descriptions, codes and, if chosen, the budgets are what remains.
      zero(JCC.ChangeOrders, JCC.ChangeOrderUnits, JCC.PriorMonthBudget, JCC.CostToDate, JCC.UnitsToDate, JCC.UnitsThisPosting,
           JCC.RegularHoursToDate, JCC.OvertimeHoursToDate, JCC.PremiumHoursToDate, JCC.RegularCostToDate, JCC.OvertimeCostToDate,
           JCC.PremiumCostToDate, JCC.PastYearCosts, JCC.CommittedCosts, JCC.CostThisPosting, JCC.TemporaryFieldCosts,
           JCC.ActualBurdenExpense, JCC.AppliedBurdenExpense, JCC.UnpaidAmount, JCC.TaxAmount, JCC.FieldReportValue,
           JCC.FieldReportQuantity, JCC.BillingRevenue);
      JCC.PercentComplete = 0;
      JCC.VendorNo = 0;
      JCC.FieldReportValueChanged = 0;
      JCC.FieldReportQuantityChanged = 0;
      // The control account takes the target's department in place of the source's; a target
      // without a department keeps the source's account.
      if (!target_.DepartmentID.clip().empty()) JCC.ControlAccount = SpliceDepartment(JCC.ControlAccount.str(), target_.DepartmentID.str(), layout);
      if (c_.budgets) {
        // With an original budget of 100 and a current one of 120, 'O' gives 100 for both, 'C'
        // gives 120 for both, and 'S' leaves 100 and 120. The unit budgets follow the same choice.
        if (c_.budgetOption == 'O') {
          JCC.CurrentBudget = JCC.OriginalBudget.value();
          JCC.CurrentUnitBudget = JCC.OriginalUnitBudget.value();
        } else if (c_.budgetOption == 'C') {
          JCC.OriginalBudget = JCC.CurrentBudget.value();
          JCC.OriginalUnitBudget = JCC.CurrentUnitBudget.value();
        }
      } else {
        zero(JCC.OriginalBudget, JCC.CurrentBudget, JCC.OriginalUnitBudget, JCC.CurrentUnitBudget, JCC.OriginalContract);
      }
      if (c_.confirm && confirm_) {
        const int answer = confirm_("Cost Code: " + JCC.EntryMask.clip() + " - " + JCC.Description.clip() + "|Original Budget: " +
                                    plain(JCC.OriginalBudget.value()) + "|Current Budget: " + plain(JCC.CurrentBudget.value()) +
                                    "|| you wish to include this cost code?");
        // A refused line is skipped before anything is written for it. It has already been counted
        // as progress.
        if (answer == 3) continue;
        if (answer == 2) c_.confirm = false;
      }
      // Kept so that the lookup and both branches work from the finished line, whatever happens to
      // the buffers meanwhile.
      const auto line = JCC;
      db::CLEAR(JCCOSTALIAS);
      JCC1.RecordID = line.RecordID;
      if (Access_JCCOSTALIAS.TryFetch(JCC1_KEYRECORDID) != db::Level::Benign) {
        JCC = line;
        JCC.PrimaryRecordID = 0;  // numbered inside the transaction
        if (Access_JCCOST.Insert() != db::Level::Benign) return fail("Cost Code " + line.EntryMask.clip());
        // A log entry that cannot be written fails the whole copy, just like the line itself.
        if (UserActivityLogged() &&
            !LogUserActivity("JC Job Setup", "Duplicated Budget from Job " + source_.JobID.clip() + " -  Job: " + rt::CLIP(job_) +
                                                 ", Cost Code: " + JCC.EntryMask.clip() + ", Current Budget: " +
                                                 rt::CLIP(rt::LEFT(rt::FORMAT(JCC.CurrentBudget.value(), "n-19.2")))))
          return fail("the activity log of Cost Code " + line.EntryMask.clip());
      } else if (c_.overwrite && c_.budgets) {
        // A line that is already there takes only the two budget amounts; its other fields stay.
        // Without both overwrite and budgets it is left entirely alone.
        JCC1.OriginalBudget = line.OriginalBudget.value();
        JCC1.CurrentBudget = line.CurrentBudget.value();
        if (Access_JCCOSTALIAS.Update() != db::Level::Benign) return fail("Cost Code " + line.EntryMask.clip());
      }
    }
    return true;
  }
  bool phases() {
    if (!c_.phases) return true;
    // Copies each phase together with its billed codes. The budget lines must already be in place,
    // because a code without a line in the target is dropped.
    for (std::int32_t id : phaseIds_) {
      db::CLEAR(JCPHASE);
      JCP.RecordID = id;
      step();
      if (Access_JCPHASE.TryFetch(JCP_KEYRECORDID) != db::Level::Benign) continue;
      // The old id is needed to find the source's billed codes once the phase has been inserted
      // under a new one.
      const std::int32_t old = JCP.RecordID;
      JCP.RecordID = 0;
      JCP.JobID = job_;
      // Draw amounts and quantities belong to billings of the source job, so the new phase starts
      // with none.
      for (auto* d : {&JCP.DrawAmount1, &JCP.DrawAmount2, &JCP.DrawAmount3, &JCP.DrawAmount4, &JCP.DrawAmount5, &JCP.DrawAmount6,
                      &JCP.DrawAmount7, &JCP.DrawAmount8, &JCP.DrawAmount9, &JCP.DrawAmount10})
        *d = rt::Decimal();
      for (auto* q : {&JCP.DrawQuantity1, &JCP.DrawQuantity2, &JCP.DrawQuantity3}) *q = rt::Decimal();
      if (Access_JCPHASE.Insert() != db::Level::Benign) return fail("billing phase " + JCP.PhaseNumber.clip());
      // Read back after the insert, which gives the row its number; the copied codes are tied to
      // the phase through it.
      const std::int32_t fresh = JCP.RecordID;
      const std::string phase = JCP.PhaseNumber.str();
      std::vector<JCBILLCODE_Record> codes;
      db::CLEAR(JCBILLCODE);
      JCB.JCPRecordID = old;
      db::SET(JCB_KEYJCPRECORD, JCB_KEYJCPRECORD);
      for (;;) {
        db::NEXT(JCBILLCODE);
        if (rt::ERRORCODE() || JCB.JCPRecordID != old) break;
        codes.push_back(JCB);
      }
      rt::clearError();
      for (const auto& b : codes) {
        // The target may lack the line because the user refused it or because cost codes were not
        // chosen.
        if (!targetLine(job_, b.CostCode.view())) continue;
        db::CLEAR(JCBILLCODE);
        JCB.JobID = job_;
        JCB.PhaseNumber = phase;
        JCB.CostCode = b.CostCode;
        db::SET(JCB_KEYJOBPHASECODE, JCB_KEYJOBPHASECODE);
        db::NEXT(JCBILLCODE);
        const bool exists = rt::ERRORCODE() == 0 && same(JCB.JobID.view(), job_) && same(JCB.PhaseNumber.view(), phase) &&
                            same(JCB.CostCode.view(), b.CostCode.view());
        rt::clearError();
        // A code the target already has for this phase number is not inserted a second time. The
        // probe overwrote the JCB buffer, so the copy is then filled afresh from the saved row.
        if (exists) continue;
        JCB = b;
        JCB.RecordID = 0;
        JCB.JobID = job_;
        JCB.JCPRecordID = fresh;
        if (Access_JCBILLCODE.Insert() != db::Level::Benign) return fail("the billed codes of phase " + rt::CLIP(phase));
      }
    }
    return true;
  }
  // Inserts the wage rates and, on the way, notes the fringe tables of their crafts; the tables
  // follow in a second loop. Fringes are therefore copied only along with wages.
  bool wages() {
    if (!c_.wages) return true;
    std::vector<std::uint16_t> tables;
    for (auto w : wages_) {
      step();
      JCW = w;
      JCW.RecordID = 0;
      JCW.JobID = job_;
      if (Access_JCWAGE.Insert() != db::Level::Benign) return fail("the wage rates");
      if (!c_.fringes) continue;
      db::CLEAR(PRUNTABL);
      PRUT.JobID = source_.JobID;
      PRUT.CertifiedID = w.CertifiedID;
      db::SET(PRUT_KEYJOBCERT, PRUT_KEYJOBCERT);
      db::NEXT(PRUNTABL);
      if (rt::ERRORCODE() == 0 && same(PRUT.JobID.view(), source_.JobID.view()) && same(PRUT.CertifiedID.view(), w.CertifiedID.view())) {
        bool seen = false;
        // Several rates can share a craft and so lead to the same table: if two of them find table
        // 12, it is noted and copied once.
        for (auto t : tables) seen = seen || t == PRUT.TableID;
        if (!seen) tables.push_back(PRUT.TableID);
      }
      rt::clearError();
    }
    for (std::uint16_t t : tables) {
      db::CLEAR(PRUNTABL);
      PRUT.TableID = t;
      if (Access_PRUNTABL.TryFetch(PRUT_KEYTABLEID) != db::Level::Benign) continue;
      std::vector<PRUNDET_Record> lines;
      db::CLEAR(PRUNDET);
      PRUD.TableID = t;
      db::SET(PRUD_KEYTABLEID, PRUD_KEYTABLEID);
      const auto table = PRUT;
      for (;;) {
        db::NEXT(PRUNDET);
        if (rt::ERRORCODE() || PRUD.TableID != t) break;
        lines.push_back(PRUD);
      }
      rt::clearError();
      PRUT = table;
      PRUT.JobID = job_;
      // The copied table gets a description naming the new job and the craft, instead of keeping
      // the source's text.
      PRUT.Description = "Job " + rt::CLIP(job_) + " Craft " + PRUT.CertifiedID.str();
      PRUT.TableID = 0;
      if (Access_PRUNTABL.Insert() != db::Level::Benign) return fail("the fringe tables");
      // The insert numbers the new table, and its detail lines must carry that number rather than
      // the old one.
      const std::uint16_t fresh = PRUT.TableID;
      for (auto l : lines) {
        PRUD = l;
        PRUD.RecordID = 0;
        PRUD.TableID = fresh;
        if (Access_PRUNDET.Insert() != db::Level::Benign) return fail("the fringe tables");
      }
    }
    return true;
  }
  bool orders() {
    if (!c_.orders) return true;
    const rt::Date today = rt::TODAY();
    for (std::uint32_t po : orders_) {
      step();
      db::CLEAR(POMASTER);
      POM.POID = po;
      if (Access_POMASTER.TryFetch(POM_KEYPOID) != db::Level::Benign) continue;
      std::vector<PODETAIL_Record> lines;
      db::CLEAR(PODETAIL);
      POD.POID = po;
      // Saved before the details are read and restored afterwards, so the new order is built from
      // the source's header. It also keeps the old order number for the failure messages.
      const auto order = POM;
      db::SET(POD_KEYPOID, POD_KEYPOID);
      for (;;) {
        db::NEXT(PODETAIL);
        if (rt::ERRORCODE() || POD.POID != po) break;
        lines.push_back(POD);
      }
      rt::clearError();
      POM = order;
      // The days from the old issue date to today. An order issued 30 days ago with delivery
      // required 14 days after issue gets a required date 14 days from now. An order without an
      // issue date has a shift of 0, and its dates stay as they are.
      const long shift = POM.IssueDate > 0 ? static_cast<long>(today) - static_cast<long>(POM.IssueDate) : 0;
      POM.IssueDate = today;
      POM.OrderDate = today;
      for (auto* d : {&POM.RequiredDate, &POM.PromisedDate, &POM.ShipDate, &POM.FollowUpDate}) *d = shifted(*d, shift);
      // Dates of things that happened to the old order are cleared, while the planned dates above
      // are moved.
      for (auto* d : {&POM.ReceivedDate, &POM.InvoicedDate, &POM.PaidDate, &POM.ClosedDate}) *d = 0;
      bool failed = false;
      const std::string number = TakeNextPurchaseOrderNumber(failed);
      if (failed) return fail("the order numbers");
      // An empty number without a failure means that none was supplied; order 1045 then becomes
      // "1045(Copy)".
      POM.PONumber = number.empty() ? POM.PONumber.clip() + "(Copy)" : number;
      POM.OpenPONumber = POM.PONumber;
      POM.ConfirmationNo = "";
      POM.ReceiptStatus = "";
      POM.VendorInvoiceNo = "";
      POM.Status = 0;
      POM.Closed = 0;
      POM.TaxRate = 0;
      // The new order has been neither received, invoiced nor paid, so the running amounts of the
      // old one are dropped.
      for (auto* a : {&POM.TaxAmount, &POM.OpenTotal, &POM.AmountReceived, &POM.AmountInvoiced, &POM.AmountPaid, &POM.FreightAmount})
        *a = rt::Decimal();
      POM.Printed = 0;
      POM.JobID = job_;
      POM.POID = 0;
      if (Access_POMASTER.Insert() != db::Level::Benign) return fail("order " + order.PONumber.clip());
      const std::uint32_t fresh = POM.POID;
      std::int32_t n = 0;
      for (auto l : lines) {
        POD = l;
        POD.POID = fresh;
        for (auto* q : {&POD.QtyRcvdNotInvoiced, &POD.QtyInvoiced, &POD.QtyReceived, &POD.QtyBackordered}) *q = rt::Decimal();
        POD.ReceivedUnitCost = 0;
        for (auto* a : {&POD.AmountInvoiced, &POD.AmountReceived, &POD.AmountPaid, &POD.RetentionAmount}) *a = rt::Decimal();
        POD.JobID = job_;
        POD.Status = 0;
        for (auto* d : {&POD.RequiredDate, &POD.PromisedDate, &POD.ShipDate}) *d = shifted(*d, shift);
        POD.ReceivedDate = 0;
        POD.DetailID = 0;
        // Lines are numbered again from 1 in the order they were read, so gaps in the source's
        // numbering disappear.
        POD.LineNo = ++n;
        if (Access_PODETAIL.Insert() != db::Level::Benign) return fail("order " + order.PONumber.clip());
      }
    }
    return true;
  }
  // Runs in three passes: the activities, then their prerequisites, then their links to cost
  // codes. The last two need the new numbers, which the first pass collects.
  bool activities() {
    if (!c_.activities) return true;
    std::vector<JCACT_Record> acts;
    db::CLEAR(JCACT);
    JCA.JobID = source_.JobID;
    db::SET(JCA_KEYJOBID, JCA_KEYJOBID);
    for (;;) {
      db::NEXT(JCACT);
      if (rt::ERRORCODE() || !same(JCA.JobID.view(), source_.JobID.view())) break;
      acts.push_back(JCA);
    }
    rt::clearError();
    // Leads from each source activity to its copy. It must be complete before the prerequisites
    // are written, since an activity may depend on one that is copied later.
    std::map<std::uint32_t, std::uint32_t> map;
    for (auto a : acts) {
      JCA = a;
      JCA.JobID = job_;
      JCA.ActivityID = 0;  // numbered inside the transaction
      if (Access_JCACT.Insert() != db::Level::Benign) return fail("activity " + a.Number.clip());
      map[a.ActivityID] = JCA.ActivityID;
    }
    // Every prerequisite of each activity, not only the first.
    for (const auto& [old, fresh] : map) {
      std::vector<JCACTPRE_Record> pres;
      db::CLEAR(JCACTPRE);
      JCAP.ActivityID = old;
      db::SET(JCAP_KEYACTIVITY, JCAP_KEYACTIVITY);
      for (;;) {
        db::NEXT(JCACTPRE);
        if (rt::ERRORCODE() || JCAP.ActivityID != old) break;
        pres.push_back(JCAP);
      }
      rt::clearError();
      for (auto p : pres) {
        const auto it = map.find(p.PrerequisiteID);
        JCAP = p;
        JCAP.RecordID = 0;
        JCAP.ActivityID = fresh;
        // If activity 7 was copied as 31, a prerequisite of 7 becomes 31. One that points to an
        // activity outside the copied set becomes 0, so the new job does not depend on the
        // source's activities.
        JCAP.PrerequisiteID = it == map.end() ? 0 : it->second;
        if (Access_JCACTPRE.Insert() != db::Level::Benign) return fail("the prerequisites of the activities");
      }
    }
    std::vector<JCACTLNK_Record> links;
    db::CLEAR(JCACTLNK);
    JCAL.JobID = source_.JobID;
    db::SET(JCAL_KEYJOBCOSTCODE, JCAL_KEYJOBCOSTCODE);
    for (;;) {
      db::NEXT(JCACTLNK);
      if (rt::ERRORCODE() || !same(JCAL.JobID.view(), source_.JobID.view())) break;
      // Links to activities that were not copied are left out, so the lookup of the new number
      // below finds an entry for each one kept.
      if (map.count(JCAL.ActivityID)) links.push_back(JCAL);
    }
    rt::clearError();
    for (auto l : links) {
      JCAL = l;
      JCAL.JobID = job_;
      JCAL.ActivityID = map[l.ActivityID];
      JCAL.RecordID = 0;
      if (Access_JCACTLNK.Insert() != db::Level::Benign) return fail("the activities' cost codes");
    }
    return true;
  }
  // Reads the source through the alias tables and writes through JCCOH and JCCOD, so a source row
  // and its copy can be held side by side.
  bool changeOrders() {
    if (!c_.changeOrders) return true;
    std::vector<JCCOHALIAS_Record> heads;
    db::CLEAR(JCCOHALIAS);
    JCCOH1.JobID = source_.JobID;
    db::SET(JCCOH1_KEYJOBID, JCCOH1_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOHALIAS);
      if (rt::ERRORCODE() || !same(JCCOH1.JobID.view(), source_.JobID.view())) break;
      heads.push_back(JCCOH1);
    }
    rt::clearError();
    for (const auto& h : heads) {
      // The record is cleared and filled field by field instead of being assigned whole; fields
      // not named here, the source's COID among them, do not carry over.
      db::CLEAR(JCCOH);
      JCCOH.JobID = job_;
      JCCOH.ChangeOrderID = h.ChangeOrderID;
      JCCOH.SequenceNo = h.SequenceNo;
      JCCOH.Status = h.Status;
      JCCOH.Description = h.Description;
      JCCOH.OriginationDate = h.OriginationDate;
      JCCOH.AEDate = h.AEDate;
      JCCOH.ResponseNeededDate = h.ResponseNeededDate;
      JCCOH.ResponseRecvdDate = h.ResponseRecvdDate;
      JCCOH.RequestedAmt = h.RequestedAmt.value();
      JCCOH.RequestedTime = h.RequestedTime.value();
      JCCOH.ApprovedAmt = h.ApprovedAmt.value();
      JCCOH.ApprovedTime = h.ApprovedTime.value();
      JCCOH.BudgetAmt = h.BudgetAmt.value();
      JCCOH.InsertedInDraw = h.InsertedInDraw;
      JCCOH.Memo = h.Memo;
      if (Access_JCCOH.Insert() != db::Level::Benign) return fail("change order " + h.ChangeOrderID.clip());
      // Taken after the insert, so that the detail lines get the COID of the new change order.
      const auto head = static_cast<const JCCOH_Record&>(JCCOH);
      std::vector<JCCODALIAS_Record> details;
      db::CLEAR(JCCODALIAS);
      JCCOD1.COID = h.COID;
      db::SET(JCCOD1_KEYCOID, JCCOD1_KEYCOID);
      for (;;) {
        db::NEXT(JCCODALIAS);
        if (rt::ERRORCODE() || JCCOD1.COID != h.COID) break;
        details.push_back(JCCOD1);
      }
      rt::clearError();
      for (const auto& d : details) {
        // Details whose cost code has no budget line in the target are dropped, but the change
        // order itself is kept with its amounts unchanged.
        if (!targetLine(job_, d.CostCode.view())) continue;
        db::CLEAR(JCCOD);
        JCCOD.ChangeOrderID = head.ChangeOrderID;
        JCCOD.COID = head.COID;
        JCCOD.JobID = job_;
        JCCOD.CostCode = d.CostCode;
        JCCOD.SequenceNo = d.SequenceNo;
        JCCOD.Status = d.Status;
        JCCOD.BudgetRevisionAmt = d.BudgetRevisionAmt.value();
        JCCOD.SubmitDate = d.SubmitDate;
        JCCOD.ResponseDate = d.ResponseDate;
        JCCOD.AcceptDate = d.AcceptDate;
        JCCOD.QuantityRevisionAmt = d.QuantityRevisionAmt.value();
        JCCOD.UnitName = d.UnitName;
        JCCOD.CostType = d.CostType;
        JCCOD.VendorID = d.VendorID;
        JCCOD.Specs = d.Specs;
        if (Access_JCCOD.Insert() != db::Level::Benign) return fail("change order " + h.ChangeOrderID.clip());
      }
    }
    return true;
  }
  // Sets the header fields group by group according to the choices. Fields of a group not chosen
  // keep the target's values, apart from the creation date and the certified flag, which are set
  // every time.
  void header() {
    auto& t = target_;
    const auto& s = source_;
    t.CreationDate = rt::TODAY();
    t.CertifiedJob = s.CertifiedJob;
    if (c_.contract) {
      t.OriginalContract = s.OriginalContract.value();
      t.CurrentContract = s.CurrentContract.value();
    }
    if (c_.bonding) t.CompletionStatus = s.CompletionStatus;
    if (c_.misc) {
      t.EightHourLaw = s.EightHourLaw;
      t.LotDescription = s.LotDescription;
      t.PrintBonding = s.PrintBonding;
      t.Type = s.Type;
      t.IncomeControl = s.IncomeControl;
      t.Address = s.Address;
      t.City = s.City;
      t.State = s.State;
      t.Zip = s.Zip;
      t.ProjectManager = s.ProjectManager;
      t.Superintendent = s.Superintendent;
      t.Foreman = s.Foreman;
      t.Salesman = s.Salesman;
      t.Phone = s.Phone;
      t.Fax = s.Fax;
      t.BeginConstDate = s.BeginConstDate;
      t.EstimatedCompletionDate = s.EstimatedCompletionDate;
      t.Subdivision = s.Subdivision;
      t.Lot = s.Lot;
      t.PlanNo = s.PlanNo;
      t.BuildingDescription = s.BuildingDescription;
      t.ConstructionClass = s.ConstructionClass;
      t.LotSize = s.LotSize;
      t.SquareFootage1 = s.SquareFootage1.value();
      t.SquareFootage2 = s.SquareFootage2.value();
      t.SquareFootage3 = s.SquareFootage3.value();
      t.EstimatedSalesPrice = s.EstimatedSalesPrice.value();
      t.ContractNo = s.ContractNo;
      // The payroll tax fields come along with the miscellaneous group; the separate choice at the
      // end copies them without the rest of that group.
      prTax();
      t.GoverningRegion = s.GoverningRegion;
      t.County = s.County;
      t.TaxID = s.TaxID;
      t.PeakEmploymentCount = s.PeakEmploymentCount.value();
      t.PeakEmploymentDate = s.PeakEmploymentDate;
      t.BillingTypes = s.BillingTypes;
      t.TaxCode = s.TaxCode;
      t.APTaxRate = s.APTaxRate.value();
      t.BillingFrequency = s.BillingFrequency;
    }
    if (c_.bank) {
      t.BankName = s.BankName;
      t.BankAddress = s.BankAddress;
      t.BankCity = s.BankCity;
      t.BankState = s.BankState;
      t.BankZip = s.BankZip;
      t.BankPhone = s.BankPhone;
      t.BankContact = s.BankContact;
      t.LoanNo = s.LoanNo;
      t.LoanDate = s.LoanDate;
      t.LoanDueDate = s.LoanDueDate;
      t.LoanAmount = s.LoanAmount.value();
      t.InterestRate = s.InterestRate.value();
    }
    if (c_.architect) {
      t.ArchitectName = s.ArchitectName;
      t.ArchitectAddress = s.ArchitectAddress;
      t.ArchitectCity = s.ArchitectCity;
      t.ArchitectState = s.ArchitectState;
      t.ArchitectZip = s.ArchitectZip;
      t.ArchitectPhone = s.ArchitectPhone;
      t.ArchitectContact = s.ArchitectContact;
      t.ArchitectJobNo = s.ArchitectJobNo;
      t.ArchitectContractDate = s.ArchitectContractDate;
    }
    if (c_.customer) {
      t.CustomerID = s.CustomerID;
      t.CustomerContact = s.CustomerContact;
    }
    if (c_.phases) {
      t.BillingType = s.BillingType;
      t.DefaultAIARetainage = s.DefaultAIARetainage;
      t.AIAState = s.AIAState;
      t.AIACounty = s.AIACounty;
      t.AIAPrintArchitect = s.AIAPrintArchitect;
      t.AIAStartDate = s.AIAStartDate;
      t.AIAEndDate = s.AIAEndDate;
      t.UseBillingPhases = s.UseBillingPhases;
      t.ItemizeCOsOnProgressBillings = s.ItemizeCOsOnProgressBillings;
      // Tests the value just taken over from the source: the job-level markups and flags are
      // copied only if the job does not bill by phase.
      if (t.UseBillingPhases != 1) {
        t.LaborMarkup = s.LaborMarkup.value();
        t.MaterialMarkup = s.MaterialMarkup.value();
        t.SubcontractMarkup = s.SubcontractMarkup.value();
        t.EquipmentMarkup = s.EquipmentMarkup.value();
        t.GeneralMarkup = s.GeneralMarkup.value();
        t.BurdenMarkup = s.BurdenMarkup.value();
        t.LaborFlag = s.LaborFlag;
        t.MaterialFlag = s.MaterialFlag;
        t.SubcontractFlag = s.SubcontractFlag;
        t.EquipmentFlag = s.EquipmentFlag;
        t.GeneralFlag = s.GeneralFlag;
        t.BurdenFlag = s.BurdenFlag;
      }
    }
    if (c_.prTax) prTax();
  }
  void prTax() {
    target_.TaxState = source_.TaxState;
    target_.UnempState = source_.UnempState;
    target_.WCState = source_.WCState;
    target_.LBState = source_.LBState;
    target_.TaxLocality = source_.TaxLocality;
    target_.TaxLocality2 = source_.TaxLocality2;
  }

  std::string src_;
  DuplicateChoices& c_;
  const ConfirmLine& confirm_;
  const ShowProgress& progress_;
  // Both are full copies of the headers, so later reads into the shared buffers cannot change
  // them. target_ is handed to JCH after the commit.
  JCHEADER_Record target_{}, source_{};
  std::string job_, where_;
  // The work lists filled by count(): row positions for budget lines, ids for phases and orders,
  // and whole records for wages.
  std::vector<std::int64_t> lines_;
  std::vector<std::int32_t> phaseIds_;
  std::vector<JCWAGE_Record> wages_;
  std::vector<std::uint32_t> orders_;
  std::size_t count_ = 0, done_ = 0;
};

}  // namespace

// Each way out with false after the transaction has started goes through ROLLBACK, and JCH is
// assigned only on the way to true.
bool DuplicateFromJob(const std::string& sourceId, DuplicateChoices& choices, const ConfirmLine& confirm,
                      const ShowProgress& progress, std::string& failure, std::optional<std::int64_t> targetReadAt) {
  const db::ManagerScope files{Access_JCCOST,   Access_JCBILLCODE,    Access_JCWAGE,      Access_JCPHASE,    Access_PRUNTABL,
                               Access_PRUNDET,  Access_POMASTER,      Access_PODETAIL,    Access_JCACT,      Access_JCACTPRE,
                               Access_JCACTLNK, Access_JCCOH,         Access_JCCOD,       Access_JCMANAGER,  Access_SYSTEMS,
                               Access_USERLOG,  Access_JCHEADERALIAS, Access_JCCOSTALIAS, Access_JCCOHALIAS, Access_JCCODALIAS};
  // Every read of the copy counts: a row its walks could not read is a row
  // left out of the copy, so a failed read anywhere copies nothing.
  const db::ReadMark reads = db::readMark();
  // Puts the reason into `failure` when a read has failed since the mark. It is asked again at
  // each stage, because a walk ends the same way on a failed read as at the end of its rows.
  auto unread = [&] {
    const std::string why = budgets::ReadingFailureSince(reads);
    if (why.empty()) return false;
    failure = why + ". Nothing was copied.";
    return true;
  };
  // A first look before the transaction, so that a wrong or identical source is refused without
  // locking any table.
  db::CLEAR(JCHEADERALIAS);
  JCH1.JobID = sourceId;
  if (Access_JCHEADERALIAS.TryFetch(JCH1_KEYJOBID) != db::Level::Benign) {
    if (!unread()) failure = "The job to copy from, " + rt::CLIP(sourceId) + ", was not found; nothing was copied.";
    return false;
  }
  // The comparison ignores case and trailing blanks, so "a10" and "A10" count as the same job.
  if (same(JCH1.JobID.view(), JCH.JobID.view())) {
    failure = "A job cannot be duplicated into itself; choose another job to copy from.";
    return false;
  }
  db::LOGOUT(5, {&JCCOST, &JCBILLCODE, &JCWAGE, &JCPHASE, &PRUNTABL, &PRUNDET, &POMASTER, &PODETAIL, &JCACT, &JCACTPRE, &JCACTLNK,
                 &JCCOH, &JCCOD, &JCMANAGER, &SYSTEMS, &USERLOG});
  if (rt::ERRORCODE()) {
    failure = budgets::StartFailure("the copy was starting",
                                    "Another station is writing to the company's data, so nothing was copied.  Please "
                                    "try again.");
    return false;
  }
  // Under the transaction: the job in JCH still as its caller read it (a
  // copy into a job another station saved or duplicated into meanwhile
  // would copy its rows twice), and the source as it stands now.
  const std::string target = JCH.JobID.clip();
  std::int64_t row = 0, now = -1;
  std::optional<std::int64_t> asRead = targetReadAt;
  // If the caller's buffer still stands on a stored row of this job, that row's own version
  // replaces targetReadAt as the version the caller read.
  if (JCHEADER.currentRow() != 0) {
    JCHEADERALIAS.getRow(JCHEADER.currentRow());
    if (rt::ERRORCODE() == 0 && same(JCH1.JobID.view(), target)) {
      row = JCHEADER.currentRow();
      now = JCHEADERALIAS.currentVersion();
      asRead = JCHEADER.currentVersion();  // the buffer holds the row as read
    }
    rt::clearError();
  }
  // Otherwise the job is looked for by its id. If it is not stored, `now` stays -1, the same value
  // that stands for "none stored" in targetReadAt.
  if (row == 0) {
    db::CLEAR(JCHEADERALIAS);
    JCH1.JobID = target;
    if (Access_JCHEADERALIAS.TryFetch(JCH1_KEYJOBID) == db::Level::Benign) {
      row = JCHEADERALIAS.currentRow();
      now = JCHEADERALIAS.currentVersion();
    }
  }
  // Read at version 7 and now at 8 means saved elsewhere, 7 and now -1 means deleted, and -1 and
  // now 8 means added. Without a known version the test is skipped.
  const bool changed = asRead && *asRead != now;
  // The checks above used the alias buffer for the target, so the source has to be fetched into it
  // again before Copier takes it from there.
  db::CLEAR(JCHEADERALIAS);
  JCH1.JobID = sourceId;
  const bool source = Access_JCHEADERALIAS.TryFetch(JCH1_KEYJOBID) == db::Level::Benign;
  if (unread() || changed || !source) {
    db::ROLLBACK();
    if (changed)
      failure = "Job " + target + (*asRead < 0 ? " was added" : now < 0 ? " was deleted" : " was saved") +
                " at another station after it was opened here; nothing was copied.  Open the job again to see it as "
                "it stands.";
    else if (!source && failure.empty())
      failure = "The job to copy from, " + rt::CLIP(sourceId) + ", was not found; nothing was copied.";
    return false;
  }
  Copier copier(sourceId, choices, confirm, progress);
  // The second test catches failed reads that the steps themselves took for the end of a walk.
  if (!copier.run(failure) || unread()) {
    db::ROLLBACK();
    return false;
  }
  // The job's total budget follows the lines copied into it.
  JobTotals totals(JCH.JobID.view());
  // Runs after the lines are in and inside the same transaction, so the lines and the total are
  // saved or undone together.
  if (!totals.write()) {
    db::ROLLBACK();
    failure = totals.failure() + " Nothing was copied.";
    return false;
  }
  // The stored job's row moves on, so that a copy into it from another
  // station's form, read before this one, finds it changed.
  if (row != 0) {
    JCHEADERALIAS.getRow(row);
    if (rt::ERRORCODE() == 0) db::PUT(JCHEADERALIAS);
    if (rt::ERRORCODE()) {
      // The error text is taken before ROLLBACK, which is a database call of its own and could
      // replace it.
      failure = rt::ERROR() + " Saving JCHeader. Nothing was copied.";
      db::ROLLBACK();
      return false;
    }
  }
  // A last check that also covers the reads made since the copy ended, those for the totals and
  // the target's row.
  if (unread()) {
    db::ROLLBACK();
    return false;
  }
  db::COMMIT();
  if (rt::ERRORCODE()) {
    db::ROLLBACK();
    failure = "The copy could not be saved; nothing was copied.";
    return false;
  }
  // From here on the copy is saved. The header fields chosen go into the caller's buffer, which
  // nothing above has changed.
  JCH = copier.target();
  // Must follow the assignment above, which replaces the whole of JCH and would overwrite anything
  // put there earlier.
  totals.bufferTakes();
  return true;
}

}  // namespace tlyjc
