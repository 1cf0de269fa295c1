#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_ARRCPTB(F) \
  /* ours: no other table names it */ \
  F(ULONG, RecordID) \
  F(USHORT, BatchID) \
  F(TEXT, JobID, 10) \
  F(DATE, ReceiptDate) \
  F(DECIMAL, Amount, 15, 2)
#define TLY_KEYS_ARRCPTB(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYBATCHID, DUP, "BatchID")
TLY_DECLARE_TABLE(ARRCPTB, ARRB, TLY_FIELDS_ARRCPTB, TLY_KEYS_ARRCPTB)
