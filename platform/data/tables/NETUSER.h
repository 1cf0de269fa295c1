/*
 * Declares one row per user and company, matched without regard to case, holding what that user is
 * posting there.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_NETUSER(F) \
  F(TEXT, UserID, 3) \
  F(TEXT, CompanyID, 5) \
  /* blank = not posting */ \
  F(TEXT, Activity, 30)
#define TLY_KEYS_NETUSER(K) \
  K(KEYUSERCOMPANY, UNIQUE | NOCASE, "UserID,CompanyID")
TLY_DECLARE_TABLE(NETUSER, NET, TLY_FIELDS_NETUSER, TLY_KEYS_NETUSER)
