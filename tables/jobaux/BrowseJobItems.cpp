// The item breakdown window of a job and the purchase-order lines of one
// of its items.
#include <algorithm>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "frame/CallByName.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/jobaux/JobItems.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/ListSource.h"

// Declared here because ItemBreakdown::viewItem() calls it and its definition is at the end of the
// file.
extern "C" void BROWSEJOBITEMDETAIL();

namespace tlyjc {

namespace {

// A cell as the list shows it: the value through its picture, without the
// picture's padding (the column aligns it).
template <typename V>
std::string shown(const V& v, const char* picture) {
  return std::string(rt::trimView(rt::FORMAT(v, picture)));
}

// Feeds the tree list from BreakdownDisplayQueue, which holds just the visible rows; treeKey()
// changes BreakdownQueue and has this one rebuilt from it.
class TreeSource : public ui::ListSource {
 public:
  int rowCount() const override {
    auto lock = BreakdownDisplayQueue.lock();
    return static_cast<int>(BreakdownDisplayQueue.records());
  }
  std::string cell(int row, int column) const override {
    auto lock = BreakdownDisplayQueue.lock();
    // Checked again under this call's own lock, because the queue can shrink between rowCount()
    // and cell(). Rows count from 1, as in the queue.
    if (row < 1 || row > static_cast<int>(BreakdownDisplayQueue.records())) return {};
    const BreakdownDisplayRow& r = BreakdownDisplayQueue.at(static_cast<std::size_t>(row));
    switch (column) {
      case 1: return r.DQDescription.clip();
      case 2: return shown(r.DQQuantity, "@n-15.2");
      case 3: return r.DQUnitName.clip();
      case 4: return shown(r.DQUnitPrice, "@n-15.4");
      case 5: return shown(r.DQExtendedPrice, "@n-15.2");
      default: return {};
    }
  }
};

// Feeds the item list straight from MaterialQueue, so a sort or a new tag shows as soon as the
// list is told that it changed. Column 1 has no text: its flag icon comes from style().
class MaterialSource : public ui::ListSource {
 public:
  int rowCount() const override {
    auto lock = MaterialQueue.lock();
    return static_cast<int>(MaterialQueue.records());
  }
  std::string cell(int row, int column) const override {
    auto lock = MaterialQueue.lock();
    if (row < 1 || row > static_cast<int>(MaterialQueue.records())) return {};
    const MaterialRow& r = MaterialQueue.at(static_cast<std::size_t>(row));
    switch (column) {
      case 2: return r.MQItemID.clip();
      case 3: return r.MQDescription.clip();
      case 4: return shown(r.MQQuantity, "@n-14.2");
      case 5: return shown(r.MQVendorID, "@n7b");
      case 6: return r.MQVendorName.clip();
      case 7: return shown(r.MQVendorPrice, "@n-14.2b");
      case 8: return r.MQUnit.clip();
      case 9: return shown(r.MQPOQuantity, "@n-14.2b");
      case 10: return shown(r.MQReconciled, "@n-14.2b");
      case 11: return shown(r.MQBackordered, "@n-14.2b");
      default: return {};
    }
  }
  ui::CellStyle style(int row, int column) const override {
    ui::CellStyle s;
    auto lock = MaterialQueue.lock();
    if (column == 1 && row >= 1 && row <= static_cast<int>(MaterialQueue.records()))
      s.icon = MaterialQueue.at(static_cast<std::size_t>(row)).MQFlagIcon;
    return s;
  }
};

// Sortable item-list columns: list column, title, order.
struct SortColumn {
  int column;
  const char* title;
  int (*compare)(const MaterialRow&, const MaterialRow&);
};
// Needs no operator but "<" and returns the sign the sort expects: cmp(2, 5) is -1, cmp(5, 2) is 1
// and equal values give 0.
template <typename T>
int cmp(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }
// Columns left out here, such as the flag in 1 or the unit in 8, cannot be sorted: sortBy() finds
// no entry and returns.
const SortColumn kSortColumns[] = {
    {2, "Item ID", [](const MaterialRow& a, const MaterialRow& b) { return cmp(a.MQItemID.clip(), b.MQItemID.clip()); }},
    {3, "Description", [](const MaterialRow& a, const MaterialRow& b) { return cmp(a.MQDescription.clip(), b.MQDescription.clip()); }},
    {4, "Qty Needed", [](const MaterialRow& a, const MaterialRow& b) { return rt::Decimal::compare(a.MQQuantity, b.MQQuantity); }},
    {5, "ID", [](const MaterialRow& a, const MaterialRow& b) { return cmp(a.MQVendorID, b.MQVendorID); }},
    {6, "Name", [](const MaterialRow& a, const MaterialRow& b) { return cmp(a.MQVendorName.clip(), b.MQVendorName.clip()); }},
    {7, "Price", [](const MaterialRow& a, const MaterialRow& b) { return rt::Decimal::compare(a.MQVendorPrice, b.MQVendorPrice); }},
};

// Shows the job's breakdown tree above its own data in BreakdownQueue, and the item list over
// MaterialQueue. The fields beside the list show cur_, a copy of the highlighted item, so whatever
// moves the highlight or changes that row must call loadHighlighted() to refresh it.
class ItemBreakdown : public AuxWindow {
 public:
  ItemBreakdown() : AuxWindow("P909$WINDOW", "BrowseJobItems") {}

  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    // Set after AuxWindow::Init(), which defaults it to the OK button, and before Open(), which
    // hands it to the frame.
    F10Control = feq("?CLOSE");
    tree_ = feq("?LIST1");
    items_ = feq("?BILLOFMATERIALSLIST");
    files_.open({Relate_APVENDOR, Relate_INMASTERALIAS, Relate_SYSTEMS, Relate_USERFILE});
    job_ = JCH.JobID.clip();
    window->setTitle("Item Breakdown for Job (" + job_ + ") " + JCH.JobName.clip());
    {
      // The inner block ends the busy cursor as soon as the breakdown is built, before the window
      // opens.
      ui::BusyCursor busy;
      if (const std::optional<db::ReadFailure> failed = BuildJobItemBreakdown(job_)) {
        // A breakdown with items missing would pass for the job's.
        Access_JCCOST.Errors()->ThrowFile("Reading", failed->table);
        Response = classlib::RequestCancelled;
        return classlib::Level::Notify;
      }
    }
    // The width is what is left to the right of STARTX, at most 640. With a MAINWIDTH of 800, a
    // STARTX of 300 gives 500 and a STARTX of 100 gives 640, not 700; when nothing is left it is
    // 640 too. The height is the designed one unless OPENMAX is 1 and MAXHEIGHT is set.
    const int width = std::min(640, MAINWIDTH - STARTX > 0 ? MAINWIDTH - STARTX : 640);
    window->setRect({STARTX, STARTY, width, OPENMAX == 1 && MAXHEIGHT > 0 ? MAXHEIGHT : window->at.h});
    // The fields are bound to cur_ itself, so assigning a new row to cur_ and calling display() is
    // enough to change them. cur_ must stay the same object while the window is open.
    window->bind("MQItemString", cur_.MQItemString);
    window->bind("MQVendorString", cur_.MQVendorString);
    window->bind("MQQuantity", cur_.MQQuantity);
    window->bind("MQOnHand", cur_.MQOnHand);
    window->bind("MQUnit", cur_.MQUnit);
    window->bind("MQPOQuantity", cur_.MQPOQuantity);
    window->bind("MQReconciled", cur_.MQReconciled);
    window->bind("MQBackordered", cur_.MQBackordered);
    window->setList(tree_, &treeSource_);
    window->setList(items_, &materialSource_);
    Open();
    if (treeSource_.rowCount() > 0) window->selectRow(tree_, 1);
    if (materialSource_.rowCount() > 0) window->selectRow(items_, 1);
    // Fills the fields for the first row, or blanks them when the job has no items.
    loadHighlighted();
    return rv;
  }

  // Takes the tree's alerted keys and clicks on the item list's headers; the frame and the window
  // manager see only the other events.
  int TakeEvent() override {
    const int ev = window->event();
    const int f = window->field();
    if (f == tree_ && ev == ui::Event::AlertKey) {
      treeKey(window->keyCode());
      return classlib::Level::Benign;
    }
    if (f == items_ && ev == ui::Event::HeaderPressed) {
      sortBy(window->mouseColumn());
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeEvent();
  }

  int TakeNewSelection() override {
    if (window->field() == items_) loadHighlighted();
    return AuxWindow::TakeNewSelection();
  }

  int TakeAccepted() override {
    const int f = window->field();
    if (f == items_) {
      // Accepting a row tags it only on a double click, so a single click just moves the
      // highlight.
      if (window->keyCode() == ui::Key::MouseLeft2) toggleTag();
    } else if (f == feq("?TAG")) {
      toggleTag();
    } else if (f == feq("?TAGALL") || f == feq("?UNTAGALL")) {
      // One lock covers the whole loop, so no row is added or removed between reading the count
      // and tagging the last row.
      auto lock = MaterialQueue.lock();
      for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) SetMaterialTag(MaterialQueue.at(i), f == feq("?TAGALL"));
      window->changed(items_);
    } else if (f == feq("?VIEWITEM")) {
      viewItem();
    } else if (f == feq("?CREATEPOS")) {
      CreatePurchaseOrdersForTaggedItems(job_);
      window->changed(items_);
      // Creating orders can change the queue's rows, and cur_ is a copy, so it is loaded again to
      // keep the fields in step with the list.
      loadHighlighted();
    } else if (f == CancelControl) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }

  int TakeCloseEvent() override {
    // Keeps a response that is already set; closing the window in another way counts as completed.
    if (!Response) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  int highlighted(int list) const { return window->control(list) ? window->control(list)->selected : 0; }

  void loadHighlighted() {
    auto lock = MaterialQueue.lock();
    const int row = highlighted(items_);
    // get() brings the row into the queue's buffer, from where it is copied. With no highlight, or
    // a row past the end, cur_ becomes an empty row, so the fields do not go on showing an earlier
    // item.
    if (row >= 1 && MaterialQueue.get(static_cast<std::size_t>(row))) cur_ = MaterialQueue.buffer();
    else cur_ = MaterialRow{};
    window->display();
  }

  void toggleTag() {
    const int row = highlighted(items_);
    auto lock = MaterialQueue.lock();
    if (row < 1 || row > static_cast<int>(MaterialQueue.records())) return;
    MaterialRow& r = MaterialQueue.at(static_cast<std::size_t>(row));
    // A flag other than 1 counts as untagged and becomes tagged; a flag of 1 is taken off.
    SetMaterialTag(r, r.MQFlag != 1);
    window->changed(items_);
  }

  void viewItem() {
    if (materialSource_.rowCount() == 0) return;
    // With rows but no highlight, the first row is taken, so the detail window has an item to
    // show.
    if (highlighted(items_) < 1) window->selectRow(items_, 1);
    loadHighlighted();
    {
      auto lock = MaterialQueue.lock();
      // Hands the item over: ItemDetail::Init() takes its item from this buffer, not from a
      // parameter. It is set right before the call because other uses of the queue load their own
      // rows into the buffer.
      MaterialQueue.buffer() = cur_;
    }
    BROWSEJOBITEMDETAIL();
  }

  // The breakdown row of a visible row.
  BreakdownRow* rowOf(int visible) {
    // A visible row and its breakdown row sit at different positions once a bundle is contracted,
    // so they are matched by record ID. The result points into BreakdownQueue: the caller must
    // hold that queue's lock and drop the pointer when the queue changes. It is null for a row out
    // of range or an ID not found.
    std::int32_t id = 0;
    {
      auto lock = BreakdownDisplayQueue.lock();
      if (visible < 1 || visible > static_cast<int>(BreakdownDisplayQueue.records())) return nullptr;
      id = BreakdownDisplayQueue.at(static_cast<std::size_t>(visible)).DQSQRecordID;
    }
    for (std::size_t i = 1; i <= BreakdownQueue.records(); ++i)
      if (BreakdownQueue.at(i).SQRecordID == id) return &BreakdownQueue.at(i);
    return nullptr;
  }

  void treeKey(int key) {
    const int row = highlighted(tree_);
    auto lock = BreakdownQueue.lock();
    BreakdownRow* r = rowOf(row);
    if (!r) return;
    bool changed = false;
    // Touches only rows whose state equals "from", and marks the tree as changed even when no row
    // matched.
    auto setAll = [&](std::uint8_t from, std::uint8_t to) {
      for (std::size_t i = 1; i <= BreakdownQueue.records(); ++i)
        if (BreakdownQueue.at(i).SQExpanded == from) BreakdownQueue.at(i).SQExpanded = to;
      changed = true;
    };
    if (key == ui::Key::MouseRight) {
      // The answer is the position in the menu text, from 1, so the case numbers must follow the
      // wording of each menu. A dismissed menu matches no case and leaves the tree alone. A row
      // that is no bundle has nothing of its own to open, so it offers only the two commands for
      // the whole tree.
      if (!r->SQIsBundle) {
        switch (ui::POPUP("Expand All|Contract All")) {
          case 1: setAll(0, 1); break;
          case 2: setAll(1, 0); break;
        }
      } else if (r->SQExpanded == 1) {
        switch (ui::POPUP("Contract Highlighted|Expand All|Contract All")) {
          case 1: r->SQExpanded = 0; changed = true; break;
          case 2: setAll(0, 1); break;
          case 3: setAll(1, 0); break;
        }
      } else {
        switch (ui::POPUP("Expand Highlighted|Expand All|Contract All")) {
          case 1: r->SQExpanded = 1; changed = true; break;
          case 2: setAll(0, 1); break;
          case 3: setAll(1, 0); break;
        }
      }
    } else if (r->SQIsBundle) {
      // Space flips the bundle, while plus acts only on a contracted one and minus only on an
      // expanded one, so pressing them again does not rebuild the tree.
      if (key == ui::Key::Space) {
        r->SQExpanded = r->SQExpanded == 1 ? 0 : 1;
        changed = true;
      } else if (key == ui::Key::PadPlus && r->SQExpanded == 0) {
        r->SQExpanded = 1;
        changed = true;
      } else if (key == ui::Key::PadMinus && r->SQExpanded == 1) {
        r->SQExpanded = 0;
        changed = true;
      }
    }
    if (!changed) return;
    // The visible rows are derived from SQExpanded, so they are rebuilt before the list is told to
    // redraw.
    RebuildVisibleTree();
    window->changed(tree_);
    // The same position, not the same row.
    const int rows = treeSource_.rowCount();
    // Contracting can leave fewer rows than the old position: row 12 of a tree that shrinks to 5
    // rows becomes row 5.
    window->selectRow(tree_, std::min(row, rows));
  }

  // Sorts MaterialQueue itself, so the new order holds for everything that walks the queue. The
  // direction is kept nowhere but in the column's header text.
  void sortBy(int column) {
    const SortColumn* s = nullptr;
    for (const auto& c : kSortColumns)
      if (c.column == column) s = &c;
    ui::Control* list = window->control(items_);
    if (!s || !list) return;
    // Must be read before the loop below resets the headers. A plain "Price" sorts upwards and
    // becomes "Price[+]"; the next click finds "[+]", sorts downwards and writes "[-]"; the one
    // after that sorts upwards again.
    const bool descending = list->columns[static_cast<std::size_t>(column - 1)].header == std::string(s->title) + "[+]";
    // Clears the mark of the column sorted before, so only the current one carries a mark.
    for (const auto& c : kSortColumns) list->columns[static_cast<std::size_t>(c.column - 1)].header = c.title;
    list->columns[static_cast<std::size_t>(column - 1)].header = std::string(s->title) + (descending ? "[-]" : "[+]");
    // Remembers the item by ID, since the sort moves it to another row. If several rows carry the
    // ID, the last one gets the highlight; with a blank ID the first row does.
    const std::string keep = cur_.MQItemID.clip();
    int at = 1;
    {
      auto lock = MaterialQueue.lock();
      auto cmpFn = s->compare;
      MaterialQueue.sort(rt::QueueKey<MaterialRow>{[cmpFn, descending](const MaterialRow& a, const MaterialRow& b) {
        return descending ? -cmpFn(a, b) : cmpFn(a, b);
      }});
      for (std::size_t i = 1; i <= MaterialQueue.records(); ++i)
        if (!keep.empty() && MaterialQueue.at(i).MQItemID.clip() == keep) at = static_cast<int>(i);
    }
    window->changed(items_);
    if (materialSource_.rowCount() > 0) window->selectRow(items_, at);
    loadHighlighted();
  }

  std::string job_;
  int tree_ = 0, items_ = 0;
  MaterialRow cur_;
  TreeSource treeSource_;
  MaterialSource materialSource_;
};

}  // namespace

}  // namespace tlyjc

extern "C" void BROWSEJOBITEMS() {
  tlyjc::ItemBreakdown w;
  w.Run();
}

namespace tlyjc {

namespace {

// The purchase-order lines of the job for one item, with their order and vendor.
class PoLineSource : public ui::ListSource {
 public:
  struct Line {
    rt::FString<15> poNumber;
    rt::Date issueDate = 0;
    std::uint32_t vendorId = 0;
    rt::FString<50> vendorName;
    rt::Dec<15, 4> ordered, packSlip, invoiced;
    rt::Dec<15, 2> notYetReceived;
    std::int32_t detailId = 0;
    std::uint32_t poid = 0;
  };
  // Filled by ItemDetail::loadLines() before the list is attached. The lines belong to this window
  // alone, so reading them takes no lock, unlike the shared queues above.
  std::vector<Line> lines;
  int rowCount() const override { return static_cast<int>(lines.size()); }
  std::string cell(int row, int column) const override {
    if (row < 1 || row > rowCount()) return {};
    // List rows count from 1 and the vector from 0: row 1 is lines[0].
    const Line& l = lines[static_cast<std::size_t>(row - 1)];
    switch (column) {
      case 1: return l.poNumber.clip();
      case 2: return shown(static_cast<long long>(l.issueDate), "@d1");
      case 3: return shown(l.vendorId, "@n7");
      case 4: return l.vendorName.clip();
      case 5: return shown(l.ordered, "@n-14.2b");
      case 6: return shown(l.packSlip, "@n-14.2b");
      case 7: return shown(l.invoiced, "@n-14.2b");
      case 8: return shown(l.notYetReceived, "@n-14.2b");
      default: return {};
    }
  }
  ui::CellStyle style(int row, int) const override {
    ui::CellStyle s;
    // Colours the odd rows, 1, 3, 5 and so on, across all columns.
    if (row % 2 == 1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }
};

// Lists the order lines of one item within the job in JCH. The caller must have put the item into
// MaterialQueue's buffer and the job into JCH; the window works on its own copy of the item.
class ItemDetail : public AuxWindow {
 public:
  ItemDetail() : AuxWindow("P926$WINDOW", "BrowseJobItemDetail") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    list_ = feq("?LIST");
    {
      auto lock = MaterialQueue.lock();
      item_ = MaterialQueue.buffer();
    }
    files_.open({Relate_INMASTER, Relate_PODETAIL, Relate_POMASTER, Relate_APVENDOR});
    // An item, order line, order or vendor that could not be read is not
    // shown as missing or blank: the list stays empty and the failure is told.
    const db::ReadScope reads;
    db::CLEAR(INMASTER);
    INM.ItemID = item_.MQItemID;
    // An item that is not in the master file leaves a cleared record, so the title shows a blank
    // description and not that of an item read before.
    if (Access_INMASTER.TryFetch(INM_KEYITEMID) != db::Level::Benign) db::CLEAR(INMASTER);
    window->setTitle("Detail for Item (" + item_.MQItemID.clip() + ") " + INM.Description.clip());
    loadLines();
    // The loop in loadLines() ends with an error code when it runs past the last record; cleared
    // here, it cannot pass for a failure later.
    rt::clearError();
    // After a failed read even the lines that were loaded are dropped, so a partial list does not
    // look like a full one.
    if (!reads.tellUnlessWhole(*Access_PODETAIL.Errors())) lines_.lines.clear();
    window->bind("MQItemString", item_.MQItemString);
    window->bind("MQVendorString", item_.MQVendorString);
    window->bind("MQQuantity", item_.MQQuantity);
    window->bind("MQOnHand", item_.MQOnHand);
    window->bind("MQUnit", item_.MQUnit);
    window->bind("MQPOQuantity", item_.MQPOQuantity);
    window->bind("MQReconciled", item_.MQReconciled);
    window->bind("MQBackordered", item_.MQBackordered);
    window->setList(list_, &lines_);
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    if (lines_.rowCount() > 0) window->selectRow(list_, 1);
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    // Does not return after the details: the event still goes on to the base, as for other
    // buttons.
    if (f == feq("?VIEWDETAILS") || (f == list_ && window->keyCode() == ui::Key::MouseLeft2)) viewDetails();
    if (f == CancelControl) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    if (!Response) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  void loadLines() {
    const rt::FString<10> job = JCH.JobID;
    db::CLEAR(PODETAIL);
    POD.JobID = job;
    db::SET(POD_KEYJOBID, POD_KEYJOBID);
    for (;;) {
      db::NEXT(PODETAIL);
      if (rt::ERRORCODE() || !rt::sameTextNoCase(POD.JobID.clipped(), job.clipped())) break;
      // The key orders by job only as far as this loop uses it, so lines of other items are
      // skipped and the reading goes on; ending here would lose later lines of the item.
      if (POD.ItemID.clip() != item_.MQItemID.clip()) continue;
      PoLineSource::Line l;
      l.detailId = POD.DetailID;
      l.poid = POD.POID;
      l.ordered = POD.QtyOrdered;
      l.packSlip = POD.QtyRcvdNotInvoiced;
      l.invoiced = POD.QtyInvoiced;
      // What is neither invoiced nor received yet: 10 ordered, 4 invoiced and 3 received but not
      // invoiced leave 3. An over-delivery gives a negative figure.
      l.notYetReceived = POD.QtyOrdered.value() - POD.QtyInvoiced.value() - POD.QtyRcvdNotInvoiced.value();
      db::CLEAR(POMASTER);
      POM.POID = POD.POID;
      // A line whose order is not found is still listed, with its quantities but an empty number,
      // date and vendor. The vendor is looked up only through a found order, and stays 0 and blank
      // when it is missing.
      if (Access_POMASTER.TryFetch(POM_KEYPOID) == db::Level::Benign) {
        l.poNumber = POM.PONumber;
        l.issueDate = POM.IssueDate;
        db::CLEAR(APVENDOR);
        APV.VendorID = static_cast<std::uint32_t>(POM.VendorID);
        if (Access_APVENDOR.TryFetch(APV_KEYVENDORID) == db::Level::Benign) {
          l.vendorId = APV.VendorID;
          l.vendorName = APV.VendorName;
        }
      }
      lines_.lines.push_back(l);
    }
  }
  void viewDetails() {
    const int row = window->control(list_) ? window->control(list_)->selected : 0;
    if (row < 1 || row > lines_.rowCount()) return;
    const auto& l = lines_.lines[static_cast<std::size_t>(row - 1)];
    // Fetched again by ID because loadLines() left the buffers on the last records it read. When
    // OVVIEWPO is called, PODETAIL, POMASTER and APVENDOR have been loaded for the chosen line.
    db::CLEAR(PODETAIL);
    POD.DetailID = l.detailId;
    // A line that can no longer be fetched opens nothing. For the order and the vendor below, only
    // a Fatal result stops the call; one that is merely not found does not.
    if (Access_PODETAIL.TryFetch(POD_KEYDETAILID) != db::Level::Benign) return;
    db::CLEAR(POMASTER);
    POM.POID = POD.POID;
    // An order or vendor that could not be read is not shown as a blank one.
    if (Access_POMASTER.TryFetch(POM_KEYPOID) == db::Level::Fatal) {
      Access_POMASTER.Errors()->ThrowFile("Getting", Access_POMASTER.GetName());
      return;
    }
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(POM.VendorID);
    if (Access_APVENDOR.TryFetch(APV_KEYVENDORID) == db::Level::Fatal) {
      Access_APVENDOR.Errors()->ThrowFile("Getting", Access_APVENDOR.GetName());
      return;
    }
    CallProcedure("OVVIEWPO");
  }
  MaterialRow item_;
  PoLineSource lines_;
  int list_ = 0;
};

}  // namespace

}  // namespace tlyjc

extern "C" void BROWSEJOBITEMDETAIL() {
  tlyjc::ItemDetail w;
  w.Run();
}
