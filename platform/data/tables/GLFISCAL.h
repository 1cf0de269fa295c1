/*
 * Declares the fiscal periods, with two unique keys on the same number so that they can be walked
 * newest first or oldest first.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_GLFISCAL(F) \
  F(USHORT, FiscalPeriod) \
  F(TEXT, PeriodLabel, 5) \
  F(TEXT, Description, 15) \
  F(DATE, EndDate) \
  /* 1 = closed */ \
  F(BYTE, Closed)
#define TLY_KEYS_GLFISCAL(K) \
  K(KEYFISCALPERIODDOWN, UNIQUE, "-FiscalPeriod") \
  K(KEYFISCALPERIODUP, UNIQUE, "FiscalPeriod")
TLY_DECLARE_TABLE(GLFISCAL, GLF, TLY_FIELDS_GLFISCAL, TLY_KEYS_GLFISCAL)
