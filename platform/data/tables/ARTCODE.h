#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_ARTCODE(F) \
  F(TEXT, TaxCode, 10) \
  /* ours: no other table names it */ \
  F(TEXT, Description, 30)
#define TLY_KEYS_ARTCODE(K) \
  K(KEYTAXCODE, UNIQUE | NOCASE, "TaxCode")
TLY_DECLARE_TABLE(ARTCODE, ART, TLY_FIELDS_ARTCODE, TLY_KEYS_ARTCODE)
