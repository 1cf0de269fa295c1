#pragma once
// What the change-order forms hand to the change-order documents when they
// print a change order that the user may still change or cancel. The
// documents read the change order, its line and the job's contract from here
// instead of the tables, so a print writes no row:
//
//   ChangeOrderDocument doc;                  // the header form's print
//   doc.fromForm = true;  doc.header = JCCOH;  doc.jobContract = ...;
//   ChangeOrderPrintHandOver.set(doc);
//   CallProcedure("PRINTCHANGEORDER");        // JOBFIELD "Owner", DECIMALVARIABLE the COID
//   ChangeOrderPrintHandOver.set({});
//
// A document started from anywhere else finds `fromForm` false and reads
// the rows as stored. `CurrentBudget` is the subcontract's current amount
// including the printed line (the template print binds it under that name).
#include <string>

#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "rt/Decimal.h"
#include "rt/Shared.h"

namespace tlyjc {

struct ChangeOrderDocument {
  bool fromForm = false;
  JCCOH_Record header{};        // the change order as edited, NewContractSum computed
  JCCOD_Record line{};          // the subcontract line as edited (line print only)
  rt::Decimal jobContract;      // JCH:CurrentContract as the document shows it
  // The user-designed template (FRB::REPORTFILENAME, FRB::REPORTSEARCHPATH;
  // FRB::REPORTEDITACTION is 0, print).
  std::string templateFile, templateFolder;
};
extern rt::Shared<ChangeOrderDocument> ChangeOrderPrintHandOver;
extern rt::Shared<rt::Dec<15, 2>> CurrentBudget;

}  // namespace tlyjc
