#pragma once
// Import sources: the layout of a source's lines (an ordered list of field
// items), the item window and the list of rejected lines. The budget import
// and the billing-phase import share the layout queue, the item window, the
// error queue and the hand-over values below (single instances for the whole
// library; one source form and one import at a time).
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rt/FString.h"
#include "rt/Queue.h"
#include "rt/Shared.h"
#include "tables/closing/LayoutCodec.h"

extern "C" {
// "Budget Import Source": one JCLIMITS row of kind "Budget Import" by
// GLOBALREQUEST; the caller empties ImportLayoutQueue first.
void UPDATEBUDGETIMPORT();
// "Changing an Import Item": adds (ImportItemRequest "I") or changes ("C")
// one item of ImportLayoutQueue; the change works on the queue's buffer,
// which the caller fetched. The caller renumbers afterwards.
void UPDATEIMPORTITEM();
}

namespace tlyjc {

// One field item of a source's layout. Also spelled FieldQueue with
// FQ:FieldNo, FQ:Column, FQ:Field, FQ:Length, FQ:StartPos.
struct ImportLayoutRow {
  std::uint16_t FieldNo = 0;    // position, from 1
  rt::FString<2> Column;        // GETCOLUMNNAME(FieldNo)
  rt::FString<20> Contents;     // a contents name ("Cost Code", "Not Used")
  std::uint16_t Length = 0;     // 0..99
  std::uint32_t StartPos = 0;   // 1 for the first item, then start + length
};
extern rt::SharedQueue<ImportLayoutRow> ImportLayoutQueue;

// Hand-over to the item window. Request "I" add, "C" change (also spelled
// ImportItemAction); the field number an added item takes (also
// ImportItemNumber); which contents names it offers: 0 budget, 1 billing
// phase (also ImportItemKind).
extern rt::Shared<rt::FString<1>> ImportItemRequest;
extern rt::Shared<std::uint16_t> ImportItemNextNumber;
extern rt::Shared<std::uint8_t> ImportItemSet;

// One rejected line or warning: the line's number in the file (every line
// counted, header and blank lines included) and its message.
struct ImportErrorRow {
  std::uint32_t RecordNo = 0;
  rt::FString<61> Description;
};
extern rt::SharedQueue<ImportErrorRow> ImportErrorQueue;
// Set to 1 by the caller before BrowseErrQue; "&Cancel" sets it to 0.
extern std::atomic<std::uint8_t> ImportErrorsAccepted;

// "Errors Were Encountered": the error queue, Proceed or Cancel.
void BrowseErrQue();

// JCL:JobList of the JCLIMITS buffer → items appended to the layout queue;
// `name` gives a letter's contents (the budget table by default).
void LoadImportLayout(std::string (*name)(char) = ContentsName);
// Field numbers, columns and start positions in queue order.
void RenumberImportLayout();
// The layout queue → JCL:JobList of the JCLIMITS buffer; `letter` gives a
// contents name's letter.
void SaveImportLayout(char (*letter)(std::string_view) = ContentsLetter);

// The import source form: which kind of source it edits. UPDATEBUDGETIMPORT
// runs it for budget sources, UPDATEBILLINGPHASEIMPORT for billing-phase ones.
struct ImportSourceKind {
  const char* window;     // its layout
  const char* procedure;  // settings and error name
  const char* report;     // JCL:Report of a new source
  const char* noun;       // "Budget Import Source" in "Adding a …"
  std::uint8_t itemSet;   // ImportItemSet for the item window
  std::string (*name)(char);
  char (*letter)(std::string_view);
};
void RunImportSourceForm(const ImportSourceKind& kind);

}  // namespace tlyjc
