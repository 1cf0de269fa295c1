/*
 * Turns a saved format into the lines that tell a reader which limits a listing ran under, and
 * into the likely reasons when it came out empty. Each listing has its own function that tests the
 * row's fields in print order and adds a line for each limit in force, with small helpers for the
 * wording they share; names of employees, vendors and customers are looked up as the lines are
 * built. The limit lines pass through one length cut at the end, the reasons through one closing
 * step. The order of the tests is the order on paper, so moving one changes the printed page.
 */
#include "reports/common/ReadFailure.h"
#include "reports/detail/DetailLimitLines.h"

#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/PREMP.h"
#include "db/ColumnReader.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "reports/common/LimitText.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailViewFilter.h"
#include "rt/Strings.h"

namespace tlyjc::detail {

namespace {

// Blank and "ALL", in either case, both mean no limit, so neither earns a line.
bool named(std::string_view s) {
  const std::string c = rt::CLIP(s);
  return !c.empty() && rt::UPPER(c) != "ALL";
}

struct Person {
  std::string first, last, full;
};
// Reads one employee's names by key. The strings start empty and are filled only when a row
// arrives, so an id without a row prints with no name. A read that fails is reported through
// ReadFailed and the empty names are still returned.
Person person(std::uint32_t id) {
  Person p;
  if (!db::eachKeyRow(PRE_KEYEMPLOYEEID, {"FirstName", "LastName", "FullName"}, {rt::Value(static_cast<std::int64_t>(id))},
                      [&](const db::ColumnRow& r) {
                        // The positions follow the column list above: 0 first, 1 last, 2 full
                        // name.
                        p.first = rt::CLIP(r.text(0));
                        p.last = rt::CLIP(r.text(1));
                        p.full = rt::CLIP(r.text(2));
                      }))
    ReadFailed("PREmp");
  return p;
}
// An initial for a name; an empty name gives an empty string, so the callers need no test of their
// own.
std::string firstChar(const std::string& s) { return s.empty() ? std::string() : rt::SUB(s, 1, 1); }

// Like person, but for a vendor's single name, which stays empty when no row arrives.
std::string vendorName(std::uint32_t id) {
  std::string n;
  if (!db::eachKeyRow(APV_KEYVENDORID, {"VendorName"}, {rt::Value(static_cast<std::int64_t>(id))},
                      [&](const db::ColumnRow& r) { n = rt::CLIP(r.text(0)); }))
    ReadFailed("APVendor");
  return n;
}

// Keeps each end of a range to 32 characters so a long From name cannot push To off the line:
// "Employees: " with two full ends and " TO " comes to 79.
std::string cut32(std::string s) { return rt::CLIP(s.size() > 32 ? rt::SUB(s, 1, 32) : s); }

// A two-letter id reads as a pair, "AB" as "A/B"; an id of any other length is printed as it is.
std::string userJournal(std::string_view id) {
  const std::string c = rt::CLIP(id);
  return c.size() == 2 ? c.substr(0, 1) + "/" + c.substr(1) : c;
}

// CheckedJournals gets userJournal to word the ids. The comma goes before every id but the first,
// as in "Including: A/B,C".
std::string journalIds(const JCLIMITS_Record& f) {
  const std::vector<std::string> ids = CheckedJournals(f, userJournal);
  std::string s;
  for (std::size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + ids[i];
  return "Including: " + s;
}

std::string fiscalPeriods(const JCLIMITS_Record& f) {
  const std::string from = LimitNumber(f.FPFrom.value()), to = LimitNumber(f.FPTo.value());
  // Equal ends are tested first and read as a single period. A zero From with another To has no
  // start, so it reads "As of" the To period.
  if (f.FPFrom.value() == f.FPTo.value()) return "Fiscal Period (" + from + ")" + FiscalPeriodLabel(f.FPFrom.value());
  if (!f.FPFrom.isZero())
    return "Fiscal Periods from (" + from + ")" + FiscalPeriodLabel(f.FPFrom.value()) + " to (" + to + ")" +
           FiscalPeriodLabel(f.FPTo.value());
  return "As of Fiscal Period (" + to + ")" + FiscalPeriodLabel(f.FPTo.value());
}

// Kind 0, no job-date limit, has no text here, so each text sits one place below its kind: kind 6
// reads entry 5, the contract dates.
const char* const kJobDateTexts[11] = {
    "Jobs with Job Entry Dates from",           "Jobs with Construction Start Dates from",
    "Jobs with Estimated Completion Dates from", "Jobs with Substantial Completion Dates from",
    "Jobs with Actual Completion Dates from",   "Jobs with Contract Dates from",
    "Jobs with Last Application Dates from",    "Jobs with Loan Dates from",
    "Jobs with Loan Due Dates from",            "Jobs with Last Billing Dates from",
    "Jobs with Closing Dates from"};

// The kind must be 1 to 11, as the index is not checked here; every caller tests it first. The two
// dates come from the amount columns, where the form stores them.
std::string jobDates(const JCLIMITS_Record& f) {
  return std::string(kJobDateTexts[f.SelectedAmounts - 1]) + " " +
         LimitDate(static_cast<std::int32_t>(f.AmountFrom.value().toInt())) + " to " +
         LimitDate(static_cast<std::int32_t>(f.AmountTo.value().toInt()));
}

// Null for any other letter, blank included, means no limit on the category, and the callers then
// add no line.
const char* category(char c) {
  switch (c) {
    case 'C': return "Commercial Jobs Only";
    case 'R': return "Residential Jobs Only";
    case 'I': return "Institutional Jobs Only";
    case 'N': return "Industrial Jobs Only";
    case 'G': return "Governmental Jobs Only";
    case 'M': return "Mine Safety and Health Administration (MSHA) Jobs Only";
    default: return nullptr;
  }
}

// Types count from 1 while the array counts from 0; zero and unknown types give null and so no
// line.
const char* billingType(std::int32_t t) {
  static const char* const texts[] = {"Auto Job Billing Jobs Only", "Draw Request Jobs Only",
                                      "Unit Price Billing Jobs Only", "T&M Billing Jobs Only"};
  return t >= 1 && t <= 4 ? texts[t - 1] : nullptr;
}

// Every entry brings its own leading space, so the caller's label ends at the colon: "Jobs:"
// becomes "Jobs: 100 200", and an empty list leaves the label alone.
std::string listOf(const JCLIMITS_Record& f, const char* type) {
  std::string s;
  for (const ListEntry& e : FormatList(f.LimitID, type)) s += " " + e.text;
  return s;
}

// A forced manager replaces both of the format's own choices, so the function returns after that
// one line. `clipSuper` picks where the superintendent's name comes from: the text saved in the
// format, or the employee table by id.
void managers(std::vector<std::string>& out, const JCLIMITS_Record& f, const LimitReader& reader, bool clipSuper) {
  if (reader.forcedManager) {
    out.push_back("Jobs managed by " + person(reader.forcedManager).full + " only");
    return;
  }
  if (f.ProjectManagerID)
    out.push_back(GLO.PROJECTMANAGERTITLE.clip() + ": " + person(f.ProjectManagerID).full);
  if (f.SuperintendentID)
    out.push_back(GLO.SUPERINTENDENTTITLE.clip() + ": " +
                  (clipSuper ? f.Superintendent.clip() : person(f.SuperintendentID).full));
}

void people(std::vector<std::string>& out, const JCLIMITS_Record& f) {
  if (named(f.Salesman.view())) out.push_back("Salesman: " + f.Salesman.clip());
  if (named(f.Foreman.view())) out.push_back("Foreman: " + f.Foreman.clip());
  if (named(f.Estimator.view())) out.push_back("Estimator: " + f.Estimator.clip());
}

void customerLines(std::vector<std::string>& out, const JCLIMITS_Record& f) {
  if (f.SelectedCustomers == 1) {
    // Equal ends print as one customer, which also saves the second name lookup.
    if (f.CustomerFrom == f.CustomerTo)
      out.push_back("Customer: (" + std::to_string(f.CustomerFrom) + ") " + CustomerNameOf(f.CustomerFrom));
    else
      out.push_back("Customers: (" + std::to_string(f.CustomerFrom) + ") " + CustomerNameOf(f.CustomerFrom) +
                    " to (" + std::to_string(f.CustomerTo) + ") " + CustomerNameOf(f.CustomerTo));
  }
  if (f.SelectedCustomers == 2) {
    const std::vector<ListEntry> list = FormatList(f.LimitID, "CustomerID");
    // A list of one customer reads like a single choice, with its name. A longer or an empty list
    // prints numbers only, which needs no lookup per customer and keeps the line short.
    if (list.size() == 1) {
      out.push_back("Customer: (" + std::to_string(list[0].number) + ") " + CustomerNameOf(list[0].number));
    } else {
      std::string s = "Customers:";
      for (const ListEntry& e : list) s += " " + std::to_string(e.number);
      out.push_back(s);
    }
  }
}

// `spaced`: a range's ends read "(7) J. Smith", else "(7)J.Smith".
void employeeLines(std::vector<std::string>& out, const JCLIMITS_Record& f, bool spaced) {
  if (f.SelectedEmployees == 1) {
    if (f.EmployeeFrom == f.EmployeeTo) {
      out.push_back("Employee: (" + std::to_string(f.EmployeeFrom) + ") " + person(f.EmployeeFrom).full);
    } else {
      // Builds one end of the range. The initial and last name are used here instead of the full
      // name, since two ends share the line.
      const auto side = [spaced](std::uint32_t id) {
        const Person p = person(id);
        return cut32("(" + std::to_string(id) + (spaced ? ") " : ")") + firstChar(p.first) + (spaced ? ". " : ".") + p.last);
      };
      out.push_back("Employees: " + side(f.EmployeeFrom) + " TO " + side(f.EmployeeTo));
    }
  }
  if (f.SelectedEmployees == 2) {
    std::string s = "Employees:";
    // The list rows carry the employee's id in `number`; each name is a read of its own.
    for (const ListEntry& e : FormatList(f.LimitID, "EmployeeID")) {
      const Person p = person(e.number);
      s += " " + firstChar(p.first) + ". " + p.last + ";";
    }
    // Drops the separator after the last name. The string starts with its label, so back() is
    // valid even for an empty list, and the colon then stays.
    if (s.back() == ';') s.pop_back();
    out.push_back(s);
  }
}

void vendorLines(std::vector<std::string>& out, const JCLIMITS_Record& f) {
  if (f.SelectedVendors == 1) {
    if (f.VendorFrom == f.VendorTo) {
      out.push_back("Vendor: (" + std::to_string(f.VendorFrom) + ") " + vendorName(f.VendorFrom));
    } else {
      // Vendors have one name only, so an end is the id and that name, cut as for employees.
      const auto side = [](std::uint32_t id) { return cut32("(" + std::to_string(id) + ") " + vendorName(id)); };
      out.push_back("Vendors: " + side(f.VendorFrom) + " TO " + side(f.VendorTo));
    }
  }
  if (f.SelectedVendors == 2) {
    std::string s = "Vendors:";
    for (const ListEntry& e : FormatList(f.LimitID, "VendorID")) s += " " + vendorName(e.number) + ";";
    // As for employees, only a closing semicolon goes; with no vendors the label's colon is left.
    if (s.back() == ';') s.pop_back();
    out.push_back(s);
  }
}

// The row's number says which user-defined field is limited and its text the value wanted. Labels
// are asked for only for fields 1 to 15; a row with another number prints the caption by itself.
void userDefinedLines(std::vector<std::string>& out, const JCLIMITS_Record& f) {
  for (const ListEntry& e : FormatList(f.LimitID, "JCHeaderUD")) {
    if (e.number >= 1 && e.number <= 15)
      out.push_back("Job User Defined: " + UserDefinedLabel("JCHeader", e.number) + " = " + e.text);
    else
      out.push_back("Job User Defined:");
  }
}

// Applied once to the finished list, so the code that builds lines need not watch their length,
// long job or code lists included.
std::vector<std::string> cut(std::vector<std::string> lines) {
  for (std::string& l : lines) l = LimitCut100(l);
  return lines;
}

// One to four reasons are returned as they are. Five or more gain a closing hint to use fewer
// limits, and none at all gets a general reason, so the result is never empty.
std::vector<std::string> closeReasons(std::vector<std::string> reasons) {
  if (reasons.size() > 4)
    reasons.push_back("You may have too many limits set.  Try reducing the number of limits your using.");
  else if (reasons.empty())
    reasons.push_back("You might have no transactions to Jobs and Cost Codes.");
  return reasons;
}

}  // namespace

// Ends are printed as `f` holds them, so a row already through CompleteDetailBounds shows an open
// account end as twelve Z's. `reader` supplies what belongs to the user and not to the format: the
// payroll right and the forced manager.
std::vector<std::string> DetailLimitLines(const JCLIMITS_Record& f, const LimitReader& reader) {
  std::vector<std::string> out{"Job Costing > Reports > Job Cost Detail Listing", "Report Title: " + f.ReportTitle.clip()};
  if (f.SelectedJournals == 1)
    out.push_back("Journals: " + LimitNumber(f.JournalFrom.value()) + " TO " + LimitNumber(f.JournalTo.value()));
  if (named(f.Department.view())) out.push_back("Department " + f.Department.clip() + " only");
  if (f.SelectedJournalIDs == 1) out.push_back(journalIds(f));
  if (f.SelectedJobs == 1) out.push_back("Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
  if (f.SelectedJobs == 2) out.push_back("Jobs:" + listOf(f, "JobID"));
  if (const char* c = category(f.CompleteInProcess[0])) out.push_back(c);
  if (f.SelectedCostCodes == 1) out.push_back("Cost Codes: " + f.CostCodeFrom.clip() + " TO " + f.CostCodeTo.clip());
  if (f.SelectedCostCodes == 2) out.push_back("Cost Codes:" + listOf(f, "CostCode"));
  {
    // The types are worth a line only when some, but not all seven, are chosen: L and M alone give
    // "Cost Types: LM".
    std::string letters;
    if (f.TypeL == 1) letters += "L";
    if (f.TypeM == 1) letters += "M";
    if (f.TypeS == 1) letters += "S";
    if (f.TypeE == 1) letters += "E";
    if (f.TypeG == 1) letters += "G";
    if (f.TypeB == 1) letters += "B";
    if (f.TypeIncome == 1) letters += "I";
    if (!letters.empty() && letters.size() < 7) out.push_back("Cost Types: " + letters);
  }
  if (f.SelectedFP == 1) out.push_back(fiscalPeriods(f));
  if (f.SelectedDates == 1) out.push_back("Dates: " + LimitDate(f.DateFrom) + " TO " + LimitDate(f.DateTo));
  if (f.SelectedAccounts == 1) out.push_back("Accounts: " + f.AccountFrom.clip() + " TO " + f.AccountTo.clip());
  if (f.PrintAmounts == 1) out.push_back("Print Transaction Amounts");
  if (f.Skip == 1) out.push_back("Print Billing and Profit Information");
  // The same list of groups can be kept in or left out; ChangeOrderDetail at 0 means it is kept
  // in.
  if (f.SelectedGroups == "1")
    out.push_back((f.ChangeOrderDetail == 0 ? "Include Groups: " : "Exclude Groups: ") + f.Groups.clip());
  // Comes from a global setting and not from the format, so it can print for a format with no
  // limits at all.
  if (EXECPR == 0) out.push_back("Executive Payroll Records Excluded");
  // In this family an amount of exactly 1 in this column is the switch for leaving voided
  // transactions out.
  if (f.ProjectedOverrunAmount.value() == rt::Decimal(1)) out.push_back("Voided Transactions are Omitted");
  // Printed only when the format asks for labor, as otherwise the missing right would change
  // nothing in the listing.
  if (f.TypeL == 1 && !reader.payrollRight) out.push_back("Payroll Transactions Excluded, Insufficient User Access");
  managers(out, f, reader, false);
  people(out, f);
  if (f.UsePriorMonthBudgets == 0) out.push_back("Codes with No Transactions Excluded");
  // SelectManager and SelectSupervisor hold three-way choices here: 0 none, 1 all unposted
  // entries, 2 only those from batches that do not repeat.
  if (f.SelectManager == 1) out.push_back("Includes Unposted Timesheets");
  if (f.SelectManager == 2) out.push_back("Includes Unposted Timesheets from non-repeating batches");
  if (f.SelectSupervisor == 1) out.push_back("Includes Unposted A/P Invoices");
  if (f.SelectSupervisor == 2) out.push_back("Includes Unposted A/P Invoices from non-repeating batches");
  customerLines(out, f);
  // This test guards the array index in jobDates: 0 is no limit, and a value above 11 has no text.
  if (f.SelectedAmounts >= 1 && f.SelectedAmounts <= 11) out.push_back(jobDates(f));
  if (const char* b = billingType(f.BillingType)) out.push_back(b);
  employeeLines(out, f, true);
  vendorLines(out, f);
  if (f.CRJournal == 1) out.push_back("Overtime and Premium Time Printed Separately");
  userDefinedLines(out, f);
  if (f.ColorCoding == 1) out.push_back("Open jobs in Black, Inactive jobs in Green, Closed jobs in Red");
  return cut(std::move(out));
}

// The by-employee listing has its own order and wording, so a new limit line has to be added here
// as well as in DetailLimitLines when it applies to both.
std::vector<std::string> EmployeeLimitLines(const JCLIMITS_Record& f, const LimitReader& reader) {
  std::vector<std::string> out{"Job Costing > Reports > Job Cost Detail Listing", "Report Title: " + f.ReportTitle.clip()};
  if (f.SelectedJournals == 1)
    out.push_back("Journals: " + LimitNumber(f.JournalFrom.value()) + " TO " + LimitNumber(f.JournalTo.value()));
  if (f.SelectedJournalIDs == 1) out.push_back(journalIds(f));
  if (f.SelectedJobs == 1) out.push_back("Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
  if (f.SelectedJobs == 2) out.push_back("Jobs:" + listOf(f, "JobID"));
  if (f.SelectedJobs != 0 && !f.CostCodeFrom.clip().empty() && !f.CostCodeTo.clip().empty())
    out.push_back("Cost Codes: " + f.CostCodeFrom.clip() + " TO " + f.CostCodeTo.clip());
  if (const char* c = category(f.CompleteInProcess[0])) out.push_back(c);
  // A fixed line: CompleteDetailBounds sets by-employee runs to labor whatever the format's types
  // were.
  out.push_back("Cost Types: Labor Only");
  if (f.SelectedFP == 1) out.push_back(fiscalPeriods(f));
  if (f.SelectedDates == 1) out.push_back("Dates: " + LimitDate(f.DateFrom) + " TO " + LimitDate(f.DateTo));
  if (f.SelectedAccounts == 1) out.push_back("Accounts: " + f.AccountFrom.clip() + " TO " + f.AccountTo.clip());
  if (f.PrintAmounts == 1) out.push_back("Print Transaction Amounts");
  if (f.Skip == 1) out.push_back("Print Billing and Profit Information");
  if (EXECPR == 0) out.push_back("Executive Payroll Records Excluded");
  if (f.ProjectedOverrunAmount.value() == rt::Decimal(1)) out.push_back("Voided Transactions are Omitted");
  if (f.SelectedGroups == "1") out.push_back("Groups: " + f.Groups.clip());
  managers(out, f, reader, true);
  people(out, f);
  if (f.SelectedAmounts >= 1 && f.SelectedAmounts <= 11) out.push_back(jobDates(f));
  if (const char* b = billingType(f.BillingType)) out.push_back(b);
  if (f.ColorCoding == 1) out.push_back("Open jobs in Black, Inactive jobs in Green, Closed jobs in Red");
  if (f.SelectedEmployees == 1) {
    if (f.EmployeeFrom != f.EmployeeTo) {
      // The compact form of an end, without the spaces that DetailLimitLines asks of
      // employeeLines: "(7)J.Smith".
      const auto side = [](std::uint32_t id) {
        const Person p = person(id);
        return cut32("(" + std::to_string(id) + ")" + firstChar(p.first) + "." + p.last);
      };
      out.push_back("Employees: " + side(f.EmployeeFrom) + " TO " + side(f.EmployeeTo));
    } else {
      out.push_back("Employee: (" + std::to_string(f.EmployeeFrom) + ") " + person(f.EmployeeFrom).full);
    }
  }
  if (f.SelectedEmployees == 2) {
    std::string s = "Employees:";
    for (const ListEntry& e : FormatList(f.LimitID, "EmployeeID")) {
      const Person p = person(e.number);
      s += " " + firstChar(p.first) + "." + p.last;
    }
    out.push_back(s);
  }
  return cut(std::move(out));
}

namespace {

// Selects between two listings whose lines are mostly the same but differ in order and in a few
// texts.
enum class Variant { Combined, Daily };

// Builds the lines of both listings in one pass, so a shared line is changed once. Where they
// part, the test on `daily` stands at the line itself.
std::vector<std::string> variantLines(const JCLIMITS_Record& f, const LimitReader& reader, Variant v) {
  const bool daily = v == Variant::Daily;
  std::vector<std::string> out{"Job Costing > Reports > Job Cost Detail Listing", "Report Title: " + f.ReportTitle.clip()};
  if (f.SelectedJournals == 1)
    out.push_back("Journals: " + LimitNumber(f.JournalFrom.value()) + " TO " + LimitNumber(f.JournalTo.value()));
  if (named(f.Department.view())) out.push_back("Department " + f.Department.clip() + " only");
  if (f.SelectedJournalIDs == 1) out.push_back(journalIds(f));
  if (f.SelectedJobs == 1) out.push_back("Jobs: " + f.JobFrom.clip() + " TO " + f.JobTo.clip());
  if (f.SelectedJobs == 2) out.push_back("Jobs:" + listOf(f, "JobID"));
  // Held as a lambda, like the category line below, because the two listings print this pair in
  // opposite order.
  const auto codes = [&] {
    if (daily ? f.SelectedCostCodes != 0 : f.SelectedCostCodes == 1)
      out.push_back("Cost Codes: " + f.CostCodeFrom.clip() + " TO " + f.CostCodeTo.clip());
    else if (f.SelectedCostCodes == 2)
      out.push_back("Cost Codes:" + listOf(f, "CostCode"));
  };
  const auto categoryLine = [&] {
    if (const char* c = category(f.CompleteInProcess[0])) out.push_back(c);
  };
  // Daily puts the cost codes before the job category, combined the category first.
  if (daily) codes(), categoryLine();
  else categoryLine(), codes();
  {
    std::string letters;
    if (f.TypeL == 1) letters += "L";
    if (f.TypeM == 1) letters += "M";
    if (f.TypeS == 1) letters += "S";
    if (f.TypeE == 1) letters += "E";
    if (f.TypeG == 1) letters += "G";
    if (f.TypeB == 1) letters += "B";
    if (f.TypeIncome == 1) letters += "I";
    // The letters are added in a fixed order, so all seven chosen can only spell this string, and
    // then no line is printed.
    if (!letters.empty() && letters != "LMSEGBI") out.push_back("Cost Types: " + letters);
  }
  if (!daily && f.CostToDate == "1") out.push_back("Labor Summarized by Paid Date");
  if (f.SelectedFP == 1) out.push_back(fiscalPeriods(f));
  if (f.SelectedDates == 1) out.push_back("Dates: " + LimitDate(f.DateFrom) + " TO " + LimitDate(f.DateTo));
  if (f.SelectedAccounts == 1) out.push_back("Accounts: " + f.AccountFrom.clip() + " TO " + f.AccountTo.clip());
  // The two listings report opposite sides of the same switch: daily says when amounts are left
  // out, combined when they are printed.
  if (daily && f.PrintAmounts == 0) out.push_back("Transaction Amounts Excluded");
  if (!daily && f.PrintAmounts == 1) out.push_back("Print Transaction Amounts");
  if (f.Skip == 1) out.push_back("Print Billing and Profit Information");
  // Worked out once because it is printed at two places: before the groups line for combined,
  // after the executive payroll line for daily.
  const bool voided = f.ProjectedOverrunAmount.value() == rt::Decimal(1);
  if (!daily && voided) out.push_back("Voided Transactions are Omitted");
  if (f.SelectedGroups == "1")
    out.push_back((f.ChangeOrderDetail == 0 ? "Include Groups: " : "Exclude Groups: ") + f.Groups.clip());
  if (EXECPR == 0) out.push_back("Executive Payroll Records Excluded");
  if (daily && voided) out.push_back("Voided Transactions are Omitted");
  if (f.TypeL == 1 && !reader.payrollRight)
    out.push_back(daily ? "Timesheet Records Excluded, Insufficient User Access"
                        : "Payroll Transactions Excluded, Insufficient User Access");
  managers(out, f, reader, true);
  people(out, f);
  if (f.UsePriorMonthBudgets == 0) out.push_back("Codes with No Transactions Excluded");
  // Unposted entries and customer limits are described for the combined listing only.
  if (!daily) {
    if (f.SelectManager == 1) out.push_back("Includes Unposted Timesheets");
    if (f.SelectManager == 2) out.push_back("Includes Unposted Timesheets from non-repeating batches");
    if (f.SelectSupervisor == 1) out.push_back("Includes Unposted A/P Invoices");
    if (f.SelectSupervisor == 2) out.push_back("Includes Unposted A/P Invoices from non-repeating batches");
    customerLines(out, f);
  }
  if (f.SelectedAmounts >= 1 && f.SelectedAmounts <= (daily ? 10 : 11)) out.push_back(jobDates(f));
  if (const char* b = billingType(f.BillingType)) out.push_back(b);
  if (!daily && f.CRJournal != 0) out.push_back("Overtime and Premium Time Printed Separately");
  // False asks for the compact range ends; a single employee or a list prints the same either way.
  employeeLines(out, f, false);
  vendorLines(out, f);
  userDefinedLines(out, f);
  return cut(std::move(out));
}

}  // namespace

std::vector<std::string> CombinedLimitLines(const JCLIMITS_Record& f, const LimitReader& reader) {
  return variantLines(f, reader, Variant::Combined);
}

std::vector<std::string> DailyLimitLines(const JCLIMITS_Record& f, const LimitReader& reader) {
  return variantLines(f, reader, Variant::Daily);
}

// True when either table has no rows, not only when both are empty. The scope comes first so both
// tables are in use while they are counted. The answer is what the two reason functions take as
// `tablesEmpty`.
bool DetailTablesEmpty() {
  db::TableScope tables{JCCOST, GLTRANS};
  const bool empty = db::RECORDS(JCCOST) == 0 || db::RECORDS(GLTRANS) == 0;
  return empty;
}

namespace {
// The reasons both listings give first. They are kept apart from laterReasons so that
// DetailEmptyReasons can put its cost type reasons between the two.
void commonReasons(std::vector<std::string>& r, const JCLIMITS_Record& f) {
  if (f.SelectedJobs == 1)
    r.push_back("There are no Jobs between " + f.JobFrom.clip() + " and " + f.JobTo.clip() +
                " or no costs have been posted to them.");
  // A cost code range with both ends blank limits nothing, so it is not offered as a reason; one
  // filled end is enough.
  if (f.SelectedCostCodes == 1 && (!f.CostCodeFrom.clip().empty() || !f.CostCodeTo.clip().empty()))
    r.push_back("There are no Cost Codes budgeted between " + f.CostCodeFrom.clip() + " and " + f.CostCodeTo.clip() +
                " or no costs have been posted to them.");
  if (f.SelectedGroups == "1")
    r.push_back("There are no costs to Group Codes that match your Group Code criteria.");
}
void laterReasons(std::vector<std::string>& r, const JCLIMITS_Record& f) {
  if (named(f.Department.view()))
    r.push_back("You have selected a Department that has no costs posted to it or should have selected ALL.");
  // One reason covers both titles, even when only one of the two was chosen.
  if (f.ProjectManagerID || f.SuperintendentID)
    r.push_back("You have selected a " + GLO.PROJECTMANAGERTITLE.clip() + " or " + GLO.SUPERINTENDENTTITLE.clip() +
                " that has no costs posted, or should have selected ALL.");
  if (f.SelectedAccounts == 1)
    r.push_back(
        "You have selected a range of GL Accounts that are not Job Cost Control accounts or that have no job costs "
        "posted to them.");
  if (f.SelectedFP == 1) r.push_back("You have selected a range of Fiscal Periods that have no job costs posted to them.");
  if (f.SelectedDates == 1)
    r.push_back("You have selected a range of Transaction or Posting Dates that have no job costs posted to them.");
}
const char* const kJournalReason =
    "You have selected a range of Journal Numbers or Journal IDs that have no job costs posted to them.";
}  // namespace

std::vector<std::string> DetailEmptyReasons(const JCLIMITS_Record& f, bool tablesEmpty) {
  // With an empty table no limit can be to blame, so this reason stands alone and the closing step
  // is skipped.
  if (tablesEmpty) return {"There are no records in the JCCost or GLTrans file!"};
  std::vector<std::string> r;
  commonReasons(r, f);
  // Here a type left out is the possible cause, so the tests are for 0, the reverse of the tests
  // in the limit lines.
  if (f.TypeL == 0) r.push_back("You have unselected to include Labor types.");
  if (f.TypeM == 0) r.push_back("You have unselected to include Material types.");
  if (f.TypeS == 0) r.push_back("You have unselected to include Subcontractor types.");
  if (f.TypeE == 0) r.push_back("You have unselected to include Equipment types.");
  if (f.TypeG == 0) r.push_back("You have unselected to include General types.");
  if (f.TypeB == 0) r.push_back("You have unselected to include Burden types.");
  laterReasons(r, f);
  // Unfinished and PrintNotes serve this family as the switches for inactive and closed jobs.
  if (f.Unfinished == 0) r.push_back("You have not checked the box to include Inactive Jobs.");
  if (f.PrintNotes == 0) r.push_back("You have not checked the box to include Closed Jobs.");
  if (f.SelectedJournals == 1) r.push_back(kJournalReason);
  // Runs last because it counts the reasons: with three types off, a job range and a date range
  // there are five, so the hint is added.
  return closeReasons(std::move(r));
}

// Leaves out the cost type reasons, since this listing is labor alone by design, and those on
// inactive and closed jobs. With fewer tests it reaches the general reason of closeReasons more
// easily.
std::vector<std::string> EmployeeEmptyReasons(const JCLIMITS_Record& f, bool tablesEmpty) {
  if (tablesEmpty) return {"There are no records in the JCCost or GLTrans file!"};
  std::vector<std::string> r;
  commonReasons(r, f);
  laterReasons(r, f);
  if (f.SelectedJournals == 1) r.push_back(kJournalReason);
  return closeReasons(std::move(r));
}

}  // namespace tlyjc::detail
