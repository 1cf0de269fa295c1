/*
 * Declares the invoice record, unique by InvoiceID; detail lines in APDETAIL and payments in
 * APINVPMT carry the same InvoiceID.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_APINV(F) \
  F(LONG, InvoiceID) \
  F(LONG, VendorID) \
  F(USHORT, FiscalPeriod) \
  /* 'T' trade, 'S' subcontract, 'R' costed on the invoice */ \
  F(TEXT, Kind, 1) \
  F(TEXT, InvoiceNo, 30) \
  F(DATE, InvoiceDate) \
  F(DATE, PaymentDate) \
  F(TEXT, JobID, 10) \
  F(TEXT, CodeTypeGroup, 14) \
  F(DECIMAL, Amount, 15, 2) \
  F(DECIMAL, AmountDeducted, 15, 2) \
  F(DECIMAL, AmountPaid, 15, 2) \
  F(TEXT, CheckNo, 15) \
  F(BYTE, Voided)
/* The key over JobID and CodeTypeGroup is KEYJOBCOSTCODE here but KEYJOBCODETYPE in APDETAIL. */
#define TLY_KEYS_APINV(K) \
  K(KEYINVOICEID, UNIQUE, "InvoiceID") \
  K(KEYJOBID, DUP, "JobID") \
  K(KEYJOBCOSTCODE, DUP | NOCASE, "JobID,CodeTypeGroup")
TLY_DECLARE_TABLE(APINV, API, TLY_FIELDS_APINV, TLY_KEYS_APINV)
