/*
 * Supports the change-order forms between opening and saving: it remembers the effect already
 * applied to budgets, builds the billing-phase list, words the log rows, asks about draw lines and
 * prints the owner's document. The entered values are read from the shared JCCOH buffer, so that
 * buffer must hold the change order in hand when these functions run. Header values copied at
 * opening are later compared with current ones, both for the log and for the draw questions.
 * Nothing here writes to the tables; log texts and draw answers are returned in the shapes
 * ChangeOrderSave takes.
 */
#include "tables/codes/ChangeOrderForms.h"

#include <algorithm>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/FileManager.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/ChangeOrderDocument.h"
#include "frame/MessageBox.h"
#include "kits/RuntimeReport.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/MiscLimits.h"
#include "ui/Dialogs.h"

namespace tlyjc {

// Shared by FillSnapshotQueue, which replaces it whole, and AppliedAmount, which sums from it. It
// holds one change order at a time.
rt::Shared<ChangeOrderState> CODetailSnapshot;

void FillSnapshotQueue(std::int32_t coid, const ChangeOrderState& stored) {
  (void)coid;
  ChangeOrderState s = stored;
  // Lines of a "Pending" or "Rejected" change order have moved no budget, so they are dropped and
  // AppliedAmount answers zero for them. The status and approved amount stay in the snapshot.
  if (!CountsTowardBudgets(s.status)) s.lines.clear();
  CODetailSnapshot.set(std::move(s));
}

// Several lines may name the same budget line, so their amounts are summed: lines of 500 and -200
// on one record give 300. A budget line the change order doesn't touch gives zero.
rt::Decimal AppliedAmount(const std::string& budgetLineRecordId) {
  return CODetailSnapshot.with([&](const ChangeOrderState& s) {
    rt::Decimal total(0);
    for (const auto& l : s.lines)
      if (l.recordId == budgetLineRecordId) total += l.budget;
    return total;
  });
}

std::vector<PhaseChoiceRow> PhaseChoices(const std::string& jobId, bool withEachLine) {
  std::vector<PhaseChoiceRow> rows{{"* None *", 0, 0}};
  if (withEachLine) rows.push_back({"* Assign Change Order Details to Billing Phases *", kEachLineOwnPhase, 0});
  // One or two rows, depending on withEachLine. A failed read cuts the list back to this count, so
  // these choices survive it.
  const std::size_t fixed = rows.size();
  const db::ReadScope reads;
  {
    const db::ManagerScope files{Access_JCPHASE};
    const db::ReadScope reads;
    // The loop reads through the shared JCP buffer, so the caller's record is set aside here and
    // put back after the loop.
    const JCPHASE_Record kept = JCP;
    db::CLEAR(JCPHASE);
    JCP.JobID = jobId;
    db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
    for (;;) {
      db::NEXT(JCPHASE);
      // The key runs on into the next job's phases, so a change of job ends the loop just as an
      // error or the end of the file does.
      if (rt::ERRORCODE() || !rt::sameTextNoCase(JCP.JobID.clip(), jobId)) break;
      // Phases that belong to a change order are not offered as a place to bill one.
      if (JCP.COID != 0 || JCP.TextFlag != 0) continue;
      rows.push_back({JCP.Description.clip(), JCP.RecordID, JCP.SortID});
    }
    rt::clearError();
    JCP = kept;
  }
  // Some of the phases would pass for every one the job has.
  if (!reads.tellUnlessWhole(*Access_JCPHASE.Errors())) rows.resize(fixed);
  // The fixed rows carry sort 0 and were added first; a stable sort keeps them ahead of phases
  // whose SortID is also 0. Phases with 20 and 10 come out as 10, 20 after them.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.sort < b.sort; });
  return rows;
}

HeaderValues CurrentHeaderValues() {
  HeaderValues v;
  v.number = JCCOH.ChangeOrderID.clip();
  v.status = JCCOH.Status.clip();
  v.description = JCCOH.Description.clip();
  v.origination = JCCOH.OriginationDate;
  v.submitted = JCCOH.AEDate;
  v.responseNeeded = JCCOH.ResponseNeededDate;
  v.responded = JCCOH.ResponseRecvdDate;
  v.requested = JCCOH.RequestedAmt.value();
  v.approved = JCCOH.ApprovedAmt.value();
  v.budget = JCCOH.BudgetAmt.value();
  return v;
}

namespace {

// Log amounts are compared as this text, so a difference that vanishes at two decimals logs no
// change.
std::string amount(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-15.2"))); }
std::string date(std::int32_t d) { return rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(d), "@d1"))); }
std::string cut(std::string s) {
  s = rt::SUB(s, 1, 100);  // never cut inside a character
  return s;
}

}  // namespace

// A new change order gives one row; an existing one gives a row per changed value, or an empty
// list when nothing differs. Change rows carry the new number even when the number itself is what
// changed.
std::vector<std::string> ChangeOrderLogTexts(bool insert, const HeaderValues& before, const HeaderValues& now) {
  const std::string job = JCCOH.JobID.clip();
  if (insert) {
    std::string s = "Inserted " + now.status + " Change Order: Job " + job + ", CO: " + now.number +
                    ", Description: " + now.description;
    // Only the first non-zero amount is logged, in this order: with approved 0, requested 1,500
    // and budget 1,200, the row shows just the requested 1,500.
    if (!now.approved.isZero())
      s += ", Approved Amount: " + amount(now.approved);
    else if (!now.requested.isZero())
      s += ", Requested Amount: " + amount(now.requested);
    else if (!now.budget.isZero())
      s += ", Budget Change Amount: " + amount(now.budget);
    return {cut(s)};
  }
  std::vector<std::string> rows;
  auto changed = [&](const char* what, const std::string& from, const std::string& to) {
    if (from == to) return;
    rows.push_back(cut("Job " + job + ", Change Order " + now.number + "; Changed " + what + " from " + from + " to " + to));
  };
  changed("Change Order ID", before.number, now.number);
  changed("Status", before.status, now.status);
  changed("Description", before.description, now.description);
  changed("Origination Date", date(before.origination), date(now.origination));
  changed("A/E Submission Date", date(before.submitted), date(now.submitted));
  changed("Response Needed Date", date(before.responseNeeded), date(now.responseNeeded));
  changed("A/E Response Date", date(before.responded), date(now.responded));
  changed("Requested Amount", amount(before.requested), amount(now.requested));
  changed("Approved Amount", amount(before.approved), amount(now.approved));
  changed("Total Cost", amount(before.budget), amount(now.budget));
  return rows;
}

// An empty list means there is nothing to update; nullopt means the job's phases could not be read
// whole, so the caller must tell the two apart.
std::optional<std::vector<DrawLineUpdate>> AskDrawLineUpdates(const HeaderValues& opening) {
  std::vector<DrawLineUpdate> out;
  const rt::Decimal approved = JCCOH.ApprovedAmt.value();
  const std::string description = JCCOH.Description.clip();
  if (approved == opening.approved && description == opening.description) return out;
  const std::int32_t coid = JCCOH.COID;
  const std::string job = JCCOH.JobID.clip();
  struct Found {
    std::int32_t id;
    rt::Decimal contract;
    std::string description;
  };
  // Matches are gathered first and the questions asked afterwards, so no message waits on the user
  // while the file is in use and JCP holds another record.
  std::vector<Found> found;
  {
    const db::ManagerScope files{Access_JCPHASE};
    const db::ReadScope reads;
    const JCPHASE_Record kept = JCP;
    db::CLEAR(JCPHASE);
    JCP.JobID = job;
    db::SET(JCP_KEYJOBID, JCP_KEYJOBID);
    for (;;) {
      db::NEXT(JCPHASE);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(JCP.JobID.clip(), job)) break;
      if (JCP.COID == coid) found.push_back({JCP.RecordID, JCP.ContractAmount.value(), JCP.Description.clip()});
    }
    rt::clearError();
    JCP = kept;
    if (!reads.tellUnlessWhole(*Access_JCPHASE.Errors())) return std::nullopt;
  }
  // Draw lines are compared with the first 30 characters only; otherwise a 45-character
  // description would differ from its own shortened copy each time.
  const std::string shortDescription = rt::CLIP(std::string(rt::SUB(JCCOH.Description.view(), 1, 30)));
  for (const auto& f : found) {
    DrawLineUpdate u;
    u.phaseRecordId = f.id;
    // The test is against the draw line's own amount, not the opening one, so a line that already
    // agrees raises no question. Answering No still lets a changed description through, which is
    // updated without asking.
    if (f.contract != approved) {
      const std::string text = "This change order has already been added to the |Draw Request for this job. Do you "
                               "wish to update |the Change Order Amount in the Draw to " +
                               rt::CLIP(tlymisc::EDITCURRENCY(approved.toDouble(), "Amount", "")) + "?";
      u.updateAmount = ShowMessage({text, "Update Draw Amount?", MessageIcon::Exclamation, kButtonYes + kButtonNo,
                                    kButtonYes}) == kButtonYes;
    }
    u.updateDescription = f.description != shortDescription;
    if (u.updateAmount || u.updateDescription) out.push_back(u);
  }
  return out;
}

// c0 must be the contract as it stood with `before` applied. With c0 100,000 and 5,000 approved
// before, approving 7,000 now gives 102,000, and going back to "Pending" gives 95,000. Had it been
// "Pending" before, approving 7,000 gives 107,000.
rt::Decimal DocumentContract(const rt::Decimal& c0, const ChangeOrderState& before, const std::string& status,
                             const rt::Decimal& approved) {
  const bool nowApproved = CountsTowardContract(status), wasApproved = CountsTowardContract(before.status);
  if (nowApproved && wasApproved) return c0 + approved - before.approved;
  if (nowApproved) return c0 + approved;
  if (wasApproved) return c0 - before.approved;
  return c0;
}

void PrintOwnerChangeOrder(const ChangeOrderState& before, const rt::Decimal& openingContract, bool hasLines) {
  ChangeOrderDocument doc;
  doc.fromForm = true;
  doc.jobContract = DocumentContract(openingContract, before, JCCOH.Status.clip(), JCCOH.ApprovedAmt.value());
  // Must be set before the header is copied into the document, or the printout would carry the old
  // sum.
  JCCOH.NewContractSum = NewContractSum(JCCOH.JobID.view(), JCCOH.COID, JCCOH.OriginationDate,
                                        JCH.OriginalContract.value(), JCCOH.Status.view(), JCCOH.ApprovedAmt.value());
  doc.header = JCCOH;
  bool draw = false;
  if (JCH.BillingType.clip() == "A") {
    const int answer = ui::MESSAGE(
        "Since the billing type for this job has been set to Draw Request Billing, |you have the option of printing "
        "the Draw style change order instead of |a standard change order format.||Please indicate which change "
        "order format you wish to use.",
        "Select Change Order Format", ui::Icon::Exclamation, "&Draw Format|&Standard Format|&Cancel");
    // Leaving here comes before the print globals and the hand-over are touched.
    if (answer == 3 || answer == 0) return;
    draw = answer == 1;
  }
  // CallProcedure is given only a name, so the print procedure's inputs travel through globals and
  // ChangeOrderPrintHandOver, which must be filled before the call.
  DECIMALVARIABLE = JCCOH.COID;
  if (!draw && SYS.OwnerChangeOrderFormat.clip() == "Quiverly") {
    const kits::TemplatePathParts parts = kits::SplitTemplatePath(SYS.OwnerChangeOrderFormFile.view());
    doc.templateFolder = parts.folder;
    doc.templateFile = parts.file;
    ChangeOrderPrintHandOver.set(doc);
    CallProcedure("PRINTOWNERCHANGEORDERQX");
  } else {
    JOBFIELD = "Owner";
    REPORTFILTER = "";
    if (draw) {
      REPORTFILTER = "Draw";
    } else if (hasLines) {
      const int answer = ShowMessage({"Do you want to include a list of the change order |detail line items on the "
                                      "printed change order?",
                                      "Itemize Detail", MessageIcon::Exclamation, kButtonYes + kButtonNo + kButtonCancel,
                                      kButtonNo});
      if (answer == kButtonYes) REPORTFILTER = "Include Detail";
    }
    ChangeOrderPrintHandOver.set(doc);
    CallProcedure("PRINTCHANGEORDER");
    REPORTFILTER = "";
  }
  // Emptied after the call so that a later print does not pick up this change order's document.
  ChangeOrderPrintHandOver.set({});
}

}  // namespace tlyjc
