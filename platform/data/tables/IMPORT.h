#pragma once
#include "data/TableDecl.h"

// One line of a copied import file (CR LF lines).
// A text file read and written line by line, not a database table.

#define TLY_FIELDS_IMPORT(F) \
  F(TEXT, Line, 1024)
#define TLY_KEYS_IMPORT(K)
TLY_DECLARE_TABLE(IMPORT, IMP, TLY_FIELDS_IMPORT, TLY_KEYS_IMPORT)
