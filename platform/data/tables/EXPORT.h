#pragma once
#include "data/TableDecl.h"

// One line of the export file.
// A text file read and written line by line, not a database table.

#define TLY_FIELDS_EXPORT(F) \
  F(TEXT, Line, 256)
#define TLY_KEYS_EXPORT(K)
TLY_DECLARE_TABLE(EXPORT, EXP, TLY_FIELDS_EXPORT, TLY_KEYS_EXPORT)
