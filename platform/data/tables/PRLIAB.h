/*
 * Declares a lookup of descriptions by LBID, unique without regard to case.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRLIAB(F) \
  F(TEXT, LBID, 8) \
  F(TEXT, Description, 30)
#define TLY_KEYS_PRLIAB(K) \
  K(KEYLBID, UNIQUE | NOCASE, "LBID")
TLY_DECLARE_TABLE(PRLIAB, PRL, TLY_FIELDS_PRLIAB, TLY_KEYS_PRLIAB)
