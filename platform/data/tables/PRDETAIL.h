#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRDETAIL(F) \
  /* ours: no other table names it */ \
  F(ULONG, RecordID) \
  F(DATE, Date) \
  F(DATE, PayPeriodDate) \
  /* "Job" */ \
  F(TEXT, DetailType, 11) \
  F(TEXT, JobID, 10) \
  /* code (10) & type (1) & group (3), unclipped */ \
  F(TEXT, CodeTypeGroup, 14) \
  /* employer amounts of the five payroll cost distribution settings */ \
  F(DECIMAL, Employer330, 7, 2) \
  F(TEXT, CertText, 8) \
  F(DECIMAL, Employer396, 15, 2) \
  F(DECIMAL, Employer404, 15, 2) \
  F(DECIMAL, Employer430, 15, 2) \
  F(DECIMAL, Employer446, 15, 2) \
  F(DECIMAL, Employer454, 15, 2) \
  F(DECIMAL, Employer470, 15, 2) \
  F(DECIMAL, Employer486, 15, 2) \
  F(DECIMAL, Pay, 15, 2) \
  F(LONG, TransID)
#define TLY_KEYS_PRDETAIL(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, DUP | NOCASE, "JobID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYTRANSID, DUP, "TransID")
TLY_DECLARE_TABLE(PRDETAIL, PRDET, TLY_FIELDS_PRDETAIL, TLY_KEYS_PRDETAIL)
