/*
 * Collects the subcontracts and change orders of the job in the JCH buffer and lets the user pick
 * one. The tables are read one after another into a vector of plain structs, a list window shows
 * that vector through a row source, and the picked row's kind, filter and id go into JOBFIELD,
 * REPORTFILTER and DECIMALVARIABLE for the procedure started next. JCH must hold the job before
 * either public function is called. Those three globals are written only after a choice.
 */
#include "app/JobDocuments.h"

#include "classlib/WINDOWMANAGER.h"
#include "kits/tagHTMLHelp.h"
#include "ui/Events.h"
#include "ui/ListSource.h"
#include "ui/Window.h"

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace tallyra {

std::vector<JobDocument> jobDocuments(bool ownerOnly) {
  std::vector<JobDocument> out;
  const std::string job = JCH.JobID.clip();
  // The budget-line loop reads into the shared JCC buffer, so the line a caller had there is
  // copied now and put back before the return.
  const JCCOST_Record keptLine = JCC;
  if (!ownerOnly) {
    const db::TableScope lines{JCCOST};
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    db::SET(JCC_KEYJOBID, JCC_KEYJOBID);
    for (;;) {
      db::NEXT(JCCOST);
      // The table goes on with other jobs after this one, so the first line of another job ends
      // the loop just as a read error or the end of the table does.
      if (rt::ERRORCODE() || !rt::sameTextNoCase(JCC.JobID.clip(), job)) break;
      if (JCC.CostType.clip() != "S" || JCC.VendorNo == 0) continue;
      // The id is 1 for every subcontract; what tells them apart is the budget line's RecordID in
      // the filter.
      out.push_back({"Subcontract " + JCC.EntryMask.clip() + " " + JCC.Description.clip(), "Contract",
                     JCC.RecordID.str(), 1, "Subcontract", JCC.EntryMask.clip(), JCC.Description.clip(), ""});
    }
    // Ending the loop can leave an error code set; it is cleared so that the change-order loop
    // does not stop on it at once.
    rt::clearError();
  }
  db::TableScope orderTables{JCCOH};
  db::CLEAR(JCCOH);
  JCCOH.JobID = job;
  db::SET(JCCOH_KEYJOBID, JCCOH_KEYJOBID);
  struct Order {
    std::int32_t coid;
    std::string caption, number, description, status;
  };
  std::vector<Order> orders;
  for (;;) {
    db::NEXT(JCCOH);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCCOH.JobID.clip(), job)) break;
    orders.push_back({JCCOH.COID, JCCOH.ChangeOrderID.clip() + " " + JCCOH.Description.clip(),
                      JCCOH.ChangeOrderID.clip(), JCCOH.Description.clip(), JCCOH.Status.clip()});
    out.push_back({"Owner change order " + orders.back().caption, "Owner", "", JCCOH.COID, "Owner change order",
                   orders.back().number, orders.back().description, orders.back().status});
  }
  rt::clearError();
  orderTables.close();
  if (!ownerOnly) {
    const db::TableScope details{JCCOD};
    // A second pass over the orders gathered above, so the result holds the subcontracts, then all
    // owner change orders, then the subcontract change orders grouped by order.
    for (const Order& o : orders) {
      db::CLEAR(JCCOD);
      JCCOD.COID = o.coid;
      db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
      for (;;) {
        db::NEXT(JCCOD);
        if (rt::ERRORCODE() || JCCOD.COID != o.coid) break;
        if (JCCOD.CostType.clip() != "S") continue;  // only subcontracts have their own document
        // The kind is the ten-letter "Subcontrac" named in the header. It reaches JOBFIELD
        // unchanged, so spelling it out would hand over a different value.
        out.push_back({"Subcontract change order " + o.caption + " (" + JCCOD.CostCode.clip() + ")", "Subcontrac", "",
                       JCCOD.CODID, "Subcontract change order", o.number + " (" + JCCOD.CostCode.clip() + ")",
                       o.description, o.status});
      }
      rt::clearError();
    }
  }
  JCC = keptLine;
  return out;
}

namespace {

class DocumentRows : public ui::ListSource {
 public:
  explicit DocumentRows(const std::vector<JobDocument>& docs) : docs_(docs) {}
  int rowCount() const override { return static_cast<int>(docs_.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    const JobDocument& d = docs_[static_cast<std::size_t>(row - 1)];
    switch (column) {
      case 1: return d.document;
      case 2: return d.number;
      case 3: return d.description;
      case 4: return d.status;
      default: return {};
    }
  }

 private:
  // A reference, not a copy: the vector must outlive the window and must not change while it is
  // open.
  const std::vector<JobDocument>& docs_;
};

// The job's documents in a list window, as the library's lookups choose a
// row: OK, Enter or a double-click choose the highlighted one; Cancel and
// Esc choose nothing; Help and F1 open the page of the procedure it starts.
class DocumentList : public classlib::WINDOWMANAGER {
 public:
  DocumentList(const std::vector<JobDocument>& docs, std::string title, std::string helpTopic)
      : WINDOWMANAGER("JOBDOCUMENTS$WINDOW", "SelectJobDocument"),
        rows_(docs),
        title_(std::move(title)),
        helpTopic_(std::move(helpTopic)) {}

  int Init() override {
    const int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    list_ = window->feq("?LIST");
    window->setTitle(title_);
    window->setList(list_, &rows_);
    help_.Init(HELPNAME.clip());
    help_.SetTopic(helpTopic_);
    window->alert(ui::Key::F1);
    Open();
    if (rows_.rowCount() > 0) window->selectRow(list_, 1);
    window->select(list_);
    return rv;
  }
  int TakeEvent() override {
    // Help sees the event first; one it has dealt with must not also choose a row or reach the
    // base class.
    if (help_.TakeEvent(window.get())) return classlib::Level::Benign;
    if (window->event() == ui::Event::AlertKey && window->field() == list_ &&
        (window->keyCode() == ui::Key::MouseLeft2 || window->keyCode() == ui::Key::Enter)) {
      choose();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == OkControl) {
      choose();
      return classlib::Level::Benign;
    }
    if (f == window->feq("?HELP")) {
      help_.ShowTopic(window.get());
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }
  int TakeCloseEvent() override {
    // choose() sets the completed response before it closes the window, so a choice survives this
    // event, and any other way of closing counts as a cancel.
    if (Response != classlib::RequestCompleted) Response = classlib::RequestCancelled;
    return classlib::Level::Benign;
  }
  // The chosen row (1-based), 0 for none.
  int chosen() const { return chosen_; }

 private:
  void choose() {
    const int row = window->control(list_)->selected;
    // An empty list or no highlighted row leaves the window open with nothing chosen.
    if (row < 1 || row > rows_.rowCount()) return;
    chosen_ = row;
    Response = classlib::RequestCompleted;
    window->close();
  }
  DocumentRows rows_;
  std::string title_, helpTopic_;
  kits::tagHTMLHelp help_;
  int list_ = 0;
  int chosen_ = 0;
};

bool choose(bool ownerOnly) {
  const std::vector<JobDocument> docs = jobDocuments(ownerOnly);
  if (docs.empty()) {
    ui::MESSAGE(std::string("Job ") + JCH.JobID.clip() +
                    (ownerOnly ? " has no owner change order." : " has no subcontract or change order."),
                "No Document", ui::Icon::Information);
    return false;
  }
  const std::string job = "  (" + JCH.JobID.clip() + " - " + JCH.JobName.clip() + ")";
  DocumentList list(docs,
                    (ownerOnly ? "Select an Owner Change Order for the G701 Form" : "Select a Document for the Workbook") + job,
                    ownerOnly ? "PrintChangeOrderG701" : "JCFormSpreadsheet");
  list.Run();
  if (list.chosen() < 1) return false;
  // Window rows count from 1 and the vector from 0, so row 3 is docs[2].
  const JobDocument& d = docs[static_cast<std::size_t>(list.chosen() - 1)];
  JOBFIELD = d.kind;
  REPORTFILTER = d.filter;
  DECIMALVARIABLE = rt::Decimal(d.id);
  return true;
}

}  // namespace

bool chooseJobDocument() { return choose(false); }
bool chooseOwnerChangeOrder() { return choose(true); }

}  // namespace tallyra
