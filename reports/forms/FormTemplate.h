#pragma once
// The printed forms laid out by the user in the report designer: one family
// of procedures that differ only in data (FormMember): the report type, the
// view and its outer joins, the tables, the record a caller may hand over,
// the select window that chooses one otherwise, and the PDF's name and
// title. The dictionary of each comes from FormDictionary.h; the run is the
// kit's (kits::RUNTEMPLATE) with the library's output (TemplateReport).
#include <cstdint>
#include <string>
#include <vector>

#include "db/FileDecl.h"
#include "rt/FString.h"

namespace tlyjc::forms {

// The record a print was handed over or its select window chose; one value
// for the whole process, kept between runs.
extern std::uint8_t FormRecordChosen;
extern rt::FString<24> PrintContract;   // a JCC:RecordID
extern std::uint32_t PrintChangeOrder;  // a JCCOD:CODID or a JCCOH:COID

// How the record to print reaches a document form.
enum class Handed {
  None,              // the template's filter alone chooses the rows
  Subcontract,       // REPORTFILTER: a line's record id, or "Combined  " and one
  SubChangeOrder,    // DECIMALVARIABLE: a JCCOD:CODID
  OwnerChangeOrder,  // DECIMALVARIABLE: a JCCOH:COID
};

struct FormJoin {
  db::Key key;                     // the joined table's key
  std::vector<std::string> links;  // bound names giving its leading components
};

struct FormSelect;  // FormSelectWindow.h

struct FormMember {
  const char* procedure;  // "PRINTSUBCONTRACTQX"
  const char* reportType;  // "PrintSubcontractQX"
  const char* pdfName;     // "\Subcontract.pdf", after PDFPATH
  const char* pdfTitle;    // "Subcontract"
  db::Key primary;         // a key of the view's primary table
  std::vector<FormJoin> joins;  // outer, in view order
  std::vector<db::Key> tables;  // opened through their relation managers (USERFILE is added)
  db::Key counted;              // the record count handed to the engine
  bool settingsRow = false;     // reads the SYSTEMS row before processing
  bool askPreview = false;      // asks whether to preview first
  Handed handed = Handed::None;
  const char* jobField = nullptr;  // the row's job, for the manager-only rule
  const FormSelect* select = nullptr;
};

// The six members.
const FormMember& SubcontractForm();
const FormMember& ChangeOrdersForm();
const FormMember& SubChangeOrderForm();
const FormMember& OwnerChangeOrderForm();
const FormMember& CodeListForm();
const FormMember& JobListForm();

// Prints or designs the member's template as FRB_REPORTEDITACTION asks;
// GLOBALRESPONSE holds the response.
void RunForm(const FormMember& member);

// The filter's equalities that a key of `primary` can read as a range:
// "JCCOH:COID = PrintChangeOrder" (or a literal) as field and value, when
// the field leads a key of the primary table and the filter has no OR at its
// top level.
struct KeyEquality {
  std::string field;
  std::string value;  // the expression giving the value
};
std::vector<KeyEquality> KeyEqualities(const std::string& filter, const db::Key& primary);

}  // namespace tlyjc::forms
