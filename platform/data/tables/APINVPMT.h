#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_APINVPMT(F) \
  /* ours: no other table names it */ \
  F(LONG, RecordID) \
  F(LONG, InvoiceID) \
  F(DATE, PaymentDate) \
  /* a payment counts only when this is not 0 */ \
  F(ULONG, Cleared) \
  F(USHORT, FiscalPeriod) \
  F(DECIMAL, Amount, 15, 2) \
  F(DECIMAL, Amount2, 15, 2)
#define TLY_KEYS_APINVPMT(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE, "RecordID") \
  K(KEYINVOICEID, DUP, "InvoiceID")
TLY_DECLARE_TABLE(APINVPMT, APIP, TLY_FIELDS_APINVPMT, TLY_KEYS_APINVPMT)
