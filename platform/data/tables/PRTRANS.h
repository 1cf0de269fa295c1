#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRTRANS(F) \
  F(LONG, TransID) \
  /* a line counts only when set */ \
  F(BYTE, Flag) \
  F(USHORT, FiscalPeriod) \
  F(DATE, PaymentDate) \
  F(BYTE, Voided) \
  F(TEXT, CheckNo, 15) \
  /* ours: no other table names it */ \
  F(ULONG, EmployeeID)
#define TLY_KEYS_PRTRANS(K) \
  K(KEYTRANSID, UNIQUE | AUTO, "TransID")
TLY_DECLARE_TABLE(PRTRANS, PRTR, TLY_FIELDS_PRTRANS, TLY_KEYS_PRTRANS)
