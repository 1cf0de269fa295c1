#pragma once
#include "data/TableDecl.h"

// Kept by the other libraries of the suite; nothing here reads its fields.
// RecordID and its key are ours, so that the table can be created and opened.

#define TLY_FIELDS_ORPDET(F) \
  F(ULONG, RecordID)
#define TLY_KEYS_ORPDET(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID")
TLY_DECLARE_TABLE(ORPDET, ORPD, TLY_FIELDS_ORPDET, TLY_KEYS_ORPDET)
