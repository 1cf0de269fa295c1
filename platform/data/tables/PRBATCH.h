#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRBATCH(F) \
  F(USHORT, BatchID) \
  F(BYTE, Repeating)
#define TLY_KEYS_PRBATCH(K) \
  /* no key is named; read in file order */ \
  /* ours: no key of this table is named for this use */ \
  K(KEYBATCHID, UNIQUE, "BatchID")
TLY_DECLARE_TABLE(PRBATCH, PRB, TLY_FIELDS_PRBATCH, TLY_KEYS_PRBATCH)
