/*
 * Declares the department list, one described row per five-character id, case ignored.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_GLDEP(F) \
  F(TEXT, DepartmentID, 5) \
  F(TEXT, Description, 40)
#define TLY_KEYS_GLDEP(K) \
  K(KEYDEPARTMENTID, UNIQUE | NOCASE, "DepartmentID")
TLY_DECLARE_TABLE(GLDEP, GLD, TLY_FIELDS_GLDEP, TLY_KEYS_GLDEP)
