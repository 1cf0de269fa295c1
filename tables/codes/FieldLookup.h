#pragma once
// A form field checked against the table it names: the field's value goes
// into the table's key and the row is read without a message; a value not
// on file opens the field's lookup (the form's run number) in select mode.
namespace tlyjc {

struct Lookup {
  const char* field;     // control of the looked-up value
  const char* button;    // its lookup button
  int number;            // the window's run number
  const char* use;       // the form's field
  const char* table;     // looked up in
  const char* key;
  const char* keyField;
};

// Puts the form's value into the looked-up table's key; true when a row has it.
bool FetchLookedUp(const Lookup& l);
// Copies the looked-up table's key back into the form's field.
void CopyLookedUpBack(const Lookup& l);

}  // namespace tlyjc
