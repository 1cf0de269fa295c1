#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRUNDET(F) \
  F(LONG, RecordID) \
  F(USHORT, TableID) \
  /* joins PRF:FringeID; kept one byte wide */ \
  F(BYTE, FringeID) \
  /* 'W' hours worked, 'H' hours paid, 'F' flat amount, 'P' percent of \
     gross */ \
  F(TEXT, Type, 1) \
  F(REAL, Rate) \
  F(REAL, OvertimeRate) \
  F(REAL, PremiumRate) \
  /* "Employer" or "Employee" */ \
  F(TEXT, PaidBy, 8) \
  F(BYTE, PaidToEmployee) \
  F(BYTE, Taxable) \
  F(BYTE, WorkersComp) \
  F(BYTE, DedNumber) \
  F(DECIMAL, WeeklyHourLimit, 5, 2) \
  F(DECIMAL, WeeklyDollarLimit, 7, 2) \
  F(LONG, VendorID) \
  F(USHORT, APBatchID)
#define TLY_KEYS_PRUNDET(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYTABLEID, DUP, "TableID,FringeID")
TLY_DECLARE_TABLE(PRUNDET, PRUD, TLY_FIELDS_PRUNDET, TLY_KEYS_PRUNDET)
