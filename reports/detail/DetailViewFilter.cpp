/*
 * Turns the limits the user chose into the filter text for the detail view. DetailViewFilterInputs
 * first fetches the lists the limits refer to; BuildDetailViewFilter then passes one LimitTerms
 * through the helpers, which append their conditions to it as " and ..." terms, and cuts the first
 * " and " at the end. A limit that is not set adds no term. The job, period or date clause must
 * stay in front, and the income pass leaves out the journal and cost type terms.
 */
#include "reports/detail/DetailViewFilter.h"

#include "reports/common/LimitTerms.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailQueues.h"
#include "rt/Strings.h"

namespace tlyjc::detail {
namespace {

// The blanks go first, then the case, so "ab1  " becomes "AB1" and can be compared with an UPPER()
// field.
std::string upperClip(std::string_view s) { return rt::UPPER(std::string(rt::clipView(s))); }

// A blank name and "ALL" in any case both mean no limit, so "All " adds no term.
bool named(std::string_view s) {
  const std::string c = upperClip(s);
  return !c.empty() && c != "ALL";
}

// The jobs, fiscal periods and dates, the field of the view's key first.
void addLeadingLimits(LimitTerms& b, const JCLIMITS_Record& f, const ViewFilterInputs& in) {
  // 1 is a range and 2 a picked list; other values, and an empty list, add nothing. Equal ends are
  // reported to range() as a single value.
  const auto jobs = [&] {
    if (f.SelectedJobs == 1) {
      const std::string from = upperClip(f.JobFrom.view()), to = upperClip(f.JobTo.view());
      b.range("UPPER(GLT:JobID)", b.text(from), b.text(to), from == to);
    } else if (f.SelectedJobs == 2 && !in.jobs.empty()) {
      std::vector<std::string> items;
      for (const std::string& j : in.jobs) items.push_back("UPPER(GLT:JobID)=" + b.text(upperClip(j)));
      b.anyOf(items, false);
    }
  };
  const auto periods = [&] {
    if (!f.SelectedFP) return;
    const std::int64_t from = f.FPFrom.value().toInt(), to = f.FPTo.value().toInt();
    b.range("GLT:FiscalPeriod", b.number(from), b.number(to), from == to);
  };
  const auto dates = [&] {
    if (!f.SelectedDates) return;
    b.range("GLT:TransDate", b.number(f.DateFrom), b.number(f.DateTo), f.DateFrom == f.DateTo);
  };
  // 1. The clause on the field of the view's key first.
  if (f.SelectedJobs == 1 || f.SelectedJobs == 2) {
    jobs();
    periods();
    dates();
  } else if (f.SelectedFP) {
    // Without a job limit the period takes the lead, and the dates lead only when neither is set.
    // The set of terms is the same in each branch; just their order differs.
    periods();
    jobs();
    dates();
  } else if (f.SelectedDates) {
    dates();
    jobs();
    periods();
  } else {
    jobs();
    periods();
    dates();
  }
}

// The customers and the job master's own limits.
void addCustomerAndJobTerms(LimitTerms& b, const JCLIMITS_Record& f, const ViewFilterInputs& in) {
  // 2. Customers of the job.
  if (f.SelectedCustomers == 1) {
    b.range("JCH:CustomerID", b.number(f.CustomerFrom), b.number(f.CustomerTo), f.CustomerFrom == f.CustomerTo);
  } else if (f.SelectedCustomers == 2) {
    std::vector<std::string> items;
    for (const std::uint32_t c : in.customers) items.push_back("JCH:CustomerID=" + b.number(c));
    b.anyOf(items);
  }
  // 3-7. The job master.
  if (!f.PrintNotes) b.add(" and JCH:Closed=0");
  if (!f.Unfinished) b.add(" and JCH:Active=1");
  // Blank means any category.
  if (!f.CompleteInProcess.clip().empty()) b.add(" and JCH:Category=" + b.text(f.CompleteInProcess.clip()));
  if (named(f.Salesman.view())) b.add(" and JCH:Salesman=" + b.text(f.Salesman.clip()));
  if (named(f.Foreman.view())) b.add(" and JCH:Foreman=" + b.text(f.Foreman.clip()));
  if (named(f.Estimator.view())) b.add(" and JCH:Estimator=" + b.text(f.Estimator.clip()));
  // JobDateField picks the job field from SelectedAmounts; a null means there is no such limit.
  // The Amount ends are compared with that field as whole numbers.
  if (const char* field = JobDateField(f.SelectedAmounts)) {
    const std::int64_t from = f.AmountFrom.value().toInt(), to = f.AmountTo.value().toInt();
    b.range(field, b.number(from), b.number(to), from == to);
  }
  b.billingType(f);
}

// The cost codes, journals, accounts and department.
void addCodeAndAccountTerms(LimitTerms& b, const JCLIMITS_Record& f, const ViewFilterInputs& in) {
  // 8. Cost codes (appended to what came before).
  b.costCodes(f, in.costCodes);
  // 9-11.
  if (f.SelectedJournals) {
    const std::int64_t from = f.JournalFrom.value().toInt(), to = f.JournalTo.value().toInt();
    b.range("GLT:JournalNo", b.number(from), b.number(to), from == to);
  }
  // Both ends belong to the range, and the accounts are compared as text, not as numbers.
  if (f.SelectedAccounts)
    b.add(" and GLT:AccountNumber>=" + b.text(f.AccountFrom.clip()) + " and GLT:AccountNumber<=" +
          b.text(f.AccountTo.clip()));
  if (named(f.Department.view())) b.add(" and JCH:DepartmentID=" + b.text(f.Department.clip()));
}

// The cost pass's journals and cost types (labor alone for E and e,
// as the completed format says).
void addCostPassTerms(LimitTerms& b, const JCLIMITS_Record& f) {
  // No value means no journal term at all, which is different from a list that happens to be
  // empty.
  if (const auto ids = SelectedJournalIds(f)) {
    std::vector<std::string> items;
    for (const std::string& id : *ids) items.push_back("GLT:JournalID=" + b.text(id));
    b.anyOf(items);
  }
  if (const auto types = SelectedCostTypes(f)) {
    std::vector<std::string> items;
    for (const char* letter : *types) items.push_back("GLT:CostType=" + b.text(letter));
    // Income has no cost type letter, so it is matched by its cost code. With labor and income
    // chosen, a row passes if its type is L or its code is the income code.
    if (f.TypeIncome) items.push_back("GLT:CostCode=" + b.text(kIncomeCode));
    b.anyOf(items);
  }
}

// The employees and the vendors.
void addEmployeeAndVendorTerms(LimitTerms& b, const JCLIMITS_Record& f, const ViewFilterInputs& in) {
  // 15. Employees (lines without one pass).
  if (f.SelectedEmployees == 1) {
    // For the range 5 to 9, rows with employee 0, 5 or 9 pass and one with 12 does not.
    if (f.EmployeeFrom == f.EmployeeTo)
      b.add(" and (GLT:EmployeeID=0 or GLT:EmployeeID=" + b.number(f.EmployeeFrom) + ")");
    else
      b.add(" and (GLT:EmployeeID=0 or (GLT:EmployeeID>=" + b.number(f.EmployeeFrom) +
            " and GLT:EmployeeID<=" + b.number(f.EmployeeTo) + "))");
  } else if (f.SelectedEmployees == 2 && !in.employees.empty()) {
    if (in.employees.size() == 1) {
      b.add(" and (GLT:EmployeeID=0 or GLT:EmployeeID=" + b.number(in.employees[0]) + ")");
    } else {
      // The inner brackets keep the picked employees together: 3 and 7 give "(GLT:EmployeeID=0 or
      // ( GLT:EmployeeID=3 or GLT:EmployeeID=7))". The last one gets no " or".
      std::string s = " and (GLT:EmployeeID=0 or (";
      for (std::size_t i = 0; i < in.employees.size(); ++i)
        s += " GLT:EmployeeID=" + b.number(in.employees[i]) + (i + 1 < in.employees.size() ? " or" : "");
      b.add(s + "))");
    }
  }
  // 16. Vendors.
  if (f.SelectedVendors == 1) {
    // Unlike the employees, a row without a vendor gets no pass of its own here.
    if (f.VendorFrom == f.VendorTo)
      b.add(" and GLT:VendorID=" + b.number(f.VendorFrom));
    else
      b.add(" and (GLT:VendorID>=" + b.number(f.VendorFrom) + " and GLT:VendorID<=" + b.number(f.VendorTo) + ")");
  } else if (f.SelectedVendors == 2 && !in.vendors.empty()) {
    std::vector<std::string> items;
    for (const std::uint32_t v : in.vendors) items.push_back("GLT:VendorID=" + b.number(v));
    b.anyOf(items, false);
  }
}

}  // namespace

// Gives no value when the limit is off or all eight journals are ticked. Rows of a journal outside
// the eight then pass too, which a list of all eight would keep out.
std::optional<std::vector<std::string>> SelectedJournalIds(const JCLIMITS_Record& f) {
  if (f.SelectedJournalIDs != 1 || (f.APJournal && f.SJournal && f.PRJournal && f.JCJournal && f.GJournal &&
                                    f.ECJournal && f.UDJournal1 && f.UDJournal2))
    return std::nullopt;
  return CheckedJournals(f, [](std::string_view id) { return rt::CLIP(id); });
}

// The caller's function shapes the two user-defined names, so the filter can clip them while
// another caller treats them differently. It is called only for a ticked journal.
std::vector<std::string> CheckedJournals(const JCLIMITS_Record& f, std::string (*userJournal)(std::string_view)) {
  std::vector<std::string> ids;
  if (f.APJournal) ids.push_back("A/P");
  if (f.SJournal) ids.push_back("S/J");
  if (f.PRJournal) ids.push_back("P/R");
  if (f.JCJournal) ids.push_back("J/C");
  if (f.GJournal) ids.push_back("G/J");
  if (f.ECJournal) ids.push_back("E/C");
  if (f.UDJournal1) ids.push_back(userJournal(f.UDJournal1Text.view()));
  if (f.UDJournal2) ids.push_back(userJournal(f.UDJournal2Text.view()));
  return ids;
}

// The letters are string literals, so the pointers outlive the call. With income alone ticked the
// list is empty, and the caller adds the income code itself.
std::optional<std::vector<const char*>> SelectedCostTypes(const JCLIMITS_Record& f) {
  if (f.TypeL && f.TypeM && f.TypeS && f.TypeE && f.TypeG && f.TypeB && f.TypeIncome) return std::nullopt;
  std::vector<const char*> letters;
  for (const auto& [on, letter] : {std::pair{f.TypeL, "L"}, std::pair{f.TypeM, "M"}, std::pair{f.TypeS, "S"},
                                   std::pair{f.TypeE, "E"}, std::pair{f.TypeG, "G"}, std::pair{f.TypeB, "B"}})
    if (on) letters.push_back(letter);
  return letters;
}

CustomFilter BuildDetailViewFilter(const JCLIMITS_Record& f, bool incomePass, const ViewFilterInputs& in) {
  LimitTerms b(false);
  addLeadingLimits(b, f, in);
  addCustomerAndJobTerms(b, f, in);
  addCodeAndAccountTerms(b, f, in);
  // The income pass picks its rows by the income code further down, so journals and cost types do
  // not narrow it.
  if (!incomePass) addCostPassTerms(b, f);
  // 14. Groups: the pass's matcher.
  if (in.groups) b.add(" and LOC:GroupPasses=1");
  addEmployeeAndVendorTerms(b, f, in);
  // 17.
  b.add(" and GLT:SubsidiaryID=" + b.text("J"));
  if (incomePass) b.add(" and GLT:CostCode=" + b.text(kIncomeCode));
  // The leading " and " goes.
  CustomFilter out = std::move(b.f);
  // Five characters go, and only at the very start: " and A=1 and B=2" becomes "A=1 and B=2". The
  // subsidiary term is always added, so the text is never empty.
  if (out.text.rfind(" and ", 0) == 0) out.text.erase(0, 5);
  return out;
}

ViewFilterInputs DetailViewFilterInputs(const JCLIMITS_Record& f) {
  ViewFilterInputs in;
  // A list is read only when its limit is set to 2. Job IDs are cut to their first ten characters,
  // the width of the job ID field.
  if (f.SelectedJobs == 2)
    for (const ListEntry& e : FormatList(f.LimitID, "JobID")) in.jobs.push_back(rt::SUB(e.text, 1, 10));
  if (f.SelectedCostCodes == 2)
    for (const ListEntry& e : FormatList(f.LimitID, "CostCode")) in.costCodes.push_back(e.text);
  if (f.SelectedCustomers == 2)
    for (const ListEntry& e : FormatList(f.LimitID, "CustomerID")) in.customers.push_back(e.number);
  if (f.SelectedEmployees == 2)
    for (const ListEntry& e : FormatList(f.LimitID, "EmployeeID")) in.employees.push_back(e.number);
  if (f.SelectedVendors == 2)
    for (const ListEntry& e : FormatList(f.LimitID, "VendorID")) in.vendors.push_back(e.number);
  // The group matcher is asked for only when the setting is "1" and some groups are given; a blank
  // list leaves the term out.
  in.groups = f.SelectedGroups == "1" && !f.Groups.clip().empty();
  return in;
}

}  // namespace tlyjc::detail
