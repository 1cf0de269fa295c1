/*
 * Gathers what a contract, an owner change order or a subcontract change order prints, and hands
 * it on as one DocumentData. RequestFromHandOver turns the caller's globals into a
 * DocumentRequest, ReadDocument fills the data through the reader for that kind, and PublishBlocks
 * copies the address blocks into globals. The readers work through shared table records such as
 * JCC and JCCOD, which the next read of the same table overwrites, so values needed later are
 * copied out first. When a document's main records can't be read, its reader returns early without
 * setting `found`.
 */
#include "reports/documents/ChangeOrderDocumentData.h"

#include "data/Globals.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/ARCUST.h"
#include "data/tables/IMAGES.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/SYSTEMS.h"
#include "db/File.h"
#include "db/TableScope.h"
#include "frame/ChangeOrderDocument.h"
#include "reports/common/CombinedSubcontract.h"
#include "rt/Errors.h"
#include "rt/Strings.h"
#include "siblings/Attachments.h"
#include "tables/codes/ChangeOrderEffect.h"

namespace tlyjc::documents {

// Filled by PublishBlocks. The ALINE fields are numbered one ahead of the others, since ALINE1
// takes the architect's name.
rt::FString<50> CONAME, COLINE1, COLINE2, COLINE3, TONAME, TOLINE1, TOLINE2, TOLINE3, ALINE1, ALINE2, ALINE3, ALINE4;

DocumentRequest RequestFromHandOver() {
  DocumentRequest r;
  const std::string kind = JOBFIELD.clip();
  // Any text other than these two, blank included, selects the subcontract change order.
  r.kind = kind == "Contract" ? DocumentKind::Contract
           : kind == "Owner"  ? DocumentKind::OwnerChangeOrder
                              : DocumentKind::SubcontractChangeOrder;
  std::string filter = REPORTFILTER.clip();
  if (filter == "Draw") {
    r.draw = true;
    // Cleared before `raw` is taken below, so a draw request carries neither a combined flag nor a
    // line record id.
    REPORTFILTER = "";
    filter.clear();
  }
  r.includeDetail = filter == "Include Detail";
  const std::string raw(REPORTFILTER.view());
  r.combined = rt::SUB(raw, 1, 8) == "Combined";
  // The record id is up to 24 characters long: it starts at character 11 behind the "Combined"
  // prefix, otherwise at character 1.
  r.lineRecordId = r.combined ? rt::SUB(raw, 11, 24) : rt::SUB(raw, 1, 24);
  // ReadDocument uses this as the detail's CODID for a subcontract change order and as the
  // header's COID for an owner one.
  r.id = DECIMALVARIABLE.value().toInt();
  r.currentBudget = CurrentBudget.get().value();
  return r;
}

std::string WorkbookName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Contract: return "Contract";
    case DocumentKind::OwnerChangeOrder: return "Owner Change Order";
    case DocumentKind::SubcontractChangeOrder: break;
  }
  return "Subcontract Change Order";
}

namespace {

// Reads one row by key into the table's shared record and tells whether it was there. `fill` sets
// the key fields and has to run after CLEAR, which would wipe them. The error is cleared after the
// result is taken, so a missing row doesn't show up in a later ERRORCODE test.
template <typename File, typename Fill>
bool get(File& file, const db::Key& key, Fill fill) {
  db::CLEAR(file);
  fill();
  db::GET(file, key);
  const bool ok = rt::ERRORCODE() == 0;
  rt::clearError();
  return ok;
}

bool readLineById(const std::string& recordId) {
  return get(JCCOST, JCC_KEYRECORDID, [&] { JCC.RecordID = recordId; });
}

// Leaves the cost line in JCC. Change order details keep the same mask in their CostCode, so
// callers pass that field as `mask`.
bool readLineByMask(const std::string& job, const std::string& mask) {
  return get(JCCOST, JCC_KEYJOBCODETYPE, [&] {
    JCC.JobID = job;
    JCC.EntryMask = mask;
  });
}

// The job of the document: the caller's record when it is that job.
void readJob(DocumentData& d, const std::string& id, const JCHEADER_Record* callerJob) {
  // The blank test keeps an empty id from matching a caller's record that has no job id either.
  if (callerJob && rt::sameTextNoCase(callerJob->JobID.clip(), id) && !id.empty())
    d.job = *callerJob;
  else if (get(JCHEADER, JCH_KEYJOBID, [&] { JCH.JobID = id; }))
    d.job = JCH;
  else
    d.job = JCHEADER_Record{};
  // Depends on the job id rather than the city: a job that wasn't found has a blank record and so
  // gets an empty line.
  d.jobCityLine = d.job.JobID.clip().empty() ? std::string()
                                             : CityLine(d.job.City.view(), d.job.State.view(), d.job.Zip.view());
}

// A vendor that can't be read leaves the recipient and mail fields as they were. A blank contact
// or email likewise keeps the value already in `d`.
void vendorRecipient(DocumentData& d, std::int32_t vendor) {
  if (!get(APVENDOR, APV_KEYVENDORID, [&] { APV.VendorID = vendor; })) return;
  d.recipient = MakeAddressBlock(PersonName(APV.VendorName.view()), APV.Address.clip(), APV.Address2.clip(),
                                 CityLine(APV.City.view(), APV.State.view(), APV.Zip.view()));
  d.recipientPhone = APV.Phone.clip();
  if (!APV.Contact.clip().empty()) d.mailName = APV.Contact.clip();
  if (!APV.Email.clip().empty()) d.mailAddress = APV.Email.clip();
}

void customerRecipient(DocumentData& d, std::uint32_t customer) {
  if (!get(ARCUST, ARC_KEYCUSTOMERID, [&] { ARC.CustomerID = customer; })) return;
  d.recipient = MakeAddressBlock(PersonName(ARC.CustomerName.view()), ARC.Address.clip(), ARC.Address2.clip(),
                                 CityLine(ARC.City.view(), ARC.State.view(), ARC.Zip.view()));
  d.recipientPhone = ARC.Phone.clip();
  if (!ARC.Contact.clip().empty()) d.mailName = ARC.Contact.clip();
  if (!ARC.Email.clip().empty()) d.mailAddress = ARC.Email.clip();
}

void readCompanyAndLogo(DocumentData& d) {
  bool found = false;
  {
    db::TableScope systems{SYSTEMS};
    // SET without a key followed by one NEXT takes the first SYSTEMS row; without such a row
    // neither company nor logo is filled.
    db::SET(SYSTEMS);
    db::NEXT(SYSTEMS);
    found = rt::ERRORCODE() == 0;
    rt::clearError();
  }
  if (!found) return;
  d.company = MakeAddressBlock(rt::SUB(SYS.CompanyName.str(), 1, 40), SYS.Address1.clip(), SYS.Address2.clip(),
                               CityLine(SYS.City.view(), SYS.State.view(), SYS.Zip.view()));
  d.companyPhone = SYS.Phone.clip();
  // With OneLogo set, every kind of document shares one image row; otherwise each kind looks up
  // its own type.
  const char* type = SYS.OneLogo                                         ? "UniversalLogo"
                     : d.kind == DocumentKind::Contract                  ? "Subcontract"
                     : d.kind == DocumentKind::OwnerChangeOrder          ? "OwnerCO"
                                                                         : "SubcontractCO";
  db::TableScope tables{IMAGES};
  d.logoRow = get(IMAGES, IMG_KEYTYPENUMERICID, [&] {
    IMG.Type = type;
    IMG.NumericID = 1;
  });
  if (d.logoRow) {
    d.logoCode = IMG.Placement.clip();
    d.logoPercent = IMG.SizePercent;
    if (!IMG.FilePath.clip().empty() && PlaceLogo(d.logoCode).image) {
      // EXTRACTIMAGEFILE hands back the extracted file's name in PDFFILENAME, so the caller's
      // value is kept and put back once the logo path is copied.
      const auto keptPdf = PDFFILENAME;
      EXTRACTIMAGEFILE();
      d.logoFile = PDFFILENAME.clip();
      PDFFILENAME = keptPdf;
    }
  }
}

void readContract(DocumentData& d, const DocumentRequest& r, const JCHEADER_Record& callerJob) {
  // Set before the lookup, so the file name is there even when the line is not found.
  d.pdfName = "Contract.pdf";
  if (!readLineById(r.lineRecordId)) return;
  d.found = true;
  d.paymentDescription = JCC.PaymentDescription.clip();
  d.date = JCC.ContractDate;
  const std::int32_t vendor = JCC.VendorNo;
  const std::string job = JCC.JobID.clip();
  // A combined contract takes its text and price from GatherSubcontract for the job and vendor, in
  // place of this single line's memo and budget.
  if (!r.combined) {
    d.memo = JCC.Memo.clip();
    d.contractPrice = JCC.CurrentBudget.value();
  } else {
    const CombinedSubcontract c = GatherSubcontract(job, vendor);
    d.memo = c.text;
    d.contractPrice = c.total;
  }
  readJob(d, job, &callerJob);
  vendorRecipient(d, vendor);
}

void readSubcontractChangeOrder(DocumentData& d, const DocumentRequest& r, const tlyjc::ChangeOrderDocument& form,
                                const JCHEADER_Record& callerJob) {
  d.pdfName = "SubcontractChangeOrder.pdf";
  JCCOD_Record line{};
  JCCOH_Record header{};
  // The form's copies are used as they stand. Without them the detail is read by its id first,
  // because its COID leads to the header.
  if (form.fromForm) {
    line = form.line;
    header = form.header;
  } else {
    if (!get(JCCOD, JCCOD_KEYCODID, [&] { JCCOD.CODID = static_cast<std::int32_t>(r.id); })) return;
    line = JCCOD;
    if (!get(JCCOH, JCCOH_KEYCOID, [&] { JCCOH.COID = line.COID; })) return;
    header = JCCOH;
  }
  const std::string job = line.JobID.clip(), mask = line.CostCode.clip();
  if (!readLineByMask(job, mask)) return;
  const JCCOST_Record budget = JCC;
  d.found = true;
  // The change orders of the same line; the printed one as the form has it.
  std::vector<LineChangeOrder> others;
  db::CLEAR(JCCOD);
  JCCOD.JobID = job;
  JCCOD.CostCode = mask;
  // Starts at the first detail with this job and cost code. The key keeps such rows together, so
  // the loop can stop at the first one that differs.
  db::SET(JCCOD_KEYJOBCOSTCODE, JCCOD_KEYJOBCOSTCODE);
  std::vector<JCCOD_Record> details;
  for (;;) {
    db::NEXT(JCCOD);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(JCCOD.JobID.clip(), job) ||
        !rt::sameTextNoCase(JCCOD.CostCode.clip(), mask))
      break;
    // Left out here because its header date and COID go to AmountWhenMade separately.
    if (JCCOD.CODID != line.CODID) details.push_back(JCCOD);
  }
  rt::clearError();
  // A detail whose header can't be read is left out of the calculation.
  for (const JCCOD_Record& c : details)
    if (get(JCCOH, JCCOH_KEYCOID, [&] { JCCOH.COID = c.COID; }))
      others.push_back({JCCOH.Status.clip(), JCCOH.OriginationDate, JCCOH.COID, c.BudgetRevisionAmt.value()});
  // From the detail form: the amount it worked out with this change order
  // in; otherwise the line's stored amount, which holds every one made.
  const rt::Decimal entry = form.fromForm ? r.currentBudget : budget.CurrentBudget.value();
  const rt::Decimal current = AmountWhenMade(entry, header.OriginationDate, header.COID, others);
  // The subcontract's own number is printed when there is one, otherwise the change order's id.
  d.number = line.SubChangeOrderNumber.clip().empty() ? header.ChangeOrderID.clip() : line.SubChangeOrderNumber.clip();
  d.changeOrderId = header.ChangeOrderID.clip();
  d.changeOrderAmount = line.BudgetRevisionAmt.value();
  // Worked back from the amount after the change: 12,000 with a revision of 2,000 gives 10,000
  // before it, and 9,500 with -500 gives 10,000 too.
  d.previousContract = current - line.BudgetRevisionAmt.value();
  d.revisedContract = current;
  d.paymentDescription = line.PaymentDescription.clip();
  d.date = header.OriginationDate;
  d.memo = line.Specs.clip();
  readJob(d, job, &callerJob);
  vendorRecipient(d, budget.VendorNo);
}

void readOwnerChangeOrder(DocumentData& d, const DocumentRequest& r, const tlyjc::ChangeOrderDocument& form) {
  d.pdfName = "ChangeOrder.pdf";
  JCCOH_Record header{};
  if (form.fromForm) {
    header = form.header;
  } else {
    if (!get(JCCOH, JCCOH_KEYCOID, [&] { JCCOH.COID = static_cast<std::int32_t>(r.id); })) return;
    header = JCCOH;
  }
  d.found = true;
  // Must come before the recipient, architect and contract figures, which all read d.job. No
  // caller's record is passed, so the job is read from the table.
  readJob(d, header.JobID.clip(), nullptr);
  customerRecipient(d, d.job.CustomerID);
  d.architect = MakeAddressBlock(d.job.ArchitectName.clip(), d.job.ArchitectAddress.clip(),
                                 d.job.ArchitectAddress2.clip(),
                                 CityLine(d.job.ArchitectCity.view(), d.job.ArchitectState.view(),
                                          d.job.ArchitectZip.view()));
  const rt::Decimal approved = header.ApprovedAmt.value();
  // What it changes the contract by: nothing when it is internal.
  d.changeOrderAmount = tlyjc::ContractChangeOf(header.Status.view(), approved);
  // The contract including this change order as the job's change orders
  // stand now (the form hands it worked out): a stored sum dates from the
  // form's last print and need not add up with this amount.
  d.revisedContract = form.fromForm ? header.NewContractSum.value()
                                    : tlyjc::NewContractSum(header.JobID.view(), header.COID, header.OriginationDate,
                                                            d.job.OriginalContract.value(), header.Status.view(),
                                                            approved);
  // Both earlier figures are derived backwards. With an original contract of 100,000, a revised
  // one of 115,000 and a change of 5,000, the previous contract is 110,000 and the previous change
  // orders come to 10,000.
  d.previousContract = d.revisedContract - d.changeOrderAmount;
  d.previousChangeOrders = d.previousContract - d.job.OriginalContract.value();
  d.paymentDescription = header.PaymentDescription.clip();
  d.number = header.ChangeOrderID.clip();
  d.changeOrderId = header.ChangeOrderID.clip();
  d.date = header.OriginationDate;
  d.memo = header.Memo.clip();
  d.approvedTime = header.ApprovedTime.value().toInt();
  // Everything below builds the itemised lines, which a draw never gets even if detail was asked
  // for.
  if (!r.includeDetail || d.draw) return;
  d.itemised = true;
  std::vector<JCCOD_Record> details;
  db::CLEAR(JCCOD);
  JCCOD.COID = header.COID;
  db::SET(JCCOD_KEYCOID, JCCOD_KEYCOID);
  for (;;) {
    db::NEXT(JCCOD);
    if (rt::ERRORCODE() || JCCOD.COID != header.COID) break;
    details.push_back(JCCOD);
  }
  // Running off the end of the table leaves an error set, which must not reach the lookups below.
  rt::clearError();
  rt::Decimal total;
  for (const JCCOD_Record& c : details) {
    DocumentLine l;
    // Without a matching cost line the descriptions stay empty, but the amount and text are still
    // listed and counted in the total.
    if (readLineByMask(c.JobID.clip(), c.CostCode.clip())) {
      l.rawDescription = JCC.Description.clip();
      l.costType = JCC.CostType.clip();
      l.description = DetailDescription(JCC.Description.view(), JCC.CostType.view());
    }
    l.amount = c.BudgetRevisionAmt.value();
    l.text = c.Specs2.clip();
    total = total + l.amount;
    d.lines.push_back(std::move(l));
  }
  // Compares the lines with the approved amount rather than d.changeOrderAmount, which is zero for
  // an internal change order.
  if (const auto profit = ProfitLine(approved, total)) {
    DocumentLine p;
    p.description = p.rawDescription = "Profit";
    p.amount = *profit;
    p.profit = true;
    d.lines.push_back(std::move(p));
  }
}

}  // namespace

DocumentData ReadDocument(const DocumentRequest& r, const JCHEADER_Record& callerJob) {
  DocumentData d;
  d.kind = r.kind;
  // Only an owner change order can be a draw; the flag is dropped for the other kinds.
  d.draw = r.draw && r.kind == DocumentKind::OwnerChangeOrder;
  d.subject = "Change Order from " + COMPANYNAME.clip();
  db::TableScope tables{JCCOH, JCCOD, JCCOST, JCHEADER, ARCUST, APVENDOR};
  // readJob may load another job into the shared JCH record, so the record is saved here and
  // restored after the reader is done.
  const JCHEADER_Record keptJob = JCH;
  readCompanyAndLogo(d);
  const tlyjc::ChangeOrderDocument form = ChangeOrderPrintHandOver.get();
  switch (r.kind) {
    case DocumentKind::Contract: readContract(d, r, callerJob); break;
    case DocumentKind::SubcontractChangeOrder: readSubcontractChangeOrder(d, r, form, callerJob); break;
    case DocumentKind::OwnerChangeOrder: readOwnerChangeOrder(d, r, form); break;
  }
  JCH = keptJob;
  return d;
}

// Copies all three blocks, including empty ones, so nothing from an earlier document stays in the
// globals. Run it after ReadDocument has filled `d`.
void PublishBlocks(const DocumentData& d) {
  CONAME = d.company.name;
  COLINE1 = d.company.line1;
  COLINE2 = d.company.line2;
  COLINE3 = d.company.line3;
  TONAME = d.recipient.name;
  TOLINE1 = d.recipient.line1;
  TOLINE2 = d.recipient.line2;
  TOLINE3 = d.recipient.line3;
  ALINE1 = d.architect.name;
  ALINE2 = d.architect.line1;
  ALINE3 = d.architect.line2;
  ALINE4 = d.architect.line3;
}

}  // namespace tlyjc::documents
