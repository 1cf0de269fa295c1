#pragma once
// Small tables for the table layer's tests.
#include "data/TableDecl.h"

#define TLY_FIELDS_TSTJOB(F)   \
  F(TEXT, JobID, 10)           \
  F(TEXT, Name, 30)            \
  F(BYTE, Status)              \
  F(DATE, Started)             \
  F(DECIMAL, Contract, 15, 2)  \
  F(REAL, Ratio)               \
  F(DECIMAL_A, Monthly, 11, 2, 3) \
  F(MEMO, Notes, 1000)
#define TLY_KEYS_TSTJOB(K)                    \
  K(KEYJOBID, UNIQUE | NOCASE, "JobID")       \
  K(KEYNAME, DUP | NOCASE, "Name,JobID")      \
  K(KEYSTARTED, DUP, "-Started,JobID")
TLY_DECLARE_TABLE(TSTJOB, TJ, TLY_FIELDS_TSTJOB, TLY_KEYS_TSTJOB)
TLY_DECLARE_ALIAS(TSTJOBALIAS, TSTJOB, TJA)

#define TLY_FIELDS_TSTCOST(F) \
  F(TEXT, JobID, 10)          \
  F(LONG, LineNo)             \
  F(TEXT, CostCode, 10)       \
  F(TEXT, CostType, 1)        \
  F(DECIMAL, Budget, 15, 2)
#define TLY_KEYS_TSTCOST(K)                          \
  K(KEYJOBLINE, UNIQUE | AUTO, "JobID,LineNo")       \
  K(KEYJOBCODE, DUP | NOCASE, "JobID,CostCode,CostType") \
  K(KEYCODE, DUP | OPT, "CostCode")
TLY_DECLARE_TABLE(TSTCOST, TC, TLY_FIELDS_TSTCOST, TLY_KEYS_TSTCOST)
