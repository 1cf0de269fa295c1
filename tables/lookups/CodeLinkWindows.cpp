// The external codes: the browse that tags the codes of one cost code, and
// the form of one code with its adjustment percent and markup.
#include <algorithm>
#include <cmath>
#include <optional>

#include "classlib/BROWSECLASS.h"
#include "classlib/Constants.h"
#include "classlib/FILEDROPCLASS.h"
#include "classlib/FileManagerRecord.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "tables/lookups/Equivalency.h"
#include "tables/lookups/LookupFrame.h"
#include "tables/lookups/Lookups.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"

namespace tlyjc {

namespace {

// The tag set, TAGQUE: record ids of the tagged rows, each once.
bool tagged(std::uint32_t id) {
  auto lock = TAGQUE.lock();
  TAGQUE.RecordID = id;
  return TAGQUE.get(rt::QueueKey<TagRow>{rt::asc(&TagRow::RecordID)});
}
// Adds the id only when it is absent and deletes it only when present, so repeated calls change
// nothing and each id occurs once.
void setTag(std::uint32_t id, bool on) {
  auto lock = TAGQUE.lock();
  TAGQUE.RecordID = id;
  const bool has = TAGQUE.get(rt::QueueKey<TagRow>{rt::asc(&TagRow::RecordID)});
  if (on && !has) {
    TAGQUE.RecordID = id;
    TAGQUE.add();
  } else if (!on && has) {
    // Deletes the entry that the successful get above has just made current, so no other queue
    // access may come between them.
    TAGQUE.del();
  }
}
void clearTags() {
  auto lock = TAGQUE.lock();
  TAGQUE.free();
}
// Returns a copy in queue order, which lets a caller clear the tags and still compare with what
// was tagged before.
std::vector<std::uint32_t> tags() {
  auto lock = TAGQUE.lock();
  std::vector<std::uint32_t> out;
  for (std::size_t i = 1; i <= TAGQUE.records(); ++i) out.push_back(TAGQUE.at(i).RecordID);
  return out;
}

constexpr std::int64_t kListWhite = 0xFFFFFF;

// Adds the tag state to the browse: ValidateRecord decides which rows appear under the show mode,
// and SetQueueRecord paints them. Both look at the record in the JCDL buffer, so they depend on
// the browse having loaded the row there.
class LinkBrowse : public classlib::BROWSECLASS {
 public:
  int showMode = 0;  // 0 all, 1 tagged, 2 untagged
  std::string modCode;
  bool ValidateRecord() override {
    if (showMode == 0) return true;
    // In mode 1 a row passes when it is tagged; in mode 2 the right side is false, so it passes
    // when it is not tagged.
    return tagged(JCDL.RecordID) == (showMode == 1);
  }
  void SetQueueRecord(Row& row) override {
    const bool on = tagged(JCDL.RecordID);
    if (!row.styles.empty()) {
      row.styles[0].icon = on ? 2 : 1;
      row.styles[0].bg = kListWhite;  // the stripe leaves the tag column out
    }
    const std::string linked(JCDL.CostCode.clip());
    // A row linked to a cost code other than the window's gets its own text colors from the second
    // column on. Unlinked rows and the window's own rows keep the usual ones.
    if (!linked.empty() && linked != modCode)
      for (std::size_t i = 1; i < row.styles.size(); ++i) {
        row.styles[i].fg = 255;
        row.styles[i].selFg = 14540287;
      }
  }
};

// Edits the links of one cost code through the tag set. Init tags the rows linked now, the
// buttons, clicks and the form change only tags or single records, and Kill turns the final tags
// into the links. Anything that alters TAGQUE while the window is open therefore alters what gets
// linked.
class LinkBrowseWindow : public LookupBrowseWindow {
 public:
  LinkBrowseWindow() : LookupBrowseWindow("BROWSEJCDLINK$WINDOW", "BrowseJCDLink") {}

  int Init() override {
    const int rv = LookupBrowseWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    files_.open({Relate_JCCODELINK, Relate_JCCODE});
    // Kill rewrites the links only when this is set, so an Init that fails in the base class
    // before this point leaves them alone.
    opened_ = true;
    mod_ = ModCostCode.get();
    brw_.modCode = mod_.clip();
    window->setTitle("Cost Code " + mod_.clip() + " Associations");
    window->bind("ShowAssigned", showAssigned_);
    brw_.Init(*this, "?BROWSE:1", JCCODELINK);
    brw_.AddSortOrder(JCDL_KEYTYPEEXTERNAL);
    brw_.AddJoin(JCCODE, JCD_KEYCOSTCODE, {"JCDL:CostCode"});
    brw_.BindLocal("ShowAssigned", showAssigned_);
    brw_.BindLocal("ModCostCode", mod_);
    brw_.BindLocal("TagStr", tagStr_);
    // With ShowAssigned 0 the list holds unlinked codes and those of this cost code; with 1 it
    // also shows codes linked elsewhere. The names are resolved through the BindLocal calls above,
    // which must match the filter text.
    brw_.SetFilter("(ShowAssigned=1 OR (ShowAssigned=0 AND (JCDL:CostCode='' OR JCDL:CostCode=ModCostCode)))");
    brw_.PageSize = 100000;  // loaded whole
    brw_.InsertControl = feq("?INSERT");
    brw_.ChangeControl = feq("?CHANGE");
    brw_.DeleteControl = feq("?DELETE");
    brw_.UpdateProcedure = [this] { RunForm(); };
    if (OriginalRequest == classlib::ViewRecord) brw_.ViewOnly = true;
    // the rows linked to the cost code start tagged
    clearTags();
    {
      // Some of the linked rows untagged would be unlinked on OK.
      const db::ReadScope reads;
      db::SET(JCCODELINK);
      // Goes through the whole file rather than the browse, so tagging does not depend on the
      // filter or on which rows are loaded.
      for (db::NEXT(JCCODELINK); rt::ERRORCODE() == 0; db::NEXT(JCCODELINK))
        if (JCDL.CostCode.clip() == mod_.clip()) setTag(JCDL.RecordID, true);
      if (!reads.tellUnlessWhole(*Access_JCCODELINK.Errors())) {
        clearTags();
        Response = classlib::RequestCancelled;
        return classlib::Level::Notify;
      }
    }
    Open();
    // Opens the list on the first tagged row, so the existing links are in sight. If that record
    // can't be fetched, the browse keeps its own starting position.
    const auto t = tags();
    if (!t.empty()) {
      db::CLEAR(JCCODELINK);
      JCDL.RecordID = t.front();
      db::GET(JCCODELINK, JCDL_KEYRECORDID);
      if (rt::ERRORCODE() == 0) brw_.ResetFromBuffer();
    }
    ShowModeText();
    Furnish("BrowseJCDLink", {&brw_});
    return rv;
  }

  int TakeEvent() override {
    // a left click in the tag column toggles the row it lands on
    const bool tagClick =
        window->event() == ui::Event::NewSelection && window->field() == feq("?BROWSE:1") && window->mouseColumn() == 1;
    // The click is recognized before the base class handles the event and acted on afterwards, so
    // the toggle works on the row highlighted by then. The window is tested again because handling
    // the event may have ended it.
    const int rv = LookupBrowseWindow::TakeEvent();
    if (tagClick && window) ToggleHighlighted();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?SHOWASSIGNED")) {
      // Moves the check box into showAssigned_ first, since the filter reads that variable when
      // the list is rebuilt.
      window->update(f);
      brw_.ResetSort(true);
      return classlib::Level::Benign;
    }
    if (f == feq("?TAGONE")) {
      ToggleHighlighted();
      return classlib::Level::Benign;
    }
    if (f == feq("?TAGALL") || f == feq("?REVTAGS")) {
      ui::BusyCursor busy;
      const bool reverse = f == feq("?REVTAGS");
      // The old tags are copied before clearing because reversing needs them. With rows 5, 6 and 7
      // in view and 6 tagged before, Reverse tags 5 and 7, while Tag All tags all three.
      const auto before = tags();
      clearTags();
      // every row of the view (its filter applies, the show mode does not)
      const int mode = brw_.showMode;
      // Mode 0 keeps ValidateRecord from hiding rows by their tag; after clearTags, the
      // tagged-only mode would leave nothing to collect.
      brw_.showMode = 0;
      brw_.ResetSort(true);
      while (brw_.canFetchMore()) brw_.fetchMore();
      std::vector<std::uint32_t> rows;
      for (int r = 1; r <= brw_.rowCount(); ++r) {
        // Selecting a row brings its record into JCDL, from which the id is taken. Ids are
        // gathered first and tagged in a second loop.
        brw_.SelectRow(r);
        rows.push_back(JCDL.RecordID);
      }
      for (std::uint32_t id : rows)
        if (!reverse || std::find(before.begin(), before.end(), id) == before.end()) setTag(id, true);
      brw_.showMode = mode;
      brw_.ResetSort(true);
      return classlib::Level::Benign;
    }
    if (f == feq("?UNTAGALL")) {
      clearTags();
      brw_.ResetSort(true);
      return classlib::Level::Benign;
    }
    if (f == feq("?SHOWTAGS")) {
      // Steps 0, 1, 2 and back to 0. A new mode needs a change here, in the ShowModeText captions
      // and in ValidateRecord.
      brw_.showMode = (brw_.showMode + 1) % 3;
      ShowModeText();
      brw_.ResetSort(true);
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  // The order matters: the tags are handed to RewriteCostCodeLinks before they are cleared, and
  // the set is emptied so that it doesn't carry over to the next use.
  int Kill() override {
    if (opened_) {
      // the links of the cost code become the tagged rows, however the window closes
      RewriteCostCodeLinks(mod_.clip(), tags());
      clearTags();
    }
    return LookupBrowseWindow::Kill();
  }

 private:
  // The captions are indexed by showMode, so their order must follow the mode numbers.
  void ShowModeText() {
    static const char* const texts[] = {"Show All", "Showing Tagged", "Showing UnTagged"};
    const int f = feq("?SHOWTAGS");
    window->setText(f, texts[brw_.showMode]);
    if (ui::Control* c = window->control(f)) c->tip = texts[brw_.showMode];
  }

  // Flips the tag of the highlighted row, doing nothing when there is none. Tagging a code linked
  // to another cost code asks first, because closing the window would move the link; removing a
  // tag never asks.
  void ToggleHighlighted() {
    const int row = brw_.Selected();
    if (!row) return;
    brw_.SelectRow(row);
    const std::uint32_t id = JCDL.RecordID;
    const std::string linked(JCDL.CostCode.clip());
    if (!tagged(id) && !linked.empty() && linked != mod_.clip()) {
      const std::string code(JCDL.ExternalCode.clip());
      // Only button 1, Yes, goes on. No is the default button, and with it the row stays untagged.
      if (ui::MESSAGE("External Code " + code + " has already been attached |to Cost Code " + linked +
                          ". Do you wish to detach this |code from Cost Code " + linked + " and attach it to Cost |Code " +
                          mod_.clip() + "?",
                      "Attach to New Cost Code?", ui::Icon::Question, "&Yes|No", 2) != 1)
        return;
    }
    setTag(id, !tagged(id));
    brw_.RefreshRow(row);
  }

  // Runs the form for the request the browse left in GLOBALREQUEST, working on the shared JCDL
  // buffer. An insert starts from a cleared record that has only its Type filled in.
  void RunForm() {
    const int request = GLOBALREQUEST;
    if (request == classlib::InsertRecord) {
      db::CLEAR(JCCODELINK);
      JCDL.Type = ExternalProgram.get();
    }
    // The id is kept from before the call, so a delete can drop the right tag whatever the buffer
    // holds afterwards.
    const std::uint32_t before = JCDL.RecordID;
    CallProcedure("UPDATEJCDLINK");
    // A form that was cancelled leaves the tag set as it was.
    if (GLOBALRESPONSE != classlib::RequestCompleted) return;
    // what the form saved joins or leaves the tag set, so closing keeps it
    if (request == classlib::DeleteRecord) setTag(before, false);
    else setTag(JCDL.RecordID, JCDL.CostCode.clip() == mod_.clip() && !mod_.clip().empty());
  }

  bool opened_ = false;
  rt::FString<10> mod_;
  std::uint8_t showAssigned_ = 0;
  rt::FString<1> tagStr_;
  LinkBrowse brw_;
};

// Edits one external code. The adjustment percent is the stored value; the markup is a second view
// of it that lives only in the form, and entering either one recalculates the other. The No Code
// box likewise stands for a blank cost code.
class LinkForm : public classlib::WINDOWMANAGER {
 public:
  LinkForm() : WINDOWMANAGER("UPDATEJCDLINK$WINDOW", "UpdateJCDLink"), file_(Access_JCCODELINK) {
    UseLibraryObjects(*this);
    Ini = nullptr;
    // Names the field that RunForm fills in before it calls the form for an insert.
    CallerPrimed = {"JCDL:Type"};
  }

  int Init() override {
    files_.open({Relate_JCCODELINK, Relate_JCCODEALIAS});
    AddUpdateFile(&file_);
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
    const int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    // A new code starts out linked to the cost code being browsed. This has to come before noCode_
    // is worked out, or the box would be ticked and the cost code disabled.
    if (Request == classlib::InsertRecord && !ModCostCode.get().clip().empty()) JCDL.CostCode = ModCostCode.get();
    window->setTitle(Request == classlib::InsertRecord   ? "Adding an External Code"
                     : Request == classlib::ChangeRecord ? "Changing an External Code"
                     : Request == classlib::ViewRecord   ? "View Record"
                                                         : window->title);
    noCode_ = JCDL.CostCode.clip().empty() ? 1 : 0;
    window->bind("MarkupPercent", markupShown_);
    window->bind("LOC:NoCode", noCode_);
    drop_.Init(*this, "?JCDL:COSTCODE", JCCODEALIAS, JCD2_KEYCOSTCODE, "JCD2:CostCode", "JCD2:CostCode", "JCDL:CostCode");
    Open();
    window->disable(feq("?JCDL:COSTCODE"), noCode_ != 0);
    window->alert(ui::Key::F10);
    markupShown_ = rt::Decimal();
    window->display();
    LookupFrameSetup frame;
    frame.helpTopic = "UpdateJCDLink";
    frame.autoEntrySection = "UpdateJCDLink";
    frame.autoEntryControls = {"?JCDL:ExternalCode"};
    frame.place = false;
    frame_.Init(*this, frame);
    return rv;
  }

  int TakeEvent() override {
    if (frame_.TakeEvent() || drop_.TakeEvent()) return classlib::Level::Benign;
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F10) {
      window->post(ui::Event::Accepted, feq("?OK"));
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    // Recalculates only on the user's own entry, not while all fields are being accepted. The
    // shown markup starts at 0 and is rounded to two decimals, so converting it back in that pass
    // could overwrite the percent entered.
    if (!InAcceptAll() && f == feq("?JCDL:PERCENTAGE")) {
      window->update(f);
      const auto m = MarkupFromPercent(JCDL.Percentage.value());
      markup_ = m;
      // A percent that has no markup shows as 0 instead of keeping the previous figure.
      markupShown_ = m ? rt::Decimal::fromDouble(*m).rescaled(2) : rt::Decimal();
      window->display();
      return classlib::Level::Benign;
    }
    if (!InAcceptAll() && f == feq("?MARKUPPERCENT")) {
      window->update(f);
      const auto p = PercentFromMarkup(markupShown_.value().toDouble());
      // Without a matching percent the stored one stays unchanged, and the cursor returns to the
      // markup for another try.
      if (!p) {
        ui::MESSAGE("A markup of " + std::string(rt::trimView(rt::FORMAT(markupShown_, "@n-7.2"))) +
                        "% gives no adjustment percent between -999.99% and 999.99%.",
                    "Invalid Markup Percent", ui::Icon::Exclamation);
        window->select(f);
        return classlib::Level::Notify;
      }
      JCDL.Percentage = *p;
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?LOC:NOCODE")) {
      window->update(f);
      // Ticking the box blanks the cost code at once. Unticking only enables the field again; the
      // earlier code does not come back.
      if (noCode_) JCDL.CostCode = "";
      window->disable(feq("?JCDL:COSTCODE"), noCode_ != 0);
      window->display();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int Kill() override {
    frame_.Kill();
    files_.close();
    return WINDOWMANAGER::Kill();
  }

 private:
  db::ManagerScope files_;
  classlib::FileManagerRecord file_;
  classlib::FILEDROPCLASS drop_;
  std::uint8_t noCode_ = 0;
  std::optional<double> markup_;
  rt::Dec<9, 2> markupShown_;
  LookupFrame frame_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void BROWSEJCDLINK() {
  tlyjc::LinkBrowseWindow w;
  w.Run();
}

// LinkBrowseWindow::RunForm reaches this by name. Nothing is passed or returned directly: the
// record travels in the JCDL buffer and the outcome in GLOBALRESPONSE.
extern "C" void UPDATEJCDLINK() {
  tlyjc::LinkForm w;
  w.Run();
}
