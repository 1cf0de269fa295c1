#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_APDETAIL(F) \
  F(LONG, DetailID) \
  F(LONG, InvoiceID) \
  F(TEXT, DetailType, 11) \
  F(TEXT, JobID, 10) \
  F(TEXT, CodeTypeGroup, 14) \
  F(DECIMAL, Amount, 15, 2) \
  F(DECIMAL, AmountPaid, 15, 2)
#define TLY_KEYS_APDETAIL(K) \
  K(KEYDETAILID, UNIQUE, "DetailID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYINVOICEID, DUP, "InvoiceID") \
  K(KEYJOBID, DUP, "JobID") \
  K(KEYJOBCODETYPE, DUP | NOCASE, "JobID,CodeTypeGroup")
TLY_DECLARE_TABLE(APDETAIL, APD, TLY_FIELDS_APDETAIL, TLY_KEYS_APDETAIL)
