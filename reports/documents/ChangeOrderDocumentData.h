#pragma once
// One run's contract or change-order document: everything the fixed-layout
// print, the G701 form and the workbook show, read once from the hand-over
// values (JOBFIELD, DECIMALVARIABLE, REPORTFILTER, CurrentBudget, the
// change-order forms' ChangeOrderPrintHandOver) and the tables. Nothing is
// written.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/JCHEADER.h"
#include "reports/documents/DocumentText.h"
#include "rt/DateTime.h"
#include "rt/Decimal.h"
#include "rt/FString.h"

namespace tlyjc::documents {

// The document blocks as the last document left them (the suite's
// template prints read them too).
extern rt::FString<50> CONAME, COLINE1, COLINE2, COLINE3, TONAME, TOLINE1, TOLINE2, TOLINE3, ALINE1, ALINE2, ALINE3,
    ALINE4;

enum class DocumentKind { Contract, OwnerChangeOrder, SubcontractChangeOrder };

// What the caller asked for.
struct DocumentRequest {
  DocumentKind kind = DocumentKind::OwnerChangeOrder;
  bool draw = false;            // the owner change order on the G701 form
  bool includeDetail = false;   // the owner change order's detail lines
  bool combined = false;        // every subcontract line of the vendor in the job
  std::string lineRecordId;     // subcontract: the budget line's JCC:RecordID
  std::int64_t id = 0;          // JCCOH:COID or JCCOD:CODID
  rt::Decimal currentBudget;    // subcontract change order: the amount including it
};

// The request in the hand-over values. A REPORTFILTER of "Draw" (blanks
// after it allowed) asks for the draw form and is cleared.
DocumentRequest RequestFromHandOver();
// The workbook name of a kind: "Contract", "Owner Change Order",
// "Subcontract Change Order".
std::string WorkbookName(DocumentKind kind);

// One line of an itemised owner change order.
struct DocumentLine {
  std::string description;
  rt::Decimal amount;
  std::string costType;   // the budget line's type
  std::string rawDescription;
  std::string text;       // the detail's second text, printed after it
  bool profit = false;    // the "Profit" line
};


struct DocumentData {
  DocumentKind kind = DocumentKind::OwnerChangeOrder;
  bool draw = false;
  // False when the change order, its detail or the subcontract's budget
  // line could not be read: nothing prints.
  bool found = false;

  AddressBlock company, recipient, architect;
  std::string companyPhone, recipientPhone;
  JCHEADER_Record job{};
  std::string jobCityLine;

  rt::Date date = 0;
  std::string memo;  // as stored ("|" kept)
  std::string paymentDescription;
  std::string number;          // the change order's number (blank for a contract)
  std::string changeOrderId;   // JCCOH:ChangeOrderID
  rt::Decimal contractPrice;   // subcontract: the line's (or the vendor's lines') current budget
  rt::Decimal changeOrderAmount, previousContract, revisedContract, previousChangeOrders;
  std::int64_t approvedTime = 0;
  std::vector<DocumentLine> lines;
  bool itemised = false;

  // The logo row: its placement code, percentage and attachment.
  bool logoRow = false;
  std::string logoCode;
  std::uint32_t logoPercent = 100;
  std::string logoFile;  // extracted attachment ("" none)

  std::string pdfName;  // file name in PDFPATH
  std::string mailAddress = "...", mailName = "...", subject;
};

// Reads the document the request names. `callerJob`: the job record the
// caller has in its buffer (a contract and a subcontract change order print
// it when it is the document's job).
DocumentData ReadDocument(const DocumentRequest& request, const JCHEADER_Record& callerJob);

// Sets the library-wide blocks from `data` (the recipient and architect
// blocks are cleared first: a missing customer leaves them blank, never
// another document's).
void PublishBlocks(const DocumentData& data);

}  // namespace tlyjc::documents
