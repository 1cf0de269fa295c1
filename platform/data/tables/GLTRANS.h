/*
 * Declares the ledger transactions, which also carry the job-cost, payroll, billing and inventory
 * references of each posting. A job-cost row reaches its budget line through SubsidiaryCode, while
 * JobID, CostCode, CostType and GroupCode hold the same parts separately.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_GLTRANS(F) \
  F(ULONG, RecordID) \
  F(USHORT, GroupID) \
  F(TEXT, AccountNumber, 12) \
  F(DECIMAL, FiscalPeriod, 3, 0) \
  F(TEXT, FiscalPeriodLabel, 5) \
  /* "S/J", "C/R", "J/C", "A/P", "P/R", "G/J", "E/C" */ \
  F(TEXT, JournalID, 3) \
  F(DECIMAL, JournalNo, 7, 0) \
  F(DECIMAL, LineNo, 5, 0) \
  F(DATE, TransDate) \
  /* 0 = not posted */ \
  F(BYTE, Posted) \
  F(DATE, PostingDate) \
  F(TIME, PostingTime) \
  F(TEXT, CheckNo, 15) \
  F(TEXT, ClearedStatus, 1) \
  F(TEXT, DetailType, 11) \
  /* "J" on job-cost rows */ \
  F(TEXT, SubsidiaryID, 1) \
  /* the budget line's record id; on billing rows job id & "0000000000" */ \
  F(TEXT, SubsidiaryCode, 24) \
  F(TEXT, JobID, 10) \
  F(TEXT, CodeTypeGroup, 14) \
  F(TEXT, CostCode, 10) \
  F(TEXT, CostType, 1) \
  F(TEXT, GroupCode, 3) \
  F(TEXT, ChangeOrderID, 10) \
  F(LONG, CODID) \
  F(TEXT, EquipmentID, 10) \
  F(TEXT, CostCategory, 10) \
  F(DECIMAL, SubsidiaryQuantity, 15, 4) \
  F(TEXT, SubsidiaryUnit, 10) \
  F(TEXT, Description, 60) \
  F(TEXT, CreditDebit, 1) \
  F(DECIMAL, Amount, 15, 2) \
  F(DECIMAL, Tax, 15, 2) \
  F(BYTE, Billed) \
  F(ULONG, VendorID) \
  F(ULONG, EmployeeID) \
  F(ULONG, CustomerID) \
  F(ULONG, APInvoiceID) \
  F(ULONG, ARInvoiceID) \
  F(TEXT, UserID, 3) \
  F(DECIMAL, AmountBilled, 15, 2) \
  F(ULONG, BillingInvoiceID) \
  F(TEXT, ItemID, 25) \
  F(TEXT, WorkOrderID, 15) \
  F(TEXT, LocationID, 10) \
  F(TEXT, BinID, 10) \
  F(ULONG, SerialID) \
  F(BYTE, JobBilling) \
  F(ULONG, PRTransIID) \
  F(DECIMAL, PRQuantityOT, 15, 2) \
  F(DECIMAL, PRQuantityPT, 15, 2) \
  F(DECIMAL, PRAmountOT, 15, 2) \
  F(DECIMAL, PRAmountPT, 15, 2) \
  F(BYTE, TroubleScan)
/* KEYSUBSIDIARYDATE gives one budget line's rows in date order. KEYJOBCODE starts with
   SubsidiaryID, so a search by job and code has to set that field too ("J" for job cost); KEYJOBID
   finds a job's rows whatever their SubsidiaryID. */
#define TLY_KEYS_GLTRANS(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, DUP | NOCASE, "JobID") \
  K(KEYSUBSIDIARYCODE, DUP | NOCASE, "SubsidiaryCode") \
  K(KEYSUBSIDIARYDATE, DUP | NOCASE, "SubsidiaryCode,TransDate") \
  K(KEYJOBCODE, DUP | NOCASE, "SubsidiaryID,JobID,CostCode") \
  K(KEYFISCALPERIOD, DUP, "FiscalPeriod") \
  K(KEYTRANSDATE, DUP, "TransDate") \
  K(KEYEQUIPMENTID, DUP | NOCASE, "EquipmentID")
TLY_DECLARE_TABLE(GLTRANS, GLT, TLY_FIELDS_GLTRANS, TLY_KEYS_GLTRANS)
