#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCCOH(F) \
  /* "Options" as job id marks a purchase option */ \
  F(TEXT, JobID, 10) \
  F(LONG, COID) \
  F(TEXT, ChangeOrderID, 10) \
  /* also called BillingPhaseID: 0 none, a JCP:RecordID, 999999999 = \
     each line names its phase */ \
  F(LONG, PhaseID) \
  F(TEXT, SequenceNo, 3) \
  /* "Internal", "Approved", "Pending", "Rejected" */ \
  F(TEXT, Status, 8) \
  F(TEXT, Description, 60) \
  F(DATE, OriginationDate) \
  F(DATE, AEDate) \
  F(DATE, ResponseNeededDate) \
  F(DATE, ResponseRecvdDate) \
  F(DECIMAL, RequestedAmt, 15, 2) \
  F(DECIMAL, RequestedTime, 3, 0) \
  F(DECIMAL, ApprovedAmt, 15, 2) \
  F(DECIMAL, ApprovedTime, 3, 0) \
  F(DECIMAL, BudgetAmt, 15, 2) \
  F(BYTE, InsertedInDraw) \
  F(TEXT, PaymentDescription, 50) \
  F(DECIMAL, Quantity, 15, 2) \
  /* also called RevisedContract */ \
  F(DECIMAL, NewContractSum, 15, 2) \
  F(TEXT, UserID, 3) \
  F(TEXT, Memo, 2000)
#define TLY_KEYS_JCCOH(K) \
  K(KEYCOID, UNIQUE | AUTO, "COID") \
  K(KEYJOBID, DUP | NOCASE, "JobID") \
  K(KEYJOBCHANGEORDER, DUP | NOCASE, "JobID,ChangeOrderID") \
  K(KEYJOBSEQUENCE, DUP | NOCASE, "JobID,SequenceNo")
TLY_DECLARE_TABLE(JCCOH, JCCOH, TLY_FIELDS_JCCOH, TLY_KEYS_JCCOH)
