#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCACTCO(F) \
  F(ULONG, RecordID) \
  F(LONG, CODID) \
  F(ULONG, ActivityID) \
  /* signed whole days */ \
  F(LONG, Delay)
#define TLY_KEYS_JCACTCO(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYACTIVITYID, DUP, "ActivityID") \
  K(KEYCOACT, DUP, "CODID,ActivityID") \
  K(KEYCODID, DUP, "CODID")
TLY_DECLARE_TABLE(JCACTCO, JCAC, TLY_FIELDS_JCACTCO, TLY_KEYS_JCACTCO)
