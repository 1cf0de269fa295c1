#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRTIMDET(F) \
  F(LONG, TimesheetID) \
  F(TEXT, DetailType, 11) \
  F(TEXT, JobID, 10) \
  /* code-type-group */ \
  F(TEXT, CostCode, 14) \
  F(LONG, CODID) \
  F(TEXT, ChangeOrderID, 10) \
  F(DECIMAL, RegularAmount, 15, 2) \
  F(DECIMAL, OvertimeAmount, 15, 2) \
  F(DECIMAL, PremiumAmount, 15, 2) \
  F(DECIMAL, AdditionalAmount, 15, 2) \
  F(DECIMAL, RegularHours, 7, 2) \
  F(DECIMAL, OvertimeHours, 7, 2) \
  F(DECIMAL, PremiumHours, 7, 2) \
  F(DECIMAL, Hours4, 7, 2) \
  F(DECIMAL, Hours5, 7, 2) \
  F(DECIMAL, Hours6, 7, 2) \
  F(DECIMAL, Hours7, 7, 2) \
  F(DECIMAL, Hours8, 7, 2) \
  F(DECIMAL, Hours9, 7, 2) \
  F(DATE, Date) \
  /* ours: no other table names it */ \
  F(ULONG, RecordID)
#define TLY_KEYS_PRTIMDET(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYTIMESHEETID, DUP, "TimesheetID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYJOBCODETYPE, DUP | NOCASE, "JobID,CostCode")
TLY_DECLARE_TABLE(PRTIMDET, PRTD, TLY_FIELDS_PRTIMDET, TLY_KEYS_PRTIMDET)
