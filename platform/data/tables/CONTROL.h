#pragma once
#include "data/TableDecl.h"

// Second company settings record; no field of it is read here.
// Kept by the other libraries of the suite; nothing here reads its fields.
// RecordID and its key are ours, so that the table can be created and opened.

#define TLY_FIELDS_CONTROL(F) \
  F(ULONG, RecordID)
#define TLY_KEYS_CONTROL(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID")
TLY_DECLARE_TABLE(CONTROL, CTL, TLY_FIELDS_CONTROL, TLY_KEYS_CONTROL)
