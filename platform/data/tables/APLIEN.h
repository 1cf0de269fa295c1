#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_APLIEN(F) \
  /* ours: no other table names it */ \
  F(LONG, RecordID) \
  F(TEXT, JobID, 10)
#define TLY_KEYS_APLIEN(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, DUP, "JobID")
TLY_DECLARE_TABLE(APLIEN, APLW, TLY_FIELDS_APLIEN, TLY_KEYS_APLIEN)
