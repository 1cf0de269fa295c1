#pragma once
// The contract and change-order documents as a workbook laid out like the
// printed form.
#include <string>

#include "kits/OIEXCEL.h"
#include "reports/documents/ChangeOrderDocumentData.h"

namespace tlyjc::documents {

// The last workbook written (its full name).
extern std::string SpreadsheetFileName;

// The owner change order's memo cell: the memo, the itemised details with
// their amounts, the profit line and the delay sentence.
std::string OwnerWorkbookMemo(const DocumentData& d);

// Lays out and fills a new workbook of `d` and saves it in GLO:TEMPPATH as
// "Contract", "Owner Change Order" or "Subcontract Change Order"; false
// with the reason in `why` when it could not be written, or when a change
// order's memo with its detail is longer than the one cell it goes in holds
// (refused whole: no line is lost).
bool WriteDocumentWorkbook(kits::OIEXCEL& x, const DocumentData& d, std::string& savedAs, std::string& why);

// What a workbook cell holds.
constexpr std::size_t kMostCellText = 32767;

}  // namespace tlyjc::documents
