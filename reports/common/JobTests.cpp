/*
 * Holds the job row now in JCH against a format's limits, so the job must be read before the tests
 * are called. A test passes when the format sets no limit of its kind. A customer list goes
 * through FormatListHolds, which borrows the LL buffer and puts it back, while ReadJobCustomer
 * leaves its row in ARC for the caller.
 */
#include "reports/common/JobTests.h"

#include "data/tables/ARCUST.h"
#include "db/TableScope.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/LIMLIST.h"
#include "db/File.h"
#include "rt/Decimal.h"
#include "rt/Errors.h"
#include "rt/Strings.h"

namespace tlyjc {
namespace {

bool setButNotAll(const std::string& s) { return !s.empty() && rt::UPPER(s) != "ALL"; }

}  // namespace

rt::Date JobDateOfKind(int kind) {
  switch (kind) {
    case 1: return JCH.CreationDate;
    case 2: return JCH.BeginConstDate;
    case 3: return JCH.EstimatedCompletionDate;
    case 4: return JCH.SubstantialCompletionDate;
    case 5: return JCH.CompletionDate;
    case 6: return JCH.ArchitectContractDate;
    case 7: return JCH.LastAppDate;
    case 8: return JCH.LoanDate;
    case 9: return JCH.LoanDueDate;
    case 10: return JCH.LastBillingDate;
    case 11: return JCH.DateClosed;
    default: return 0;
  }
}

// An empty `text` picks the numeric key, so a text limit can't be looked up as blank: it would
// search for `number` instead.
bool FormatListHolds(std::uint32_t limitId, const char* type, const std::string& text, std::uint32_t number) {
  const LIMLIST_Record kept = LL;
  db::TableScope tables{LIMLIST};
  db::CLEAR(LIMLIST);
  LL.LimitFile = "JCLimits";
  LL.LimitID = limitId;
  LL.LimitType = type;
  if (text.empty()) {
    LL.NumericValue = number;
    db::GET(LIMLIST, LL_KEYNUMERIC);
  } else {
    LL.StringValue = text;
    db::GET(LIMLIST, LL_KEYSTRING);
  }
  const bool found = rt::ERRORCODE() == 0;
  LL = kept;
  return found;
}

bool JobCustomersPass(const JCLIMITS_Record& f) {
  if (f.SelectedCustomers == 1) {
    auto in = [&](std::uint32_t c) { return c >= f.CustomerFrom && c <= f.CustomerTo; };
    return in(JCH.CustomerID) || in(JCH.CustomerID2);
  }
  // The second customer is looked up only when the first isn't in the list.
  if (f.SelectedCustomers == 2)
    return FormatListHolds(f.LimitID, "CustomerID", "", JCH.CustomerID) ||
           FormatListHolds(f.LimitID, "CustomerID", "", JCH.CustomerID2);
  return true;
}

void ReadJobCustomer() {
  db::TableScope tables{ARCUST};
  db::CLEAR(ARCUST);
  ARC.CustomerID = JCH.CustomerID;
  db::GET(ARCUST, ARC_KEYCUSTOMERID);
  // Without this clear a failed read would leave the sought id standing in ARC as if a customer
  // had been found.
  if (rt::ERRORCODE()) db::CLEAR(ARCUST);
}

void ReadJobCustomer(KeptCustomers& kept) {
  if (const auto c = kept.find(JCH.CustomerID); c != kept.end()) {
    ARC = c->second;
    return;
  }
  ReadJobCustomer();
  // The cleared row of a customer not found is kept too, so that id isn't read again.
  kept.emplace(JCH.CustomerID, ARC);
}

// "all" in either case means any, but the names themselves are compared with their case.
bool JobPeoplePass(const JCLIMITS_Record& f) {
  if (setButNotAll(f.Salesman.clip()) && f.Salesman.clip() != JCH.Salesman.clip()) return false;
  if (setButNotAll(f.Foreman.clip()) && f.Foreman.clip() != JCH.Foreman.clip()) return false;
  if (setButNotAll(f.Estimator.clip()) && f.Estimator.clip() != JCH.Estimator.clip()) return false;
  return true;
}

bool JobBillingTypePasses(const JCLIMITS_Record& f) {
  static const char billing[] = {'B', 'A', 'U', 'T'};
  return !(f.BillingType >= 1 && f.BillingType <= 4) ||
         JCH.BillingType.clip() == std::string(1, billing[f.BillingType - 1]);
}

bool JobDateInWindow(const JCLIMITS_Record& f) {
  // SelectedJournals holds the date kind here: 5 tests CompletionDate. Both ends count, and a job
  // without that date (0) fails a window that starts later than 0.
  if (f.SelectedJournals < 1 || f.SelectedJournals > 11) return true;
  const rt::Decimal d(JobDateOfKind(f.SelectedJournals));
  return d >= f.JournalFrom.value() && d <= f.JournalTo.value();
}

}  // namespace tlyjc
