#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_LBFMT(F) \
  F(ULONG, RecordID) \
  F(TEXT, UserID, 3) \
  F(TEXT, ListBox, 50) \
  F(TEXT, Format, 800)
#define TLY_KEYS_LBFMT(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYUSERLISTBOX, UNIQUE | NOCASE, "UserID,ListBox")
TLY_DECLARE_TABLE(LBFMT, LBF, TLY_FIELDS_LBFMT, TLY_KEYS_LBFMT)
