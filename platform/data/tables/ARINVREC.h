#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_ARINVREC(F) \
  /* ours: no other table names it */ \
  F(ULONG, RecordID) \
  F(ULONG, InvoiceID) \
  F(ULONG, ReceiptNumber) \
  F(DECIMAL, AmountApplied, 15, 2) \
  F(DECIMAL, OtherApplied, 15, 2) \
  F(DECIMAL, RetentionApplied, 15, 2)
#define TLY_KEYS_ARINVREC(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYINVOICEID, DUP, "InvoiceID")
TLY_DECLARE_TABLE(ARINVREC, ARIR, TLY_FIELDS_ARINVREC, TLY_KEYS_ARINVREC)
