#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_ARINV(F) \
  F(ULONG, InvoiceID) \
  F(USHORT, FiscalPeriod) \
  /* 1, 2 billings; 3 retention reconciliation */ \
  F(BYTE, InvoiceKind) \
  F(TEXT, InvoiceNo, 15) \
  F(DATE, InvoiceDate) \
  /* "P" invoices are left out of open billings and the closing test */ \
  F(TEXT, Type, 1) \
  F(DECIMAL, AmountReceived, 15, 2) \
  F(DECIMAL, RetentionReleased, 15, 2) \
  F(TEXT, JobID, 10) \
  F(DECIMAL, Retention, 15, 2) \
  F(DECIMAL, InvoiceAmount, 15, 2) \
  F(DECIMAL, RetentionCleared, 15, 2) \
  F(ULONG, CustomerID) \
  F(BYTE, Status) \
  F(BYTE, Voided)
#define TLY_KEYS_ARINV(K) \
  K(KEYINVOICEID, UNIQUE, "InvoiceID") \
  K(KEYJOBID, DUP, "JobID")
TLY_DECLARE_TABLE(ARINV, ARI, TLY_FIELDS_ARINV, TLY_KEYS_ARINV)
