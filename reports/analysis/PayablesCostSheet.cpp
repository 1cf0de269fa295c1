// Report type N, "Job Cost Sheet": each selected job's budget lines, code by
// code, with their cost rebuilt from the documents behind it (payables
// invoices for every type but labour, the job ledger for labour): one line
// per invoice or per employee and day, what is paid and left to pay; totals
// per line, per code (with its subcontracts apart) and per job, the cost per
// square foot, the contract, receipts and profit figures, and the hours.
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Globals.h"
#include "data/tables/APDETAIL.h"
#include "data/tables/APDETB.h"
#include "data/tables/APINV.h"
#include "data/tables/APINVB.h"
#include "data/tables/ARCUST.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCODE.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/PREMP.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "report/Report.h"
#include "report/ReportExport.h"
#include "reports/common/ExportColumns.h"
#include "reports/analysis/AnalysisReport.h"
#include "reports/analysis/AnalysisRun.h"
#include "reports/analysis/AnalysisServer.h"
#include "reports/analysis/EstimateFigures.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/ReportRun.h"
#include "reports/common/UnpostedByJob.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "tables/jobaux/PayrollRule.h"

namespace tlyjc::analysis {
namespace {

using Money = ReportTotal<2>;  // a sum of lines may pass a line's field size

// The eight columns of a total: estimate, original contract, revisions,
// revised contract, cost to date, projected cost to complete, paid to date,
// balance to pay.
enum Column { kEstimate, kContract, kRevisions, kRevised, kCost, kProjected, kPaid, kBalance, kColumns };

struct Amounts {
  std::array<Money, kColumns> v{};
  std::string overpaid;
  void add(const Amounts& a) {
    for (int i = 0; i < kColumns; ++i) v[i] += a.v[i].value();
  }
  // What is left of the revised contract; none (and "Overpaid") once the
  // cost passed it.
  void project() {
    const rt::Decimal left = v[kRevised].value() - v[kCost].value();
    v[kProjected] = left < rt::Decimal() ? rt::Decimal() : left;
    overpaid = left < rt::Decimal() ? "Overpaid" : "";
  }
  bool any() const {
    return std::any_of(v.begin(), v.end(), [](const Money& m) { return !m.isZero(); });
  }
  // The eight figures, each followed by a tab, kept in `out`.
  void exportTo(ExportRow& out) const {
    for (const Money& m : v) out.figure(m.value(), ExportMoneyPicture());
    out.text({});
  }
};

// One invoice of a line, or one employee's day of labour.
struct Document {
  std::int64_t source = 0;  // the vendor's or the employee's number
  std::string display, number;
  rt::Date date = 0;
  Money amount, paid;
};

struct Line {
  std::string code, typeGroup;  // cost code; cost type and group
  Amounts a;
  std::vector<Document> documents;
};

struct Code {
  std::string code, description;
  Amounts all, subcontracts;
  std::vector<Line> lines;
};

class PayablesCostSheet : public AnalysisReportBody {
 public:

  void bind(ReportRun& run) override {
    report::Report& r = run.report();
    bindJob(run);
    r.bind("JCH:ProjectManager", [] { return rt::Value(JCH.ProjectManager.clip()); });
    r.bind("JCH:Superintendent", [] { return rt::Value(JCH.Superintendent.clip()); });
    r.bindField("JCH:SquareFootage1", JCH.SquareFootage1);
    r.bindField("JCH:Billed", JCH.Billed);
    r.bindField("ARC:CustomerName", customer_);
    r.bindField("LOC:COSTCODEHEADING", heading_);
    r.bindField("IQVENDORDISPLAY", document_.display);
    r.bindField("IQINVOICENO", document_.number);
    r.bind("IQINVDATE", [this] { return rt::Value(static_cast<std::int64_t>(document_.date)); });
    r.bindField("LOC:TYPE", type_);
    r.bindField("IQAMOUNT", document_.amount);
    r.bindField("IQPAID", document_.paid);
    r.bindField("LOC:TOTALLABEL", label_);
    r.bindField("LOC:JOBTOTALPROMPT", label_);
    r.bindField("OVERPAID", shown_.overpaid);
    static const char* const names[kColumns] = {"ORIGEST", "ORIGCONT", "REVISIONS", "REVCONT",
                                                "COSTTODATE", "PROJECTED", "PAIDTODATE", "BALANCETOPAY"};
    for (int i = 0; i < kColumns; ++i) r.bindField(std::string("TOTAL") + names[i], shown_.v[i]);
    const std::pair<const char*, const Money*> figures[] = {
        {"LOC:CGSFOE", &sf_[0]},         {"LOC:CGSFRC", &sf_[1]},          {"LOC:CGSFCTD", &sf_[2]},
        {"LOC:CGSFPROJ", &sf_[3]},       {"LOC:CRSFOE", &sf_[4]},          {"LOC:CRSFRC", &sf_[5]},
        {"LOC:CRSFCTD", &sf_[6]},        {"LOC:CRSFPROJ", &sf_[7]},        {"LOC:CHANGEORDERS", &changeOrders_},
        {"LOC:CONTRACTPROJECTED", &zero_}, {"LOC:OCPROFIT", &profit_[0]},  {"LOC:ARPROFIT", &profit_[1]},
        {"LOC:RCPROFIT", &profit_[2]},   {"LOC:CTDPROFIT", &profit_[3]},   {"LOC:PROJPROFIT", &profit_[4]},
        {"LOC:OCPROFITPERCENT", &percent_[0]}, {"LOC:ARPROFITPERCENT", &percent_[1]},
        {"LOC:RCPROFITPERCENT", &percent_[2]}, {"LOC:CTDPROFITPERCENT", &percent_[3]},
        {"LOC:PROJPROFITPERCENT", &percent_[4]}};
    for (const auto& [name, field] : figures) r.bindField(name, *field);
  }

  void begin(ReportRun& run, const RunLimits& limits) override {
    const JCLIMITS_Record& f = limits.format();
    run.startExport("Job Cost Sheet",
                    {"\t\t\t\tOriginal\tOriginal\tApproved\tRevised\tActual Cost\tProjected Costs\tPaid\tBalance",
                     "Cost Code\tVendor\tInvoice #\tDate\tEstimate\tContract\tRevisions\tContract\tto Date\tto "
                     "Complete\tto Date\tto Pay"});
    if (f.TypeL) run.report().setText(run.report().control("?VENDORHEADING"), "Vendor / Employee");
    SelectionOptions options;
    // Lines come by job and group code, whatever the format's print order.
    options.printOrder = 'G';
    options.jobFields = {"JobID",        "JobName",        "ProjectManager", "Superintendent", "SquareFootage1",
                         "SquareFootage2", "OriginalContract", "CurrentContract", "Billed",       "Received",
                         "CustomerID",   "Active",         "Closed"};
    options.lineFields = {"Description", "OriginalBudget", "ChangeOrders", "UnitsToDate", "OriginalContract"};
    options.calculate = false;
    options.jobTotal = false;
    options.ledgerActivity = false;
    options.exceptionFilters = false;
    options.storedCostMustExceed = true;
    options.groupTest = false;
    // The window chooses jobs (or dates the extended heading): the lines
    // print their budgets as stored, as their cost is.
    options.budgetAsOfWindowEnd = false;
    startSelection(run, options);
    if (f.UDJournal1) unposted_ = std::make_unique<UnpostedByJob>(f.UDJournal1, 0, 0, 0);
    if (f.UDJournal2) payablesBatches_ = std::make_unique<PayablesBatches>(f.UDJournal2);
    payroll_.readSignedOnUser();
    tables_.open({APINV, APINVB, APDETAIL, APDETB, GLTRANS, PREMP, ARCUST, JCCODE, JCMANAGER});
  }

 private:
  void printJob(ReportRun& run) override {
    const std::string job = JCH.JobID.clip();
    std::vector<Code> codes;
    Amounts total;
    if (!gather(run, job, codes, total)) return;
    if (codes.empty()) return;
    printJobHeading(run, job);
    report::Report& r = run.report();
    for (Code& c : codes) {
      heading_ = "[" + c.code + "] " + c.description;
      run.bar("?CQHEADER");
      r.print("?CQHEADER");
      run.exportLine(run.exportRow().text(rt::clipView(heading_)));
      std::string lastKey;
      for (Line& l : c.lines) {
        std::stable_sort(l.documents.begin(), l.documents.end(), [](const Document& a, const Document& b) {
          return a.source != b.source ? a.source < b.source : a.number < b.number;
        });
        type_ = rt::SUB(l.typeGroup, 1, 1);
        for (const Document& d : l.documents) {
          document_ = d;
          // A vendor's name shows once above its invoices of the line.
          const std::string key = l.code + "\x01" + l.typeGroup + "\x01" + std::to_string(d.source);
          if (key == lastKey) document_.display.clear();
          lastKey = key;
          run.bar("?IQDETAIL");
          r.print("?IQDETAIL");
          run.exportLine(run.exportRow()
                             .texts({{}, rt::clipView(document_.display), d.number, date(d.date) + " " + type_})
                             .texts({{}, {}, {}, {}})
                             .figure(d.amount.value(), ExportMoneyPicture())
                             .text({})
                             .figure(d.paid.value(), ExportMoneyPicture())
                             .text({}));
        }
        printTotal(run, "?TQTOTAL", l.code + rt::CLIP(rt::SUB(l.typeGroup, 1, 3)) + " Totals:", l.a);
      }
      if (c.subcontracts.any()) printTotal(run, "?CQSTOTAL", c.code + " Subcontract Totals:", c.subcontracts);
      printTotal(run, "?CQTOTAL", c.code + " Totals:", c.all);
    }
    printJobTotals(run, job, total);
    if (run.limits().format().UsePriorMonthBudgets) printHoursWorked(run, JCH.JobID.clip(), true);
  }

  static std::string date(rt::Date d) { return rt::CLIP(rt::LEFT(rt::FORMAT(rt::Decimal(d), "@d1b"))); }

  void printTotal(ReportRun& run, const char* band, const std::string& label, const Amounts& a) {
    label_ = label;
    shown_ = a;
    run.bar(band);
    run.report().print(band);
    ExportRow& row = run.exportRow();
    row.texts({{}, rt::clipView(label_), {}, {}});
    a.exportTo(row);
    run.exportLine(row);
  }

  // The job's lines by code, each with its documents; the job's total.
  bool gather(ReportRun& run, const std::string& job, std::vector<Code>& codes, Amounts& total) {
    const JCLIMITS_Record& f = run.limits().format();
    // The job's labour rows, payables and managers in one batch: a round
    // trip a job on a server rather than one a read.
    db::KeyReads reads;
    addLabourRead(reads);
    const bool anyPayables = std::any_of(selection_->lines().begin(), selection_->lines().end(),
                                         [](const AcceptedLine& al) { return al.line->CostType.clip() != "L"; });
    jobPayables_ = {};
    if (anyPayables) addJobPayablesReads(reads, job, f.UDJournal2 != 0);
    addManagersRead(reads, job);
    addCodeDescriptionsRead(reads);
    if (!RunReads(reads)) return false;
    std::unordered_map<std::string, LineHourSplit> splits;
    if (f.UsePriorMonthBudgets && !ReadLineHourSplits(job, splits)) return false;
    std::unordered_map<std::string, rt::Decimal> unpostedTime;
    if (unposted_)
      for (const UnpostedTime& t : unposted_->timesheets(job)) unpostedTime[rt::UPPER(t.code)] += t.amount;
    std::unordered_map<std::string, std::size_t> at;
    for (const AcceptedLine& al : selection_->lines()) {
      const JCCOST_Record& c = *al.line;
      const std::string type = c.CostType.clip();
      const std::string mask = c.EntryMask.clip();
      const std::string code = c.CostCode.clip();
      auto [it, added] = at.emplace(rt::UPPER(code), codes.size());
      if (added) codes.push_back({code, codeDescription(c), {}, {}, {}});
      Code& row = codes[it->second];
      Line l;
      l.code = code;
      l.typeGroup = type + c.GroupCode.clip();
      l.a.v[kEstimate] = c.OriginalBudget.value();
      l.a.v[kContract] = c.OriginalContract.value();
      l.a.v[kRevisions] = c.ChangeOrders.value();
      l.a.v[kRevised] = c.CurrentBudget.value();
      if (f.UsePriorMonthBudgets && (type == "L" || type == "B"))
        AddLineHours(job, type, c.UnitsToDate.value(), c.CostToDate.value(), splits[c.RecordID.clip()]);
      if (type == "L")
        labour(c, l);
      else
        payables(c, l);
      if (type == "L") {
        const auto u = unpostedTime.find(rt::UPPER(mask));
        if (u != unpostedTime.end()) l.a.v[kCost] += u->second;
      }
      l.a.project();
      l.a.v[kBalance] = l.a.v[kCost].value() - l.a.v[kPaid].value();
      // "Unfinished" keeps a line whose cost has not reached its revised
      // contract (its hours and documents count either way).
      if (f.Unfinished == 1 && !(l.a.v[kCost].value() < l.a.v[kRevised].value())) continue;
      row.all.add(l.a);
      if (type == "S") {
        row.subcontracts.add(l.a);
        row.subcontracts.project();
      }
      row.all.project();
      total.add(l.a);
      row.lines.push_back(std::move(l));
    }
    return true;
  }

  // The descriptions of the job's codes not read before (none for a code
  // without a row), a code's first row in its key.
  void addCodeDescriptionsRead(db::KeyReads& reads) {
    std::vector<rt::Value> codes;
    std::vector<std::optional<std::string>*> into;
    for (const AcceptedLine& al : selection_->lines())
      if (const auto [it, added] = codeDescriptions_.try_emplace(rt::UPPER(al.line->CostCode.clip())); added) {
        codes.emplace_back(al.line->CostCode.clip());
        into.push_back(&it->second);
      }
    if (codes.empty()) return;
    reads.add(JCD_KEYCOSTCODE, {"Description"}, {}, codes, {},
              [into = std::move(into)](std::size_t at, const db::ColumnRow& r) {
                if (!*into[at]) *into[at] = std::string(r.text(0));
              });
  }
  std::string codeDescription(const JCCOST_Record& c) {
    const auto it = codeDescriptions_.find(rt::UPPER(c.CostCode.clip()));
    const std::optional<std::string>* stored = it == codeDescriptions_.end() ? nullptr : &it->second;
    return rt::CLIP(rt::SUB(stored && *stored ? **stored : c.Description.str(), 1, 50));
  }

  // The job's labour lines' ledger rows, read together, by line.
  struct LabourRow {
    std::string subsidiary, codeTypeGroup, side, description;
    rt::Date date = 0;
    rt::Decimal amount;
    std::uint32_t employee = 0, payrollTransaction = 0;
  };
  void addLabourRead(db::KeyReads& reads) {
    labourRows_.clear();
    std::vector<rt::Value> ids;
    std::vector<std::vector<LabourRow>*> rowsOf;
    for (const AcceptedLine& al : selection_->lines())
      if (al.line->CostType.clip() == "L")
        if (const auto [it, made] = labourRows_.try_emplace(al.line->RecordID.clip()); made) {
          ids.emplace_back(it->first);
          rowsOf.push_back(&it->second);
        }
    if (ids.empty()) return;
    reads.add(GLT_KEYSUBSIDIARYCODE,
              {"SubsidiaryID", "CodeTypeGroup", "TransDate", "CreditDebit", "Amount", "EmployeeID", "PRTransIID",
               "Description"},
              {}, ids, {}, [rowsOf = std::move(rowsOf)](std::size_t at, const db::ColumnRow& r) {
                rowsOf[at]->push_back({std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(3)),
                                       std::string(r.text(7)), static_cast<rt::Date>(r.integer(2)), r.decimal(4),
                                       static_cast<std::uint32_t>(r.integer(5)),
                                       static_cast<std::uint32_t>(r.integer(6))});
              });
  }

  // A labour line's ledger rows, one document per employee and day.
  void labour(const JCCOST_Record& c, Line& l) {
    std::unordered_map<std::string, std::size_t> days;
    for (const LabourRow& r : labourRows_[c.RecordID.clip()]) {
      if (r.subsidiary != "J") continue;
      const rt::Decimal amount = r.side == "D" ? r.amount : -r.amount;
      const std::uint32_t employee = r.employee;
      // The line's cost and paid to date are the line's, whoever reads
      // them; an employee's pay the user may not see prints no line.
      l.a.v[kCost] += amount;
      l.a.v[kPaid] += amount;
      if (!payroll_.showsRow(employee, r.payrollTransaction, r.description)) continue;
      const rt::Date day = r.date;
      const std::string key = std::to_string(employee) + "\x01" + std::to_string(day) + "\x01" + rt::UPPER(r.codeTypeGroup);
      auto [it, added] = days.emplace(key, l.documents.size());
      if (added) l.documents.push_back({employee, display(employee, employeeName(employee)), "", day, {}, {}});
      Document& d = l.documents[it->second];
      d.amount += amount;
      d.paid += amount;
    }
  }

  // Any other line's payables: posted and (when asked) unposted trade
  // invoices by their distribution lines, subcontract and other invoices
  // coded on the invoice itself.
  void payables(const JCCOST_Record& c, Line& l) {
    const std::string mask = c.EntryMask.clip();
    // Trade invoices' documents by invoice (posted and unposted apart).
    std::unordered_map<std::string, std::size_t> invoices;
    auto trade = [&](bool posted, const Payable& p, const rt::Decimal& paid) {
      const Invoice& h = p.header;
      if (h.kind != "T") return;
      const std::string key = (posted ? "P" : "U") + std::to_string(p.invoice);
      auto [it, added] = invoices.emplace(key, l.documents.size());
      if (added)
        l.documents.push_back(
            {h.vendor, display(static_cast<std::uint32_t>(h.vendor), vendorName(static_cast<std::uint32_t>(h.vendor))),
             h.number, h.date, {}, {}});
      Document& d = l.documents[it->second];
      d.amount += p.amount;
      d.paid += paid;
      l.a.v[kCost] += p.amount;
      l.a.v[kPaid] += paid;
    };
    auto whole = [&](const Invoice& h, const rt::Decimal& amount, const rt::Decimal& paid) {
      l.documents.push_back(
          {h.vendor, display(static_cast<std::uint32_t>(h.vendor), vendorName(static_cast<std::uint32_t>(h.vendor))),
           h.number, h.date, amount, paid});
      l.a.v[kCost] += amount;
      l.a.v[kPaid] += paid;
    };
    const auto rows = [&](const std::unordered_map<std::string, std::vector<Payable>>& of) {
      const auto it = of.find(rt::UPPER(mask));
      return it == of.end() ? std::span<const Payable>() : std::span<const Payable>(it->second);
    };
    for (const Payable& p : rows(jobPayables_.postedTrade)) trade(true, p, p.paid);
    for (const Payable& p : rows(jobPayables_.postedWhole)) whole(p.header, p.amount, p.paid);
    for (const Payable& p : rows(jobPayables_.unpostedTrade)) trade(false, p, rt::Decimal());
    for (const Payable& p : rows(jobPayables_.unpostedWhole)) whole(p.header, p.amount, rt::Decimal());
  }

  struct Invoice {
    std::int64_t vendor = 0;
    std::string kind, number;
    rt::Date date = 0;
  };
  // One payables row of a job, filed under its code, type and group.
  struct Payable {
    std::int32_t invoice = 0;
    Invoice header;  // a distribution line's from its invoice (blank when that is gone)
    rt::Decimal amount, paid;
  };
  // A job's payables rows by upper-cased code, type and group, each list in
  // the order its key gives: read once a job rather than four reads a line.
  struct JobPayables {
    std::unordered_map<std::string, std::vector<Payable>> postedTrade, postedWhole, unpostedTrade, unpostedWhole;
  };
  void addJobPayablesReads(db::KeyReads& reads, const std::string& job, bool unposted) {
    const std::vector<rt::Value> key = {rt::Value(job)};
    const auto whole = [](const db::ColumnRow& r) { return r.text(2) == "S" || r.text(2) == "R"; };
    JobPayables& p = jobPayables_;
    reads.add(APD_KEYJOBCODETYPE, {"InvoiceID", "Amount", "AmountPaid", "CodeTypeGroup"}, key,
              {{API_KEYINVOICEID, "InvoiceID", {"VendorID", "Kind", "InvoiceNo", "InvoiceDate"}}},
              [&p](const db::ColumnRow& r) {
                p.postedTrade[rt::UPPER(r.text(3))].push_back(
                    {static_cast<std::int32_t>(r.integer(0)),
                     {r.integer(4), std::string(r.text(5)), std::string(r.text(6)), static_cast<rt::Date>(r.integer(7))},
                     r.decimal(1),
                     r.decimal(2)});
              });
    reads.add(API_KEYJOBCOSTCODE,
              {"InvoiceID", "VendorID", "Kind", "InvoiceNo", "InvoiceDate", "Amount", "AmountDeducted", "AmountPaid",
               "CodeTypeGroup"},
              key, [&p, whole](const db::ColumnRow& r) {
                if (!whole(r)) return;
                p.postedWhole[rt::UPPER(r.text(8))].push_back(
                    {0,
                     {r.integer(1), std::string(r.text(2)), std::string(r.text(3)), static_cast<rt::Date>(r.integer(4))},
                     r.decimal(5) - r.decimal(6),
                     r.decimal(7)});
              });
    if (!unposted) return;
    reads.add(APDB_KEYJOBCODETYPE, {"InvoiceID", "Amount", "CodeTypeGroup"}, key,
              {{APIB_KEYINVOICEID, "InvoiceID", {"VendorID", "Kind", "InvoiceDate", "BatchNo"}}},
              [this, &p](const db::ColumnRow& r) {
                if (!payablesBatches_->counts(r.text(6))) return;
                p.unpostedTrade[rt::UPPER(r.text(2))].push_back(
                    {static_cast<std::int32_t>(r.integer(0)),
                     {r.integer(3), std::string(r.text(4)), "", static_cast<rt::Date>(r.integer(5))},
                     r.decimal(1),
                     {}});
              });
    reads.add(APIB_KEYJOBCODE, {"InvoiceID", "VendorID", "Kind", "InvoiceDate", "Amount", "CodeTypeGroup", "BatchNo"},
              key, [this, &p, whole](const db::ColumnRow& r) {
                if (!whole(r) || !payablesBatches_->counts(r.text(6))) return;
                p.unpostedWhole[rt::UPPER(r.text(5))].push_back(
                    {0, {r.integer(1), std::string(r.text(2)), "", static_cast<rt::Date>(r.integer(3))}, r.decimal(4), {}});
              });
  }
  // The job's project manager and superintendent (the first of each role
  // whose employee has a name), cut to 32.
  void addManagersRead(db::KeyReads& reads, const std::string& job) {
    manager_.clear();
    site_.clear();
    reads.add(JCM_KEYJOBID, {"EmployeeID", "Type"}, {rt::Value(job)}, {{PRE_KEYEMPLOYEEID, "EmployeeID", {"FullName"}}},
              [this](const db::ColumnRow& row) {
                const std::string_view role = row.text(1);
                std::string& to = role == "Project Manager" ? manager_ : role == "Superintendent" ? site_ : manager_;
                if ((role != "Project Manager" && role != "Superintendent") || !to.empty()) return;
                to = rt::CLIP(rt::SUB(std::string(row.text(2)), 1, 32));
              });
  }
  // "(number) name", cut to 50; the number whole.
  static std::string display(std::uint32_t number, const std::string& name) {
    return rt::SUB("(" + std::to_string(number) + ") " + name, 1, 50);
  }
  const std::string& employeeName(std::uint32_t id) {
    auto it = employees_.find(id);
    if (it != employees_.end()) return it->second;
    db::CLEAR(PREMP);
    PRE.EmployeeID = id;
    db::GET(PREMP, PRE_KEYEMPLOYEEID);
    return employees_.emplace(id, rt::ERRORCODE() == 0 ? PRE.FullName.clip() : std::string()).first->second;
  }

  // The job's page header fields and its two export lines.
  void printJobHeading(ReportRun& run, const std::string& job) {
    report::Report& r = run.report();
    const JCLIMITS_Record& f = run.limits().format();
    customer_.clear();
    if (JCH.CustomerID != 0) {
      // Read once a customer.
      auto it = customers_.find(JCH.CustomerID);
      if (it == customers_.end()) {
        db::CLEAR(ARCUST);
        ARC.CustomerID = JCH.CustomerID;
        db::GET(ARCUST, ARC_KEYCUSTOMERID);
        it = customers_.emplace(JCH.CustomerID, rt::ERRORCODE() == 0 ? ARC.CustomerName.clip() : std::string()).first;
      }
      customer_ = it->second;
    }
    if (f.ColorCoding) {
      const std::int32_t colour = JobStatusColour(JCH.Closed == 1, JCH.Active != 0);
      for (const char* name : {"?JCH:JOBID", "?JCH:JOBNAME"}) r.setTextColour(r.control(name), colour);
    }
    run.exportLine(
        run.exportRow().texts({"Job ID:", job, {}, {}, "Customer:", customer_, {}, {}, "Project Manager:", manager_}));
    // Square feet are a plain number, not money: no grouping, no decimals
    // the figure does not have (2000, 2512.5).
    run.exportLine(run.exportRow().texts({"Job Name:", JCH.JobName.clip(), {}, {}, "Gross SF:",
                                          JCH.SquareFootage1.value().normalized().toString(), {}, {}, "Site Manager:",
                                          site_}));
  }

  void printJobTotals(ReportRun& run, const std::string& job, const Amounts& t) {
    const auto per = [](const rt::Decimal& amount, const rt::Decimal& feet) {
      return feet.isZero() ? rt::Decimal() : amount / feet;
    };
    const rt::Decimal gross = JCH.SquareFootage1.value(), rentable = JCH.SquareFootage2.value();
    const Column shown[] = {kEstimate, kRevised, kCost, kProjected};
    for (int i = 0; i < 4; ++i) {
      sf_[i] = per(t.v[shown[i]].value(), gross);
      sf_[4 + i] = per(t.v[shown[i]].value(), rentable);
    }
    const rt::Decimal original = JCH.OriginalContract.value(), current = JCH.CurrentContract.value(),
                      billed = JCH.Billed.value();
    changeOrders_ = current - original;
    profit_[0] = original - t.v[kContract].value();
    profit_[1] = changeOrders_.value() - t.v[kRevisions].value();
    profit_[2] = current - t.v[kRevised].value();
    profit_[3] = billed - t.v[kCost].value();
    profit_[4] = current - t.v[kCost].value() - t.v[kProjected].value();
    const rt::Decimal bases[] = {original, changeOrders_.value(), current, billed, current};
    // Held whole: a percent wider than its column still prints.
    for (int i = 0; i < 5; ++i) percent_[i] = PercentOf(profit_[i].value(), bases[i]);
    label_ = "Job " + job + " Totals";
    shown_ = t;
    shown_.overpaid.clear();
    run.bar("?JOBTOTALS");
    run.report().print("?JOBTOTALS");
    const rt::Picture& m = ExportMoneyPicture();
    ExportRow& totals = run.exportRow().literal(label_ + "\t\t\tTotal Costs:\t");
    t.exportTo(totals);
    run.exportLine(totals);
    run.exportLine("");
    for (const auto& [caption, at] :
         {std::pair<const char*, int>{"\t\t\tCost/GSF:\t", 0}, {"\t\t\tCost/RSF:\t", 4}}) {
      run.exportLine(run.exportRow()
                         .literal(caption)
                         .figure(sf_[at].value(), m)
                         .texts({{}, {}})
                         .figure(sf_[at + 1].value(), m)
                         .figure(sf_[at + 2].value(), m)
                         .figure(sf_[at + 3].value(), m));
    }
    run.exportLine("");
    run.exportLine(run.exportRow()
                       .literal("\t\t\tContract:\t\t")
                       .figure(original, m)
                       .figure(changeOrders_.value(), m)
                       .figure(current, m)
                       .figure(billed, m)
                       .figure(rt::Decimal(), m));
    run.exportLine(run.exportRow().literal("\t\t\tReceipts:\t\t\t\t\t\t").figure(JCH.Received.value(), m));
    run.exportLine(std::string(10, '\t') + "ProjectedProfit");
    // The percents as the text file has always had them (the money
    // picture's); a workbook holds them in a percent format.
    const auto five = [&](const char* caption, const Money* v, bool percent) {
      ExportRow& row = run.exportRow().literal(caption);
      const auto cell = [&](const Money& d) {
        if (percent) row.percent(d.value(), m);
        else row.figure(d.value(), m);
      };
      for (int i = 0; i < 4; ++i) cell(v[i]);
      row.text({});
      cell(v[4]);
      run.exportLine(row.text({}));
    };
    five("\t\t\tProfit:\t\t", profit_, false);
    five("\t\t\tProfit %:\t\t", percent_, true);
    run.exportLine("");
    run.exportLine("");
  }

  void finish(ReportRun&) override {}

  std::unique_ptr<UnpostedByJob> unposted_;
  std::unique_ptr<PayablesBatches> payablesBatches_;
  PayrollRule payroll_{[](std::string_view table) { ReadFailed(table); }};
  db::TableScope tables_;  // the invoices, ledger and names the sheet reads
  std::string heading_, type_, label_, customer_, manager_, site_;
  Document document_;
  Amounts shown_;
  Money sf_[8], changeOrders_, zero_, profit_[5], percent_[5];
  // By upper-cased code; pointers into it wait for a batch's reads.
  std::unordered_map<std::string, std::optional<std::string>> codeDescriptions_;
  std::unordered_map<std::uint32_t, std::string> employees_;
  std::unordered_map<std::uint32_t, std::string> customers_;  // names by id
  std::unordered_map<std::string, std::vector<LabourRow>> labourRows_;  // the job's, by record id
  JobPayables jobPayables_;
};

}  // namespace
}  // namespace tlyjc::analysis

extern "C" void PRINTJOBCOSTSHEETAP() {
  using namespace tlyjc;
  ReportRunSettings s =
      analysis::AnalysisReportSettings("PrintJobCostSheetAP", "P502$REPORT", "P502$PROGRESSWINDOW");
  // Nothing printed says the loaded texts as they stand.
  s.countedRows = {};
  s.emptyWhenPrinting = EmptyWhenPrinting::Plain;
  s.footerLimitLines = false;
  analysis::PayablesCostSheet body;
  ReportRun(std::move(s)).execute(body);
}
