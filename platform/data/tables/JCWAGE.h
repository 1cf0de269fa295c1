#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCWAGE(F) \
  F(LONG, RecordID) \
  F(TEXT, JobID, 10) \
  F(TEXT, CertifiedID, 8) \
  F(REAL, RegularRate) \
  F(REAL, OvertimeRate) \
  F(REAL, PremiumRate) \
  F(USHORT, TableID) \
  F(DECIMAL, TargetFringeRate, 7, 2) \
  /* 'T' union fringe table, 'J' table of this job and craft */ \
  F(TEXT, FringeType, 1) \
  F(BYTE, Spare10) \
  F(TEXT, LaborClass, 20)
#define TLY_KEYS_JCWAGE(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, DUP | NOCASE, "JobID") \
  K(KEYJOBCERT, DUP | NOCASE, "JobID,CertifiedID")
TLY_DECLARE_TABLE(JCWAGE, JCW, TLY_FIELDS_JCWAGE, TLY_KEYS_JCWAGE)
