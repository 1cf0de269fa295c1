#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCACTPRE(F) \
  F(ULONG, RecordID) \
  F(ULONG, ActivityID) \
  F(ULONG, PrerequisiteID)
#define TLY_KEYS_JCACTPRE(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYACTIVITY, DUP, "ActivityID") \
  K(KEYPREREQUISITE, DUP, "PrerequisiteID")
TLY_DECLARE_TABLE(JCACTPRE, JCAP, TLY_FIELDS_JCACTPRE, TLY_KEYS_JCACTPRE)
