#pragma once
// The spreadsheet-style column name of a field number, as the miscellaneous
// library gives it: 1 "A" … 26 "Z", 27 "AA" … 702 "ZZ"; blank outside 1..702
// (the name is two characters at most).
#include <string>

std::string GETCOLUMNNAME(int fieldNumber);
