#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_DROPLIST(F) \
  F(TEXT, FieldName, 20) \
  F(TEXT, StringVal, 50) \
  F(TEXT, UserID, 3) \
  F(DATE, DateAdded) \
  F(ULONG, RecordID)
#define TLY_KEYS_DROPLIST(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYFIELDNAME, DUP | NOCASE, "FieldName") \
  K(KEYFIELDVALUE, DUP | NOCASE, "FieldName,StringVal")
TLY_DECLARE_TABLE(DROPLIST, DPL, TLY_FIELDS_DROPLIST, TLY_KEYS_DROPLIST)
