#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCEXCEPT(F) \
  F(LONG, RecordID) \
  F(TEXT, JobID, 10) \
  F(TEXT, Exception, 30) \
  F(TEXT, Explanation, 30)
#define TLY_KEYS_JCEXCEPT(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, DUP | NOCASE, "JobID")
TLY_DECLARE_TABLE(JCEXCEPT, JCE, TLY_FIELDS_JCEXCEPT, TLY_KEYS_JCEXCEPT)
