/*
 * Declares fifteen texts of 40 characters for each owning file, one row per File value. The key
 * ignores case, so "JCHeader" and "JCHEADER" are the same row.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_USERDEF(F) \
  /* "JCHeader", "ARCust", "EQHeader" */ \
  F(TEXT, File, 8) \
  F(TEXT, U1, 40) \
  F(TEXT, U2, 40) \
  F(TEXT, U3, 40) \
  F(TEXT, U4, 40) \
  F(TEXT, U5, 40) \
  F(TEXT, U6, 40) \
  F(TEXT, U7, 40) \
  F(TEXT, U8, 40) \
  F(TEXT, U9, 40) \
  F(TEXT, U10, 40) \
  F(TEXT, U11, 40) \
  F(TEXT, U12, 40) \
  F(TEXT, U13, 40) \
  F(TEXT, U14, 40) \
  F(TEXT, U15, 40)
#define TLY_KEYS_USERDEF(K) \
  K(KEYFILE, UNIQUE | NOCASE, "File")
TLY_DECLARE_TABLE(USERDEF, USD, TLY_FIELDS_USERDEF, TLY_KEYS_USERDEF)
