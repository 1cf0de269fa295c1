#pragma once
// The windows that choose the record a printed form prints when its caller
// hands none over: one window, fed one of three descriptors (the listed
// table and its outer joins, filter, locator, columns and what it hands
// back). The columns are the window resource's (resources/reports/forms).
#include <string>
#include <vector>

#include "reports/forms/FormTemplate.h"

namespace tlyjc::forms {

struct FormSelect {
  const char* window;      // "LIMITSUBCONTRACT$WINDOW"
  const char* procedure;   // "LimitSubcontract": the position is saved under it
  const char* locator;     // the locator entry, on the order's job id
  db::Key order;           // the listed table in this key's order
  std::vector<FormJoin> joins;
  const char* filter;      // "" lists every row
  const char* jobField;    // the row's job, for the manager-only rule
  std::vector<std::string> hidden;  // read with each row beside the columns
  const char* handBack;    // the field a choice hands back
  bool customerName = false;  // fills CustName, the job's customer
  int spellProcedure = 0;
};

const FormSelect& LimitSubcontract();
const FormSelect& LimitSubChangeOrder();
const FormSelect& LimitOwnerChangeOrder();

// Runs the window. Print (or a double-click on a row) sets FormRecordChosen
// to 1, leaves the row in the record buffers and hands its id back in
// PrintContract or PrintChangeOrder; Cancel leaves them all as they were.
void ChooseFormRecord(const FormSelect& select);

}  // namespace tlyjc::forms
