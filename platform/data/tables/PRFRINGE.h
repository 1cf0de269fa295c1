/*
 * Declares the fringes that PRUNDET rows join by FringeID. The id is a LONG here but one byte
 * there, so only ids up to 255 can be joined.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRFRINGE(F) \
  F(LONG, FringeID) \
  F(TEXT, Description, 20) \
  F(TEXT, Account, 12) \
  F(TEXT, PaidBy, 8) \
  F(BYTE, PaidToEmployee) \
  F(BYTE, Taxable) \
  F(BYTE, WorkersComp) \
  F(BYTE, DedNumber) \
  F(DECIMAL, WeeklyHourLimit, 5, 2) \
  F(DECIMAL, WeeklyDollarLimit, 7, 2)
#define TLY_KEYS_PRFRINGE(K) \
  K(KEYFRINGEID, UNIQUE, "FringeID")
TLY_DECLARE_TABLE(PRFRINGE, PRF, TLY_FIELDS_PRFRINGE, TLY_KEYS_PRFRINGE)
