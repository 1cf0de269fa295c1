/*
 * Declares the ledger accounts, each a code of up to twelve characters, unique whatever its case,
 * with a one-letter type.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_GLMASTER(F) \
  F(TEXT, Account, 12) \
  F(TEXT, Description, 60) \
  F(TEXT, AccountType, 1)
#define TLY_KEYS_GLMASTER(K) \
  K(KEYACCOUNT, UNIQUE | NOCASE, "Account")
TLY_DECLARE_TABLE(GLMASTER, GLM, TLY_FIELDS_GLMASTER, TLY_KEYS_GLMASTER)
