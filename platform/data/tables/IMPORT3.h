#pragma once
#include "data/TableDecl.h"

// One line of a copied import file (LF lines).
// A text file read and written line by line, not a database table.

#define TLY_FIELDS_IMPORT3(F) \
  F(TEXT, Line, 94)
#define TLY_KEYS_IMPORT3(K)
TLY_DECLARE_TABLE(IMPORT3, IMP3, TLY_FIELDS_IMPORT3, TLY_KEYS_IMPORT3)
