// The job form: the tabs' lists: their rows, figures, deletes and Send To.
#include "tables/jobs/JobForm.h"

namespace tlyjc::jobs {

// --- before the lists' own Add, Change and Delete ---
bool JobForm::beforeLists(int f) {
  // The return value steers the list: false lets its own action follow, true means the press ends
  // here. What the opened form needs, such as the department, has to be set before false is
  // returned.
  if (is(f, "?INSERT:3") || is(f, "?CHANGE:3")) {
    if (viewOnly()) return false;
    window->update();
    HandOverDepartment(JCH.DepartmentID.clip());
    if (is(f, "?INSERT:3")) RemoveStrayBudgetRows(jobId());
    return false;
  }
  if (is(f, "?DELETE:3")) {
    deleteBudgetLine();
    return true;
  }
  if (is(f, "?INSERT") || is(f, "?CHANGE")) {
    ChangeOrderListChanged.set(1);
    return false;
  }
  if (is(f, "?DELETE")) {
    deleteChangeOrder();
    return true;
  }
  if (is(f, "?INSERT:6") || is(f, "?INSERT:7")) {
    // The proposed number is left in a shared value before the phase form opens, and holds ten
    // characters at most.
    NextPhaseNumber.set(rt::FString<10>(ProposePhaseNumber(jobId())));
    return false;
  }
  if (is(f, "?INSERT:2")) return !prepareDrawAdd();
  if (is(f, "?CHANGE:6") || is(f, "?DELETE:6") || is(f, "?CHANGE:7") || is(f, "?DELETE:7")) {
    const ListIndex i = is(f, "?CHANGE:6") || is(f, "?DELETE:6") ? PhasesAjb : PhasesUpb;
    // A phase that carries a change order ID is not changed or deleted from these lists, so true
    // stops the press. fetchHighlighted must run first, since it loads the JCP row being tested;
    // with no row highlighted the press goes on to the list.
    return fetchHighlighted(i) && !JCP.ChangeOrderID.clip().empty();
  }
  if (is(f, "?CHANGE:2")) {
    if (fetchHighlighted(PhasesDraw) && JCP.ChangeOrderID.clip().empty()) DrawEntryKind.set(0);
    return false;
  }
  if (is(f, "?DELETE:2")) return fetchHighlighted(PhasesDraw) && !JCP.ChangeOrderID.clip().empty();
  if (is(f, "?DELETE:5")) {
    deleteWageRow();
    return true;
  }
  // Printing the notes leaves "Job" in JOBFIELD, so it is blanked before a new note is added.
  if (is(f, "?INSERT:4")) JOBFIELD = "";
  return false;
}

// Postings are looked for before the question, so the user is not asked to confirm a delete that
// would be refused. The helpers take no arguments and work on the line fetchHighlighted has
// loaded.
void JobForm::deleteBudgetLine() {
  if (viewOnly() || !fetchHighlighted(Budget)) return;
  if (BudgetLineHasPostings()) {
    classlib::AudibleBeep();
    ShowMessage({"Costs have been posted to this cost code.  It cannot |be deleted from the budget at this time.",
                 "Cannot be Deleted", MessageIcon::Exclamation});
    return;
  }
  if (ask("Are you sure you want to delete the highlighted record?", "Confirm Delete") != 1) return;
  if (DeleteBudgetLine()) forcedRefresh();
}

// The list is marked as changed before anything is checked, so the mark stands even when the
// delete is given up. The figures are worked out again only after a delete that succeeded.
void JobForm::deleteChangeOrder() {
  ChangeOrderListChanged.set(1);
  if (viewOnly() || !fetchHighlighted(ChangeOrders)) return;
  if (ask("Are you sure you want to delete the highlighted record?", "Confirm Delete") != 1) return;
  // The job buffer takes the lowered contract from the delete itself.
  if (!DeleteChangeOrder(JCCOH.COID, false, JCCOH.currentVersion())) return;
  contractFigures();
  forcedRefresh();
}

void JobForm::deleteWageRow() {
  if (viewOnly() || !fetchHighlighted(Wages)) return;
  window->update();
  if (ask("Are you sure you want to delete the highlighted record?", "Confirm Delete") != 1) return;
  if (DeleteWageRow(JCW.RecordID)) reloadList(Wages);
}

void JobForm::sendList(int i) {
  const SendToList& s = kSendTo[i];
  SENDTOWINDOWPARAMETERSTYPE& g = sendTo_[i].get();
  // This parameter block is kept from one send to the next, so old column totals are wiped first.
  // Columns count from 1 and the array from 0: a total for column 4 goes into COLUMNTOTAL[3].
  g.COLUMNTOTAL.fill(0);
  for (const auto& [column, value] : s.totals) g.COLUMNTOTAL[static_cast<std::size_t>(column - 1)] = static_cast<std::uint8_t>(value);
  SendListContents(*window, feq(listLabel(s.list)), *lists_[s.list], g, s.title + jobId() + " - " + JCH.JobName.clip(),
                   s.folder, "", false, s.totalsOn);
}

// These labels must agree with the ones in setUpLists; a list added there needs its case here
// before it can be sent.
const char* JobForm::listLabel(ListIndex list) {
  switch (list) {
    case Managers: return "?LIST:5";
    case Budget: return "?BROWSE:2";
    case ChangeOrders: return "?LIST";
    case Wages: return "?LIST:4";
    case PhasesAjb: return "?PHASELISTAJB";
    case PhasesUpb: return "?PHASELISTUPB";
    case PhasesDraw: return "?PHASELISTDRAW";
    case Notes: return "?LIST:3";
    case Images: return "?IMAGELIST";
  }
  return "";
}

// Each Send To button only while its list holds a row.
void JobForm::enableSendTo() {
  // This may be called while the form is still being built; until the last list, Images, is in
  // place, indexing lists_ would run past its end.
  if (!window || lists_.size() <= Images) return;
  for (const SendToList& l : kSendTo) EnableSendTo(*window, feq(l.button), *lists_[l.list]);
}

// Hangs the row colours, icons and figures on the lists, so setUpLists must have filled lists_
// before. Each OnRefresh reads its figures anew from the stored rows, and when such a read fails
// it returns early and the figures shown before stay.
void JobForm::setUpListFigures() {
  auto paint = [](classlib::BROWSECLASS::Row& r, const ui::CellStyle& s) {
    for (auto& c : r.styles) {
      c.fg = s.fg;
      c.selFg = s.selFg;
    }
  };
  // Project managers before superintendents, each by last, first and middle name.
  lists_[Managers]->order = "+JCM:Type,+UPPER(PRE:LastName),+UPPER(PRE:FirstName),+UPPER(PRE:Middle)";
  lists_[Managers]->fill = [](classlib::BROWSECLASS::Row& r) {
    if (!r.styles.empty()) r.styles[0].icon = JCM.MainManager == 1 || JCM.MainSuper == 1 ? 1 : 2;
  };
  lists_[Budget]->fill = [paint](classlib::BROWSECLASS::Row& r) {
    paint(r, BudgetLineStyle(JCC.CostToDate, JCC.CurrentBudget, JCC.Inactive == 1));
  };
  lists_[ChangeOrders]->fill = [paint](classlib::BROWSECLASS::Row& r) {
    paint(r, ChangeOrderStyle(JCCOH.Status.view()));
  };
  lists_[Notes]->join = [this] { tagStr_ = NoteTagged(NOTE.RecordID) ? "*" : ""; };
  lists_[Notes]->fill = [](classlib::BROWSECLASS::Row& r) {
    // Two cells are written below, so a row with fewer is left alone.
    if (r.styles.size() < 2) return;
    r.styles[0].icon = NoteTagged(NOTE.RecordID) ? 2 : 1;
    r.styles[1].icon = NOTE.RemindType != 0 ? 3 : 1;
  };
  lists_[Managers]->OnRefresh = [this] { takeMainManagerMarkers(); };
  lists_[Budget]->OnRefresh = [this] {
    BudgetFigures f;
    if (!ReadBudgetFigures(jobId(), f)) return;
    totalOriginalBudget_ = f.original;
    currentBudget_ = f.current;
    totalCostToDate_ = f.costToDate;
    // The profit uses the sum just read from the budget lines, not JCH.TotalBudget as at opening,
    // so it follows edits made in the list.
    anticipatedProfit_ = rt::Decimal(JCH.CurrentContract) - f.current;
    countText_[0] = RecordCountText(f.lines);
    window->display();
  };
  lists_[ChangeOrders]->OnRefresh = [this] {
    ChangeOrderFigures f;
    if (!ReadChangeOrderFigures(jobId(), f)) return;
    numberOfChangeOrders_ = static_cast<std::uint16_t>(f.count);
    const rt::Decimal sums[9] = {f.internalBudget, f.approvedContract, f.approvedBudget,
                                 f.pendingContract, f.pendingBudget, f.rejectedContract,
                                 f.rejectedBudget, f.totalContract, f.totalBudget};
    // Places in changeSums_ are tied to the order of the array above: index 0 is the internal
    // budget and index 8 the total budget. Reordering one without the other would show sums under
    // the wrong heading.
    for (int i = 0; i < 9; ++i) changeSums_[i] = sums[i];
    countText_[1] = RecordCountText(f.count);
    window->display();
  };
  lists_[Wages]->OnRefresh = [this] { countText_[2] = RecordCountText(lists_[Wages]->RecordCount()); };
  lists_[Notes]->OnRefresh = [this] { countText_[6] = RecordCountText(lists_[Notes]->RecordCount()); };
  lists_[Images]->OnRefresh = [this] { showPreview(); };
  const std::pair<ListIndex, const char*> phaseLists[3] = {
      {PhasesAjb, "?AUTOJOBGROUP"}, {PhasesUpb, "?UNITPRICEGROUP"}, {PhasesDraw, "?AIAGROUP"}};
  for (int i = 0; i < 3; ++i) {
    const auto [list, group] = phaseLists[i];
    // List, group and index are captured by value, because the handler runs long after this loop
    // has ended. Index 2, the draw list, writes countText_[5]; slots 0 to 2 belong to budget,
    // change orders and wages, and 6 to notes.
    lists_[list]->OnRefresh = [this, list, group, i] {
      rt::Decimal total;
      std::int64_t n = 0;
      if (!ReadPhaseFigures(jobId(), list == PhasesDraw, JCH.ChangeOrdersInPhase == 1, total, n)) return;
      countText_[3 + i] = RecordCountText(n);
      // The three lists share the one total: the shown list's.
      if (const ui::Control* g = window->control(feq(group)); g && !g->hidden) totalContractAmount_ = total;
      window->display();
    };
  }
}

// The manager form left a main marker: the job's other rows lose theirs
// and the job takes the manager's name; the list shows the cleared marks.
void JobForm::takeMainManagerMarkers() {
  std::int32_t failed = 0;
  // Both markers are cleared by this call, so if the reset below refreshes the list and comes back
  // here, it finds nothing to do and stops.
  if (!ApplyMainManagerMarkers(&failed)) return;
  if (failed)
    ShowMessage({"The main manager mark of another manager of this job could not be cleared.",
                 "Saving JCManager", MessageIcon::Exclamation});
  lists_[Managers]->ResetSort(true);
  window->display();
}

// Builds one TabList for each row of the table. The rows must stay in the order of ListIndex,
// since lists_ is filled in this order and indexed by those names everywhere else.
void JobForm::setUpLists() {
  const ListSpec specs[] = {
      {"?LIST:5", &JCMANAGER, &JCM_KEYJOBID, "JCM:JobID", "UPDATEJCMANAGER", "?INSERT:9", "?CHANGE:9", "?DELETE:9", nullptr},
      {"?BROWSE:2", &JCCOST, &JCC_KEYJOBCODETYPE, "JCC:JobID", "UPDATEJCCOST", "?INSERT:3", "?CHANGE:3", "?DELETE:3",
       "?LOC:RECORDCOUNTDISPLAYBUDGET"},
      {"?LIST", &JCCOH, &JCCOH_KEYJOBID, "JCCOH:JobID", "UpdateJCCOH", "?INSERT", "?CHANGE", "?DELETE",
       "?LOC:RECORDCOUNTDISPLAYCO"},
      {"?LIST:4", &JCWAGE, &JCW_KEYJOBID, "JCW:JobID", "UpdateJCWage", "?INSERT:5", "?CHANGE:5", "?DELETE:5",
       "?LOC:RECORDCOUNTDISPLAYCERT"},
      {"?PHASELISTAJB", &JCPHASE, &JCP_KEYJOBID, "JCP:JobID", "UPDATEJCPHASE", "?INSERT:6", "?CHANGE:6", "?DELETE:6",
       "?LOC:RECORDCOUNTDISPLAYAJB"},
      {"?PHASELISTUPB", &JCPHASE, &JCP_KEYJOBID, "JCP:JobID", "UPDATEJCPHASEUPB", "?INSERT:7", "?CHANGE:7", "?DELETE:7",
       "?LOC:RECORDCOUNTDISPLAYUPB"},
      {"?PHASELISTDRAW", &JCPHASE, &JCP_KEYJOBID, "JCP:JobID", "UPDATEJCPHASEAIA", "?INSERT:2", "?CHANGE:2",
       "?DELETE:2", "?LOC:RECORDCOUNTDISPLAYDRAW"},
      {"?LIST:3", &NOTES, &NOTE_KEYJOBID, "NOTE:JobID", "UPDATENOTES", "?INSERT:4", "?CHANGE:4", "?DELETE:4",
       "?LOC:RECORDCOUNTDISPLAYNOTES"},
      {"?IMAGELIST", &IMAGES, &IMG_KEYTYPESTRINGID, "IMG:StringID", "UPDATEIMAGES", nullptr, "?CHANGE:8", nullptr, nullptr},
  };
  for (const auto& s : specs) {
    auto list = std::make_unique<TabList>();
    list->Init(*this, s.list, *s.file);
    list->AddSortOrder(*s.key);
    // Images are keyed by type before ID, so the type is fixed first and the job's ID narrows it
    // further.
    if (std::string(s.list) == "?IMAGELIST") list->AddRange("IMG:Type", rt::Value(std::string("JCHeader")));
    // The job ID is passed as a function and read when the list asks for it, so an ID entered
    // after the form opened is followed.
    list->AddRange(s.jobField, [] { return rt::Value(JCH.JobID.clip()); });
    // While change orders are kept in the phases, only phases with COID 0 pass; otherwise all of
    // the job's phases do.
    if (std::string(s.list) == "?PHASELISTDRAW") list->SetFilter("(JCH:ChangeOrdersInPhase=0 OR JCP:COID=0)");
    const std::string procedure = s.procedure;
    const int request = Request;
    list->UpdateProcedure = [procedure, request] {
      // A view-only form opens nothing.
      if (request == classlib::ViewRecord) {
        GLOBALREQUEST = 0;
        // The list sees a cancelled request, just as if the user had opened the form and left it.
        GLOBALRESPONSE = classlib::RequestCancelled;
        return;
      }
      CallProcedure(procedure);
    };
    // A null name gives control 0, meaning no such button. The image list has neither here,
    // because adding and deleting attachments is done in takeOtherAction.
    list->InsertControl = s.insert ? feq(s.insert) : 0;
    list->ChangeControl = s.change ? feq(s.change) : 0;
    list->DeleteControl = s.remove ? feq(s.remove) : 0;
    if (s.count) list->RecordCountControl = feq(s.count);
    list->ViewOnly = Request == classlib::ViewRecord;
    lists_.push_back(std::move(list));
  }
}

}  // namespace tlyjc::jobs
