/*
 * Gathers the figures of one job and shows them in a read-only window. Init reads the job, its
 * customer, its budget lines and its change orders before any window opens; each reader turns its
 * rows into display text in text_ or list rows in types_, which are then bound to the window. A
 * failed read is remembered rather than reported on the spot, so that Init can refuse the whole
 * overview with one message.
 */
#include "siblings/JobOverview.h"

#include <array>
#include <string>

#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ColumnReader.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Picture.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"
#include "ui/ListSource.h"

namespace siblings {
namespace {

// The picture pads to a fixed width; LEFT and CLIP take the padding off again.
std::string money(const rt::Decimal& d) { return rt::CLIP(rt::LEFT(rt::FORMAT(d, "@n-17.2"))); }

// Running totals of one cost type. `letter` is compared with the CostType column, `name` is what
// the list shows.
struct CostType {
  const char* letter;
  const char* name;
  rt::Decimal budget, cost, committed;
};

// The window works on text_ and types_, which are members so that they live as long as it does.
class JobOverview : public classlib::WINDOWMANAGER {
 public:
  JobOverview() : WINDOWMANAGER("OVVIEWJCHEADER$WINDOW", "OvViewJCHeader") {}
  // Answers Notify, with Response cancelled, when there is nothing to show; the base Init is not
  // reached in that case.
  int Init() override {
    const std::string job = rt::CLIP(JOBFIELD.view());
    const bool found = readJob(job);
    if (found) {
      readBudget(job);
      readChangeOrders(job);
    }
    // An overview with figures missing is not shown.
    if (!failed_.empty()) {
      // Comes before the test for a missing job: a failed read of JCHeader also leaves `found`
      // false and would otherwise be reported as a job not on file.
      Access_JCHEADER.Errors()->ThrowMessage(failure_);
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    if (!found) {
      ui::MESSAGE("Job " + job + " is not on file.", "Job Overview", ui::Icon::Exclamation);
      Response = classlib::RequestCancelled;
      return classlib::Level::Notify;
    }
    const int rv = WINDOWMANAGER::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    // Each name is both a window variable and an entry of kNames. A new figure has to be added to
    // both lists, or it is not bound or has no slot of its own.
    for (const char* name : {"JobText", "StatusText", "CustomerText", "ManagerText", "SuperText", "DatesText",
                             "OriginalContract", "ApprovedChanges", "CurrentContract", "Billed", "Received",
                             "Retained", "LeftToBill", "OriginalBudget", "BudgetChanges", "CurrentBudget",
                             "CostToDate", "Committed", "RemainingBudget", "SpentText", "ChangeOrderText"})
      window->bind(name, text_[index(name)]);
    window->setTitle("Job Overview - " + job);
    Open();
    window->setList(feq("?TYPES"), &types_);
    window->display();
    return rv;
  }
  // Close ends the window as completed, not as cancelled; other controls go to the base class.
  int TakeAccepted() override {
    const int f = window->field();
    if (f == CancelControl) {
      Response = classlib::RequestCompleted;
      window->close();
      return classlib::Level::Benign;
    }
    return WINDOWMANAGER::TakeAccepted();
  }

 private:
  // A name's position here is its slot in text_, whose size follows this list.
  static constexpr const char* kNames[] = {
      "JobText",     "StatusText",   "CustomerText",  "ManagerText",   "SuperText",      "DatesText",
      "OriginalContract", "ApprovedChanges", "CurrentContract", "Billed", "Received",  "Retained",
      "LeftToBill",  "OriginalBudget", "BudgetChanges", "CurrentBudget", "CostToDate", "Committed",
      "RemainingBudget", "SpentText", "ChangeOrderText"};
  static int index(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
      if (name == kNames[i]) return i;
    // A name that is not in the list lands in slot 0, which belongs to JobText, so spelling
    // matters in set() and bind.
    return 0;
  }
  void set(std::string_view name, const std::string& value) { text_[index(name)] = value; }
  // A read of `table` failed: the first is what the user is told.
  void failed(const char* table) {
    // Later failures are ignored, so the message names the first cause. Callers clear the runtime
    // error only after this call, since its text is read here.
    if (!failed_.empty()) return;
    failed_ = table;
    failure_ = rt::ERROR() + " Reading " + failed_;
  }

  bool readJob(const std::string& job) {
    bool found = false;
    // The callback addresses columns by their position in this list, counted from 0; adding or
    // moving a name means renumbering the reads below.
    const bool read = db::eachKeyRow(JCH_KEYJOBID,
                   {"JobID", "JobName", "Active", "Closed", "CustomerID", "ProjectManager", "Superintendent",
                    "BeginConstDate", "EstimatedCompletionDate", "OriginalContract", "CurrentContract", "Billed",
                    "Received", "Retained"},
                   {rt::Value(job)}, [&](const db::ColumnRow& r) {
                     // The first row is the one shown; further rows are passed over.
                     if (found) return;
                     found = true;
                     set("JobText", std::string(r.text(0)) + " - " + std::string(r.text(1)));
                     set("StatusText", r.integer(3) ? "Closed" : r.integer(2) ? "Active" : "Inactive");
                     // Only remembered here; the customer's name is looked up once this read is
                     // over.
                     customer_ = static_cast<std::uint32_t>(r.integer(4));
                     set("ManagerText", std::string(r.text(5)));
                     set("SuperText", std::string(r.text(6)));
                     std::string dates;
                     // Columns 7 and 8 are the start and the estimated completion. A date of 0
                     // shows as "-", so a job with neither reads "- to -".
                     for (int i : {7, 8}) {
                       const auto d = r.integer(i);
                       dates += (i == 7 ? "" : " to ") +
                                (d ? rt::CLIP(rt::LEFT(rt::FORMAT(static_cast<long long>(d), "@d2"))) : std::string("-"));
                     }
                     set("DatesText", dates);
                     // Two figures are derived, not stored. With an original contract of 100,000,
                     // a current one of 112,500 and 40,000 billed, approved changes are 12,500 and
                     // 72,500 is left to bill.
                     const rt::Decimal original = r.decimal(9), current = r.decimal(10), billed = r.decimal(11);
                     set("OriginalContract", money(original));
                     set("ApprovedChanges", money(current - original));
                     set("CurrentContract", money(current));
                     set("Billed", money(billed));
                     set("Received", money(r.decimal(12)));
                     set("Retained", money(r.decimal(13)));
                     set("LeftToBill", money(current - billed));
                   });
    if (!read) failed("JCHeader");
    rt::clearError();
    if (!found) return false;
    std::string customer;
    // Customer 0 means none, and the text stays blank.
    if (customer_) {
      if (!db::eachKeyRow(ARC_KEYCUSTOMERID, {"CustomerName"}, {rt::Value(static_cast<std::int64_t>(customer_))},
                          [&](const db::ColumnRow& r) { customer = r.text(0); }))
        failed("ARCust");
      rt::clearError();
      // The number is shown even when no name was found for it.
      customer = std::to_string(customer_) + (customer.empty() ? "" : " - " + customer);
    }
    set("CustomerText", customer);
    return true;
  }

  // Adds up the job's cost lines twice in one pass: over the whole job for the text fields, and by
  // cost type for the list.
  void readBudget(const std::string& job) {
    // The entry without a letter collects every type not named above it. It has to stay last,
    // because the loop below takes types.back() as the default.
    std::array<CostType, 7> types{{{"L", "Labor", {}, {}, {}},
                                   {"M", "Material", {}, {}, {}},
                                   {"S", "Subcontract", {}, {}, {}},
                                   {"E", "Equipment", {}, {}, {}},
                                   {"G", "General", {}, {}, {}},
                                   {"B", "Burden", {}, {}, {}},
                                   {"", "Other", {}, {}, {}}}};
    rt::Decimal original, changes, current, cost, committed;
    int lines = 0;
    const bool read = db::eachKeyRow(JCC_KEYJOBCODETYPE,
                   {"CostType", "OriginalBudget", "ChangeOrders", "CurrentBudget", "CostToDate", "CommittedCosts"},
                   {rt::Value(job)}, [&](const db::ColumnRow& r) {
                     ++lines;
                     original = original + r.decimal(1);
                     changes = changes + r.decimal(2);
                     current = current + r.decimal(3);
                     cost = cost + r.decimal(4);
                     committed = committed + r.decimal(5);
                     CostType* t = &types.back();
                     for (auto& c : types)
                       if (r.text(0) == c.letter) t = &c;
                     // Column 3 is the current budget, so the list compares cost with the budget
                     // after change orders.
                     t->budget = t->budget + r.decimal(3);
                     t->cost = t->cost + r.decimal(4);
                     t->committed = t->committed + r.decimal(5);
                   });
    if (!read) failed("JCCost");
    rt::clearError();
    set("OriginalBudget", money(original));
    set("BudgetChanges", money(changes));
    set("CurrentBudget", money(current));
    set("CostToDate", money(cost));
    set("Committed", money(committed));
    set("RemainingBudget", money(current - cost));
    std::string spent = std::to_string(lines) + (lines == 1 ? " budget line" : " budget lines");
    // Without a budget there is no percentage, and the division by zero is avoided. Cost 45,000 on
    // a budget of 60,000 gives 75.0.
    if (!current.isZero()) {
      const rt::Decimal percent = (cost * rt::Decimal(100) / current).rescaled(1);
      spent += ", " + rt::CLIP(rt::LEFT(rt::FORMAT(percent, "@n-9.1"))) + " % of the budget spent";
    }
    set("SpentText", spent);
    for (const auto& t : types) {
      // Types with no budget, cost or commitment are left out, so the list can be shorter than the
      // table above.
      if (t.budget.isZero() && t.cost.isZero() && t.committed.isZero()) continue;
      types_.rows.push_back({t.name, money(t.budget), money(t.cost), money(t.committed), money(t.budget - t.cost)});
    }
  }

  // Counts change orders by status, ignoring case. Only the pending ones have their requested
  // amounts added up.
  void readChangeOrders(const std::string& job) {
    int approved = 0, pending = 0, other = 0;
    rt::Decimal requested;
    const bool read = db::eachKeyRow(JCCOH_KEYJOBID, {"Status", "RequestedAmt"}, {rt::Value(job)}, [&](const db::ColumnRow& r) {
      const std::string status = rt::UPPER(rt::CLIP(r.text(0)));
      if (status == "APPROVED" || status == "INTERNAL") {
        ++approved;
      } else if (status == "PENDING") {
        ++pending;
        requested = requested + r.decimal(1);
      } else {
        // Any other status, a blank one included, goes into the count shown as rejected.
        ++other;
      }
    });
    if (!read) failed("JCCOH");
    rt::clearError();
    std::string text = std::to_string(approved) + " approved or internal, " + std::to_string(pending) + " pending";
    if (pending) text += " (" + money(requested) + " requested)";
    if (other) text += ", " + std::to_string(other) + " rejected";
    set("ChangeOrderText", text);
  }

  std::uint32_t customer_ = 0;
  // `failed_` doubles as the flag that a read went wrong: empty means all went well.
  std::string failed_, failure_;
  rt::FString<80> text_[std::size(kNames)];
  ui::StringListSource types_;
};

}  // namespace
}  // namespace siblings

extern "C" void OVVIEWJCHEADER() {
  siblings::JobOverview w;
  w.Run();
}
