#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_USERLOG(F) \
  F(ULONG, RecordID) \
  F(TEXT, UserID, 3) \
  F(DATE, Date) \
  F(TIME, Time) \
  /* "JC Job Setup", "JC Cost Codes", ... */ \
  F(TEXT, Area, 40) \
  F(TEXT, Description, 100)
#define TLY_KEYS_USERLOG(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID")
TLY_DECLARE_TABLE(USERLOG, ULG, TLY_FIELDS_USERLOG, TLY_KEYS_USERLOG)
