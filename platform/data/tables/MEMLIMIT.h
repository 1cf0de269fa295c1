#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_MEMLIMIT(F) \
  F(LONG, RecordID) \
  F(ULONG, LimitID) \
  F(TEXT, UserID, 10) \
  F(TEXT, LimitFile, 12) \
  F(TEXT, ReportName, 30) \
  F(TEXT, ReportTitle, 40)
#define TLY_KEYS_MEMLIMIT(K) \
  /* no key is named (read in file order); a favourite is unique per \
     format, file and user */ \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYLIMITFILEUSER, UNIQUE | NOCASE, "LimitID,LimitFile,UserID")
TLY_DECLARE_TABLE(MEMLIMIT, ML, TLY_FIELDS_MEMLIMIT, TLY_KEYS_MEMLIMIT)
