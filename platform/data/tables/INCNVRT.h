/*
 * Declares unit conversion factors, at most one per item and unit, case ignored.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_INCNVRT(F) \
  F(TEXT, ItemID, 25) \
  F(TEXT, Unit, 8) \
  F(REAL, Factor)
#define TLY_KEYS_INCNVRT(K) \
  K(KEYITEMUNIT, UNIQUE | NOCASE, "ItemID,Unit")
TLY_DECLARE_TABLE(INCNVRT, INC, TLY_FIELDS_INCNVRT, TLY_KEYS_INCNVRT)
