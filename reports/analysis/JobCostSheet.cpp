// Report type O, "Job Cost Sheet by Cost Code" (landscape): each selected
// job's budgets per cost code in seven columns by cost type, then every code
// with cost: its ledger rows in the column of their type, each described by
// where it came from, and the code's budget, costs, percent complete and
// differences; optionally the job's hours worked. It exports nothing.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "calc/CalcQueues.h"
#include "data/Globals.h"
#include "data/tables/APINV.h"
#include "data/tables/ARCUST.h"
#include "data/tables/ARINV.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/INMASTER.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/PREMP.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "report/Report.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/common/UnpostedByJob.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/PayrollRule.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size
using Unit = rt::Dec<9, 2>;

// The sheet's money columns: labour, owned equipment (E), rented equipment
// (B), material, subcontracts, general, and the total of every type.
enum Column { kLabor, kOwned, kRented, kMaterial, kSubcontract, kGeneral, kTotal, kColumns };
const char* const kColumnNames[kColumns] = {"Labor", "EquipmentOwned", "EquipmentRented", "Material",
                                            "Subcontract",  "General",  "Total"};

// The column of a cost type; kTotal for a type of none.
int ColumnOf(std::string_view type) {
  if (type.size() != 1) return kTotal;
  switch (type[0]) {
    case 'L': return kLabor;
    case 'E': return kOwned;
    case 'B': return kRented;
    case 'M': return kMaterial;
    case 'S': return kSubcontract;
    case 'G': return kGeneral;
    default: return kTotal;
  }
}

// One cost code of the job: its budgets and costs by column.
struct CodeRow {
  std::string code, description;
  std::array<Money, kColumns> budget{}, cost{};
};

// One ledger row of a code as the sheet prints it.
struct Transaction {
  std::string description, code;
  rt::Date date = 0;
  Unit quantity, hourCost, eqHourCost, rentEqHourCost, materialQtyCost;
  std::array<Money, kColumns> amount{};
};

// "Last, F." (a blank for a blank first name).
std::string ShortName(const std::string& last, const std::string& first) {
  const std::string f = rt::LEFT(first);
  return rt::CLIP(last) + ", " + (f.empty() ? std::string(" ") : rt::SUB(f, 1, 1));
}

class JobCostSheet : public AnalysisReportBody {
 public:
  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    r.bindField("CCQ:Description", code_.description);
    r.bindField("CCQ:CostCode", code_.code);
    r.bindField("DQ:Description", line_.description);
    r.bindField("DQ:CostCode", line_.code);
    r.bind("DQ:TransDate", [this] { return rt::Value(static_cast<std::int64_t>(line_.date)); });
    r.bindField("DQ:Quantity", line_.quantity);
    r.bindField("DQ:HourCost", line_.hourCost);
    r.bindField("DQ:EqHourCost", line_.eqHourCost);
    r.bindField("DQ:RentEqHourCost", line_.rentEqHourCost);
    r.bindField("DQ:MaterialQtyCost", line_.materialQtyCost);
    for (const char* blank : {"DQ:LaborCode", "DQ:EquipCode", "DQ:RentEquipCode"}) r.bindField(blank, blank_);
    r.bindField("TOTALCOSTTODATE", jobCost_);
    r.bindField("LOC:REMAININGBUDGET", remaining_);
    r.bindField("LOC:PERCENTCOMPLETE", percent_);
    r.bindField("JCH:CurrentContract", JCH.CurrentContract);
    for (int c = 0; c < kColumns; ++c) {
      const std::string name = kColumnNames[c];
      r.bindField("CCQ:" + name + "Budget", code_.budget[c]);
      r.bindField("CCQ:" + name, code_.cost[c]);
      r.bindField("DQ:" + name, line_.amount[c]);
      r.bindField("TOTAL" + rt::UPPER(name), jobBudget_[c]);
      r.bindField(rt::UPPER(name) + "DIFF", difference_[c]);
    }
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = limits.format();
    SelectionOptions options;
    // Codes come in code order whatever the format's print order.
    options.printOrder = 'N';
    options.jobFields = {"JobID", "JobName", "CurrentContract", "Closed", "Active"};
    options.calculate = false;
    options.jobTotal = false;
    options.exceptionFilters = false;
    options.storedCostMustExceed = true;
    options.costExceptionSelectsJobs = true;
    // The window chooses jobs (or dates the extended heading): the lines
    // print their budgets as stored, as their cost is.
    options.budgetAsOfWindowEnd = false;
    startSelection(run, options);
    if (f.UDJournal1 || f.UDJournal2) unposted_ = std::make_unique<UnpostedByJob>(f.UDJournal1, f.UDJournal2, 0, 0);
    payroll_.readSignedOnUser();
    tables_.open({PREMP, ARCUST, APINV, ARINV, INMASTER});
    jobsPrinted_ = 0;
  }

 private:
  void printJob(ReportRun& run) override {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    const std::string job = JCH.JobID.clip();
    if (jobsPrinted_++ > 0 && f.PaginateJobs) r.print("?PAGEBREAK");
    if (!collect(run, job) || !readTransactions(run, job)) return;
    if (f.ColorCoding) {
      const std::int32_t colour = JobStatusColour(JCH.Closed == 1, JCH.Active != 0);
      for (const char* name : {"?JCH:JOBID", "?JCH:JOBNAME"}) r.setTextColour(r.control(name), colour);
    }
    r.print("?SUMMARYHEADER");
    jobBudget_ = {};
    jobCost_ = rt::Decimal();
    for (const CodeRow& c : codes_) {
      code_ = c;
      r.print("?SUMMARYDETAIL");
      for (int i = 0; i < kColumns; ++i) jobBudget_[i] += c.budget[i].value();
      jobCost_ += c.cost[kTotal].value();
    }
    remaining_ = jobBudget_[kTotal].value() - jobCost_.value();
    r.print("?SUMMARYTOTAL");
    r.print("?COSTCODEHEADER");
    for (std::size_t at = 0; at < codes_.size(); ++at) {
      const CodeRow& c = codes_[at];
      if (c.cost[kTotal].isZero()) continue;
      code_ = c;
      r.print("?COSTCODE");
      run.restartBars();
      std::vector<Transaction>& rows = transactions_[at];
      std::stable_sort(rows.begin(), rows.end(),
                       [](const Transaction& a, const Transaction& b) { return a.code < b.code; });
      for (int i = 0; i < kColumns; ++i) difference_[i] = c.budget[i].value() - c.cost[i].value();
      percent_ = c.budget[kTotal].isZero()
                     ? rt::Decimal()
                     : c.cost[kTotal].value() * rt::Decimal(100) / c.budget[kTotal].value();
      for (const Transaction& t : rows) {
        line_ = t;
        run.bar("?COSTCODEDETAIL");
        r.print("?COSTCODEDETAIL");
      }
      r.print("?COSTCODETOTAL");
    }
    if (f.UsePriorMonthBudgets) printHoursWorked(run, JCH.JobID.clip(), true);
  }

  // The job's codes from its selected lines (a line at or under the cost
  // exception counts too), their unposted costs and the job's hours.
  bool collect(ReportRun& run, const std::string& job) {
    const JCLIMITS_Record& f = run.limits().format();
    codes_.clear();
    std::unordered_map<std::string, std::size_t> at;
    // Unposted costs by cost code and type: each line of that mask takes
    // them (a mask names one line).
    std::unordered_map<std::string, rt::Decimal> unposted;
    if (unposted_) {
      for (const UnpostedTime& t : unposted_->timesheets(job)) unposted[rt::UPPER(t.code)] += t.amount;
      for (const UnpostedPayable& p : unposted_->payables(job)) unposted[rt::UPPER(p.code)] += p.amount;
    }
    std::unordered_map<std::string, LineHourSplit> splits;
    if (f.UsePriorMonthBudgets && !ReadLineHourSplits(job, splits)) return false;
    for (const AcceptedLine& a : selection_->lines()) {
      const JCCOST_Record& c = *a.line;
      const std::string type = c.CostType.clip();
      const auto u = unposted.find(rt::UPPER(c.EntryMask.clip()));
      const rt::Decimal cost = c.CostToDate.value() + (u == unposted.end() ? rt::Decimal() : u->second);
      if (f.UsePriorMonthBudgets && (type == "L" || type == "B"))
        AddLineHours(job, type, c.UnitsToDate.value(), c.CostToDate.value(), splits[c.RecordID.clip()]);
      const std::string code = c.CostCode.clip();
      auto [it, added] = at.emplace(rt::UPPER(code), codes_.size());
      if (added) codes_.push_back({code, rt::SUB(c.Description.str(), 1, 40), {}, {}});
      CodeRow& row = codes_[it->second];
      const int column = ColumnOf(type);
      if (column != kTotal) {
        row.budget[column] += c.CurrentBudget.value();
        row.cost[column] += cost;
      }
      row.budget[kTotal] += c.CurrentBudget.value();
      row.cost[kTotal] += cost;
    }
    return true;
  }

  // The ledger rows, every date, type and group, of each code that prints
  // (by its place in codes_): one read of the job's rows in code order,
  // each code's in the order a read of that code alone gives.
  bool readTransactions(ReportRun& run, const std::string& job) {
    std::unordered_map<std::string, std::size_t> printed;
    for (std::size_t i = 0; i < codes_.size(); ++i)
      if (!codes_[i].cost[kTotal].isZero()) printed.emplace(rt::UPPER(codes_[i].code), i);
    transactions_.resize(codes_.size());
    for (std::vector<Transaction>& rows : transactions_) rows.clear();
    std::string lastCode;
    std::vector<Transaction>* out = nullptr;  // the code's rows; none when it does not print
    bool looked = false;
    std::vector<Named> named;  // by row taken, as they go into transactions_
    const bool read = db::eachKeyRow(
        GLT_KEYJOBCODE,
        {"TransDate", "CostCode", "CostType", "GroupCode", "SubsidiaryQuantity", "CreditDebit", "Amount",
         "Description", "EmployeeID", "VendorID", "CustomerID", "APInvoiceID", "ARInvoiceID", "Billed", "JournalID",
         "ItemID", "PRTransIID"},
        {rt::Value(std::string("J")), rt::Value(job)}, [&](const db::ColumnRow& r) {
          // A code's rows come together: its place is looked up once.
          if (!looked || r.text(1) != lastCode) {
            looked = true;
            lastCode = r.text(1);
            const auto it = printed.find(rt::UPPER(lastCode));
            out = it == printed.end() ? nullptr : &transactions_[it->second];
          }
          if (!out) return;
          const std::string ledger(r.text(7));
          // An employee's pay the user may not see is left out; the code's
          // figures are its budget lines', whoever reads them.
          if (!payroll_.showsRow(static_cast<std::uint32_t>(r.integer(8)), static_cast<std::uint32_t>(r.integer(16)),
                                 ledger))
            return;
          Transaction t;
          named.push_back({out, ledger, std::string(r.text(14)), std::string(r.text(15)),
                           static_cast<std::uint32_t>(r.integer(8)), static_cast<std::uint32_t>(r.integer(9)),
                           static_cast<std::uint32_t>(r.integer(10)), static_cast<std::uint32_t>(r.integer(11)),
                           static_cast<std::uint32_t>(r.integer(12)), r.integer(13) != 0});
          t.date = static_cast<rt::Date>(r.integer(0));
          t.code = std::string(r.text(1)) + std::string(r.text(2)) + std::string(r.text(3));
          const rt::Decimal sign(r.text(5) == "D" ? 1 : -1);
          t.quantity = sign * r.decimal(4);
          const rt::Decimal amount = sign * r.decimal(6);
          // A unit cost over a quantity that rounds to nothing is 0.
          const rt::Decimal each =
              t.quantity.isZero() ? rt::Decimal() : amount / t.quantity.value();
          const int column = ColumnOf(r.text(2));
          if (column != kTotal) t.amount[column] = amount;
          t.amount[kTotal] = amount;
          switch (column) {
            case kLabor: t.hourCost = each; break;
            case kMaterial: t.materialQtyCost = each; break;
            case kOwned: t.eqHourCost = each; break;
            case kRented: t.rentEqHourCost = each; break;
            default: break;
          }
          out->push_back(std::move(t));
        });
    if (!read) {
      run.fail(ReadFailureMessage("GLTrans"));
      return false;
    }
    if (!readNamed(named)) return false;
    std::unordered_map<const std::vector<Transaction>*, std::size_t> next;
    for (const Named& n : named)
      (*n.out)[next[n.out]++].description =
          describe(n.ledger, n.employee, n.vendor, n.customer, n.apInvoice, n.arInvoice, n.billed, n.journal, n.item);
    return true;
  }

  // What a ledger row names, to describe it once what the job's rows name
  // has been read together.
  struct Named {
    std::vector<Transaction>* out;
    std::string ledger, journal, item;
    std::uint32_t employee, vendor, customer, apInvoice, arInvoice;
    bool billed;
  };

  // The invoice numbers the job's rows name that are not held yet, read
  // together; an id of no invoice is held blank, as describe's read of one
  // leaves it.
  bool readNamed(const std::vector<Named>& rows) {
    db::KeyReads reads;
    auto add = [&](const db::Key& key, std::unordered_map<std::uint32_t, std::string>& held, auto id) {
      auto ids = std::make_shared<std::vector<rt::Value>>();
      for (const Named& r : rows)
        if (const std::uint32_t v = id(r); v && held.try_emplace(v).second) ids->emplace_back(static_cast<std::int64_t>(v));
      if (ids->empty()) return;
      auto hit = std::make_shared<std::vector<bool>>(ids->size());
      reads.add(key, {"InvoiceNo"}, {}, *ids, {}, [ids, hit, &held](std::size_t at, const db::ColumnRow& r) {
        if ((*hit)[at]) return;
        (*hit)[at] = true;
        held[static_cast<std::uint32_t>((*ids)[at].toInt())] = std::string(r.text(0));
      });
    };
    add(API_KEYINVOICEID, apInvoices_, [](const Named& r) { return r.apInvoice; });
    add(ARI_KEYINVOICEID, arInvoices_, [](const Named& r) { return r.billed ? 0u : r.arInvoice; });
    return RunReads(reads);
  }

  // A ledger row's text: who it came from, then the ledger's description;
  // a payroll row names its employee, invoices their numbers, an inventory
  // row its item.
  std::string describe(const std::string& ledger, std::uint32_t employee, std::uint32_t vendor,
                       std::uint32_t customer, std::uint32_t apInvoice, std::uint32_t arInvoice, bool billed,
                       const std::string& journal, const std::string& item) {
    std::string prefix;
    if (employee != 0) {
      const Person& p = employeeOf(employee);
      prefix = "(" + std::to_string(employee) + ") " + ShortName(p.last, p.first) + ". - ";
    } else {
      if (vendor != 0)
        prefix = rt::CLIP(prefix) + "(" + std::to_string(vendor) + ") " +
                 rt::CLIP(rt::SUB(vendorFound(vendor) ? vendorName(vendor) : std::string("Unknown"), 1, 10)) + " - ";
      if (customer != 0)
        prefix = rt::CLIP(prefix) + "(" + std::to_string(customer) + ") " +
                 rt::CLIP(rt::SUB(customerName(customer), 1, 10)) + " - ";
    }
    const std::string text = rt::CLIP(ledger);
    std::string d = rt::SUB(rt::CLIP(prefix) + " " + text, 1, 40);
    if (const std::size_t at = text.find("EMP("); at != std::string::npos) {
      const std::size_t close = text.find(')', at + 4);
      std::uint32_t id = 0;
      if (close != std::string::npos) id = static_cast<std::uint32_t>(std::atol(text.substr(at + 4, close - at - 4).c_str()));
      const Person& p = employeeOf(id);
      d = rt::SUB(text + " " + ShortName(p.last, p.first) + ".", 1, 40);
    }
    if (apInvoice != 0)
      if (const std::string n = apInvoiceNumber(apInvoice); !n.empty()) d = rt::SUB("APInv#" + n + " - " + d, 1, 40);
    if (arInvoice != 0 && !billed)
      if (const std::string n = arInvoiceNumber(arInvoice); !n.empty()) d = rt::SUB("ARInv#" + n + " - " + d, 1, 40);
    if (journal == "INV" && !item.empty() && rt::LEFT(d).rfind("Item:", 0) == 0) {
      const std::size_t comma = d.find(',');
      const std::size_t c = comma == std::string::npos ? rt::CLIP(d).size() + 1 : comma + 1;  // 1-based
      const std::string inside = c > 7 ? d.substr(6, c - 7) : std::string();
      const std::string rest = c <= d.size() ? d.substr(c - 1) : std::string();
      d = rt::SUB("(" + inside + ")" + itemDescription(item) + rest, 1, 40);
    }
    return d;
  }

  struct Person {
    std::string last, first;
  };
  const Person& employeeOf(std::uint32_t id) {
    auto it = employees_.find(id);
    if (it != employees_.end()) return it->second;
    Person p{"Unknown", ""};
    if (id != 0) {
      db::CLEAR(PREMP);
      PRE.EmployeeID = id;
      db::GET(PREMP, PRE_KEYEMPLOYEEID);
      if (rt::ERRORCODE() == 0) p = {PRE.LastName.clip(), PRE.FirstName.str()};
    }
    return employees_.emplace(id, p).first->second;
  }
  const std::string& customerName(std::uint32_t id) {
    auto it = customers_.find(id);
    if (it != customers_.end()) return it->second;
    db::CLEAR(ARCUST);
    ARC.CustomerID = id;
    db::GET(ARCUST, ARC_KEYCUSTOMERID);
    return customers_.emplace(id, rt::ERRORCODE() == 0 ? ARC.CustomerName.clip() : std::string("Unknown"))
        .first->second;
  }
  const std::string& apInvoiceNumber(std::uint32_t id) {
    auto it = apInvoices_.find(id);
    if (it != apInvoices_.end()) return it->second;
    db::CLEAR(APINV);
    API.InvoiceID = static_cast<std::int32_t>(id);
    db::GET(APINV, API_KEYINVOICEID);
    return apInvoices_.emplace(id, rt::ERRORCODE() == 0 ? API.InvoiceNo.clip() : std::string()).first->second;
  }
  const std::string& arInvoiceNumber(std::uint32_t id) {
    auto it = arInvoices_.find(id);
    if (it != arInvoices_.end()) return it->second;
    db::CLEAR(ARINV);
    ARI.InvoiceID = id;
    db::GET(ARINV, ARI_KEYINVOICEID);
    return arInvoices_.emplace(id, rt::ERRORCODE() == 0 ? ARI.InvoiceNo.clip() : std::string()).first->second;
  }
  const std::string& itemDescription(const std::string& item) {
    auto it = items_.find(item);
    if (it != items_.end()) return it->second;
    db::CLEAR(INMASTER);
    INM.ItemID = item;
    db::GET(INMASTER, INM_KEYITEMID);
    return items_.emplace(item, rt::ERRORCODE() == 0 ? INM.Description.clip() : std::string()).first->second;
  }

  void finish(ReportRun&) override {}

  std::unique_ptr<UnpostedByJob> unposted_;
  PayrollRule payroll_{[](std::string_view table) { ReadFailed(table); }};
  std::vector<CodeRow> codes_;
  std::vector<std::vector<Transaction>> transactions_;  // by code, as codes_
  CodeRow code_;
  Transaction line_;
  std::string blank_;
  std::array<Money, kColumns> jobBudget_{}, difference_{};
  Money jobCost_, remaining_;
  rt::Dec<15, 2> percent_;
  int jobsPrinted_ = 0;
  db::TableScope tables_;  // the names and documents the sheet's lines show
  std::unordered_map<std::uint32_t, Person> employees_;
  std::unordered_map<std::uint32_t, std::string> customers_, apInvoices_, arInvoices_;
  std::unordered_map<std::string, std::string> items_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTJOBCOSTSHEET() {
  using namespace tlyjc;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintJobCostSheet", "P607$REPORT", "P607$PROGRESSWINDOW");
  s.emptyWhenPrinting = EmptyWhenPrinting::PlainAlways;
  s.exports = false;
  // The layout is landscape already.
  s.applyLandscape = false;
  analysis::JobCostSheet body;
  ReportRun(std::move(s)).execute(body);
}
