/*
 * Lets the user pick the one record a form is to be printed for. Three constant descriptions give
 * the window, sort order, links, filter and the field to hand back, and a single window class
 * works from whichever it is given. Its browse leaves out jobs of other managers and can fill a
 * customer column. A choice comes back through globals: PrintContract or PrintChangeOrder holds
 * the id and FormRecordChosen is set to 1, while closing without a choice leaves all three
 * untouched here.
 */
#include "reports/forms/FormSelectWindow.h"

#include "classlib/BROWSECLASS.h"
#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/RecordBinder.h"
#include "db/RelationManager.h"
#include "db/TableScope.h"
#include "frame/BrowseListHelpers.h"
#include "frame/WindowFrame.h"
#include "kits/WindowKit.h"
#include "reports/common/ForcedManager.h"
#include "reports/common/RunLimits.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/SelectBrowse.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace tlyjc::forms {

// The listed hidden fields are read for every row besides those on show: the filter needs the cost
// type, and the choice needs JCC:RecordID.
const FormSelect& LimitSubcontract() {
  static const FormSelect s{"LIMITSUBCONTRACT$WINDOW",
                            "LimitSubcontract",
                            "?LOCATORSTRING",
                            JCC_KEYJOBCODETYPE,
                            {{JCH_KEYJOBID, {"JCC:JobID"}}, {APV_KEYVENDORID, {"JCC:VendorNo"}}},
                            "(JCC:CostType='S')",
                            "JCC:JobID",
                            {"JCC:CostType", "JCC:PrimaryRecordID", "JCH:JobID", "APV:VendorID", "JCC:RecordID"},
                            "JCC:RecordID",
                            false,
                            2};
  return s;
}

// The rows are JCCOD lines, but the filter tests the cost type of the linked JCC record, so that
// link has to find its record for a line to count as a subcontract's. The vendor link comes after
// it because it takes JCC:VendorNo.
const FormSelect& LimitSubChangeOrder() {
  static const FormSelect s{"LIMITSUBCHANGEORDER$WINDOW",
                            "LimitSubChangeOrder",
                            "?LOCATORSTRING",
                            JCCOD_KEYJOBCOSTCODE,
                            {{JCC_KEYJOBCODETYPE, {"JCCOD:JobID", "JCCOD:CostCode"}},
                             {APV_KEYVENDORID, {"JCC:VendorNo"}},
                             {JCCOH_KEYCOID, {"JCCOD:COID"}}},
                            "(JCC:CostType='S')",
                            "JCCOD:JobID",
                            {"JCCOD:CODID", "JCC:CostType", "JCC:JobID", "JCC:EntryMask", "APV:VendorID", "JCCOH:COID"},
                            "JCCOD:CODID",
                            false,
                            4};
  return s;
}

// The empty filter means none is set. JCH:CustomerID has to stay among the hidden fields, since
// the customer column is looked up from it row by row.
const FormSelect& LimitOwnerChangeOrder() {
  static const FormSelect s{"LIMITOWNERCHANGEORDER$WINDOW",
                            "LimitOwnerChangeOrder",
                            "?LOCATORFIELD",
                            JCCOH_KEYJOBSEQUENCE,
                            {{JCH_KEYJOBID, {"JCCOH:JobID"}}},
                            "",
                            "JCCOH:JobID",
                            {"JCCOH:COID", "JCCOH:SequenceNo", "JCH:JobID", "JCH:CustomerID"},
                            "JCCOH:COID",
                            true,
                            176};
  return s;
}

namespace {

class FormBrowse : public classlib::BROWSECLASS {
 public:
  const FormSelect* spec = nullptr;
  // Set in the window's Init before the browse is started, as is spec, which ValidateRecord
  // follows without a check.
  ManagerLimit managers;  // the jobs of the manager the user is limited to
  // Stays -1 when there is no customer column, and SetQueueRecord then leaves the row as it is.
  int customerColumn = -1;

  // Rows of jobs the user may not see are left out.
  bool ValidateRecord() override {
    if (!managers.limits()) return true;
    rt::Value job;
    // Fetched by name because the job sits in a different table in each description: JCC, JCCOD or
    // JCCOH.
    db::fieldValue(spec->jobField, job);
    return managers.admits(rt::CLIP(job.toText()));
  }

  // The job's customer: its number, " - " and its name.
  void SetQueueRecord(Row& row) override {
    if (customerColumn < 0 || customerColumn >= static_cast<int>(row.cells.size())) return;
    std::string text;
    // The lookup works through the ARCUST buffer: it is emptied, the key is filled from the job's
    // record, and GET reads by it. Customer 120 named Acme gives "120 - Acme", cut at 50
    // characters; a customer not found gives an empty cell.
    db::CLEAR(ARCUST);
    ARC.CustomerID = JCH.CustomerID;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    if (rt::ERRORCODE() == 0) text = rt::SUB(std::to_string(ARC.CustomerID) + " - " + ARC.CustomerName.clip(), 1, 50);
    // A missing customer is no failure of the list, so its error code must not be left for later
    // code to find.
    rt::clearError();
    row.cells[static_cast<std::size_t>(customerColumn)] = text;
  }
};

class FormSelectWindow : public siblings::SelectWindow {
 public:
  explicit FormSelectWindow(const FormSelect& s) : SelectWindow(s.window, s.procedure), s_(s) { UseLibraryObjects(*this); }

  int Init() override {
    KeepBuffer(s_.order.file());
    for (const FormJoin& j : s_.joins) KeepBuffer(j.key.file());
    const int rv = SelectWindow::Init();
    // Anything but Benign ends the setup here, before a file is opened.
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CANCEL");
    OkControl = 0;
    files_.open(s_.order.decl->relate());
    // A joined table is read for every row listed: one not open would list none.
    for (const FormJoin& j : s_.joins) files_.open(j.key.decl->access());
    brw_.spec = &s_;
    // Zero means no manager is forced, and JCMANAGER then stays closed.
    const std::uint32_t forced = ApplyForcedManager();
    if (forced != 0) files_.open(Relate_JCMANAGER);
    brw_.managers = ManagerLimit({forced});
    window->bind("LocatorString", locator_);
    brw_.Init(*this, "?LIST", s_.order.file());
    brw_.AddSortOrder(s_.order);
    for (const FormJoin& j : s_.joins) brw_.AddJoin(j.key.file(), j.key, j.links);
    if (*s_.filter) brw_.SetFilter(s_.filter);
    brw_.BindLocal("CustName", custName_);
    std::vector<std::string> reads = s_.hidden;
    // ValidateRecord reads the job field of each row, so it is asked for even if a description
    // does not list it.
    reads.push_back(s_.jobField);
    brw_.ReadsFields(reads);
    brw_.AddLocator(s_.locator);
    if (s_.customerName) {
      // The column the resource gives the customer.
      const auto& columns = window->control(feq("?LIST"))->columns;
      // Found by its use name, not its place, so the columns can be reordered in the resource.
      // Without such a column the index stays -1.
      for (std::size_t c = 0; c < columns.size(); ++c)
        if (rt::UPPER(columns[c].use) == "CUSTNAME") brw_.customerColumn = static_cast<int>(c);
      // Opened separately because the customer is no join of the browse but a lookup made in
      // SetQueueRecord.
      files_.open(Relate_ARCUST);
    }
    Open();
    FollowWindow();
    WindowFrameSetup frame;
    frame.spellProcedure = s_.spellProcedure;
    frame.place = true;
    frame.help = true;
    frame_.Init(*this, frame);
    classlib::ListHelperSetup helpers;
    helpers.browse = &brw_;
    AttachListHelpers(helpers);
    window->alert(ui::Key::F10);
    window->alert(ui::Key::MouseLeft2, feq("?LIST"));
    return rv;
  }

  // The order counts: the frame goes first, then F10, which is turned into a press of Cancel, then
  // a close-down that the kit may put off, then the double-click. What is left goes to the base
  // class.
  int TakeEvent() override {
    if (frame_.TakeEvent()) return classlib::Level::Benign;
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F10) {
      window->post(ui::Event::Accepted, CancelControl);
      return classlib::Level::Benign;
    }
    if (window->event() == ui::Event::CloseDown && kits::WE_DeferCloseDown()) return classlib::Level::Benign;
    // A double-click on a column's border fits the column (the list
    // helpers); on a row it prints, before the browse takes it as its own.
    if (window->event() == ui::Event::Accepted && window->field() == feq("?LIST") &&
        window->keyCode() == ui::Key::MouseLeft2) {
      if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
      PrintHighlighted();
      return classlib::Level::Benign;
    }
    return SelectWindow::TakeEvent();
  }

  int TakeAccepted() override {
    if (window->field() == feq("?PRINT")) {
      PrintHighlighted();
      return classlib::Level::Benign;
    }
    return SelectWindow::TakeAccepted();
  }

  // The highlighted row handed back; nothing without one.
  void PrintHighlighted() {
    const int row = brw_.Selected();
    // Rows count from 1; anything lower means none is highlighted, and the window stays open.
    if (row < 1) return;
    // Makes the highlighted row the current record before its id is read; otherwise the fields
    // could still hold another row's.
    brw_.SelectRow(row);
    rt::Value id;
    db::fieldValue(s_.handBack, id);
    // The contract id is handed over as text, any other hand-back field as a number in
    // PrintChangeOrder. A new description with a text id needs its own branch here.
    if (std::string_view(s_.handBack) == "JCC:RecordID") PrintContract = id.toText();
    else PrintChangeOrder = static_cast<std::uint32_t>(id.toInt());
    FormRecordChosen = 1;
    Choose();
    window->close();
  }

  int Kill() override {
    frame_.Kill();
    files_.close();
    return SelectWindow::Kill();
  }

 private:
  // Held by reference, so the description must outlive the window; the three above are statics and
  // do.
  const FormSelect& s_;
  FormBrowse brw_;
  WindowFrame frame_;
  rt::FString<30> locator_;
  rt::FString<50> custName_;
  db::ManagerScope files_;
};

}  // namespace

// Returns once the window has closed, with no result of its own: the caller looks at the globals.
void ChooseFormRecord(const FormSelect& select) {
  FormSelectWindow w(select);
  w.Run();
}

}  // namespace tlyjc::forms
