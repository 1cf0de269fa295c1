// The six printed forms, as data for the family of FormTemplate.h.
#include "reports/forms/FormMembers.h"

#include "data/tables/AllTables.h"
#include "reports/forms/FormSelectWindow.h"
#include "reports/forms/FormTemplate.h"

namespace tlyjc::forms {

// The rows hang together by links, each a key with the fields that fill it: here the job and the
// detail lines are both reached from the JCCOH record. With no select window the last value is
// null and the Handed value is None; the two go together in all six members.
const FormMember& ChangeOrdersForm() {
  static const FormMember m{"PRINTCHANGEORDERSQX", "PrintChangeOrdersQX", "\\Change Order Listing.pdf", "Change Order Listing",
                            JCCOH_KEYCOID,
                            {{JCH_KEYJOBID, {"JCCOH:JobID"}}, {JCCOD_KEYCOID, {"JCCOH:COID"}}},
                            {JCCOD_KEYCOID, JCCOH_KEYCOID, JCH_KEYJOBID},
                            JCCOD_KEYCOID, false, true, Handed::None, "JCCOH:JobID", nullptr};
  return m;
}

// The customer link takes its value from the job record, so it stands after the job link. The
// select window's address can be kept because LimitSubcontract returns a static; being local to
// its function, that static is built when first asked for, whatever the order in which source
// files are initialised.
const FormMember& SubcontractForm() {
  static const FormMember m{"PRINTSUBCONTRACTQX", "PrintSubcontractQX", "\\Subcontract.pdf", "Subcontract",
                            JCC_KEYRECORDID,
                            {{JCH_KEYJOBID, {"JCC:JobID"}},
                             {ARC_KEYCUSTOMERID, {"JCH:CustomerID"}},
                             {APV_KEYVENDORID, {"JCC:VendorNo"}}},
                            {APV_KEYVENDORID, ARC_KEYCUSTOMERID, JCC_KEYRECORDID, JCH_KEYJOBID},
                            JCC_KEYRECORDID, true, false, Handed::Subcontract, "JCC:JobID", &LimitSubcontract()};
  return m;
}

// The chain starts at the JCCOD line. Its job and cost code together find the JCC record, which
// gives the vendor; its COID finds the JCCOH record, which gives the job. JCC is linked by
// JCC_KEYJOBCODETYPE but stands in the key list as JCC_KEYRECORDID.
const FormMember& SubChangeOrderForm() {
  static const FormMember m{"PRINTSUBCHANGEORDERQX", "PrintSubChangeOrderQX", "\\Change Order.pdf", "Change Order",
                            JCCOD_KEYCODID,
                            {{JCC_KEYJOBCODETYPE, {"JCCOD:JobID", "JCCOD:CostCode"}},
                             {APV_KEYVENDORID, {"JCC:VendorNo"}},
                             {JCCOH_KEYCOID, {"JCCOD:COID"}},
                             {JCH_KEYJOBID, {"JCCOH:JobID"}}},
                            {APV_KEYVENDORID, JCCOD_KEYCODID, JCCOH_KEYCOID, JCC_KEYRECORDID, JCH_KEYJOBID},
                            JCCOD_KEYCODID, true, false, Handed::SubChangeOrder, "JCCOD:JobID", &LimitSubChangeOrder()};
  return m;
}

// File name and title are the same as the subcontract change order's, so only the procedure names
// and the Handed value tell the two apart. The first key is JCCOH's, the one after the key list
// JCCOD's.
const FormMember& OwnerChangeOrderForm() {
  static const FormMember m{"PRINTOWNERCHANGEORDERQX", "PrintOwnerChangeOrderQX", "\\Change Order.pdf", "Change Order",
                            JCCOH_KEYCOID,
                            {{JCH_KEYJOBID, {"JCCOH:JobID"}},
                             {ARC_KEYCUSTOMERID, {"JCH:CustomerID"}},
                             {JCCOD_KEYCOID, {"JCCOH:COID"}}},
                            {ARC_KEYCUSTOMERID, JCCOD_KEYCOID, JCCOH_KEYCOID, JCH_KEYJOBID},
                            JCCOD_KEYCOID, true, false, Handed::OwnerChangeOrder, "JCCOH:JobID", &LimitOwnerChangeOrder()};
  return m;
}

// A single table: no links, and a null job field because cost codes are listed without a job.
const FormMember& CodeListForm() {
  static const FormMember m{"PRINTCODELISTQX", "PrintCodeListQX", "\\Cost Code Listing.pdf", "Cost Code Listing",
                            JCD_KEYCOSTCODE, {}, {JCD_KEYCOSTCODE}, JCD_KEYCOSTCODE,
                            false, false, Handed::None, nullptr, nullptr};
  return m;
}

// Notes and customer are both linked straight from the job record, so neither link depends on the
// other.
const FormMember& JobListForm() {
  static const FormMember m{"PRINTJOBLISTQX", "PrintJobListQX", "\\Job Listing.pdf", "Job Listing",
                            JCH_KEYJOBID,
                            {{NOTE_KEYJOBID, {"JCH:JobID"}}, {ARC_KEYCUSTOMERID, {"JCH:CustomerID"}}},
                            {ARC_KEYCUSTOMERID, JCH_KEYJOBID, NOTE_KEYJOBID},
                            NOTE_KEYJOBID, false, false, Handed::None, "JCH:JobID", nullptr};
  return m;
}

}  // namespace tlyjc::forms

extern "C" {
// C linkage keeps these names plain for callers that look them up. Each equals the first string of
// the member it runs, so a renaming has to touch both.
void PRINTCHANGEORDERSQX() { tlyjc::forms::RunForm(tlyjc::forms::ChangeOrdersForm()); }
void PRINTSUBCONTRACTQX() { tlyjc::forms::RunForm(tlyjc::forms::SubcontractForm()); }
void PRINTSUBCHANGEORDERQX() { tlyjc::forms::RunForm(tlyjc::forms::SubChangeOrderForm()); }
void PRINTOWNERCHANGEORDERQX() { tlyjc::forms::RunForm(tlyjc::forms::OwnerChangeOrderForm()); }
void PRINTCODELISTQX() { tlyjc::forms::RunForm(tlyjc::forms::CodeListForm()); }
void PRINTJOBLISTQX() { tlyjc::forms::RunForm(tlyjc::forms::JobListForm()); }
}
