#pragma once
// Which of two variants an installation prints for summary letters E and F.
// The choice is made once per installation in INIPATH\TYSetup.ini, section
// "Zentrova Tallyra":
//   WIPListing=Standard | Ostrel        (letter E; default Standard)
//   CustomerSummary=KLW | Vantor        (letter F; default KLW)
//   LaborUnitPrice=Standard | CostToDate (the labor unit price report's
//                                        layout; default Standard)
//   JobStatus=Standard | Contract       (the job status report's panel:
//                                        profit on billings, or on the
//                                        contract; default Standard)
// Any other value keeps the default. The file is read once per process, on
// first use; ReloadSummaryVariants() reads it again (after the setup tool
// changed it).

namespace tlyjc {

enum class WipListingVariant { Standard, Ostrel };
enum class CustomerSummaryVariant { KLW, Vantor };

struct SummaryVariants {
  WipListingVariant wipListing = WipListingVariant::Standard;
  CustomerSummaryVariant customerSummary = CustomerSummaryVariant::KLW;
  // The labor unit price report prints labor cost earned against spent,
  // with job and grand totals, in place of the material and assembly prices.
  bool laborCostToDate = false;
  // The job status report reckons actual profit on the contract instead of
  // the billings, and heads jobs without pending, rejected and internal
  // change orders.
  bool jobStatusContract = false;
};

SummaryVariants InstalledSummaryVariants();
void ReloadSummaryVariants();

// The procedure that prints letter E / letter F in this installation.
const char* WipListingProcedure();       // "PRINTJCWORKINPROGRESS" or "PRINTJCWIPOSTREL"
const char* CustomerSummaryProcedure();  // "PRINTKLW" or "PRINTVANTORCUSTOM"

}  // namespace tlyjc
