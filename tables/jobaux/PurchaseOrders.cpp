#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadFailure.h"
#include "db/TableScope.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/budgets/BudgetRun.h"
#include "tables/jobaux/JobItems.h"
#include "ui/Dialogs.h"

extern "C" void BROWSEPOMASTER();

namespace tlyjc {

std::string TakeNextPurchaseOrderNumber(bool& failed) {
  failed = false;
  const db::ManagerScope files{Relate_SYSTEMS};
  db::SET(SYSTEMS);
  db::NEXT(SYSTEMS);
  std::string number;
  if (rt::ERRORCODE()) {
    failed = true;
  } else if (SYS.AutoPONumbering) {
    number = std::to_string(SYS.NextPONumber);
    SYS.NextPONumber = SYS.NextPONumber + 1;
    db::PUT(SYSTEMS);
    if (rt::ERRORCODE()) {
      ui::MESSAGE(rt::ERROR() + " Saving Systems");
      failed = true;
    }
  }
  return number;
}

namespace {

// What has been ordered of each line's item since its caller read it, taken
// off the line, counted under the orders' transaction: two stations
// ordering from one list order the items once. Lines of one item share what
// was ordered meanwhile in their order.
void TakeOffOrderedMeanwhile(std::vector<OrderRequest>& lines) {
  std::map<std::string, std::map<std::string, OrderedItem>> onJob;  // by job id
  std::map<std::pair<std::string, std::string>, rt::Decimal> meanwhile;  // by job and item, still to take off
  for (OrderRequest& req : lines) {
    req.orderedMeanwhile = rt::Decimal();
    if (!req.orderedWhenRead) continue;
    const std::string job = rt::UPPER(req.jobId);
    auto j = onJob.find(job);
    if (j == onJob.end()) j = onJob.emplace(job, OrderedOnJob(req.jobId)).first;
    const std::pair<std::string, std::string> key{job, req.itemId};
    auto m = meanwhile.find(key);
    if (m == meanwhile.end()) {
      const auto it = j->second.find(req.itemId);
      const rt::Decimal now = it == j->second.end() ? rt::Decimal() : it->second.ordered;
      m = meanwhile.emplace(key, now - *req.orderedWhenRead).first;
    }
    if (m->second.sign() <= 0) continue;
    const rt::Decimal taken = m->second < req.quantity ? m->second : req.quantity;
    req.quantity = req.quantity - taken;
    req.orderedMeanwhile = taken;
    m->second = m->second - taken;
  }
}

}  // namespace

void TellOrderedMeanwhile(const std::vector<OrderRequest>& lines) {
  std::string items;
  for (const OrderRequest& req : lines) {
    if (req.orderedMeanwhile.sign() <= 0) continue;
    if (!items.empty()) items += ", ";
    items += req.itemId;
  }
  if (items.empty()) return;
  ui::MESSAGE("Another station has ordered these items for the job since this list was read:|" + items +
                  "|Only what was still not on order has been ordered.",
              "Ordered at Another Station", ui::Icon::Exclamation);
}

namespace {

// What one kind of order writes into its header and lines; the run around
// them (numbers, transaction, totals as the lines are stored) is shared.
struct OrderFields {
  bool taxed = false;      // reads the company's tax rate
  bool vendorRow = false;  // reads the vendor (terms)
  // The new header (POID primed, the number taken) for the first request.
  void (*header)(const OrderRequest& first, const std::string& number, double taxRate) = nullptr;
  // The new line (DetailID primed, POID and LineNo set), POM holding its order.
  void (*line)(const OrderRequest& req) = nullptr;
  // The stored line's amounts added to POM.
  void (*addLine)() = nullptr;
};

// What both kinds of order write alike: the vendor, the dates, the number
// and the job of the header; the item, quantity, amounts and charge of a
// line, whose open amount is its extended amount.
void orderHeader(const OrderRequest& first, const std::string& number) {
  POM.VendorID = first.vendorId;
  POM.OrderDate = rt::TODAY();
  POM.IssueDate = rt::TODAY();
  POM.PONumber = number;
  POM.JobID = first.jobId;
}

void orderLine(const OrderRequest& req) {
  POD.ItemID = req.itemId;
  POD.Description = req.description;
  POD.QtyOrdered = req.quantity;
  POD.UnitPrice = req.price.toDouble();
  POD.ExtendedAmount = req.price * req.quantity;
  POD.Amount = POD.ExtendedAmount.value();
  POD.Unit = req.unit;
  POD.LineType = "Job";
  POD.JobID = req.jobId;
  POD.CostCode = req.costCode;
  POD.VendorCatalog = req.catalog;
}

void itemHeader(const OrderRequest& first, const std::string& number, double taxRate) {
  orderHeader(first, number);
  POM.OrderedBy = rt::SUB(USR.POText.str(), 1, 20);
  POM.Taxable = taxRate != 0 ? 1 : 0;
  POM.TaxRate = taxRate;
  POM.OpenVendorID = first.vendorId;
  POM.OpenPONumber = number;
  POM.Terms = APV.DueTerms;
  POM.Flag707 = 1;
}

void itemLine(const OrderRequest& req) {
  orderLine(req);
  if (POM.Taxable) {
    POD.Taxable = 1;
    POD.TaxAmount = POD.ExtendedAmount.toDouble() * POM.TaxRate / 100.0;
  }
  POD.LineTotal = POD.ExtendedAmount.value() + POD.TaxAmount.value();
}

void addItemLine() {
  POM.SubTotal = POM.SubTotal.value() + POD.ExtendedAmount.value();
  POM.TaxAmount = POM.TaxAmount.value() + POD.TaxAmount.value();
  POM.Total = POM.Total.value() + POD.LineTotal.value();
  POM.OpenTotal = POM.OpenTotal.value() + POD.Amount.value();
}

// The header's job lets the job's commitments find the order.
void budgetHeader(const OrderRequest& first, const std::string& number, double) {
  orderHeader(first, number);
  POM.OrderedBy = USR.FirstName.clip() + " " + USR.LastName.clip();
  POM.Status = 1;
  POM.Flag228 = 1;
  POM.Flag707 = 1;
}

void budgetLine(const OrderRequest& req) {
  orderLine(req);
  POD.Code1 = req.code1;
  POD.Code2 = req.code2;
  POD.Taxable = 1;
}

void addBudgetLine() {
  POM.Total = POM.Total.value() + POD.ExtendedAmount.value();
  POM.OpenTotal = POM.OpenTotal.value() + POD.Amount.value();
}

constexpr OrderFields kItemOrders{true, true, itemHeader, itemLine, addItemLine};
constexpr OrderFields kBudgetLineOrders{false, false, budgetHeader, budgetLine, addBudgetLine};

OrderRun writeOrders(std::vector<OrderRequest>& lines, const OrderLineHook& afterLine, const OrderFields& fields) {
  OrderRun run;
  const db::ManagerScope files{Relate_POMASTER, Relate_PODETAIL, Relate_SYSTEMS, Relate_APVENDOR, Relate_USERFILE};
  // A settings, vendor, user or order row that could not be read would
  // pass for a blank one: an order without its tax, terms or number.
  const db::ReadMark reads = db::readMark();
  double taxRate = 0;
  if (fields.taxed) {
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    if (!rt::ERRORCODE()) taxRate = SYS.DefaultTaxRate;
  }
  // The numbers are read, raised and written inside the orders' transaction.
  db::LOGOUT(5, POMASTER, PODETAIL, SYSTEMS);
  run.started = rt::ERRORCODE() == 0;
  if (!run.started)
    budgets::TellStartFailure("the purchase orders were being started",
                              "The purchasing files are being written by another station, so no Purchase "
                              "Orders|were created. Please try again.",
                              "Purchase Orders Not Created");
  if (run.started) {
    struct Order {
      std::uint32_t poid = 0;
      int lines = 0;
      bool ok = false;
    };
    std::vector<std::pair<std::int32_t, Order>> orders;
    bool hookFailed = false;
    TakeOffOrderedMeanwhile(lines);
    for (OrderRequest& req : lines) {
      if (req.orderedWhenRead && req.quantity.sign() <= 0) continue;  // all of it ordered meanwhile
      auto it = std::find_if(orders.begin(), orders.end(), [&](const auto& o) { return o.first == req.vendorId; });
      if (it == orders.end()) {
        Order o;
        Access_POMASTER.PrimeRecord();
        db::CLEAR(APVENDOR);
        if (fields.vendorRow) {
          APV.VendorID = static_cast<std::uint32_t>(req.vendorId);
          if (Access_APVENDOR.TryFetch(APV_KEYVENDORID) != db::Level::Benign) db::CLEAR(APVENDOR);
        }
        db::CLEAR(USERFILE);
        USR.UserID = USERID;
        if (Access_USERFILE.TryFetch(USR_KEYUSERID) != db::Level::Benign) db::CLEAR(USERFILE);
        bool numberFailed = false;
        const std::string number = TakeNextPurchaseOrderNumber(numberFailed);
        fields.header(req, number, taxRate);
        o.ok = Access_POMASTER.Insert() == db::Level::Benign;
        o.poid = POM.POID;
        orders.emplace_back(req.vendorId, o);
        it = orders.end() - 1;
        run.vendors.push_back(req.vendorId);
      }
      Order& o = it->second;
      if (!o.ok) continue;
      // The order of this vendor becomes the current one again.
      db::CLEAR(POMASTER);
      POM.POID = o.poid;
      if (Access_POMASTER.Fetch(POM_KEYPOID) != db::Level::Benign) continue;
      Access_PODETAIL.PrimeRecord();
      POD.POID = o.poid;
      fields.line(req);
      POD.LineNo = ++o.lines;
      // An order's totals follow the lines actually stored.
      if (Access_PODETAIL.Insert() != db::Level::Benign) {
        --o.lines;
        continue;
      }
      req.stored = true;
      if (afterLine && !afterLine(req, POD.DetailID)) {
        hookFailed = true;
        break;
      }
      fields.addLine();
      Access_POMASTER.Update();
    }
    const std::optional<db::ReadFailure> unread = hookFailed ? std::nullopt : db::readFailureSince(reads);
    if (hookFailed || unread) {
      std::string text;
      if (unread) {
        rt::restoreError(unread->error);
        text = budgets::ReadingFailure(unread->table);
      } else {
        text = rt::ERROR() + " Saving JCCost";
      }
      rt::clearError();
      db::ROLLBACK();
      for (OrderRequest& req : lines) req.stored = false;
      run.vendors.clear();
      if (unread)
        budgets::TellNothingChanged(text, reads);
      else
        ui::MESSAGE(text);
    } else {
      db::COMMIT();
      run.committed = rt::ERRORCODE() == 0;
      if (!run.committed) {
        ui::MESSAGE(rt::ERROR() + " Committing");
        rt::clearError();
      }
    }
  }
  return run;
}

}  // namespace

OrderRun WritePurchaseOrders(std::vector<OrderRequest>& lines, const OrderLineHook& afterLine) {
  return writeOrders(lines, afterLine, kItemOrders);
}

OrderRun WriteBudgetLinePurchaseOrders(std::vector<OrderRequest>& lines, const OrderLineHook& afterLine) {
  return writeOrders(lines, afterLine, kBudgetLineOrders);
}

int CreatePurchaseOrdersForTaggedItems(std::string_view jobId) {
  bool anyTagged = false;
  {
    auto lock = MaterialQueue.lock();
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) anyTagged = anyTagged || MaterialQueue.at(i).MQFlag;
  }
  if (!anyTagged) {
    ui::MESSAGE("No items have been tagged for Purchase|Order Creation.", "No Items Tagged");
    return 0;
  }
  if (ui::MESSAGE("Do you wish to create new Purchase Orders for|the tagged items?", "Create Purchase Orders?",
                  ui::Icon::Question, "&Yes|&No") != 1)
    return 0;
  OrderRun run;
  std::vector<OrderRequest> lines;
  {
    ui::BusyCursor busy;
    auto lock = MaterialQueue.lock();
    std::vector<std::size_t> rowOf;
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) {
      const MaterialRow& r = MaterialQueue.at(i);
      if (!r.MQFlag || r.MQVendorID == 0 || !(r.MQQuantity.value() > r.MQPOQuantity.value())) continue;
      OrderRequest q;
      q.jobId = std::string(rt::clipView(jobId));
      q.vendorId = r.MQVendorID;
      q.itemId = r.MQItemID.clip();
      q.description = r.MQDescription.clip();
      q.unit = r.MQUnit.clip();
      q.costCode = r.MQCostCode.clip();
      q.catalog = r.MQVendorCatalog.clip();
      q.price = r.MQVendorPrice;
      q.quantity = r.MQQuantity.value() - r.MQPOQuantity.value();
      q.orderedWhenRead = r.MQPOQuantity.value();
      lines.push_back(q);
      rowOf.push_back(i);
    }
    if (!lines.empty()) {
      run = WritePurchaseOrders(lines);
      for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!run.committed || (!lines[k].stored && lines[k].orderedMeanwhile.isZero())) continue;
        // On order now: as read, what another station ordered since, and this line.
        MaterialRow& r = MaterialQueue.at(rowOf[k]);
        r.MQPOQuantity = r.MQPOQuantity.value() + lines[k].orderedMeanwhile +
                         (lines[k].stored ? lines[k].quantity : rt::Decimal());
        r.MQBackordered = r.MQPOQuantity.value() - r.MQReconciled.value();
      }
    } else {
      run.started = run.committed = true;
    }
    // A run that wrote nothing keeps the tags for another try.
    if (!run.committed) return 0;  // told as it happened
    for (std::size_t i = 1; i <= MaterialQueue.records(); ++i) SetMaterialTag(MaterialQueue.at(i), false);
    auto ol = OrderLineQueue.lock();
    OrderLineQueue.free();
    for (std::int32_t v : run.vendors) {
      OrderLineQueue.clearBuffer();
      OrderLineQueue.POQVendorID = v;
      OrderLineQueue.add();
    }
  }
  TellOrderedMeanwhile(lines);
  const int n = static_cast<int>(run.vendors.size());
  if (n == 0) {
    ui::MESSAGE("No new Purchase Orders were created.", "Process Complete");
    return 0;
  }
  const std::string w = n == 1 ? "Order" : "Orders";
  if (ui::MESSAGE("The system has created " + std::to_string(n) + " new Purchase " + w + ".|" +
                      "Would you like to view the Purchase " + w + " now?",
                  "View Purchase Orders?", ui::Icon::Question, "&Yes|&No") == 1) {
    BROWSEPOMASTER();
    CountOrderedQuantities(jobId);
  }
  return n;
}

}  // namespace tlyjc
