#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_ARBATCHR(F) \
  F(USHORT, BatchID) \
  F(BYTE, Repeating)
#define TLY_KEYS_ARBATCHR(K) \
  /* no key is named; read in file order */ \
  /* ours: no key of this table is named for this use */ \
  K(KEYBATCHID, UNIQUE, "BatchID")
TLY_DECLARE_TABLE(ARBATCHR, ARBR, TLY_FIELDS_ARBATCHR, TLY_KEYS_ARBATCHR)
