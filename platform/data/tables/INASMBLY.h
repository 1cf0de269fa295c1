#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_INASMBLY(F) \
  F(TEXT, AssemblyID, 25) \
  F(TEXT, ComponentID, 25) \
  F(REAL, Quantity) \
  F(TEXT, Unit, 8) \
  /* ours: no other table names it */ \
  F(ULONG, RecordID)
#define TLY_KEYS_INASMBLY(K) \
  /* no key is named (read in file order); the id keeps the rows apart */ \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYASSEMBLYID, DUP | NOCASE, "AssemblyID")
TLY_DECLARE_TABLE(INASMBLY, INA, TLY_FIELDS_INASMBLY, TLY_KEYS_INASMBLY)
