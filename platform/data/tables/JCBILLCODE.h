/*
 * Declares the links between a job's budget lines and its billing phases, with keys to search from
 * either side. CostCode is 14 wide because it holds an entry mask (10 + 1 + 3), not a bare code.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCBILLCODE(F) \
  F(LONG, RecordID) \
  F(TEXT, JobID, 10) \
  F(TEXT, PhaseNumber, 10) \
  /* entry mask of the budget line */ \
  F(TEXT, CostCode, 14) \
  F(LONG, JCPRecordID)
#define TLY_KEYS_JCBILLCODE(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBCODE, DUP | NOCASE, "JobID,CostCode") \
  K(KEYJOBPHASE, DUP | NOCASE, "JobID,PhaseNumber") \
  K(KEYJOBPHASECODE, DUP | NOCASE, "JobID,PhaseNumber,CostCode") \
  K(KEYJCPRECORD, DUP, "JCPRecordID") \
  K(KEYCOSTCODE, DUP | NOCASE, "CostCode")
TLY_DECLARE_TABLE(JCBILLCODE, JCB, TLY_FIELDS_JCBILLCODE, TLY_KEYS_JCBILLCODE)
