// "Cost Code Selection": the budget lines of a job attached to one billing
// phase, moved between the available and the assigned list. Every move is
// written at once; the phase itself is the caller's and is never written
// here, and its rows are found by its record id, which a renumber keeps.
#include <string>
#include <vector>

#include "classlib/Constants.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/MessageBox.h"
#include "frame/WindowFrame.h"
#include "kits/tagHTMLHelp.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/codes/BillingPhases.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"

// Expects the job in the JCH buffer and the phase in JCP when it is called. The window copies the
// job id and the phase's record id and number from them as it opens, and the moves work from those
// copies.
extern "C" void UPDATEJCPHASECODES();

namespace tlyjc {
namespace {

using classlib::Level::Benign;

// A list of codes with descriptions, odd rows striped.
class CodeRows : public ui::ListSource {
 public:
  std::vector<AvailableCode> rows;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string cell(int row, int column) const override {
    // List rows count from 1 and the vector from 0, so row 1 reads rows[0]. A row outside the list
    // gives an empty cell.
    if (row < 1 || row > rowCount()) return {};
    const auto& r = rows[static_cast<std::size_t>(row - 1)];
    return column == 1 ? r.code : r.description;
  }
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    if (row % 2 == 1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }
};

// Looks the line up through the shared JCC buffer and puts the buffer's former contents back
// afterwards. A line that is not on file gives an empty description, and its error is cleared so
// that later code does not take it for its own.
std::string lineDescription(const std::string& job, const std::string& mask, std::size_t width) {
  const JCCOST_Record kept = JCC;
  db::CLEAR(JCCOST);
  JCC.JobID = job;
  JCC.EntryMask = mask;
  db::GET(JCCOST, JCC_KEYJOBCODETYPE);
  std::string d = rt::ERRORCODE() ? std::string() : rt::SUB(JCC.Description.clip(), 1, static_cast<long>(width));
  rt::clearError();
  JCC = kept;
  return d;
}

class PhaseCodesWindow : public classlib::WINDOWMANAGER {
 public:
  PhaseCodesWindow() : WINDOWMANAGER("P418$WINDOW", "UpdateJCPhaseCodes") { UseLibraryObjects(*this); }

  int Init() override {
    // The files are opened before the base Init and closed in Kill after the base Kill, so they
    // stay open for as long as the window works.
    for (auto* fm : {&Access_JCBILLCODE, &Access_JCCODE, &Access_JCPHASE, &Access_JCHEADER, &Access_JCCOST}) files_.open(*fm);
    int rv = WINDOWMANAGER::Init();
    if (rv != Benign || !window) return rv;
    // Copied once, so the moves keep to this job and phase whatever the shared buffers hold later.
    job_ = JCH.JobID.clip();
    phaseId_ = JCP.RecordID;
    phaseNumber_ = JCP.PhaseNumber.clip();
    phaseText_ = phaseNumber_ + " " + JCP.Description.clip();
    window->bind("PhaseText", phaseText_);
    CancelControl = feq("?CLOSE");
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    window->setList(feq("?LIST2"), &available_);
    window->setList(feq("?LIST"), &assigned_);
    WindowFrameSetup frame;
    frame.spellProcedure = 242;
    frame.helpTopic = "html/JC_Job_Setup.htm#jc_bptab_edit_cost_code_list_button";
    frame.defaultButton = CancelControl;
    frame_.Init(*this, frame);
    fillAvailable();
    refreshAssigned();
    if (!available_.rows.empty()) window->selectRow(feq("?LIST2"), 1);
    window->display();
    return rv;
  }

  int TakeAccepted() override {
    const int f = window->field();
    // A double-click on the available list adds the row and one on the assigned list removes it,
    // through the same methods as the buttons.
    const bool twice = window->keyCode() == ui::Key::MouseLeft2;
    if (f == feq("?ADDBUTTON") || (f == feq("?LIST2") && twice)) {
      add();
    } else if (f == feq("?REMOVEBUTTON") || (f == feq("?LIST") && twice)) {
      remove();
    } else if (f == feq("?ADDALL")) {
      addAll();
    } else if (f == feq("?REMOVEALL")) {
      removeAll();
    } else if (f == feq("?CLOSE")) {
      Response = classlib::RequestCompleted;
      window->close();
    } else if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
    } else {
      return WINDOWMANAGER::TakeAccepted();
    }
    return Benign;
  }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return Benign;
    const int f = window->field();
    switch (window->event()) {
      case ui::Event::Dragging:
        // the drag id comes back only while the row is over a list that takes it
        if (f == feq("?LIST2") || f == feq("?LIST"))
          window->setCursor(window->dragId() == (f == feq("?LIST2") ? "FromList2" : "FromList") ? "~drop.cur"
                                                                                                : "~nodrop.cur");
        return Benign;
      case ui::Event::Drag:
        window->setCursor("");
        return Benign;
      case ui::Event::Drop:
        window->setCursor("");
        // A row dropped back on the list it came from matches neither test, so nothing moves.
        if (f == feq("?LIST") && window->dragId() == "FromList2") add();
        if (f == feq("?LIST2") && window->dragId() == "FromList") remove();
        return Benign;
      default:
        break;
    }
    return WINDOWMANAGER::TakeEvent();
  }

  int Kill() override {
    frame_.Kill();
    const int rv = WINDOWMANAGER::Kill();
    files_.close();
    return rv;
  }

 private:
  int selectedRow(const char* list) const {
    // Answers 0 when the window lacks the list. List rows start at 1, so the callers' row < 1 test
    // then stops the move.
    const ui::Control* c = window->control(feq(list));
    return c ? c->selected : 0;
  }
  void fillAvailable() {
    // The caller's phase is held aside while the available codes are read and put back afterwards,
    // so the caller finds its JCP buffer as it left it.
    const JCPHASE_Record kept = JCP;
    available_.rows = AvailableCodes(job_);
    JCP = kept;
  }
  void refreshAssigned() {
    assigned_.rows.clear();
    for (const auto& code : AssignedCodes(phaseId_)) assigned_.rows.push_back({code, lineDescription(job_, code, 30)});
    // Both lists are handed to the window again, because add and remove change the available rows
    // just before they call this.
    window->setList(feq("?LIST"), &assigned_);
    window->setList(feq("?LIST2"), &available_);
  }
  void add() {
    const int row = selectedRow("?LIST2");
    if (row < 1 || row > available_.rowCount()) return;
    const auto code = available_.rows[static_cast<std::size_t>(row - 1)];
    // The row leaves the available list only once the assignment has succeeded; after a failure
    // both lists stay as they were.
    if (!AssignCode(job_, phaseNumber_, phaseId_, code.code)) return;
    available_.rows.erase(available_.rows.begin() + (row - 1));
    refreshAssigned();
    // Selects the row that moved up into the gap, so repeated adds walk down the list. After row 3
    // of 5 is added, row 3 of the remaining 4 is selected; after row 5 of 5, min(5, 4) selects row
    // 4.
    if (!available_.rows.empty()) window->selectRow(feq("?LIST2"), std::min(row, available_.rowCount()));
  }
  void remove() {
    const int row = selectedRow("?LIST");
    if (row < 1 || row > assigned_.rowCount()) return;
    const auto code = assigned_.rows[static_cast<std::size_t>(row - 1)];
    if (!RemoveAssignedCode(phaseId_, code.code)) {
      ShowMessage({rt::ERROR() + " Deleting JCBillCode", "", MessageIcon::Exclamation});
      return;
    }
    // The row is appended at the end without reading the file again, so the list has to be sorted
    // by code before it is shown.
    available_.rows.push_back({code.code, lineDescription(job_, code.code, 35)});
    std::sort(available_.rows.begin(), available_.rows.end(),
              [](const auto& a, const auto& b) { return a.code < b.code; });
    refreshAssigned();
  }
  void addAll() {
    ui::BusyCursor busy;
    // Stops at the first code that cannot be assigned. The moves made before it stand, and both
    // lists are then read again from the files, so they show what was really assigned.
    for (const auto& code : available_.rows)
      if (!AssignCode(job_, phaseNumber_, phaseId_, code.code)) break;
    fillAvailable();
    refreshAssigned();
  }
  void removeAll() {
    ui::BusyCursor busy;
    // The lists are read again after a failure too, so the window does not rely on how far the
    // removal got.
    if (!RemoveAllAssignedCodes(phaseId_)) ShowMessage({rt::ERROR() + " Deleting JCBillCode", "", MessageIcon::Exclamation});
    fillAvailable();
    refreshAssigned();
  }

  CodeRows available_, assigned_;
  WindowFrame frame_;
  std::string job_, phaseNumber_;
  // The assigned codes are read and removed by this id; the phase number is passed along only when
  // a code is assigned.
  std::int32_t phaseId_ = 0;
  rt::FString<50> phaseText_;
  db::ManagerScope files_;
};

}  // namespace
}  // namespace tlyjc

extern "C" void UPDATEJCPHASECODES() {
  tlyjc::PhaseCodesWindow w;
  w.Run();
}
