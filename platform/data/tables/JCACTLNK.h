#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCACTLNK(F) \
  F(ULONG, RecordID) \
  F(TEXT, JobID, 10) \
  /* entry mask of the budget line */ \
  F(TEXT, CostCode, 14) \
  F(ULONG, ActivityID)
#define TLY_KEYS_JCACTLNK(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYACTIVITYID, DUP, "ActivityID") \
  K(KEYJOBCOSTCODE, DUP | NOCASE, "JobID,CostCode")
TLY_DECLARE_TABLE(JCACTLNK, JCAL, TLY_FIELDS_JCACTLNK, TLY_KEYS_JCACTLNK)
