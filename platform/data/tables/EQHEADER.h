/*
 * Declares the equipment list: a ten-character id, unique whatever its case, and a description.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_EQHEADER(F) \
  F(TEXT, EquipmentID, 10) \
  F(TEXT, Description, 40)
#define TLY_KEYS_EQHEADER(K) \
  K(KEYEQUIPMENTID, UNIQUE | NOCASE, "EquipmentID")
TLY_DECLARE_TABLE(EQHEADER, EQH, TLY_FIELDS_EQHEADER, TLY_KEYS_EQHEADER)
