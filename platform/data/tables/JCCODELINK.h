#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCCODELINK(F) \
  F(ULONG, RecordID) \
  /* blank = no cost code association */ \
  F(TEXT, CostCode, 10) \
  /* outside program name, e.g. "Claimex" */ \
  F(TEXT, Type, 20) \
  F(TEXT, ExternalCode, 20) \
  F(DECIMAL, Percentage, 5, 2)
#define TLY_KEYS_JCCODELINK(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYCOSTCODE, DUP | NOCASE, "CostCode") \
  K(KEYTYPEEXTERNAL, UNIQUE | NOCASE, "Type,ExternalCode")
TLY_DECLARE_TABLE(JCCODELINK, JCDL, TLY_FIELDS_JCCODELINK, TLY_KEYS_JCCODELINK)
