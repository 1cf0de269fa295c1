/*
 * Builds the ledger report's row filter from the limits record in two parallel forms, one to be
 * evaluated with bound values and one to be shown with the values written in. BuildCombinedFilter
 * passes a single Writer through the term writers in a fixed order; each appends clauses that
 * begin with " and ", and finishedFilter strips the first of these and adds the closing condition.
 * CombinedFilterInputsOf gathers beforehand the lists and settings the record itself does not
 * hold, so the building step reads no tables of its own.
 */
#include "reports/detail/CombinedFilter.h"

#include <algorithm>

#include "data/Globals.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/SYSTEMS.h"
#include "db/ColumnReader.h"
#include "reports/common/LimitTerms.h"
#include "reports/common/ReadFailure.h"
#include "reports/common/RunLimits.h"
#include "reports/detail/DetailFormat.h"
#include "reports/detail/DetailQueues.h"
#include "reports/detail/DetailViewFilter.h"
#include "rt/Strings.h"

namespace tlyjc::detail {
namespace {

// Writes the evaluated text and the shown text side by side: literal pieces
// go to both, values go to the evaluated text as bound names and to the
// shown text written in (texts between quotes, a quote doubled).
class Writer {
 public:
  // Both texts grow here together; each piece has to go through the methods below, or the shown
  // filter would no longer match the evaluated one.
  CombinedFilter out;
  Writer& lit(std::string_view s) {
    out.filter.text += s;
    out.shown += s;
    return *this;
  }
  // A literal whose evaluated form differs (a blank the evaluator needs).
  Writer& lit(std::string_view evaluated, std::string_view shown) {
    out.filter.text += evaluated;
    out.shown += shown;
    return *this;
  }
  // The evaluated text receives only a bound name, so a quote inside the value cannot end a
  // literal there. The shown text needs the doubling: O'Neil is written 'O''Neil'.
  Writer& text(const std::string& v) {
    out.filter.text += out.filter.name(rt::Value(v), true);
    std::string q;
    for (const char c : v) q += c == '\'' ? std::string("''") : std::string(1, c);
    out.shown += "'" + q + "'";
    return *this;
  }
  // A text value written without quotes on paper (the account limits).
  Writer& bareText(const std::string& v) {
    out.filter.text += out.filter.name(rt::Value(v), false);
    out.shown += v;
    return *this;
  }
  Writer& number(std::int64_t n) {
    out.filter.text += out.filter.name(rt::Value(n), false);
    out.shown += std::to_string(n);
    return *this;
  }
  // " field>=from and field<=to", or " field=from" when they are equal.
  void range(std::string_view field, std::int64_t from, std::int64_t to) {
    // Equal bounds shorten the clause; bounds in the wrong order are not swapped, so from 7 to 3
    // matches no row.
    if (from == to) {
      lit(" and ").lit(field).lit("=").number(from);
    } else {
      lit(" and ").lit(field).lit(">=").number(from);
      lit(" and ").lit(field).lit("<=").number(to);
    }
  }
  // The list pattern: " and (" term " or" ... ")"; no term selects nothing.
  template <typename Each>
  void anyOf(std::size_t n, Each term) {
    // An empty list must still write a clause, since leaving it out would select every row instead
    // of none.
    if (n == 0) {
      lit(" and 0=1");
      return;
    }
    // The parentheses keep the "or" terms together against the surrounding "and" clauses. Each
    // term brings its own leading blank, so two terms give " and ( X=1 or X=2)".
    lit(" and (");
    for (std::size_t i = 0; i < n; ++i) {
      term(i);
      if (i + 1 < n) lit(" or");
    }
    lit(")");
  }
};

// Tells whether a limit names someone or something: blank and "ALL", in any case, mean no limit.
bool named(std::string_view s) {
  const std::string c = rt::CLIP(s);
  return !c.empty() && rt::UPPER(c) != "ALL";
}

// One group pattern: the include term (" ... or" without its " or") or the
// exclude clause.
void groupPattern(Writer& w, const std::string& entry, bool include) {
  // Only the first three characters of an entry count. The clipped copy gives the length without
  // trailing blanks, while p is padded to three so that the tests of p[0] to p[2] stay in range
  // for a short entry.
  std::string p = rt::SUB(entry, 1, 3);
  const std::string c = rt::CLIP(p);
  p.resize(3, ' ');
  const std::size_t n = c.size();
  const auto at = [&](std::size_t i) { return std::string(1, p[i]); };
  const std::string eq = include ? "=" : " NOT=";
  // Included groups are terms of an "or" list that anyOf joins; excluded ones are separate clauses
  // and bring their own "and".
  const std::string lead = include ? " " : " and ";
  const bool star = c.find('*') != std::string::npos, mark = c.find('?') != std::string::npos;
  if (!star && !mark) {
    w.lit(lead).lit("GLT:GroupCode").lit(eq).text(include ? p : c);
  } else if (p[0] == '*') {
    const std::string rest = n > 1 ? c.substr(1, n - 1) : std::string();
    // The text after the star is compared with the end of the code: "*BC" has length 3, so the
    // last 2 characters must be "BC".
    w.lit(lead).lit("RIGHT(GLT:GroupCode," + std::to_string(n - 1) + ")").lit(eq).text(rest);
  } else if (p[1] == '*') {
    w.lit(lead).lit("(LEFT(GLT:GroupCode,1)").lit(eq).text(at(0));
    w.lit(" and RIGHT(GLT:GroupCode,1)").lit(eq).text(std::string(1, c.back())).lit(")");
  } else if (p[2] == '*') {
    w.lit(lead).lit("LEFT(GLT:GroupCode,2)").lit(eq).text(rt::SUB(p, 1, 2));
  } else if (p[0] == '?' && p[1] == '?') {
    w.lit(lead).lit("SUB(GLT:GroupCode,3,1)").lit(eq).text(at(2));
  } else if (p[1] == '?' && p[2] == '?') {
    w.lit(lead).lit("LEFT(GLT:GroupCode,1)").lit(eq).text(at(0));
  } else if (p[0] == '?' && p[2] == '?') {
    w.lit(lead).lit("SUB(GLT:GroupCode,2,1)").lit(eq).text(at(1));
  } else if (p[0] == '?') {
    // "?BC" leaves the first character open and compares the two from position 2 with "BC".
    w.lit(lead).lit("SUB(GLT:GroupCode,2,2)").lit(eq).text(p.substr(1, 2));
  } else if (p[1] == '?') {
    w.lit(lead).lit("(LEFT(GLT:GroupCode,1)").lit(eq).text(at(0));
    w.lit(" and SUB(GLT:GroupCode,3,1)").lit(eq).text(at(2)).lit(")");
  } else {
    w.lit(lead).lit("LEFT(GLT:GroupCode,2)").lit(eq).text(rt::SUB(p, 1, 2));
  }
}

// The jobs, fiscal periods and dates, the first limit that is on leading.
void writeLeadingLimits(Writer& w, const JCLIMITS_Record& f, const CombinedFilterInputs& in) {
  const auto jobs = [&] {
    if (f.SelectedJobs == 1) {
      const std::string from = rt::CLIP(f.JobFrom.view()), to = rt::CLIP(f.JobTo.view());
      if (from == to) {
        w.lit(" and UPPER(GLT:JobID)=").text(from);
      } else {
        w.lit(" and UPPER(GLT:JobID)>=").text(from);
        w.lit(" and UPPER(GLT:JobID)<=", "and UPPER(GLT:JobID)<=").text(to);
      }
    } else if (f.SelectedJobs == 2) {
      // A single job needs no parentheses; an empty list goes to anyOf and selects nothing.
      if (in.jobs.size() == 1) w.lit(" and UPPER(GLT:JobID)=").text(rt::CLIP(in.jobs[0]));
      else w.anyOf(in.jobs.size(), [&](std::size_t i) { w.lit(" UPPER(GLT:JobID)=").text(rt::CLIP(in.jobs[i])); });
    }
    // Written whether or not jobs are limited, so the filter has at least one clause before the
    // closing condition is added.
    w.lit(" and GLT:SubsidiaryID=").text("J");
  };
  const auto periods = [&] {
    if (f.SelectedFP == 1) w.range("GLT:FiscalPeriod", f.FPFrom.value().toInt(), f.FPTo.value().toInt());
  };
  const auto dates = [&] {
    if (f.SelectedDates == 1) w.range("GLT:TransDate", f.DateFrom, f.DateTo);
  };
  // 2-5. The first limit that is on leads.
  if (f.SelectedJobs) {
    // All three writers run in each branch and test their own switches. The clauses are joined by
    // "and", so the order changes how the filter reads, not which rows it selects.
    jobs(), periods(), dates();
  } else if (f.SelectedFP) {
    periods(), jobs(), dates();
  } else if (f.SelectedDates) {
    dates(), jobs(), periods();
  } else {
    jobs(), periods(), dates();
  }
}

// The customers and the job master's own limits.
void writeCustomerAndJobTerms(Writer& w, const JCLIMITS_Record& f, const CombinedFilterInputs& in) {
  // 6. Customers.
  if (f.SelectedCustomers == 1) {
    w.range("JCH:CustomerID", f.CustomerFrom, f.CustomerTo);
  } else if (f.SelectedCustomers == 2) {
    // A customer list that is switched on but empty selects nothing.
    w.anyOf(in.customers.size(), [&](std::size_t i) { w.lit(" JCH:CustomerID=").number(in.customers[i]); });
  }
  // 7-11. The job master.
  if (f.PrintNotes == 0) w.lit(" and JCH:Closed=0");
  if (f.Unfinished == 0) w.lit(" and JCH:Active=1");
  if (!f.CompleteInProcess.clip().empty()) w.lit(" and JCH:Category=").text(f.CompleteInProcess.clip());
  // AmountFrom and AmountTo serve here as the bounds of whichever job field SelectedAmounts picks;
  // a null field name means no clause.
  if (const char* field = JobDateField(f.SelectedAmounts))
    w.range(field, f.AmountFrom.value().toInt(), f.AmountTo.value().toInt());
  if (const char* type = BillingTypeCode(f.BillingType)) w.lit(" and JCH:BillingType=").text(type);
}

// The cost codes, journals, accounts and department.
void writeCodeAndAccountTerms(Writer& w, const JCLIMITS_Record& f, const CombinedFilterInputs& in) {
  // 12. Cost codes (the values as stored, the ledger's code upper-cased).
  if (f.SelectedCostCodes == 1 && (!f.CostCodeFrom.clip().empty() || !f.CostCodeTo.clip().empty())) {
    // Reached when at least one bound is filled; two blank bounds count as no limit.
    const std::string from = f.CostCodeFrom.clip(), to = f.CostCodeTo.clip();
    if (from == to) {
      w.lit(" and UPPER(GLT:CostCode)=").text(from);
    } else {
      w.lit(" and UPPER(GLT:CostCode)>=").text(from);
      w.lit(" and UPPER(GLT:CostCode)<=").text(to);
    }
  } else if (f.SelectedCostCodes == 2) {
    w.anyOf(in.costCodes.size(), [&](std::size_t i) { w.lit(" UPPER(GLT:CostCode)=").text(rt::CLIP(in.costCodes[i])); });
  }
  // 13-15.
  if (f.SelectedJournals == 1) w.range("GLT:JournalNo", f.JournalFrom.value().toInt(), f.JournalTo.value().toInt());
  if (f.SelectedAccounts == 1) {
    w.lit(" and GLT:AccountNumber>=").bareText(f.AccountFrom.clip());
    w.lit(" and GLT:AccountNumber<=").bareText(f.AccountTo.clip());
  }
  // Both conditions are needed: a department left in the record has no effect when departments are
  // not in use.
  if (in.departmentsInUse && named(f.Department.view())) w.lit(" and JCH:DepartmentID=").text(f.Department.clip());
}

// The managers, the salesman, the foreman and the estimator.
void writePeopleTerms(Writer& w, const JCLIMITS_Record& f, const CombinedFilterInputs& in) {
  // 17. Managers: the joined ids, each as wide as JOBIDLEN so that the step
  // finds every one of them.
  if (f.ProjectManagerID || f.SuperintendentID) {
    if (in.managedJobs.empty()) {
      // A manager was asked for but has no jobs, so no row may pass; without this clause the limit
      // would vanish.
      w.lit(" and 0=1");
    } else {
      const std::size_t width = static_cast<std::size_t>(std::max(1, in.jobIdLength));
      std::string joined;
      for (const std::string& j : in.managedJobs) {
        std::string id = rt::CLIP(j);
        // Padding keeps each id at a multiple of the step. With width 4, "A1" and "B22" join as
        // "A1  B22 " and start at 1 and 5; unpadded, "B22" would start at 3 and be stepped over.
        if (id.size() < width) id.resize(width, ' ');
        joined += id;
      }
      w.lit(" and INSTRING(CLIP(GLT:JobID),").text(joined).lit("," + std::to_string(width) + ",1)");
    }
  }
  // 18.
  if (named(f.Salesman.view())) w.lit(" and JCH:Salesman=").text(f.Salesman.clip());
  if (named(f.Foreman.view())) w.lit(" and JCH:Foreman=").text(f.Foreman.clip());
  if (named(f.Estimator.view())) w.lit(" and JCH:Estimator=").text(f.Estimator.clip());
}

// The journal ids and the cost types.
void writeJournalAndTypeTerms(Writer& w, const JCLIMITS_Record& f) {
  // 19. Journal ids.
  if (const auto ids = SelectedJournalIds(f))
    w.anyOf(ids->size(), [&](std::size_t i) { w.lit(" GLT:JournalID=").text((*ids)[i]); });
  // 20. Cost types (income: the rows without a cost code).
  if (const auto types = SelectedCostTypes(f)) {
    // Income is recognized by its cost code and the other types by their letter, so each term
    // carries its own field and all can share one "or" list.
    std::vector<std::pair<const char*, std::string>> terms;
    for (const char* letter : *types) terms.emplace_back(" GLT:CostType=", letter);
    if (f.TypeIncome) terms.emplace_back(" GLT:CostCode=", kIncomeCode);
    w.anyOf(terms.size(), [&](std::size_t i) { w.lit(terms[i].first).text(terms[i].second); });
  }
}

// The groups, the employees and the vendors.
void writeGroupEmployeeVendorTerms(Writer& w, const JCLIMITS_Record& f, const CombinedFilterInputs& in) {
  // 22. Groups.
  if (f.SelectedGroups == "1" && !f.Groups.clip().empty()) {
    // ChangeOrderDetail chooses the direction: 0 prints rows matching any of the groups, anything
    // else adds one excluding clause per group.
    const std::vector<std::string> groups = GroupPieces(f.Groups.clip());
    if (f.ChangeOrderDetail == 0) {
      w.anyOf(groups.size(), [&](std::size_t i) { groupPattern(w, groups[i], true); });
    } else {
      for (const std::string& g : groups) groupPattern(w, g, false);
    }
  }
  // 23. Employees (rows without one always pass).
  if (f.SelectedEmployees == 1) {
    if (f.EmployeeFrom == f.EmployeeTo) {
      // Employee id 0 marks a row without an employee, and the parentheses keep that alternative
      // from loosening the clauses around it.
      w.lit(" and (GLT:EmployeeID=0 or GLT:EmployeeID=").number(f.EmployeeFrom).lit(")");
    } else {
      w.lit(" and (GLT:EmployeeID=0 or (GLT:EmployeeID>=").number(f.EmployeeFrom);
      w.lit(" and GLT:EmployeeID<=").number(f.EmployeeTo).lit("))");
    }
  } else if (f.SelectedEmployees == 2 && !in.employees.empty()) {
    if (in.employees.size() == 1) {
      w.lit(" and (GLT:EmployeeID=0 or GLT:EmployeeID=").number(in.employees[0]).lit(")");
    } else {
      // An empty employee list adds no clause at all, unlike the job and customer lists, where it
      // selects nothing.
      w.lit(" and (GLT:EmployeeID=0 or (");
      for (std::size_t i = 0; i < in.employees.size(); ++i) {
        w.lit(" GLT:EmployeeID=").number(in.employees[i]);
        if (i + 1 < in.employees.size()) w.lit(" or");
      }
      w.lit("))");
    }
  }
  // 24. Vendors.
  if (f.SelectedVendors == 1) {
    if (f.VendorFrom == f.VendorTo) {
      // Rows without a vendor get no exception here, in contrast to the employee limit.
      w.lit(" and GLT:VendorID=").number(f.VendorFrom);
    } else {
      w.lit(" and (GLT:VendorID>=").number(f.VendorFrom);
      w.lit(" and GLT:VendorID<=").number(f.VendorTo).lit(")");
    }
  } else if (f.SelectedVendors == 2 && !in.vendors.empty()) {
    if (in.vendors.size() == 1) w.lit(" and GLT:VendorID=").number(in.vendors[0]);
    else w.anyOf(in.vendors.size(), [&](std::size_t i) { w.lit(" GLT:VendorID=").number(in.vendors[i]); });
  }
}

// Takes the text out of the writer by moving it, so the writer must not be used afterwards.
CombinedFilter finishedFilter(Writer& w) {
  // 25. The leading " and " goes; receipts never print.
  CombinedFilter out = std::move(w.out);
  // " and " is 5 characters long and is removed only at the very start, from both texts alike.
  for (std::string* s : {&out.filter.text, &out.shown})
    if (s->rfind(" and ", 0) == 0) s->erase(0, 5);
  // Added after the stripping, because this " and " joins on to clauses already there.
  out.filter.text += " and GLT:JournalID <> ";
  out.filter.text += out.filter.name(rt::Value(std::string("C/R")), true);
  out.shown += " and GLT:JournalID <> 'C/R'";
  return out;
}

}  // namespace

// Changes the caller's record when the by-employee letter is chosen, so the type switches read
// later from f are those the filter used. That change has to come before writeJournalAndTypeTerms,
// which turns the switches into terms.
CombinedFilter BuildCombinedFilter(JCLIMITS_Record& f, const CombinedFilterInputs& in) {
  Writer w;
  writeLeadingLimits(w, f, in);
  writeCustomerAndJobTerms(w, f, in);
  writeCodeAndAccountTerms(w, f, in);
  // 16. The by-employee letter lists labor alone.
  if (rt::UPPER(f.DetailSummary.clip()) == "E") {
    f.TypeL = 1;
    // Income is cleared with the other types, since it would otherwise add its own term beside
    // labor.
    f.TypeM = f.TypeS = f.TypeE = f.TypeG = f.TypeB = f.TypeIncome = 0;
  }
  writePeopleTerms(w, f, in);
  writeJournalAndTypeTerms(w, f);
  // 21.
  w.lit(" and GLT:Description NOT=").text("Retention Relieved");
  writeGroupEmployeeVendorTerms(w, f, in);
  return finishedFilter(w);
}

// Collects what BuildCombinedFilter needs besides the record: the selection lists, taken over from
// the detail view's filter inputs, the managers' jobs and two settings. The managers' jobs are
// looked up only when a manager or superintendent is set, the same test that decides whether their
// clause is written.
CombinedFilterInputs CombinedFilterInputsOf(const JCLIMITS_Record& f) {
  CombinedFilterInputs in;
  ViewFilterInputs lists = DetailViewFilterInputs(f);
  in.jobs = std::move(lists.jobs);
  in.costCodes = std::move(lists.costCodes);
  in.customers = std::move(lists.customers);
  in.employees = std::move(lists.employees);
  in.vendors = std::move(lists.vendors);
  if (f.ProjectManagerID || f.SuperintendentID)
    in.managedJobs = ManagerLimit({f.ProjectManagerID, f.SuperintendentID}).jobs();
  bool first = true;
  if (!db::eachKeyRow(SYS_KEYRECORDID, {"UseDepartments"}, {}, [&](const db::ColumnRow& r) {
        // Only the first row of the settings table decides; later rows are read past.
        if (first) in.departmentsInUse = r.integer(0) == 1;
        first = false;
      }))
    ReadFailed("Systems");
  // A length of 0 falls back to 10, which becomes the step of the managed-jobs search.
  in.jobIdLength = JOBIDLEN ? JOBIDLEN : 10;
  return in;
}

}  // namespace tlyjc::detail
