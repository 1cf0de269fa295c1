/*
 * Declares a lookup of descriptions by WCID, unique without regard to case.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRWC(F) \
  F(TEXT, WCID, 8) \
  F(TEXT, Description, 30)
#define TLY_KEYS_PRWC(K) \
  K(KEYWCID, UNIQUE | NOCASE, "WCID")
TLY_DECLARE_TABLE(PRWC, PRWC, TLY_FIELDS_PRWC, TLY_KEYS_PRWC)
