#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRUNHD(F) \
  /* ours: no other table names it */ \
  F(USHORT, UnionID) \
  F(TEXT, UnionName, 30)
#define TLY_KEYS_PRUNHD(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYUNIONID, UNIQUE, "UnionID")
TLY_DECLARE_TABLE(PRUNHD, PRUH, TLY_FIELDS_PRUNHD, TLY_KEYS_PRUNHD)
