/*
 * Shows one purchase order with its vendor, status and lines, for viewing only. The heading comes
 * from the POM and APV buffers as the caller left them, so the order and its vendor must be loaded
 * before OVVIEWPO is called. The lines are read by the order's id into a list in memory, and the
 * line held in the POD buffer is highlighted if it belongs to the order.
 */
#include "siblings/PurchaseOrderView.h"

#include <string>
#include <vector>

#include "classlib/WINDOWMANAGER.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "rt/Decimal.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/ListSource.h"

namespace siblings {
namespace {

// The column holds a whole number with implied decimals: raw 123456 at scale 2 is 1234.56. FORMAT
// pads to the picture's width, so the blanks are moved right and cut off.
std::string number(const rt::Value& v, int scale, const char* picture) {
  return rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal::fromRaw(v.toInt(), scale), picture)));
}

class OrderView : public classlib::WINDOWMANAGER {
 public:
  OrderView() : WINDOWMANAGER("OVVIEWPO$WINDOW", "OvViewPO") {}
  int Init() override {
    const int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    vendor_ = std::to_string(POM.VendorID) + " - " + APV.VendorName.clip();
    std::string address = APV.Address.clip();
    for (const std::string& part : {APV.City.clip(), rt::CLIP(APV.State.clip() + " " + APV.Zip.clip())})
      if (!part.empty()) address += (address.empty() ? "" : ", ") + part;
    address_ = address;
    // Either sign is enough to show the order as closed.
    status_ = POM.Status == 2 || POM.Closed ? "Closed" : "Open";
    window->bind("VendorText", vendor_);
    window->bind("VendorAddress", address_);
    window->bind("StatusText", status_);
    window->setTitle("Purchase Order " + POM.PONumber.clip());
    // The values are used by position below, r[0] being DetailID and r[8] Amount, so this order
    // and the indexes must change together.
    const auto rows = db::readColumns(POD_KEYPOID,
                                      {"DetailID", "ItemID", "Description", "Unit", "QtyOrdered", "QtyReceived",
                                       "QtyInvoiced", "UnitPrice", "Amount"},
                                      {{"POID", rt::Value(static_cast<std::int64_t>(POM.POID))}});
    if (!rows) {
      // A purchase order shown without its lines would say it has none.
      Access_PODETAIL.Errors()->ThrowFile("Reading", Access_PODETAIL.GetName());
      return classlib::Level::Notify;
    }
    int highlighted = 0;
    for (const auto& r : *rows) {
      // UnitPrice is taken as a real number, unlike the quantities and the amount, which are
      // scaled integers.
      lines_.rows.push_back({r[1].toText(), r[2].toText(), r[3].toText(), number(r[4], 4, "@n-14.4"),
                             number(r[5], 4, "@n-14.4"), number(r[6], 4, "@n-14.4"),
                             rt::CLIP(rt::LEFT(rt::FORMAT(r[7].toReal(), "@n-14.4"))), number(r[8], 2, "@n-15.2")});
      // Taken after the row was added, so the size is its position counting from 1; 0 means no
      // line to highlight.
      if (r[0].toInt() == POD.DetailID && POD.DetailID != 0) highlighted = static_cast<int>(lines_.rows.size());
    }
    Open();
    // The window gets a pointer to the list, which is why lines_ is a member. The rows must be
    // attached before one can be selected.
    window->setList(feq("?LINES"), &lines_);
    if (highlighted) window->selectRow(feq("?LINES"), highlighted);
    window->display();
    return rv;
  }
  int TakeAccepted() override {
    if (window->field() == CancelControl) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

 private:
  rt::FString<80> vendor_, address_;
  rt::FString<10> status_;
  ui::StringListSource lines_;
};

}  // namespace
}  // namespace siblings

extern "C" void OVVIEWPO() {
  siblings::OrderView w;
  w.Run();
}
