#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_APINVB(F) \
  F(LONG, InvoiceID) \
  /* batch number written as text */ \
  F(TEXT, BatchNo, 10) \
  F(LONG, VendorID) \
  F(TEXT, Kind, 1) \
  F(DATE, InvoiceDate) \
  F(TEXT, JobID, 10) \
  F(TEXT, CodeTypeGroup, 14) \
  F(LONG, CODID) \
  F(DECIMAL, Quantity, 15, 2) \
  F(DECIMAL, Amount, 15, 2) \
  F(DECIMAL, AmountDeducted, 15, 2)
#define TLY_KEYS_APINVB(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYINVOICEID, UNIQUE, "InvoiceID") \
  K(KEYBATCHNO, DUP, "BatchNo") \
  K(KEYJOBID, DUP, "JobID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYJOBCODE, DUP | NOCASE, "JobID,CodeTypeGroup")
TLY_DECLARE_TABLE(APINVB, APIB, TLY_FIELDS_APINVB, TLY_KEYS_APINVB)
