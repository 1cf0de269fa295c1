#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_APDETPMT(F) \
  F(LONG, DetailID) \
  /* the APINVPMT row this payment belongs to */ \
  F(LONG, InvoicePaymentID) \
  F(BYTE, Kind) \
  F(DECIMAL, Amount, 15, 2)
#define TLY_KEYS_APDETPMT(K) \
  K(KEYDETAILID, DUP, "DetailID")
TLY_DECLARE_TABLE(APDETPMT, APDP, TLY_FIELDS_APDETPMT, TLY_KEYS_APDETPMT)
