#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_ARRCPT(F) \
  F(ULONG, ReceiptNumber) \
  F(BYTE, Status) \
  F(TEXT, JobID, 10) \
  F(DATE, ReceiptDate) \
  F(DECIMAL, Amount, 15, 2) \
  F(DECIMAL, RetentionAmount, 15, 2) \
  F(USHORT, FiscalPeriod) \
  /* record id of the receipt's ledger line */ \
  F(ULONG, GLRecordID)
#define TLY_KEYS_ARRCPT(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECEIPTNUMBER, UNIQUE, "ReceiptNumber") \
  K(KEYJOBID, DUP, "JobID")
TLY_DECLARE_TABLE(ARRCPT, ARR, TLY_FIELDS_ARRCPT, TLY_KEYS_ARRCPT)
