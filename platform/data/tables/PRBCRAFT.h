#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRBCRAFT(F) \
  F(TEXT, CraftCode, 5) \
  F(TEXT, Description, 40)
#define TLY_KEYS_PRBCRAFT(K) \
  /* read in physical order; no key is named */ \
  /* ours: no key of this table is named for this use */ \
  K(KEYCRAFTCODE, UNIQUE | NOCASE, "CraftCode")
TLY_DECLARE_TABLE(PRBCRAFT, PRBC, TLY_FIELDS_PRBCRAFT, TLY_KEYS_PRBCRAFT)
