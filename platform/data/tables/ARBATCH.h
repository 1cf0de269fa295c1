#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_ARBATCH(F) \
  F(USHORT, BatchID) \
  F(BYTE, Repeating)
#define TLY_KEYS_ARBATCH(K) \
  /* no key is named; read in file order */ \
  /* ours: no key of this table is named for this use */ \
  K(KEYBATCHID, UNIQUE, "BatchID")
TLY_DECLARE_TABLE(ARBATCH, ARB, TLY_FIELDS_ARBATCH, TLY_KEYS_ARBATCH)
