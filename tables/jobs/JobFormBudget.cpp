// The job form: the Budget tab's buttons: duplicate, purchase orders, subcontracts.
#include "tables/jobs/JobForm.h"

#include "db/ReadScope.h"
#include "kits/RuntimeReport.h"
#include "rt/Strings.h"

namespace tlyjc::jobs {

// Works from JCH.CurrentContract as it stands in the buffer, so a caller must store the new
// contract first, as both recalculations below do. With an original contract of 100,000, a current
// one of 112,500 and a current budget of 90,000, approved changes come to 12,500 and the
// anticipated profit to 22,500.
void JobForm::contractFigures() {
  approvedChanges_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(JCH.OriginalContract);
  anticipatedProfit_ = rt::Decimal(JCH.CurrentContract) - rt::Decimal(currentBudget_);
}

// Procedures of other parts of the suite, on the job in the buffer.
void JobForm::callAndRefresh(const char* procedure) {
  window->update();
  CallProcedure(procedure);
  forcedRefresh();
}

// Answers true when the button belongs here, even if the user cancelled or the action was refused,
// and false when `f` matches none of the buttons, so the caller can tell the two apart.
bool JobForm::takeBudgetAction(int f) {
  if (is(f, "?SEARCH")) {
    // Emptied before the call, so that a result left by an earlier search is not taken for this
    // one's when the user picks nothing.
    SearchJobResult.set(rt::FString<15>(""));
    SearchJobMode.set(rt::FString<6>("Budget"));
    CallProcedure("SearchJob");
    const std::string found = SearchJobResult.get().clip();
    if (!found.empty()) {
      CLEAR(JCC);
      JCC.JobID = jobId();
      JCC.EntryMask = found;
      db::GET(JCCOST, JCC_KEYJOBCODETYPE);
      // The list moves only to a budget line the key really found. A miss leaves it where it was,
      // and the error is cleared so that later checks do not see it.
      if (rt::ERRORCODE() == 0) lists_[Budget]->ResetFromBuffer();
      rt::clearError();
    }
    return true;
  }
  // In view-only mode these buttons count as handled and do nothing. Search, item breakdown,
  // subcontract print and the send buttons are not in the list and go on working, so a new button
  // that changes data has to be added here.
  if (viewOnly() && (is(f, "?ACTIVATE") || is(f, "?RECALCCHANGEORDERS") || is(f, "?IMPORTBUTTON") ||
                     is(f, "?PURCHASEOPTIONS") || is(f, "?ADJUSTBUDGETS") || is(f, "?TAKEORA") ||
                     is(f, "?QUICKBUDGETENTRY") || is(f, "?DUPLICATEBUTTON") || is(f, "?CREATEPOS") ||
                     is(f, "?RECALCCURRENTCONTRACT")))
    return true;
  if (is(f, "?ACTIVATE")) {
    const int answer = ui::MESSAGE(
        "This will mark ALL listed cost code budgets as either|'Active' or 'Inactive'. This is in lieu of changing "
        "the|'Active' flag on individual cost code budgets one by one.|The process cannot be reversed, so proceed "
        "with caution.",
        "Proceed with Active or Deactivate All", ui::Icon::Question, "&Activate All|&Deactivate All|&Cancel", 3);
    // Buttons 1 and 2 activate and deactivate; any other answer leaves the budgets alone.
    if (answer != 1 && answer != 2) return true;
    const int count = SetAllBudgetLinesActive(jobId(), answer == 1);
    reloadList(Budget);
    // A negative count brings no completion message, though the list has been reloaded by then in
    // either case.
    if (count >= 0) ShowMessage({ActivationMessage(count), "Process Complete", MessageIcon::Tick});
    return true;
  }
  if (is(f, "?RECALCCHANGEORDERS")) {
    if (ask("This process will recalculate Change Order totals for all cost codes|on this job by adding the "
            "existing 'Approved' and 'Internal' Change|Orders for each cost code. It will also replace the value "
            "in the|'Current Budget' field to reflect the changes. Lastly, it will|recalculate the 'Current "
            "Contract' field by adding the 'Approved'|change order values to the 'Original Contract'.||Do you "
            "wish to proceed?",
            "Proceed with Recalculation?", "&Yes|No", 2) != 1)
      return true;
    window->update();
    rt::Decimal contract;
    bool done = false;
    {
      // The inner block ends the busy cursor before any message is shown.
      ui::BusyCursor busy;
      done = RecalculateChangeOrders(jobId(), rt::Decimal(JCH.OriginalContract), contract);
    }
    // The total arrives in a local variable, so a recalculation that did not finish leaves the
    // contract in the buffer untouched.
    if (!done) return true;
    JCH.CurrentContract = contract;
    contractFigures();
    forcedRefresh();
    ShowMessage({"Recalculation Complete", "", MessageIcon::Tick});
    return true;
  }
  // The comma runs the void call first and then yields true as the answer of this function.
  if (is(f, "?IMPORTBUTTON")) return callAndRefresh("IMPORTFROMESTIMATING"), true;
  if (is(f, "?ADJUSTBUDGETS")) return callAndRefresh("ADJUSTBUDGETS"), true;
  if (is(f, "?TAKEORA")) return callAndRefresh("TAKEORACOMMUNICATE"), true;
  if (is(f, "?QUICKBUDGETENTRY")) return callAndRefresh("QUICKBUDGETENTRY"), true;
  if (is(f, "?ITEMBREAKDOWN")) {
    window->update();
    CallProcedure("BROWSEJOBITEMS");
    return true;
  }
  if (is(f, "?PURCHASEOPTIONS")) {
    window->update();
    // The request has to be set before the call, since it is what opens the browse for selecting.
    // The import follows only when the browse reports a completed selection.
    GLOBALREQUEST = classlib::SelectRecord;
    if (CallProcedure("BROWSEPURCHASEOPTIONS") == classlib::RequestCompleted) {
      CallProcedure("IMPORTPURCHASEOPTION");
      forcedRefresh();
    }
    return true;
  }
  if (is(f, "?DUPLICATEBUTTON")) {
    duplicate();
    return true;
  }
  if (is(f, "?CREATEPOS")) {
    createPurchaseOrders();
    return true;
  }
  if (is(f, "?PRINTSUBCONTRACT")) {
    printSubcontract();
    return true;
  }
  if (is(f, "?RECALCCURRENTCONTRACT")) {
    if (ui::MESSAGE("This process will recalculate the 'Approved Changes' as a total|of the value of all "
                    "'Approved' change orders. It will then reset|the value of the 'Current Contract' "
                    "accordingly.||Do you wish to proceed?",
                    "Proceed with Recalculation?", ui::Icon::Question, "&Yes|No", 2) != 1)
      return true;
    window->update();
    // A sum over change orders it could not all read is no contract.
    const db::ReadScope reads;
    const rt::Decimal approved = ApprovedChangeOrderTotal(jobId());
    // Leaves before JCH is touched, so the old contract stands when the change orders were not
    // read whole.
    if (!reads.tellUnlessWhole(*Access_JCCOH.Errors())) return true;
    // Built from the original contract, not added to the current one, so running it twice gives
    // the same result: 100,000 original plus 12,500 approved is 112,500 each time.
    JCH.CurrentContract = rt::Decimal(JCH.OriginalContract) + approved;
    contractFigures();
    window->display();
    return true;
  }
  // The position in kSendTo is also the number sendList takes, so the order of that table matters,
  // and the bound of 7 must not exceed its length.
  for (int i = 0; i < 7; ++i)
    if (is(f, kSendTo[i].button)) {
      sendList(i);
      return true;
    }
  return false;
}

// Takes a picture of the billing settings, lets the chosen procedure change the job in the buffer,
// then compares, so that the form reacts only to the settings that really changed.
void JobForm::duplicate() {
  window->update();
  const std::string type = JCH.BillingType.clip();
  const std::uint8_t phases = JCH.UseBillingPhases;
  std::string codes;
  // The separator keeps each flag in its place: "X" followed by a blank gives "X||", a blank
  // followed by "X" gives "|X|". Without it the two would compare equal.
  for (auto* fl : methodFlags()) codes += fl->clip() + "|";
  const int answer = ui::MESSAGE("Would you like to duplicate information from a different|job or duplicate cost "
                                 "code budgets on the current job?",
                                 "Select Duplication Process", ui::Icon::Question, "Different Job|Current Job", 1);
  if (answer == 1) {
    CallProcedure("DUPLICATEJOB");
  } else if (answer == 2) {
    // Names the current job for DUPLICATECODES, so it is set before the call.
    JOBFIELD = JCH.JobID;
    CallProcedure("DUPLICATECODES");
  } else {
    // Neither choice was made, so there is nothing to compare or refresh.
    return;
  }
  std::string after;
  for (auto* fl : methodFlags()) after += fl->clip() + "|";
  // The values were changed by code, not by typing, so the Accepted event is posted by hand to run
  // the control's usual handling.
  if (JCH.BillingType.clip() != type) window->post(ui::Event::Accepted, feq("?JCH:BILLINGTYPE"));
  if (JCH.BillingType.clip() == "B" && JCH.UseBillingPhases == 0 && after != codes) showBillingMethods();
  if (JCH.UseBillingPhases != phases) window->post(ui::Event::Accepted, feq("?JCH:USEBILLINGPHASES"));
  forcedRefresh();
}

// Gathers the eligible lines, asks, and then writes. Nothing is written before the user agrees,
// and budgets left out are named both when no line was found and after the orders are made.
void JobForm::createPurchaseOrders() {
  std::vector<std::string> skipped;
  // A line, item or vendor that could not be read would pass for one with
  // nothing to order, or order from the wrong vendor.
  const db::ReadScope reads;
  std::vector<BudgetOrderLine> lines = GatherBudgetOrderLines(jobId(), skipped);
  if (!reads.tellUnlessWhole(*Access_JCCOST.Errors())) return;
  if (lines.empty()) {
    ShowMessage({"No eligible cost code budgets were |found for purchase order creation." +
                     (skipped.empty() ? std::string() : skippedText(skipped)),
                 "Unable to Create Purchase Orders", MessageIcon::Information});
    return;
  }
  int vendors = 0;
  // Counts the places where the vendor changes, which equals the number of vendors only while
  // lines of one vendor stand together: 5, 5, 8 counts 2, but 5, 8, 5 would count 3. The count
  // does no more than choose the wording of the question.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (i == 0 || lines[i].vendor != lines[i - 1].vendor) ++vendors;
  const std::string name = GNAME.clip();
  const std::string text = vendors == 1 ? name + " will now create a purchase order |for the eligible Cost Code "
                                                 "Budget.||Do you wish to proceed?"
                                        : name + " will now create purchase orders |for the eligible Cost Code "
                                                 "Budgets.||Do you wish to proceed?";
  if (ask(text, "Proceed with Purchase Order Creation?") != 1) return;
  const int orders = WriteBudgetOrders(jobId(), lines);
  // A negative answer ends here without the completion message or a reload of the list.
  if (orders < 0) return;
  std::string done = orders == 1 ? "A purchase order has been created and can be viewed |and edited using the "
                                   "Purchase Orders menu option."
                                 : "The purchase orders have been created and can be viewed |and edited using the "
                                   "Purchase Orders menu option.";
  if (!skipped.empty()) done += skippedText(skipped);
  ShowMessage({done, "Process Complete", MessageIcon::Tick});
  reloadList(Budget);
}

// "|" is a line break in the message box, so the text opens with a blank line and puts each
// skipped budget on a line of its own.
std::string JobForm::skippedText(const std::vector<std::string>& skipped) {
  std::string text = "||No order line was made for these budgets, whose vendor|gives no units per purchase unit:";
  for (const auto& m : skipped) text += "|" + m;
  return text;
}

// Prints for the highlighted budget line, or for the vendor's several lines together. It borrows
// the JCC, APV, SYS and JCH buffers on the way, so the job id and the line are copied first and
// the job is read back at the end.
void JobForm::printSubcontract() {
  if (!fetchHighlighted(Budget)) return;
  window->update();
  // A copy, because JCH is cleared before the job is read again below.
  const std::string keptJob = jobId();
  if (!viewOnly()) {
    // The print reads the job's current values from the file.
    db::PUT(JCHEADER);
    if (rt::ERRORCODE()) {
      ShowMessage({rt::ERROR() + " Saving JCHeader", "", MessageIcon::Exclamation});
      rt::clearError();
      return;
    }
  }
  if (JCC.VendorNo == 0 || JCC.CostType.clip() != "S") {
    ShowMessage({"Please highlight a Subcontract buget with a |Subcontractor assigned.",
                 "Unable to Print Subcontract", MessageIcon::Information});
    return;
  }
  // The walk below overwrites JCC, so the highlighted line is kept here and put back afterwards.
  const JCCOST_Record line = JCC;
  int count = 0;
  std::string list;
  CLEAR(JCC);
  JCC.JobID = keptJob;
  // Starts at the first budget line of the job in key order. The walk stops at the end of the file
  // or at the first line of another job.
  db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
  for (;;) {
    db::NEXT(JCCOST);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), keptJob)) break;
    if (JCC.VendorNo != line.VendorNo) continue;
    ++count;
    // Each description clipped: its blanks would fill the question's
    // room and push the later lines out of it.
    list += "|(" + JCC.EntryMask.clip() + ") " + JCC.Description.clip();
    // Holds the list to 1000 characters while `count` goes on, so with many budgets the question
    // may give a higher number than it lists.
    list = rt::SUB(list, 1, 1000);
  }
  rt::clearError();
  // Puts the line's key values back and reads it again, so the file stands on the highlighted line
  // and not where the walk ended.
  JCC = line;
  db::GET(JCCOST, JCC_KEYJOBCODETYPE);
  rt::clearError();
  // Cleared first, so a vendor that is not found shows a blank name and not that of the vendor
  // read before.
  CLEAR(APV);
  APV.VendorID = static_cast<std::uint32_t>(line.VendorNo);
  db::GET(APVENDOR, APV_KEYVENDORID);
  rt::clearError();
  bool combined = false;
  // With a single budget for the vendor there is nothing to combine, and the question is left out.
  if (count > 1) {
    const int answer = ui::MESSAGE(
        "Vendor (" + std::to_string(line.VendorNo) + ") " + APV.VendorName.clip() + " has been assigned to |the " +
            std::to_string(count) + " subcontract budgets listed below:|" + rt::CLIP(list) +
            "||Do you want to combine them on one Subcontract|Form or print just the highlighted Subcontract?",
        "Print Combined Subcontract?", ui::Icon::Question, "&Combined|&Highlighted|&Cancel", 1);
    if (answer != 1 && answer != 2) return;
    combined = answer == 1;
  }
  DECIMALVARIABLE = 1;
  // The report is told its choice through this text: record 412 gives "412" alone, or "Combined
  // 412" for the combined form.
  REPORTFILTER = combined ? "Combined  " + line.RecordID.str() : line.RecordID.str();
  CLEAR(SYS);
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  rt::clearError();
  const std::string form = SYS.SubcontractFormat.clip();
  // The format in the settings decides which procedure prints. Any other value prints nothing and
  // goes straight on to reading the job back.
  if (form == "Quiverly") {
    const kits::TemplatePathParts parts = kits::SplitTemplatePath(SYS.SubcontractFormFile.view());
    kits::FRB_REPORTFILENAME = parts.file;
    kits::FRB_REPORTSEARCHPATH = parts.folder;
    kits::FRB_REPORTEDITACTION = 0;
    CallProcedure("PRINTSUBCONTRACTQX");
  } else if (form == "Standard") {
    JOBFIELD = "Contract";
    CallProcedure("PRINTCHANGEORDER");
  }
  CLEAR(JCH1);
  JCH1.JobID = keptJob;
  CLEAR(JCH);
  // Reads the job afresh after the print. Entries on the form were saved before printing unless it
  // is view-only, so they come back with the row.
  JCH.JobID = keptJob;
  db::GET(JCHEADER, JCH_KEYJOBID);
  if (rt::ERRORCODE()) ShowMessage({rt::ERROR() + " Getting JCHeader", "", MessageIcon::None});
  rt::clearError();
}

}  // namespace tlyjc::jobs
