// "Billing Phase Import Source": the import source form on a billing-phase
// source (its contents letters, its kind of JCLIMITS row).
#include "tables/budgets/PhaseImport.h"
#include "tables/closing/ImportLayout.h"

extern "C" void UPDATEBILLINGPHASEIMPORT() {
  static const tlyjc::ImportSourceKind phases{"UPDATEBILLINGPHASEIMPORT$WINDOW",
                                              "UpdateBillingPhaseImport",
                                              "Billing Phase Import",
                                              "Billing Phase Import Source",
                                              1,
                                              tlyjc::budgets::PhaseContentsName,
                                              tlyjc::budgets::PhaseContentsLetter};
  tlyjc::RunImportSourceForm(phases);
}
