#pragma once
#include "data/TableDecl.h"

// Kept by the other libraries of the suite; nothing here reads its fields.
// RecordID and its key are ours, so that the table can be created and opened.

#define TLY_FIELDS_GLAMORT(F) \
  F(ULONG, RecordID)
#define TLY_KEYS_GLAMORT(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID")
TLY_DECLARE_TABLE(GLAMORT, GLAM, TLY_FIELDS_GLAMORT, TLY_KEYS_GLAMORT)
