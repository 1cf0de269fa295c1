#pragma once
// The lookups and small windows of budget lines, cost codes and change
// orders, and how a caller hands them their work. Each answers only through
// the values named here; callers in this library start them through
// tlyjc::CallProcedure(NAME).
//
// BROWSEJCCOST — "Budgeted Cost Code Lookup": one budget line of a job.
//   Before: JOBFIELD = the job id (blank: every job); REPORTFILTER = the
//   caller's context ("Timesheets" labor lines, "UpdateAPDetail" material,
//   subcontract, equipment and general lines, "UpdateAPSubInv" subcontract
//   lines, anything else every line); GLOBALREQUEST = SelectRecord; the JCCOST
//   buffer holds the line to highlight; the JCHEADER buffer holds the job
//   (searched by the Search button, its department offered to Add/Change).
//   After: GLOBALRESPONSE 1 with the chosen line in the JCCOST buffer and
//   TEST = the chosen change-order detail's CODID (0 for a budget line);
//   2 on Cancel, with TEST 0 and the JCCOST, JCCOD and APVENDOR buffers as
//   they were. Add and Change leave DepartmentSegment for the budget form.
//
// SearchJob — search by any part of an id, description or address.
//   Before: SearchJobMode "Job" (with the three SearchJobShow… flags), "Budget"
//   (the job in the JCHEADER buffer) or "Code"; SearchJobResult blank.
//   After: SearchJobResult = the chosen id, blank when none was chosen.
//
// CODETYPELOOKUP — cost code, cost type and group from the dictionary.
//   Before: CODETYPEGROUPFIELD = the preset (code in its first COSTCODELEN
//   characters, then the type letter and the three-character group), or blank.
//   After OK: CODETYPEGROUPFIELD = clipped code, type letter, group (3).
//   Cancel leaves it as the caller set it. GLOBALRESPONSE says nothing.
//
// LOOKUPCHANGEORDER — "Lookup Change Order": one change-order detail line.
//   Before: JOBFIELD = the job; ACCOUNTFIELD "SubOnly" for subcontract lines
//   only (blanked by the lookup); TEST = a detail's CODID to highlight, or 0.
//   After Select: TEST = the detail's CODID, JOBFIELD = its change order's
//   ChangeOrderID, REPORTFILTER = its cost code (entry mask, 14 characters).
//   After Close: TEST 0, JOBFIELD blank. Callers test TEST, not the response.
//
// EDITSUBCONTRACTINFO — "Subcontract Information" of the budget line in the
//   JCCOST buffer, edited in place; prints the subcontract (writing the line
//   first). EDITSUBCHANGE — "Subcontract Change" of the change-order detail
//   in the JCCOD buffer, edited in place, nothing written. Both need their
//   caller's buffer: started with a blank one they say so and write nothing.
//
// BROWSEJCPIECE / UPDATEJCPIECE — employees' piecework rates of the budget
//   line in the JCCOST buffer. EDITEQUIVALENCYTABLE, BROWSEJCDLINK and
//   UPDATEJCDLINK — outside programs' codes and their cost codes
//   (ExternalProgram and ModCostCode below).
#include "rt/FString.h"
#include "rt/Shared.h"

extern "C" {
void BROWSEJCCOST();
void SearchJob();
void CODETYPELOOKUP();
void LOOKUPCHANGEORDER();
void EDITEQUIVALENCYTABLE();
void BROWSEJCDLINK();
void UPDATEJCDLINK();
void BROWSEJCPIECE();
void UPDATEJCPIECE();
void EDITSUBCONTRACTINFO();
void EDITSUBCHANGE();
}

namespace tlyjc {

// The outside program whose codes the equivalency windows edit ("Claimex"),
// and the cost code whose links are being edited (MOD:CostCode).
extern rt::Shared<rt::FString<20>> ExternalProgram;
extern rt::Shared<rt::FString<10>> ModCostCode;

}  // namespace tlyjc
