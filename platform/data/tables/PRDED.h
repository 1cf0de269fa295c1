#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRDED(F) \
  F(USHORT, DedNumber) \
  /* ours: no other table names it */ \
  F(TEXT, Description, 30)
#define TLY_KEYS_PRDED(K) \
  K(KEYDEDNUMBER, UNIQUE, "DedNumber")
TLY_DECLARE_TABLE(PRDED, PRD, TLY_FIELDS_PRDED, TLY_KEYS_PRDED)
