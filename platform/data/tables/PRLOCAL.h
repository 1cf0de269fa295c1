#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRLOCAL(F) \
  F(TEXT, LocalID, 5) \
  F(TEXT, StateID, 2) \
  /* ours: no other table names it */ \
  F(TEXT, Description, 30)
#define TLY_KEYS_PRLOCAL(K) \
  K(KEYLOCALID, UNIQUE | NOCASE, "LocalID")
TLY_DECLARE_TABLE(PRLOCAL, PRLO, TLY_FIELDS_PRLOCAL, TLY_KEYS_PRLOCAL)
