// The form on one activity: its id, description and durations, the budget
// lines it covers and the activities that must be finished first.
#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "classlib/FileManagerRecord.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCACT.h"
#include "data/tables/JCACTALIAS.h"
#include "data/tables/JCACTLNK.h"
#include "data/tables/JCACTPRE.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "frame/WindowFrame.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "schedule/CriticalPathQueue.h"
#include "schedule/ScheduleOrder.h"
#include "schedule/ScheduleProcedures.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"

namespace tlyjc {

namespace {

namespace Level = classlib::Level;

// A small list of the form, shaded on odd rows.
struct FormList : ui::ListSource {
  // One line of a list. `activity` is the activity being edited, and replaceRows writes the stored
  // rows back from these fields, not from the buffers.
  struct Row {
    std::vector<std::string> cells;
    std::string jobId;
    std::uint32_t activity = 0;
    std::uint32_t other = 0;  // the prerequisite's id
  };
  std::vector<Row> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const auto& c = rows[static_cast<std::size_t>(row - 1)].cells;
    return column >= 1 && column <= static_cast<int>(c.size()) ? c[static_cast<std::size_t>(column - 1)] : std::string();
  }
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    if (row % 2 == 1 && GLO.LISTBOXGREENBAR != -1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }
};

// Deleting an activity goes through its relations.
class ActivityRecord : public classlib::FileManagerRecord {
 public:
  ActivityRecord() : FileManagerRecord(Access_JCACT) {}
  int remove() override {
    const db::ManagerScope files{Relate_JCACT};
    return Relate_JCACT.Delete(0);
  }
};

// True when `prerequisite` already waits, directly or through other
// activities, for `activity` in the stored rows: choosing it would close a
// circle. Each activity is walked once. None when the rows could not all be
// read (told): a circle among them may be there.
std::optional<bool> WouldCloseCycle(std::uint32_t activity, std::uint32_t prerequisite) {
  if (activity == prerequisite) return true;
  const db::ReadScope reads;
  // The walk goes from the activity to those that wait for it, breadth first. If B waits for A and
  // C for B, asking whether A may wait for C starts at A, reaches B, then C, and answers true.
  std::deque<std::uint32_t> todo{activity};
  std::unordered_set<std::uint32_t> seen{activity};
  bool found = false;
  {
    const db::ManagerScope files{Access_JCACTPRE};
    while (!todo.empty() && !found) {
      const std::uint32_t current = todo.front();
      todo.pop_front();
      db::CLEAR(JCACTPRE);
      JCAP.PrerequisiteID = current;
      db::SET(JCAP_KEYPREREQUISITE, JCAP_KEYPREREQUISITE);
      for (;;) {
        db::NEXT(JCACTPRE);
        if (rt::ERRORCODE() || JCAP.PrerequisiteID != current) break;
        if (JCAP.ActivityID == prerequisite) {
          found = true;
          break;
        }
        // An activity is queued the first time it is met, so the walk ends even over stored rows
        // that already form a circle.
        if (seen.insert(JCAP.ActivityID).second) todo.push_back(JCAP.ActivityID);
      }
    }
  }
  // A failed read also ends the inner loop, so the result counts only once the scope confirms it;
  // callers must treat none as a refusal.
  if (!reads.tellUnlessWhole(*Access_JCACTPRE.Errors())) return std::nullopt;
  return found;
}

void RefuseCycle() {
  ui::MESSAGE("The selected activity would create a recursive relationship.", "Cannot Select Activity",
              ui::Icon::Exclamation);
}

class ActivityForm : public classlib::WINDOWMANAGER {
 public:
  ActivityForm() : WINDOWMANAGER("P82$UPDATEJCACT", "UpdateJCAct") {
    UseLibraryObjects(*this);
    AddUpdateFile(&file_);
    PrimeAtOnce = true;
    ConfirmCancel = GLO.CONFIRMCANCEL != 0;
  }

  int Init() override {
    // The caller puts the job and its start in JCH. They are copied before the lookups and browses
    // this form opens can change that buffer.
    job_ = JCH.JobID.clip();
    begin_ = JCH.BeginConstDate;
    const int rv = WINDOWMANAGER::Init();
    if (rv != Level::Benign) return rv;
    window->bind("EarlyStart", early_);
    window->bind("LateStart", late_);
    window->setTitle(Request == InsertRecord   ? "Adding an Activity"
                     : Request == ChangeRecord ? "Changing an Activity"
                                               : "View Record");
    window->setList(feq("?COSTCODELIST"), &codes_);
    window->setList(feq("?PREREQUISITELIST"), &pres_);
    // OK writes the lists in place of the stored rows: lists short of rows
    // it could not read would drop them, so the form does not open (told).
    if (!fillLists()) {
      Response = RequestCancelled;
      return Level::Notify;
    }
    if (Request == ChangeRecord) {
      CpqRow q;
      if (FindCpqRow(JCA.ActivityID, q)) {
        // The queue counts days from the construction start. With begin_ 80000, QStart 5, QPOC 12
        // and QDuration 4, the early start is 80005 and the late start 80008. An activity not in
        // the queue leaves both at 0.
        early_ = begin_ + q.QStart;
        late_ = begin_ + q.QPOC - static_cast<std::int32_t>(q.QDuration);
      }
      window->unhide(feq("?DATEGROUP"));
    }
    // What is left is the change-order part, which the form does not edit. RefreshCurrentDurations
    // stores 11 for original 10, adjustment -2 and delays 3, so 11 - 10 + 2 gives the 3 back. It
    // has to be taken before the user changes a duration.
    coDays_ = static_cast<std::int64_t>(JCA.CurrentDuration) - JCA.OriginalDuration -
              SignedAdjustment(JCA.DurationAdjustment);
    Open();
    WindowFrameSetup frame;
    frame.helpTopic = "html/JC_Critical_Path.htm#jc_cp_inserting_or_changing_an_activity";
    frame.autoEntrySection = "UpdateJCAct";
    frame.autoEntryControls = {"?JCA:Number", "?JCA:Description"};
    frame.caseRules = {{"?JCA:NUMBER", "JCA:Number"}, {"?JCA:DESCRIPTION", "JCA:Description"}};
    frame.keyboardNavigation = true;
    frame.clipboardPopup = true;
    frame.defaultButton = OkControl;
    frame_.Init(*this, frame);
    return rv;
  }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return Level::Benign;
    return WINDOWMANAGER::TakeEvent();
  }

  int Kill() override {
    frame_.Kill();
    return WINDOWMANAGER::Kill();
  }

  void PrimeFields() override {
    JCA.JobID = job_;
    // Both orders get the same number, so the new activity stands in the working order at once and
    // its saved position agrees.
    JCA.Sort = NextActivitySort;
    JCA.TempSort = static_cast<std::int32_t>(NextActivitySort.load());
  }

  int TakeAccepted() override {
    const int f = window->field();
    auto is = [&](const char* label) { return f == feq(label); };
    // Saving accepts the fields once more; without the InAcceptAll test that pass would replace a
    // current duration the user had typed with the original one.
    if (is("?JCA:ORIGINALDURATION") && !InAcceptAll()) {
      JCA.CurrentDuration = JCA.OriginalDuration;
      window->display(feq("?JCA:CURRENTDURATION"));
    } else if (is("?LOOKUPCOSTCODE") || is("?ADDCOSTCODE")) {
      if (chooseBudgetLine()) {
        const bool beside = is("?LOOKUPCOSTCODE");
        // Both buttons read the chosen line from JCC. The lookup button also fills in the
        // activity's own number and description, and lists the line only if its description is not
        // there yet; the add button lists it in any case, duplicates included.
        if (beside) {
          JCA.Number = JCC.EntryMask.clip();
          JCA.Description = JCC.Description.clip();
        }
        const std::string desc = JCC.Description.clip();
        const bool listed = std::any_of(codes_.rows.begin(), codes_.rows.end(), [&](const FormList::Row& r) {
          return rt::sameTextNoCase(r.jobId, job_) && r.activity == JCA.ActivityID && r.cells[1] == desc;
        });
        if (!beside || !listed) codes_.rows.push_back({{JCC.EntryMask.clip(), desc}, job_, JCA.ActivityID, 0});
        window->changed(feq("?COSTCODELIST"));
        window->display();
      }
    } else if (is("?DELETECOSTCODE")) {
      removeSelected(codes_, "?COSTCODELIST");
    } else if (is("?DELETEPREREQUISITE")) {
      removeSelected(pres_, "?PREREQUISITELIST");
    } else if (is("?ADDPREREQUISITE")) {
      JOBFIELD = job_;
      // LookupActivities reads its job and the activity to leave out from these globals and hands
      // the choice back in JCA1.
      CurrentActivity = JCA.ActivityID;
      GLOBALREQUEST = SelectRecord;
      LookupActivities();
      if (GLOBALRESPONSE == RequestCompleted) {
        const std::optional<bool> closes = WouldCloseCycle(JCA.ActivityID, JCA1.ActivityID);
        if (!closes) {
          // told
        } else if (*closes) {
          RefuseCycle();
        } else {
          pres_.rows.push_back({{JCA1.Description.clip()}, job_, JCA.ActivityID, JCA1.ActivityID});
          window->changed(feq("?PREREQUISITELIST"));
        }
      }
    } else if (is("?HELP")) {
      frame_.Help().ShowTopic();
      return Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

  int TakeCompleted() override {
    window->update();
    const char* problem = nullptr;
    const char* focus = nullptr;
    if (rt::clipView(JCA.Number.view()).empty()) problem = "Please Supply an Activity ID number.", focus = "?JCA:NUMBER";
    else if (rt::clipView(JCA.Description.view()).empty()) problem = "Please Supply a Description.", focus = "?JCA:DESCRIPTION";
    else if (JCA.OriginalDuration == 0) problem = "Please Supply an Activity Duration.", focus = "?JCA:ORIGINALDURATION";
    else if (JCA.CurrentDuration == 0) problem = "Please Supply an Activity Duration.", focus = "?JCA:CURRENTDURATION";
    if (problem) {
      StopAcceptAll();
      ui::MESSAGE(problem, "Cannot Save", ui::Icon::Exclamation);
      window->select(feq(focus));
      return Level::Notify;
    }
    // Other users may have written prerequisites since "Add": test again.
    for (const auto& p : pres_.rows) {
      // Each prerequisite can be tested alone against the stored rows: a circle through this
      // activity passes one of its prerequisites, so two new ones cannot close it together.
      const std::optional<bool> closes = WouldCloseCycle(JCA.ActivityID, p.other);
      // Only a clear no lets the save go on. A missing answer stops it as a circle does, without a
      // second message.
      if (closes && !*closes) continue;
      StopAcceptAll();
      if (closes) RefuseCycle();
      return Level::Notify;
    }
    const db::ManagerScope files{Access_JCACTLNK, Access_JCACTPRE};
    // The activity and its two sets of rows are one change: they are committed together, or rolled
    // back when a step does not answer Benign. With no transaction open, neither call is made.
    db::LOGOUT(5, JCACT, JCACTLNK, JCACTPRE);
    const bool txn = rt::ERRORCODE() == 0;
    bool ok = replaceRows();
    if (ok) {
      // Inverse of the sum in RefreshCurrentDurations. With original 10 and delays 3, a current
      // duration typed as 15 stores 2, and the next refresh gives 10 + 2 + 3 = 15 again. Without
      // taking off coDays_ the delays would count twice.
      const std::int64_t adjustment =
          static_cast<std::int64_t>(JCA.CurrentDuration) - JCA.OriginalDuration - coDays_;
      // A negative result is kept in the unsigned field as its 32-bit pattern, -2 as 4294967294;
      // SignedAdjustment turns it back.
      JCA.DurationAdjustment = static_cast<std::uint32_t>(static_cast<std::int32_t>(adjustment));
    }
    int rv = ok ? WINDOWMANAGER::TakeCompleted() : Level::Notify;
    if (txn) {
      if (rv == Level::Benign) db::COMMIT();
      else db::ROLLBACK();
    }
    return rv;
  }

 private:
  bool chooseBudgetLine() {
    JOBFIELD = job_;
    GLOBALREQUEST = SelectRecord;
    return CallProcedure("BROWSEJCCOST") == RequestCompleted;
  }

  void removeSelected(FormList& list, const char* label) {
    const int row = window->control(feq(label))->selected;
    if (row < 1 || row > list.rowCount()) return;
    list.rows.erase(list.rows.begin() + (row - 1));
    window->changed(feq(label));
  }

  bool fillLists() {
    const db::ReadScope reads;
    const std::uint32_t id = JCA.ActivityID;
    db::ManagerScope files{Access_JCACTLNK, Access_JCCOST};
    db::CLEAR(JCACTLNK);
    JCAL.ActivityID = id;
    db::SET(JCAL_KEYACTIVITYID, JCAL_KEYACTIVITYID);
    std::vector<JCACTLNK_Record> links;
    for (;;) {
      db::NEXT(JCACTLNK);
      if (rt::ERRORCODE() || JCAL.ActivityID != id) break;
      links.push_back(JCAL);
    }
    // The walk over the links is finished before the cost lines are fetched, so the GETs do not
    // disturb it. A link whose line is not found stays listed with an empty description, and is
    // written back on save.
    for (const auto& l : links) {
      db::CLEAR(JCCOST);
      JCC.JobID = l.JobID;
      JCC.EntryMask = l.CostCode;
      db::GET(JCCOST, JCC_KEYJOBCODETYPE);
      codes_.rows.push_back(
          {{l.CostCode.clip(), rt::ERRORCODE() ? std::string() : JCC.Description.clip()}, l.JobID.clip(), id, 0});
    }
    files.close();
    files.open({Access_JCACTPRE, Access_JCACTALIAS});
    db::CLEAR(JCACTPRE);
    JCAP.ActivityID = id;
    db::SET(JCAP_KEYACTIVITY, JCAP_KEYACTIVITY);
    std::vector<std::uint32_t> pres;
    for (;;) {
      db::NEXT(JCACTPRE);
      if (rt::ERRORCODE() || JCAP.ActivityID != id) break;
      pres.push_back(JCAP.PrerequisiteID);
    }
    for (std::uint32_t p : pres) {
      db::CLEAR(JCACTALIAS);
      // The alias has its own buffer, so looking up a prerequisite does not overwrite the activity
      // being edited in JCA.
      JCA1.ActivityID = p;
      db::GET(JCACTALIAS, JCA1_KEYACTIVITYID);
      // A prerequisite whose activity is gone shows its id.
      pres_.rows.push_back({{rt::ERRORCODE() ? "(activity " + std::to_string(p) + " not found)" : JCA1.Description.clip()},
                            job_, id, p});
    }
    files.close();
    // The loops above end on an error just as on the last row; this test tells the two apart.
    // Half-read lists are emptied so that nothing can write them back.
    if (reads.tellUnlessWhole(*Access_JCACTLNK.Errors())) return true;
    codes_.rows.clear();
    pres_.rows.clear();
    return false;
  }

  // Deletes the activity's link and prerequisite rows and writes the lists.
  bool replaceRows() {
    const std::uint32_t id = JCA.ActivityID;
    auto fail = [](const char* what) {
      ui::MESSAGE(rt::CLIP(rt::ERROR()) + what);
      return false;
    };
    // A row that cannot be read is not deleted: the save is undone (told).
    const db::ReadScope reads;
    for (;;) {
      // The search starts over after a delete and takes the first row left, until the next one
      // belongs to another activity or none is left.
      db::CLEAR(JCACTLNK);
      JCAL.ActivityID = id;
      db::SET(JCAL_KEYACTIVITYID, JCAL_KEYACTIVITYID);
      db::NEXT(JCACTLNK);
      if (rt::ERRORCODE() || JCAL.ActivityID != id) break;
      if (Access_JCACTLNK.TryDelete() != 0) return fail(" Deleting JCActLnk");
    }
    for (;;) {
      db::CLEAR(JCACTPRE);
      JCAP.ActivityID = id;
      db::SET(JCAP_KEYACTIVITY, JCAP_KEYACTIVITY);
      db::NEXT(JCACTPRE);
      if (rt::ERRORCODE() || JCAP.ActivityID != id) break;
      if (Access_JCACTPRE.TryDelete() != 0) return fail(" Deleting JCActPre");
    }
    // Checked before the first ADD, so the lists are not written beside old rows that could not be
    // read and so remain.
    if (!reads.tellUnlessWhole(*Access_JCACTPRE.Errors())) return false;
    for (const auto& c : codes_.rows) {
      db::CLEAR(JCACTLNK);
      JCAL.CostCode = c.cells[0];
      JCAL.JobID = c.jobId;
      JCAL.ActivityID = c.activity;
      db::ADD(JCACTLNK);
      if (rt::ERRORCODE()) return fail(" Inserting JCActLnk");
    }
    for (const auto& p : pres_.rows) {
      db::CLEAR(JCACTPRE);
      JCAP.ActivityID = p.activity;
      // The direction matters to WouldCloseCycle: ActivityID waits for PrerequisiteID.
      JCAP.PrerequisiteID = p.other;
      db::ADD(JCACTPRE);
      if (rt::ERRORCODE()) return fail(" Inserting JCActPre");
    }
    return true;
  }

  ActivityRecord file_;
  WindowFrame frame_;
  std::string job_;
  rt::Date begin_ = 0;
  rt::Date early_ = 0, late_ = 0;
  std::int64_t coDays_ = 0;
  FormList codes_, pres_;
};

}  // namespace

// The caller sets GLOBALREQUEST and JCH and, unless inserting, has the row in JCA.
void UpdateJCAct() {
  ActivityForm form;
  form.Run();
}

}  // namespace tlyjc
