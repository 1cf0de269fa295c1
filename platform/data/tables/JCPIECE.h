/*
 * Declares a Rate for each pair of budget line and employee; the unique key spans both, so a line
 * can carry different rates for different employees.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCPIECE(F) \
  F(TEXT, JobID, 10) \
  /* the budget line's JCC:RecordID */ \
  F(TEXT, RecordID, 24) \
  F(ULONG, EmployeeID) \
  F(REAL, Rate)
#define TLY_KEYS_JCPIECE(K) \
  K(KEYRECORDID, UNIQUE | NOCASE, "RecordID,EmployeeID")
TLY_DECLARE_TABLE(JCPIECE, JCPW, TLY_FIELDS_JCPIECE, TLY_KEYS_JCPIECE)
