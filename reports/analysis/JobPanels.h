#pragma once
// What every analysis report prints around a job's lines besides its own
// figures: the job's contract figures (with receivables and change orders
// outside the date window backed out of the buffer), the extended heading's
// address and caption/value pairs, the profit figures of the contract
// panels, and the hours-worked rates. The shared bands live in the layout
// JCANALYSIS$PANELS of the family's resource file.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "calc/CalcQueues.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCLIMITS.h"
#include "report/ReportLayout.h"
#include "reports/common/ChangeOrdersByJob.h"
#include "rt/Decimal.h"

namespace tlyjc::analysis {

// Adds the shared bands a report's layout lacks, and under the extended
// heading a copy of the report's own column headings (?HEADERGROUP).
bool AddAnalysisPanels(report::ReportLayout& layout, std::string& why);

struct JobContract {
  rt::Decimal changeOrderTotal;
  int changeOrders = 0;
  rt::Decimal unbilled, retentionRemaining, unpaid;
};
// The job in the JCHEADER buffer with its approved change orders (those
// made after the date window's end come off the buffer's current contract
// and are not counted; those made before its start stay and are counted)
// and, with a date or period window, its invoices and receipts
// outside it backed out of the buffer's billed, retained, reconciled and
// received amounts.
// Every job's receivables invoices and receipts dated outside a format's
// window, read by two statements for a run over every job instead of two
// for each job. Their job keys compare exactly, as a job's own read does.
class ReceivablesOutside {
 public:
  struct Invoice {
    std::int64_t kind;
    rt::Decimal amount, retention;
  };
  struct Receipt {
    rt::Decimal amount, retention;
  };
  struct Rows {
    std::vector<Invoice> invoices;
    std::vector<Receipt> receipts;
  };
  // False (the thread's error set) when a read failed.
  bool read(const JCLIMITS_Record& format);
  // Null when the job has none.
  const Rows* of(const std::string& job) const;

 private:
  std::unordered_map<std::string, Rows> byJob_;
};

// `outside`, when given, holds the job's invoices and receipts outside the
// window; else they are read for the job.
JobContract WorkOutJobContract(const JCLIMITS_Record& format, const std::vector<ApprovedChangeOrder>& approved,
                               const ReceivablesOutside* outside = nullptr);
// The unbilled, remaining-retention and unpaid balances of `contract` from
// the job in the JCHEADER buffer as it now stands.
void WorkOutJobBalances(JobContract& contract);

// ADDRESS1..3 of the job: the address lines present, then the place line.
std::array<std::string, 3> JobAddressLines(const JCHEADER_Record& job);

// The extended heading's caption and value pairs, at most six: managers,
// customers, then the job's first three user-defined fields with captions.
std::vector<std::pair<std::string, std::string>> JobHeadingPairs(const JCHEADER_Record& job);

struct ProfitFigures {
  rt::Decimal grossEst, grossAct, grossProj;
  rt::Decimal marginEst, marginAct, marginProj;
  rt::Decimal percentEst, percentAct, percentProj;
};
ProfitFigures WorkOutProfit(const rt::Decimal& contract, const rt::Decimal& billed, const rt::Decimal& budget,
                            const rt::Decimal& cost, const rt::Decimal& projected);

// Average and burdened rates of the regular, overtime and total hours
// (left as they are where the hours are 0).
void WorkOutHourRates(LaborHoursRow& row);

}  // namespace tlyjc::analysis
