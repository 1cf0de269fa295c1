// The change-order lookup: one change-order detail line of a job, handed
// back in TEST, JOBFIELD and REPORTFILTER.
#include "tables/lookups/ChangeOrderLookup.h"

#include <algorithm>

#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "db/TableScope.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "siblings/SelectBrowse.h"
#include "tables/lookups/ColumnValues.h"
#include "tables/lookups/LookupFrame.h"
#include "tables/lookups/Lookups.h"
#include "tables/lookups/StripedList.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "frame/JobCaption.h"

namespace tlyjc {

// Builds the list of a job's change orders and runs the window in which one detail line is picked.
// ChangeOrderRows reads the orders, then the details of each, then each detail's budget line and
// vendor, into one flat list where a row with codid 0 heads its details. ChangeOrderWindow shows
// these rows in the same order, so a list row number leads straight back to its entry. Requests
// arrive in JOBFIELD, TEST and ACCOUNTFIELD; Init must use them before it clears them, because the
// answer goes back through TEST and JOBFIELD, with the cost code in REPORTFILTER.
std::optional<std::vector<ChangeOrderRow>> ChangeOrderRows(std::string_view jobText, bool subcontractOnly) {
  const LookupReads reads;
  std::vector<ChangeOrderRow> out;
  const std::string job(rt::clipView(jobText));
  const auto orders = db::readColumns(JCCOH_KEYJOBID, {"COID", "ChangeOrderID", "Description"}, {{"JobID", rt::Value(job)}});
  for (const auto& o : RowsOrNone(orders)) {
    ChangeOrderRow head;
    head.changeOrderNo = ColumnText(o[1]);
    head.description = FirstChars(head.changeOrderNo + " - " + ColumnText(o[2]), 50);
    // The order's own row goes in before its details are looked at, so it stays even when the
    // subcontract filter drops every one of them. Its codid keeps the default 0.
    out.push_back(head);
    const auto details = db::readColumns(JCCOD_KEYCOID, {"CODID", "JobID", "CostCode", "BudgetRevisionAmt", "CostToDate"},
                                         {{"COID", o[0]}});
    for (const auto& d : RowsOrNone(details)) {
      const std::string mask = ColumnText(d[2]);
      const auto lineRead = db::readColumns(JCC_KEYJOBCODETYPE, {"CostType", "Description", "VendorNo"},
                                            {{"JobID", rt::Value(ColumnText(d[1]))}, {"EntryMask", rt::Value(mask)}});
      const db::ColumnRows& line = RowsOrNone(lineRead);
      // A detail whose line is gone has no cost type to be a subcontract by.
      if (subcontractOnly && (line.empty() || ColumnText(line[0][0]) != "S")) continue;
      ChangeOrderRow row;
      // The five spaces that indent a detail count towards the 50 characters, so a 10-character
      // mask with its " - " leaves 32 for the description.
      row.description = FirstChars("     " + mask + " - " + (line.empty() ? std::string("(no budget line)") : ColumnText(line[0][1])), 50);
      // Vendor number 0 means there is no vendor to look up. The text also stays blank when the
      // vendor record isn't found.
      if (!line.empty() && line[0][2].toInt() != 0) {
        const auto vendor = db::readColumns(APV_KEYVENDORID, {"VendorName"}, {{"VendorID", line[0][2]}});
        const db::ColumnRows& v = RowsOrNone(vendor);
        // The number uses up part of the 30 characters: "(12) " takes 5 and leaves 25 for the
        // name.
        if (!v.empty()) row.vendor = FirstChars("(" + std::to_string(line[0][2].toInt()) + ") " + ColumnText(v[0][0]), 30);
      }
      row.budget = ColumnMoney(d[3]);
      row.costToDate = ColumnMoney(d[4]);
      row.codid = d[0].toInt();
      // The detail repeats its order's number because TakeAccepted hands that number back from the
      // chosen row alone.
      row.changeOrderNo = head.changeOrderNo;
      row.costCode = mask;
      out.push_back(row);
    }
  }
  // Read failures inside the loops look like empty results there; this one check at the end turns
  // a list with gaps into no list at all.
  if (!reads.allReadOrTold()) return std::nullopt;
  return out;
}

namespace {

class ChangeOrderWindow : public siblings::SelectWindow {
 public:
  ChangeOrderWindow() : SelectWindow("LOOKUPCHANGEORDER$WINDOW", "LookupChangeOrder") { UseLibraryObjects(*this); }

  int Init() override {
    KeepBuffer(JCCOST);
    KeepBuffer(JCCOD);
    KeepBuffer(JCCOH);
    KeepBuffer(APVENDOR);
    const int rv = SelectWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    OkControl = 0;
    list_ = feq("?COLIST");
    files_.open({Relate_APVENDOR, Access_JCCOD, Access_JCCOST, Access_JCCOH});
    // The title needs the job, so it is set before JOBFIELD is blanked further down.
    window->title = WithJob(window->title, JOBFIELD.view());
    Open();
    FollowWindow();
    // The restriction holds for one call: the word is cleared as soon as it is seen, so the next
    // lookup starts unrestricted.
    if (ACCOUNTFIELD.clip() == "SubOnly") {
      ACCOUNTFIELD = "";
      subOnly_ = true;
      window->unhide(feq("?SUBONLYTEXT"));
    }
    // A list missing what could not be read is not offered (the failure is told).
    rows_ = ChangeOrderRows(JOBFIELD.clip(), subOnly_).value_or(std::vector<ChangeOrderRow>());
    for (const auto& r : rows_)
      list_rows_.rows.push_back({{r.description, r.vendor, ListNumber(rt::FORMAT(r.budget, "@n-21.2b")),
                                  ListNumber(rt::FORMAT(r.costToDate, "@n-21.2b"))}});
    window->setList(list_, &list_rows_);
    // List rows count from 1 and 0 highlights nothing. With TEST 57 and that detail at rows_[4],
    // row 5 is highlighted; with TEST 0 or an id not in the list, row 1 stays.
    int highlight = rows_.empty() ? 0 : 1;
    for (std::size_t i = 0; i < rows_.size() && TEST != 0; ++i)
      if (rows_[i].codid == static_cast<std::int64_t>(TEST)) {
        highlight = static_cast<int>(i) + 1;
        break;
      }
    window->selectRow(list_, highlight);
    JOBFIELD = "";
    // Callers read TEST 0 as nothing chosen, so it is cleared once the highlight is found and set
    // again only by a valid choice.
    TEST = 0;
    window->alert(ui::Key::F10);
    frame_.Init(*this, LookupFrameSetup{});
    return rv;
  }

  int TakeEvent() override {
    if (frame_.TakeEvent()) return classlib::Level::Benign;
    if (window->event() == ui::Event::AlertKey && window->keyCode() == ui::Key::F10) {
      // F10 acts as a press of Close, so it leaves without choosing.
      window->post(ui::Event::Accepted, CancelControl);
      return classlib::Level::Benign;
    }
    return SelectWindow::TakeEvent();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?SELECT") || (f == list_ && window->keyCode() == ui::Key::MouseLeft2)) {
      const ui::Control* c = window->control(list_);
      const int row = c ? c->selected : 0;
      // An empty list or no highlighted row gives 0 here, and the request is dropped before rows_
      // is indexed.
      if (row < 1 || row > static_cast<int>(rows_.size())) return classlib::Level::Benign;
      const ChangeOrderRow& r = rows_[static_cast<std::size_t>(row - 1)];
      // A change order's own row can't be the answer; the window stays open for another pick.
      if (r.codid == 0) {
        ui::MESSAGE("Please select a detail line item.", "Change Order Header Selected", ui::Icon::Exclamation);
        return classlib::Level::Benign;
      }
      TEST = static_cast<std::uint32_t>(r.codid);
      JOBFIELD = r.changeOrderNo;
      REPORTFILTER = rt::FString<14>(r.costCode).view();
      Choose();
      window->close();
      return classlib::Level::Benign;
    }
    if (f == feq("?HELP")) {
      frame_.Help().ShowTopic();
      return classlib::Level::Benign;
    }
    return SelectWindow::TakeAccepted();
  }

  // Neither Select nor Close answers anything: callers test TEST.
  int TakeCloseEvent() override { return classlib::Level::Benign; }

  int Kill() override {
    frame_.Kill();
    files_.close();
    return SelectWindow::Kill();
  }

 private:
  int list_ = 0;
  bool subOnly_ = false;
  db::ManagerScope files_;
  // Entry i is shown as list row i + 1; sorting or filtering one list without the other would
  // return the wrong detail.
  std::vector<ChangeOrderRow> rows_;
  StripedList list_rows_{true};
  LookupFrame frame_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void LOOKUPCHANGEORDER() {
  tlyjc::ChangeOrderWindow w;
  w.Run();
}
