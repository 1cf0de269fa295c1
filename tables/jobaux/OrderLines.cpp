// The order-line windows: proposed purchase-order lines of a job, tagged
// with a quantity to order, and the settings of one line.
#include <algorithm>
#include <optional>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "db/TableScope.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "tables/jobaux/AuxWindow.h"
#include "tables/jobaux/JobItems.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"

extern "C" void BROWSEAPVENDOR();
// Declared ahead because GenerateOrders::editOrder calls it and its definition stands at the end.
extern "C" void BROWSEJOBITEMSUPDATEPOS();

namespace tlyjc {

namespace {

// A cell as the list shows it: the value through its picture, without the
// picture's padding (the column aligns it).
template <typename V>
std::string shown(const V& v, const char* picture) {
  return std::string(rt::trimView(rt::FORMAT(v, picture)));
}

// Sets the tag and its icon together, so the list cannot show one state while createOrders reads
// another. Icon 2 is tagged, 1 is untagged.
void markLine(OrderLineRow& r, bool on) {
  r.POQTag = on ? 1 : 0;
  r.POQTagIcon = on ? 2 : 1;
}

// What is still to order: needed less ordered, on hand and picked. A
// negative proposal orders nothing and leaves the tag alone.
void propose(OrderLineRow& r) {
  // With 10 needed, 3 ordered, 2 on hand and 1 picked this gives 10 - 3 - (2 + 1) = 4. With 5
  // needed and 8 ordered it gives -3, so nothing is proposed. A result of exactly 0 still tags the
  // line, but createOrders passes over lines without a quantity.
  const rt::Decimal q = r.POQQtyNeeded.value() - r.POQQtyOrdered.value() - (r.POQQtyOnHand.value() + r.POQQtyPicked.value());
  if (q.sign() < 0) {
    r.POQQtyThisOrder = 0;
    return;
  }
  r.POQQtyThisOrder = q;
  markLine(r, true);
}

void unmark(OrderLineRow& r) {
  r.POQQtyThisOrder = 0;
  markLine(r, false);
}

// Feeds the list straight from the shared OrderLineQueue, with no copy of its own. Each call takes
// the lock anew, so the queue may have changed since rowCount was asked; that is why cell and
// style test the row again.
class OrderLineSource : public ui::ListSource {
 public:
  int rowCount() const override {
    auto lock = OrderLineQueue.lock();
    return static_cast<int>(OrderLineQueue.records());
  }
  // Rows and columns count from 1. Column 1 has no text: it shows the tag icon that style
  // supplies.
  std::string cell(int row, int column) const override {
    auto lock = OrderLineQueue.lock();
    if (row < 1 || row > static_cast<int>(OrderLineQueue.records())) return {};
    const OrderLineRow& r = OrderLineQueue.at(static_cast<std::size_t>(row));
    switch (column) {
      case 2: return shown(r.POQVendorID, "@n7");
      case 3: return r.POQVendorName.clip();
      case 4: return r.POQItemID.clip();
      case 5: return r.POQItemDescription.clip();
      case 6: return r.POQUnit.clip();
      case 7: return shown(r.POQQtyNeeded, "@n-14.2b");
      case 8: return shown(r.POQQtyOrdered, "@n-14.2b");
      case 9: return shown(r.POQQtyPicked, "@n-14.2b");
      case 10: return shown(r.POQQtyOnHand, "@n-14.2b");
      case 11: return shown(r.POQQtyThisOrder, "@n-14.2b");
      default: return {};
    }
  }
  ui::CellStyle style(int row, int column) const override {
    ui::CellStyle s;
    auto lock = OrderLineQueue.lock();
    if (row < 1 || row > static_cast<int>(OrderLineQueue.records())) return s;
    if (column == 1) s.icon = OrderLineQueue.at(static_cast<std::size_t>(row)).POQTagIcon;
    // Odd rows get the bar colour: 1, 3, 5 and so on.
    if (row % 2 == 1) s.bg = GLO.LISTBOXGREENBAR;
    return s;
  }
};

// Lets the user tag proposed lines, adjust single ones and turn the tagged ones into purchase
// orders. Its state lives in OrderLineQueue, which the caller fills beforehand and which the
// settings window also changes.
class GenerateOrders : public AuxWindow {
 public:
  GenerateOrders() : AuxWindow("P941$WINDOW", "BrowseJobItemsGeneratePOs") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    F10Control = CancelControl;
    list_ = feq("?LIST1");
    files_.open(Relate_JCHEADER);
    // The list keeps a pointer to source_, so the source is a member and lives as long as the
    // window object.
    window->setList(list_, &source_);
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    Open();
    if (source_.rowCount() > 0) window->selectRow(list_, 1);
    return rv;
  }
  int TakeAccepted() override {
    const int f = window->field();
    const int row = window->control(list_)->selected;
    // Guards the buttons that work on one row, since an empty list has no row to select.
    auto inRange = [&] { return row >= 1 && row <= source_.rowCount(); };
    if (f == feq("?EDITORDER")) {
      if (inRange()) editOrder(row);
    } else if (f == feq("?ORDERITEM")) {
      if (inRange()) {
        // Carries the decision out of the locked block, so the queue is not held while the
        // settings window waits for the user.
        bool edit = false;
        {
          auto lock = OrderLineQueue.lock();
          OrderLineRow& r = OrderLineQueue.at(static_cast<std::size_t>(row));
          // The button is a toggle: a line with a quantity is unmarked, one without is proposed. A
          // line with no vendor cannot be proposed, so its settings are opened for the user to
          // choose one.
          if (!r.POQQtyThisOrder.isZero()) unmark(r);
          else if (r.POQVendorID != 0) propose(r);
          else edit = true;
        }
        if (edit) editOrder(row);
      }
    } else if (f == feq("?ORDERALL") || f == feq("?UNTAGALL")) {
      auto lock = OrderLineQueue.lock();
      for (std::size_t i = 1; i <= OrderLineQueue.records(); ++i) {
        OrderLineRow& r = OrderLineQueue.at(i);
        // Lines that already have a quantity are skipped, so amounts entered by hand survive
        // "order all".
        if (f == feq("?ORDERALL") && r.POQQtyThisOrder.isZero() && r.POQVendorID != 0) propose(r);
        if (f == feq("?UNTAGALL") && r.POQQtyThisOrder.value().sign() > 0) unmark(r);
      }
    } else if (f == feq("?CREATEPOS")) {
      createOrders();
    } else if (f == CancelControl) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    // Each branch except Close comes through here, so the list shows rows changed in the queue.
    window->changed(list_);
    return AuxWindow::TakeAccepted();
  }
  int TakeCloseEvent() override {
    // Closing the window by other means than its button also counts as completed, unless a
    // response was already set.
    if (!Response) Response = classlib::RequestCompleted;
    return classlib::Level::Benign;
  }

 private:
  void editOrder(int row) {
    {
      auto lock = OrderLineQueue.lock();
      // Loads the row into the queue's buffer. OrderLineSettings starts from that buffer and puts
      // its result back through it, so this must come before the call.
      OrderLineQueue.get(static_cast<std::size_t>(row));
    }
    BROWSEJOBITEMSUPDATEPOS();
    window->changed(list_);
  }
  // The tagged lines with a vendor and a quantity become orders through the
  // same writer as the item breakdown's; lines stored are unmarked and
  // counted as ordered.
  void createOrders() {
    std::vector<OrderRequest> lines;
    // Runs parallel to lines, because skipped rows break the match with the queue: if rows 2 and 5
    // qualify, rowOf is {2, 5} and lines[1] belongs to row 5. The numbers hold as long as no row
    // is added or removed before the update below.
    std::vector<std::size_t> rowOf;
    {
      auto lock = OrderLineQueue.lock();
      for (std::size_t i = 1; i <= OrderLineQueue.records(); ++i) {
        const OrderLineRow& r = OrderLineQueue.at(i);
        if (!r.POQTag || r.POQVendorID == 0 || r.POQQtyThisOrder.value().sign() <= 0 || r.POQItemID.clipped().empty()) continue;
        OrderRequest q;
        // A line without a job of its own goes to the job in the JCH buffer.
        q.jobId = r.POQJobID.clipped().empty() ? JCH.JobID.clip() : r.POQJobID.clip();
        q.vendorId = r.POQVendorID;
        q.itemId = r.POQItemID.clip();
        q.description = r.POQItemDescription.clip();
        q.unit = r.POQUnit.clip();
        q.costCode = r.POQCostCode.clip();
        q.catalog = r.POQVendorCatalog.clip();
        q.price = r.POQVendorPrice;
        q.quantity = r.POQQtyThisOrder;
        // The ordered quantity as this window knew it, against which orders placed elsewhere in
        // the meantime can be told.
        q.orderedWhenRead = r.POQQtyOrdered.value();
        lines.push_back(q);
        rowOf.push_back(i);
      }
    }
    if (lines.empty()) {
      ui::MESSAGE("No lines with a vendor and a quantity have been tagged for ordering.", "No Items Tagged");
      return;
    }
    OrderRun run;
    {
      ui::BusyCursor busy;
      run = WritePurchaseOrders(lines);
    }
    // Nothing in the queue has been touched yet, so the tags and quantities stay for another try.
    if (!run.committed) return;  // told as it happened
    {
      auto lock = OrderLineQueue.lock();
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const OrderRequest& q = lines[k];
        // Neither stored nor ordered elsewhere: the line keeps its tag and quantity.
        if (!q.stored && q.orderedMeanwhile.isZero()) continue;
        // On order now: as read, what another station ordered since, and this line.
        OrderLineRow& r = OrderLineQueue.at(rowOf[k]);
        // Read as 3, with 2 ordered elsewhere and 4 on this line, the row becomes 9 when the line
        // was stored and 5 when it was not. Either way it is unmarked, so the next proposal starts
        // from the new figure.
        r.POQQtyOrdered = r.POQQtyOrdered.value() + q.orderedMeanwhile + (q.stored ? q.quantity : rt::Decimal());
        unmark(r);
      }
    }
    TellOrderedMeanwhile(lines);
    // The number of orders reported is the number of entries in run.vendors, not the number of
    // lines.
    const int n = static_cast<int>(run.vendors.size());
    if (n == 0) {
      ui::MESSAGE("No new Purchase Orders were created.", "Process Complete");
      return;
    }
    ui::MESSAGE("The system has created " + std::to_string(n) + " new Purchase " + (n == 1 ? "Order." : "Orders."), "Process Complete");
  }
  OrderLineSource source_;
  int list_ = 0;
};

// Edits one order line on a private copy, row_. The queue is written when OK passes its checks, so
// leaving the window another way keeps the line as it was.
class OrderLineSettings : public AuxWindow {
 public:
  OrderLineSettings() : AuxWindow("P954$WINDOW", "BrowseJobItemsUpdatePOs") {}
  int Init() override {
    int rv = AuxWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    {
      auto lock = OrderLineQueue.lock();
      // Copied before the binds below, which tie the controls to the fields of row_.
      row_ = OrderLineQueue.buffer();
    }
    files_.open(Relate_APVENDOR);
    // The item's description, which the line carries.
    itemDescription_ = row_.POQItemDescription;
    window->bind("POQVendorID", row_.POQVendorID);
    window->bind("POQQtyThisOrder", row_.POQQtyThisOrder);
    window->bind("POQQtyNeeded", row_.POQQtyNeeded);
    window->bind("POQQtyOrdered", row_.POQQtyOrdered);
    window->bind("POQQtyOnHand", row_.POQQtyOnHand);
    window->bind("POQQtyPicked", row_.POQQtyPicked);
    window->bind("LOC:VendorName", vendorName_);
    window->bind("LOC:ItemDescription", itemDescription_);
    window->setRect({STARTX, STARTY, window->at.w, window->at.h});
    showVendorName();
    Open();
    return rv;
  }
  int TakeEvent() override {
    if (window->event() == ui::Event::AlertKey && window->field() == feq("?POQVENDORID") && window->keyCode() == ui::Key::F2) {
      // F2 in the vendor field is turned into a press of the lookup button, so both go through the
      // same branch of TakeAccepted.
      window->post(ui::Event::Accepted, feq("?LOOKUPVENDOR"));
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeEvent();
  }
  int TakeAccepted() override {
    const int f = window->field();
    if (f == feq("?LOOKUPVENDOR")) {
      // Brings the number just typed into row_, from which lookupVendor takes its starting vendor.
      window->update();
      // A picked vendor is sent through the field's own check, as if it had been typed.
      if (lookupVendor()) window->post(ui::Event::Accepted, feq("?POQVENDORID"));
      showVendorName();
      window->display();
      return classlib::Level::Benign;
    }
    if (f == feq("?POQVENDORID")) {
      const std::optional<bool> onFile = showVendorName();
      if (!onFile) {  // told: a vendor that could not be read is not one to look up
        window->select(f);
        return classlib::Level::Notify;
      }
      // Vendor 0 is accepted as "no vendor". Any other number not on file opens the lookup, and if
      // the user picks nothing there he is returned to the field.
      if (row_.POQVendorID != 0 && !*onFile) {
        if (!lookupVendor()) {
          window->select(f);
          return classlib::Level::Notify;
        }
        showVendorName();
      }
      window->display();
      return classlib::Level::Benign;
    }
    if (f == OkControl) {
      window->update();
      if (row_.POQQtyThisOrder.value().sign() < 0) {
        ui::MESSAGE("Negative Quantity is not allowed.", "Invalid Entry");
        return classlib::Level::Notify;
      }
      // The tag follows the quantity: above 0 tags the line, 0 untags it.
      markLine(row_, row_.POQQtyThisOrder.value().sign() > 0);
      auto lock = OrderLineQueue.lock();
      OrderLineRow& target = OrderLineQueue.buffer();
      target = row_;
      // Writes the row back where editOrder's get() left the queue, so nothing may move the
      // queue's position while this window is open.
      OrderLineQueue.put();
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return AuxWindow::TakeAccepted();
  }

 private:
  // Leaves the vendor found in the APV buffer, where showVendorName picks up the name. False
  // covers a missing vendor and a failed read alike; the caller's ReadScope separates them.
  static bool vendorOnFile(std::int32_t id) {
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(id);
    return Access_APVENDOR.TryFetch(APV_KEYVENDORID) == db::Level::Benign;
  }
  // Whether the vendor is on file; nothing when it could not be read (told,
  // the name left as it was).
  std::optional<bool> showVendorName() {
    const db::ReadScope reads;
    // Vendor 0 is not looked up at all; it gives false and a blank name.
    const bool onFile = row_.POQVendorID != 0 && vendorOnFile(row_.POQVendorID);
    if (!reads.tellUnlessWhole(*Access_APVENDOR.Errors())) return std::nullopt;
    vendorName_ = onFile ? APV.VendorName.clip() : std::string();
    if (window) window->display();
    return onFile;
  }
  // The browse is called with the present vendor in the APV buffer and returns its pick in the
  // same buffer. Unless it reports completion, row_ is left untouched.
  bool lookupVendor() {
    db::CLEAR(APVENDOR);
    APV.VendorID = static_cast<std::uint32_t>(row_.POQVendorID);
    GLOBALREQUEST = SelectRecord;
    BROWSEAPVENDOR();
    if (GLOBALRESPONSE != RequestCompleted) return false;
    row_.POQVendorID = static_cast<std::int32_t>(APV.VendorID);
    row_.POQVendorName = APV.VendorName;
    return true;
  }
  OrderLineRow row_;
  rt::FString<50> vendorName_;
  rt::FString<70> itemDescription_;
};

}  // namespace

}  // namespace tlyjc

// Works on the lines the caller left in OrderLineQueue, with the job in the JCH buffer as the
// fallback for lines that name none.
extern "C" void BROWSEJOBITEMSGENERATEPOS() {
  tlyjc::GenerateOrders w;
  w.Run();
}

// Expects the line to edit in the buffer of OrderLineQueue, fetched by get() so that put() has a
// row to return to.
extern "C" void BROWSEJOBITEMSUPDATEPOS() {
  tlyjc::OrderLineSettings w;
  w.Run();
}
