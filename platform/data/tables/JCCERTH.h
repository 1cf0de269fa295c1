#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCCERTH(F) \
  /* ours: no other table names it */ \
  F(ULONG, RecordID) \
  F(TEXT, JobID, 10) \
  F(USHORT, PayrollNo) \
  F(USHORT, SubmissionNo) \
  F(DATE, PeriodEndDate)
#define TLY_KEYS_JCCERTH(K) \
  /* no key is named; the list runs by job, payroll and submission */ \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYJOBPAYROLL, UNIQUE | NOCASE, "JobID,PayrollNo,SubmissionNo")
TLY_DECLARE_TABLE(JCCERTH, JCCH, TLY_FIELDS_JCCERTH, TLY_KEYS_JCCERTH)
