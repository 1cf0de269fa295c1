// The job form: billing methods, phases and draws.
#include "tables/jobs/JobForm.h"

namespace tlyjc::jobs {

namespace {

// Has the same shape as the address lookups, so lookupField and lookupButton serve it unchanged.
const JobLookup kCraftTableLookup = {{"?JCH:BILLINGCRAFTTABLEID", "?CALLLOOKUP:BILLINGCRAFTTABLE", 0,
                                      "JCH:BillingCraftTableID", "PRCTABLE", "KEYTABLEID", "PRCT:TableID"},
                                     "BROWSEPRCTABLE"};

}  // namespace

// A phase form that saved a new phase asks for the next one.
void JobForm::addPhaseAgain() {
  // The value names the insert button to press again: 2, 6 or 7. It is set back to 0 before the
  // event is posted, so one saved phase leads to one further insert.
  const std::uint8_t again = PhaseInsertAgain.get();
  if (!again) return;
  PhaseInsertAgain.set(0);
  if (again == 6) {
    window->post(ui::Event::Accepted, feq("?INSERT:6"));
  } else if (again == 2) {
    // Adding 10 marks the kind as already decided, so prepareDrawAdd does not ask. After a change
    // order, 1 becomes 11 here and is turned back into 1 there; any other value becomes 10 and
    // then 0.
    DrawEntryKind.set(DrawEntryKind.get() == 1 ? 11 : 10);
    window->post(ui::Event::Accepted, feq("?INSERT:2"));
  } else if (again == 7) {
    window->post(ui::Event::Accepted, feq("?INSERT:7"));
  }
}

// The order is part of the contract: the same index is used for kCostTypes, kMethodControls,
// kMarkupControls and methodText_. The pointers lead into the job record itself, so
// takeBillingAction can write through them.
std::array<decltype(JCH.LaborFlag)*, 6> JobForm::methodFlags() {
  return {&JCH.LaborFlag, &JCH.MaterialFlag, &JCH.SubcontractFlag, &JCH.EquipmentFlag, &JCH.GeneralFlag,
          &JCH.BurdenFlag};
}

// Billing methods shown from the job's codes; rate entries open for 1–3.
void JobForm::showBillingMethods() {
  const auto flags = methodFlags();
  for (int i = 0; i < 6; ++i) {
    const std::string code = flags[static_cast<std::size_t>(i)]->clip();
    methodText_[i] = BillingMethodText(kCostTypes[i], code);
    const int m = feq(kMarkupControls[i]);
    // Without such a control there is no rate entry to adjust, but the method text has already
    // been set above.
    if (!m) continue;
    window->disable(m, !MarkupEnabled(code));
    // The picture depends on the method code, so it is set again whenever the methods are shown.
    window->control(m)->picture = MarkupPicture(code);
    window->changed(m);
  }
  window->display();
}

// The phase controls and the group of job-wide billing methods exclude each other: one is hidden
// when the other is shown. A UseBillingPhases value other than 1 counts as off.
void JobForm::showPhaseControls() {
  const bool on = JCH.UseBillingPhases == 1;
  for (const char* c : {"?PHASELISTAJB", "?LOC:RECORDCOUNTDISPLAYAJB", "?SENDTO:5", "?MOVEUP:6", "?MOVETOP:6",
                        "?MOVEDOWN:6", "?MOVEBOTTOM:6", "?INSERT:6", "?CHANGE:6", "?DELETE:6", "?RENUMBER",
                        "?IMPORTBILLINGPHASES", "?LOC:TOTALCONTRACTAMOUNT", "?LOC:TOTALCONTRACTAMOUNT:PROMPT",
                        "?JCH:CURRENTCONTRACT:2", "?JCH:CURRENTCONTRACT:2:PROMPT", "?AUTOCREATE",
                        "?CHANGEALLBILLINGMETHODS"})
    hideIf(c, !on);
  hideIf("?BILLINGMETHODGROUP", on);
}

// Later steps deliberately override earlier ones, so their order matters. For type "B" with phases
// off, ?RENUMBER is first shown because the type is not "T", and then hidden again by
// showPhaseControls.
void JobForm::showBillingType() {
  const std::string t = JCH.BillingType.clip();
  hideIf("?AUTOJOBGROUP", t != "B");
  hideIf("?AIAGROUP", t != "A");
  hideIf("?UNITPRICEGROUP", t != "U");
  // Just the list belonging to the current type is reset; the lists of the other types are left as
  // they are.
  if (t == "B") lists_[PhasesAjb]->ResetSort(true);
  if (t == "A") lists_[PhasesDraw]->ResetSort(true);
  if (t == "U") lists_[PhasesUpb]->ResetSort(true);
  hideIf("?RENUMBER", t == "T");
  for (const char* c : {"?JCH:ARCHITECTCONTRACTDATE:2", "?POPCALENDAR:12"}) hideIf(c, t != "A");
  // the prompt names whichever of the two contract dates is shown
  for (const char* c : {"?JCH:CONTRACTDATE", "?POPCALENDAR:10"}) hideIf(c, t == "A");
  // The import button is shown for these types even if showPhaseControls had hidden it while the
  // type was "B".
  if (t == "A" || t == "U") hideIf("?IMPORTBILLINGPHASES", false);
  if (t == "T") hideIf("?IMPORTBILLINGPHASES", true);
  if (t == "B") showPhaseControls();
  for (const char* c : {"?AUTOCREATE", "?CHANGEALLBILLINGMETHODS"}) {
    // Type "B" with phases off matches none of these three tests; showPhaseControls has already
    // hidden both buttons for it.
    if (t == "B" && JCH.UseBillingPhases == 1) hideIf(c, false);
    if (t == "A") hideIf(c, false);
    if (t == "U" || t == "T") hideIf(c, true);
  }
  // Contract totals need phases or draw lines to add up, so they are hidden for "T" and for "B"
  // without phases. This comes last because showPhaseControls sets the same controls.
  const bool noTotals = t == "T" || (t == "B" && JCH.UseBillingPhases != 1);
  for (const char* c : {"?LOC:TOTALCONTRACTAMOUNT", "?LOC:TOTALCONTRACTAMOUNT:PROMPT", "?JCH:CURRENTCONTRACT:2",
                        "?JCH:CURRENTCONTRACT:2:PROMPT"})
    hideIf(c, noTotals);
}

void JobForm::showCraftTableDescription() {
  // Blanked first, so that an empty ID or a table that cannot be read never leaves the previous
  // description standing.
  craftTableDescription_ = "";
  const std::string id = JCH.BillingCraftTableID.clip();
  if (id.empty()) return;
  CLEAR(PRCT);
  PRCT.TableID = id;
  db::GET(PRCTABLE, PRCT_KEYTABLEID);
  if (rt::ERRORCODE() == 0) craftTableDescription_ = PRCT.Description;
  rt::clearError();
}

// A draw line: 10 and 11 were decided by the phase form that asked for
// the next line (0 phase, 1 change order); 0 asks, unless change orders
// are carried in the phases, where a change-order line has no place.
bool JobForm::prepareDrawAdd() {
  // The proposed number is stored before the kind is settled, so it is set on each path out of
  // here.
  NextPhaseNumber.set(rt::FString<10>(ProposePhaseNumber(jobId())));
  const std::uint8_t kind = DrawEntryKind.get();
  if (kind == 10 || kind == 11) {
    DrawEntryKind.set(static_cast<std::uint8_t>(kind - 10));
    return true;
  }
  if (kind == 0 && JCH.ChangeOrdersInPhase == 0 && !viewOnly()) {
    CallProcedure("SelectEntryType");
    // A 2 left by the selection means no line is to be added. The kind goes back to 0 so that the
    // next attempt asks again.
    if (DrawEntryKind.get() == 2) {
      DrawEntryKind.set(0);
      return false;
    }
  }
  return true;
}

// Returns true when the control needs nothing more. The billing type and the phase switch return
// false although their display has been brought up to date.
bool JobForm::takeBillingAction(int f) {
  static const char* const radios[4][2] = {{"?JCH:BILLINGTYPE:RADIO1", "B"},
                                          {"?JCH:BILLINGTYPE:RADIO2", "A"},
                                          {"?JCH:BILLINGTYPE:RADIO3", "U"},
                                          {"?JCH:BILLINGTYPE:RADIO4", "T"}};
  for (const auto& r : radios)
    if (is(f, r[0])) {
      JCH.BillingType = r[1];
      // The radio buttons share one path: each stores its letter, and the posted event leaves the
      // display work to the ?JCH:BILLINGTYPE branch.
      window->post(ui::Event::Accepted, feq("?JCH:BILLINGTYPE"));
      return true;
    }
  if (is(f, "?JCH:BILLINGTYPE")) {
    window->update(f);
    showBillingType();
    window->display();
    return false;
  }
  if (is(f, "?JCH:USEBILLINGPHASES")) {
    window->update(f);
    showPhaseControls();
    window->display();
    return false;
  }
  for (int i = 0; i < 6; ++i)
    if (is(f, kMethodControls[i])) {
      window->update(f);
      const char code = BillingMethodCode(kCostTypes[i], methodText_[i].clip());
      *methodFlags()[static_cast<std::size_t>(i)] = std::string(1, code);
      // The code just stored is turned back into text, and the rate entry is opened or closed to
      // match, so screen and record agree.
      showBillingMethods();
      return true;
    }
  if (is(f, "?JCH:BILLINGCRAFTTABLEID") || is(f, "?CALLLOOKUP:BILLINGCRAFTTABLE")) {
    // The button refreshes the description whether or not a row was picked. A typed value that
    // cannot be settled stops before that, while accept-all skips the lookup and refreshes the
    // description only.
    if (is(f, "?CALLLOOKUP:BILLINGCRAFTTABLE"))
      lookupButton(kCraftTableLookup);
    else if (!InAcceptAll() && !lookupField(kCraftTableLookup))
      return true;
    showCraftTableDescription();
    window->display();
    return true;
  }
  const bool writes = is(f, "?CHANGEALLBILLINGMETHODS") || is(f, "?FORCEDEFAULTRETENTION") || is(f, "?RESETDRAW") ||
                      is(f, "?AUTOCREATE") || is(f, "?IMPORTBILLINGPHASES") || is(f, "?RENUMBER") ||
                      is(f, "?JCH:CHANGEORDERSINPHASE");
  bool move = false;
  for (const auto& m : kMoves) move = move || is(f, m.button);
  // In view mode these controls are swallowed: true is returned and nothing is done. The test must
  // stay ahead of the branches below, and a new button that changes data has to be added to the
  // list above.
  if (viewOnly() && (writes || move)) return true;
  if (is(f, "?CHANGEALLBILLINGMETHODS")) {
    window->update();
    CallProcedure("CHANGEALLBILLINGMETHODS");
    db::SET(JCPHASE);
    db::NEXT(JCPHASE);
    rt::clearError();
    reloadList(PhasesAjb);
    return true;
  }
  if (is(f, "?IMPORTBILLINGPHASES")) return callAndRefresh("IMPORTBILLINGPHASES"), true;
  if (is(f, "?FORCEDEFAULTRETENTION")) {
    forceDefaultRetention();
    return true;
  }
  if (is(f, "?RESETDRAW")) {
    resetDraws();
    return true;
  }
  if (is(f, "?AUTOCREATE")) {
    autoCreate();
    return true;
  }
  if (is(f, "?RENUMBER")) {
    window->update();
    RenumberPhases(jobId());
    forcedRefresh();
    return true;
  }
  for (const auto& m : kMoves)
    if (is(f, m.button)) {
      window->update();
      if (!fetchHighlighted(m.list)) return true;
      // The ID is kept because the phase must be found again after the move, when its number may
      // differ. The list is then placed from the freshly read JCP buffer.
      const std::int32_t id = JCP.RecordID;
      MovePhase(jobId(), id, m.move);
      // The moved phase stays highlighted.
      fetchPhaseRecord(id);
      lists_[m.list]->ResetFromBuffer();
      window->display();
      return true;
    }
  if (is(f, "?JCH:CHANGEORDERSINPHASE")) {
    window->update(f);
    // Change orders carried in the phases rule out the extra columns, so switching the one on
    // clears the other.
    if (JCH.ChangeOrdersInPhase) JCH.AIAExtraColumns = 0;
    window->display();
    // During accept-all the value is merely taken over; the stored phases are changed only when
    // the user works the control directly.
    if (!InAcceptAll()) {
      TrackChangeOrdersInPhases(jobId(), JCH.ChangeOrdersInPhase != 0);
      reloadList(PhasesDraw);
    }
    return true;
  }
  return false;
}

// The job's default retainage given to every scheduled value, once confirmed.
void JobForm::forceDefaultRetention() {
  window->update();
  if (ask("Do you wish to assign the current default retainage percentage of " +
              std::string(rt::trimView(rt::FORMAT(JCH.DefaultAIARetainage, "n3~%~"))) +
              " to all scheduled values for this job?",
          "Confirm Retainage Change", "&Yes|No", 2) != 1)
    return;
  bool done = false;
  {
    // The inner block ends the busy cursor before any message waits for the user.
    ui::BusyCursor busy;
    done = ForceRetainage(jobId(), JCH.DefaultAIARetainage);
  }
  if (done) ui::MESSAGE("Process Complete");
  // The lists are refreshed even when the change did not complete, but the completion message
  // appears only on success.
  forcedRefresh();
}

// Every scheduled value's current and prior draw cleared, twice confirmed.
void JobForm::resetDraws() {
  classlib::AudibleBeep();
  if (ask("WARNING! This process will clear all Current and Prior draw |amounts from all the listed scheduled "
          "value line items. This|process cannot be reversed.||Are you sure you want to clear all draw amounts "
          "for this job?",
          "Confirm Clearing of All Draw Amounts", "&Yes|No", 2) != 1)
    return;
  // Both questions need button 1; any other answer to either leaves the draws untouched.
  if (ui::MESSAGE("Are you absolutely certain you wish to clear all Current and Prior Draw Amounts for This Job?",
                  "Final Confirmation", ui::Icon::Exclamation, "&Yes|No", 2) != 1)
    return;
  bool done = false;
  {
    ui::BusyCursor busy;
    done = ResetDrawFigures(jobId());
  }
  // After a failure neither the application number is offered for reset nor completion reported.
  if (!done) return;
  // Declining keeps the application number; the draw amounts have been cleared by then either way.
  if (ask("The draw figures have now been reset to zero. Would you like to reset the Application Number to 1 as "
          "well?",
          "Reset Application Number?") == 1)
    JCH.AppNo = "1";
  ui::MESSAGE("Process Complete");
  forcedRefresh();
}

// Gives no result: the error is cleared here, so a caller cannot tell from the error code whether
// the phase was found.
void JobForm::fetchPhaseRecord(std::int32_t id) {
  CLEAR(JCP);
  JCP.RecordID = id;
  db::GET(JCPHASE, JCP_KEYRECORDID);
  rt::clearError();
}

void JobForm::autoCreate() {
  if (ask("This process will create one billing phase for each budgeted|cost code in the cost code list that has "
          "not already been |attached to a billing phase. It will use the Current Budget|amount for the contract "
          "price and will attach the cost code|to the phase.",
          "Auto Create Billing Phases for Each Cost Code?", "&Proceed|&Cancel") != 1)
    return;
  window->update();
  int stale = 0, added = 0;
  {
    ui::BusyCursor busy;
    // Yields two results: the return value counts the phases added, and stale receives the number
    // of lines whose budget has since changed.
    added = AutoCreatePhases(jobId(), stale);
  }
  // A negative count means the creation failed, so neither a result message nor the question about
  // changed budgets follows.
  if (added < 0) return;
  if (added > 0) {
    ShowMessage({"The program successfully added|" + std::to_string(added) + " new billing phases.",
                 "Process Complete", MessageIcon::Tick});
    forcedRefresh();
  } else {
    // Nothing new was stored, so no refresh is needed here. The question below can still follow:
    // with 0 added and 3 stale, the user sees this message and is then asked about the changed
    // budgets.
    ShowMessage({"The program did not find any unassigned Cost|Code budgets, so no phases were added.",
                 "Process Complete", MessageIcon::Tick});
  }
  // Asked after the new phases are stored, so no lock waits on the user.
  if (stale > 0 &&
      ask("Some budget amounts have changed since they were used to |auto-create billing line items originally. "
          "Would you like |to update the contract amounts for these billing line items |to match the current "
          "budgets of the associated cost codes?",
          "Confirm Updating Contract Amounts") == 1 &&
      UpdateStalePhaseAmounts(jobId()))
    forcedRefresh();
}

}  // namespace tlyjc::jobs
