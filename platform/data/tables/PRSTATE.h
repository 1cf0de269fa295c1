#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRSTATE(F) \
  F(TEXT, StateID, 2) \
  /* ours: no other table names it */ \
  F(TEXT, Description, 30)
#define TLY_KEYS_PRSTATE(K) \
  K(KEYSTATEID, UNIQUE | NOCASE, "StateID")
TLY_DECLARE_TABLE(PRSTATE, PRS, TLY_FIELDS_PRSTATE, TLY_KEYS_PRSTATE)
