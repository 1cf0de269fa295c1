/*
 * Declares invoice detail lines, many to an InvoiceID; neither key is unique, so a key value may
 * match several lines.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_APDETB(F) \
  F(LONG, InvoiceID) \
  F(TEXT, DetailType, 11) \
  F(TEXT, JobID, 10) \
  F(TEXT, CodeTypeGroup, 14) \
  /* change-order detail line */ \
  F(LONG, CODID) \
  F(DECIMAL, Amount, 15, 2) \
  F(DECIMAL, Quantity, 15, 4)
#define TLY_KEYS_APDETB(K) \
  K(KEYINVOICEID, DUP, "InvoiceID") \
  K(KEYJOBCODETYPE, DUP | NOCASE, "JobID,CodeTypeGroup")
TLY_DECLARE_TABLE(APDETB, APDB, TLY_FIELDS_APDETB, TLY_KEYS_APDETB)
