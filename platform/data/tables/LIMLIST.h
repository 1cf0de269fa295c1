/*
 * Declares one list of limit values shared by several owning tables: LimitFile and LimitID pick
 * the owner, LimitType the kind of limit. KEYSTRING and KEYNUMERIC reach a row by its value, while
 * KEYLIMIT ends in RecordID to order the rows of one limit.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_LIMLIST(F) \
  F(LONG, RecordID) \
  /* owning table tag: "JCLimits", "APLimits", "ARLimits"; "DefaultBud" \
     for default budget lines */ \
  F(TEXT, LimitFile, 10) \
  F(ULONG, LimitID) \
  F(TEXT, LimitType, 20) \
  F(TEXT, StringValue, 30) \
  F(ULONG, NumericValue)
#define TLY_KEYS_LIMLIST(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYLIMIT, DUP | NOCASE, "LimitFile,LimitID,LimitType,RecordID") \
  K(KEYSTRING, DUP | NOCASE, "LimitFile,LimitID,LimitType,StringValue") \
  K(KEYNUMERIC, DUP | NOCASE, "LimitFile,LimitID,LimitType,NumericValue")
TLY_DECLARE_TABLE(LIMLIST, LL, TLY_FIELDS_LIMLIST, TLY_KEYS_LIMLIST)
