#pragma once
// After the job step: which of the job's documents the workbook or the G701
// form is made of, handed over as the job form and the change-order forms
// hand theirs (JOBFIELD the kind, DECIMALVARIABLE, REPORTFILTER).
#include <string>
#include <vector>

namespace tallyra {

struct JobDocument {
  std::string caption;   // the document in one line
  std::string kind;      // "Contract", "Owner", "Subcontrac"
  std::string filter;    // REPORTFILTER: a subcontract's budget line
  long long id = 0;      // DECIMALVARIABLE: COID or CODID (1 for a contract)
  // The columns of the list window.
  std::string document;     // "Subcontract", "Owner change order", …
  std::string number;       // the budget line's code, the change order's number
  std::string description;
  std::string status;       // the change order's ("Approved", "Pending", …)
};

// The documents of the job in the JCHEADER buffer: its subcontracts (budget
// lines of type S with a vendor), owner change orders and subcontract
// change orders; only the owner change orders when `ownerOnly`.
std::vector<JobDocument> jobDocuments(bool ownerOnly);

// The list window over them ("Select a Document", its columns with each
// change order's status, OK, Cancel and Help): the chosen document is
// handed over; false when the job has none (said) or the user cancels.
bool chooseJobDocument();
bool chooseOwnerChangeOrder();

}  // namespace tallyra
