#pragma once
#include "data/TableDecl.h"

// Kept by the other libraries of the suite; nothing here reads its fields.
// RecordID and its key are ours, so that the table can be created and opened.

#define TLY_FIELDS_PREMPF(F) \
  F(ULONG, RecordID)
#define TLY_KEYS_PREMPF(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID")
TLY_DECLARE_TABLE(PREMPF, PREF, TLY_FIELDS_PREMPF, TLY_KEYS_PREMPF)
