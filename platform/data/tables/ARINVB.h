#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_ARINVB(F) \
  /* ours: no other table names it */ \
  F(ULONG, InvoiceID) \
  /* batch number written as text */ \
  F(TEXT, BatchNo, 10) \
  F(TEXT, JobID, 10) \
  F(DATE, InvoiceDate) \
  F(DECIMAL, Retention, 15, 2) \
  F(DECIMAL, Amount, 15, 2)
#define TLY_KEYS_ARINVB(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYINVOICEID, UNIQUE | AUTO, "InvoiceID") \
  K(KEYBATCHNO, DUP, "BatchNo")
TLY_DECLARE_TABLE(ARINVB, ARIB, TLY_FIELDS_ARINVB, TLY_KEYS_ARINVB)
