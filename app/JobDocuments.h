#pragma once
// After the job step: which of the job's documents the workbook or the G701
// form is made of, handed over as the job form and the change-order forms
// hand theirs (JOBFIELD the kind, DECIMALVARIABLE, REPORTFILTER).
#include <string>
#include <vector>

namespace tallyra {

struct JobDocument {
  std::string caption;   // what the pick list shows
  std::string kind;      // "Contract", "Owner", "Subcontrac"
  std::string filter;    // REPORTFILTER: a subcontract's budget line
  long long id = 0;      // DECIMALVARIABLE: COID or CODID (1 for a contract)
};

// The documents of the job in the JCHEADER buffer: its subcontracts (budget
// lines of type S with a vendor), owner change orders and subcontract
// change orders; only the owner change orders when `ownerOnly`.
std::vector<JobDocument> jobDocuments(bool ownerOnly);

// Pick lists over them; false when the job has none (said) or the user
// cancels.
bool chooseJobDocument();
bool chooseOwnerChangeOrder();

}  // namespace tallyra
