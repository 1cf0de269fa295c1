/*
 * Turns what one budget line has against it into print entries: ledger rows through posted,
 * unposted time through timesheets, unposted invoices through invoices. Each method tests its
 * source line against the format's limits, fills a SortLine and appends it to the caller's list,
 * which is neither cleared nor sorted here. The format switches kept in f_ decide whether
 * quantities and amounts are filled in and whether hours are split. An amount goes both to the
 * total and, through setColumn, to the column of its cost type, so the columns of an entry add
 * across to its total.
 */
#include "reports/detail/DailyEntries.h"

#include "data/Globals.h"
#include "rt/Strings.h"

namespace tlyjc::detail {
namespace {

std::string upper(std::string_view s) { return rt::UPPER(rt::CLIP(s)); }
bool endsWith(std::string_view s, std::string_view e) {
  // The size test must come first: with a shorter text the subtraction would wrap around and
  // substr would throw.
  return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}

}  // namespace

DailyEntries::DailyEntries(const JCLIMITS_Record& f, PayrollRule& payroll, std::vector<std::uint32_t> employees,
                           std::vector<std::uint32_t> vendors)
    : f_(f),
      payroll_(payroll),
      employees_(employees.begin(), employees.end()),
      vendors_(vendors.begin(), vendors.end()) {
  builder.setOptions(f);
  builder.vendorAndCustomer = true;
}

char DailyEntries::typeOfCode(std::string_view code) const {
  // The type letter stands directly after the cost code. With COSTCODELEN 6, "010100L" gives 'L'
  // from position 6; a code of six characters or fewer gives a blank, which setColumn puts in no
  // column.
  const std::size_t at = static_cast<std::size_t>(COSTCODELEN);
  return code.size() > at ? code[at] : ' ';
}

bool DailyEntries::quantityShown(const DailyBudgetLine& b, char type) const {
  // When CostTypeSummary is set, units appear only for lines with a unit budget; labor hours
  // appear regardless.
  return f_.CostTypeSummary == 0 || !b.currentUnitBudget.isZero() || type == 'L';
}

void DailyEntries::setColumn(SortLine& s, char type, const rt::Decimal& amount) const {
  switch (type) {
    case 'L': s.labor = amount; break;
    case 'M': s.material = amount; break;
    case 'S': s.subcontract = amount; break;
    case 'E': s.equipment = amount; break;
    case 'G': s.general = amount; break;
    case 'B': s.other = amount; break;
    // An entry of another type keeps its amount in the total alone.
    default: break;
  }
}

bool DailyEntries::rowPasses(const LedgerLine& l) {
  const JCLIMITS_Record& f = f_;
  if (f.SelectedJournals == 1) {
    const rt::Decimal n(l.journalNo);
    if (n < f.JournalFrom.value() || n > f.JournalTo.value()) return false;
  }
  if (f.SelectedDates == 1) {
    // BondingSort picks the date that is limited: "T" means the transaction date, anything else
    // the posting date.
    const rt::Date d = f.BondingSort == "T" ? l.transDate : l.postingDate;
    if (d < f.DateFrom || d > f.DateTo) return false;
  }
  if (f.SelectedAccounts == 1) {
    const std::string a = rt::CLIP(l.account);
    if (a < f.AccountFrom.clip() || a > f.AccountTo.clip()) return false;
  }
  if (f.SelectedFP == 1) {
    const rt::Decimal p(l.fiscalPeriod);
    if (p < f.FPFrom.value() || p > f.FPTo.value()) return false;
  }
  if (f.SelectedJournalIDs == 1) {
    const std::string j = upper(l.journalId);
    const struct {
      const char* id;
      std::uint8_t on;
    } named[] = {{"A/P", f.APJournal}, {"S/J", f.SJournal}, {"P/R", f.PRJournal},
                 {"J/C", f.JCJournal}, {"G/J", f.GJournal}, {"E/C", f.ECJournal}};
    // A switch that is off drops its own journal only. A row whose journal id matches none of the
    // named or user-defined ones passes.
    for (const auto& n : named)
      if (j == n.id && !n.on) return false;
    if (!f.UDJournal1 && j == upper(f.UDJournal1Text.view())) return false;
    if (!f.UDJournal2 && j == upper(f.UDJournal2Text.view())) return false;
  }
  if (f.TypeIncome == 0 && rt::CLIP(l.costCode) == kIncomeCode) return false;
  if (!payroll_.showsRow(l.employee, l.prTransId, l.description)) return false;
  // Rows without an employee skip the employee limits. The vendor limits below test every row, so
  // vendor 0 passes only if the range or list holds 0.
  if (l.employee) {
    if (f.SelectedEmployees == 1 && (l.employee < f.EmployeeFrom || l.employee > f.EmployeeTo)) return false;
    if (f.SelectedEmployees == 2 && !employees_.count(l.employee)) return false;
  }
  if (f.SelectedVendors == 1 && (l.vendor < f.VendorFrom || l.vendor > f.VendorTo)) return false;
  if (f.SelectedVendors == 2 && !vendors_.count(l.vendor)) return false;
  return true;
}

void DailyEntries::posted(const DailyBudgetLine& b, const std::vector<LedgerLine>& rows, std::vector<SortLine>& out) {
  const bool amounts = f_.PrintAmounts == 1;
  for (const LedgerLine& l : rows) {
    if (!rowPasses(l)) continue;
    const char type = l.costType.empty() ? ' ' : l.costType[0];
    SortLine s;
    s.recordId = l.recordId;
    s.transDate = l.transDate;
    s.jobId = l.jobId;
    s.codeTypeGroup = l.codeTypeGroup;
    const rt::Decimal quantity = DebitPositive(l, l.quantity);
    if (quantityShown(b, type)) s.quantity = quantity;
    const bool labor = type == 'L';
    if (labor) {
      // Premium hours count as overtime here. A debit of 10 hours with 2 overtime and 1 premium
      // gives 3 overtime and 7 regular.
      const rt::Decimal overtime = DebitPositive(l, l.prQuantityOT + l.prQuantityPT);
      s.overtimeHours = overtime;
      s.regularHours = quantity - overtime;
    }
    if (amounts) {
      s.amount = DebitPositive(l, l.amount);
      setColumn(s, type, s.amount.value());
    }
    const std::string description = builder.costDescription(l);
    s.description = description;
    // Only labor rows are split, and only when CRJournal is set; other rows go out whole.
    if (!(labor && f_.CRJournal != 0)) {
      out.push_back(std::move(s));
      continue;
    }
    // Overtime and premium time apart: one entry per part with hours or an
    // amount, each with its own hours.
    const std::string base = rt::CLIP(rt::SUB(description, 1, 60));
    // Each part starts as a copy of the whole entry, so its hours, amount and labor column must
    // all be overwritten, or the whole row's figures would be counted again.
    const auto part = [&](const rt::Decimal& hours, const rt::Decimal& amount, bool regular, const char* suffix) {
      if (hours.isZero() && amount.isZero()) return;
      SortLine p = s;
      const rt::Decimal h = DebitPositive(l, hours), a = DebitPositive(l, amount);
      p.quantity = h;
      p.regularHours = regular ? h : rt::Decimal();
      p.overtimeHours = regular ? rt::Decimal() : h;
      p.amount = rt::Decimal();
      p.labor = rt::Decimal();
      if (amounts) {
        p.amount = a;
        p.labor = a;
      }
      // A description that already ends in the suffix does not get it twice.
      p.description = endsWith(base, suffix) ? base : base + suffix;
      out.push_back(std::move(p));
    };
    // Regular is what remains after overtime and premium. For 10 hours and 300.00, with 2 hours at
    // 90.00 and 1 hour at 60.00 apart, the parts are 7 and 150.00, 2 and 90.00, 1 and 60.00.
    part(l.quantity - l.prQuantityOT - l.prQuantityPT, l.amount - l.prAmountOT - l.prAmountPT, true, ": RH");
    part(l.prQuantityOT, l.prAmountOT, false, ": OT");
    part(l.prQuantityPT, l.prAmountPT, false, ": PT");
  }
}

void DailyEntries::timesheets(const DailyBudgetLine& b, const std::vector<UnpostedTime>& lines,
                              std::vector<SortLine>& out) {
  // The payroll rule of posted rows holds for unposted time too.
  const bool amounts = f_.PrintAmounts == 1;
  const std::string mask = upper(b.entryMask);
  for (const UnpostedTime& t : lines) {
    // The caller passes the lines of the whole job; the entry mask picks those of this budget
    // line, without regard to case.
    if (upper(t.code) != mask) continue;
    // Unposted time has one date, so BondingSort plays no part.
    if (f_.SelectedDates == 1 && (t.date < f_.DateFrom || t.date > f_.DateTo)) continue;
    if (!payroll_.shows(t.employee)) continue;
    const PersonName& p = builder.names.employee(t.employee);
    const char type = typeOfCode(t.code);
    SortLine s;
    s.transDate = t.date;
    s.jobId = b.job;
    s.codeTypeGroup = t.code;
    s.quantity = t.regularHours + t.overtimeHours + t.premiumHours;
    s.overtimeHours = t.overtimeHours + t.premiumHours;
    s.regularHours = t.regularHours;
    if (amounts) {
      s.amount = t.regular + t.overtime + t.premium + t.additional;
      setColumn(s, type, s.amount.value());
    }
    const std::string id = std::to_string(t.employee);
    s.description = f_.PrintOrder == "1"
                        ? "(" + id + ") " + p.last + ", " + p.first + " - Unposted Timesheet"
                        : "(" + id + ") " + p.last + ", " + rt::SUB(p.first, 1, 1) + ". - Unposted Timesheet";
    // The split applies to each timesheet line whatever its cost type, where posted splits labor
    // alone.
    if (f_.CRJournal == 0) {
      out.push_back(std::move(s));
      continue;
    }
    const auto part = [&](const rt::Decimal& hours, const rt::Decimal& amount, bool regular) {
      if (hours.isZero() && amount.isZero()) return;
      SortLine e = s;
      e.quantity = hours;
      e.regularHours = regular ? hours : rt::Decimal();
      e.overtimeHours = regular ? rt::Decimal() : hours;
      e.amount = rt::Decimal();
      // The copy still holds the full amount in its type column, so that is zeroed before the
      // part's own amount is set.
      setColumn(e, type, rt::Decimal());
      if (amounts) {
        e.amount = amount;
        setColumn(e, type, amount);
      }
      out.push_back(std::move(e));
    };
    // The further amount goes with the regular part, so the parts add up.
    part(t.regularHours, t.regular + t.additional, true);
    part(t.overtimeHours, t.overtime, false);
    part(t.premiumHours, t.premium, false);
  }
}

void DailyEntries::invoices(const DailyBudgetLine& b, const std::vector<UnpostedPayable>& lines,
                            std::vector<SortLine>& out) {
  const bool amounts = f_.PrintAmounts == 1;
  const std::string mask = upper(b.entryMask);
  for (const UnpostedPayable& p : lines) {
    if (upper(p.code) != mask) continue;
    if (f_.SelectedDates == 1 && (p.invoiceDate < f_.DateFrom || p.invoiceDate > f_.DateTo)) continue;
    const char type = typeOfCode(p.code);
    SortLine s;
    s.transDate = p.invoiceDate;
    s.jobId = b.job;
    s.codeTypeGroup = p.code;
    // Units follow the same rule as posted rows, but the sign stays as stored, since an unposted
    // invoice is not a debit or credit yet.
    if (quantityShown(b, type)) s.quantity = p.quantity;
    if (amounts) {
      s.amount = p.amount;
      setColumn(s, type, p.amount);
    }
    const std::uint32_t vendor = static_cast<std::uint32_t>(p.vendor);
    s.description = "Unposted APInv - (" + std::to_string(vendor) + ") " + builder.names.vendorName(vendor);
    out.push_back(std::move(s));
  }
}

}  // namespace tlyjc::detail
