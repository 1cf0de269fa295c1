/*
 * Declares the detail lines of change orders and purchase options. CODID identifies the line
 * itself, and COID ties it to its JCCOH header.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCCOD(F) \
  F(TEXT, ChangeOrderID, 10) \
  F(LONG, COID) \
  F(LONG, CODID) \
  /* JCP:RecordID of the phase carrying the amount; 0 none */ \
  F(LONG, PhaseID) \
  F(TEXT, JobID, 10) \
  /* entry mask (job change order) or bare cost code (purchase option) */ \
  F(TEXT, CostCode, 14) \
  F(TEXT, SequenceNo, 5) \
  F(TEXT, Status, 1) \
  F(DECIMAL, BudgetRevisionAmt, 15, 2) \
  F(DATE, SubmitDate) \
  F(DATE, ResponseDate) \
  F(DATE, AcceptDate) \
  F(DECIMAL, QuantityRevisionAmt, 15, 2) \
  F(TEXT, UnitName, 8) \
  F(TEXT, CostType, 1) \
  F(LONG, VendorID) \
  F(TEXT, VarianceReason, 30) \
  F(TEXT, SubChangeOrderNumber, 20) \
  F(TEXT, PaymentDescription, 50) \
  F(TEXT, Specs, 1000) \
  F(TEXT, Specs2, 1000) \
  F(DECIMAL, CostToDate, 15, 2) \
  F(DECIMAL, UnitsToDate, 15, 2) \
  F(DECIMAL, Amount3, 15, 2) \
  F(DECIMAL, CommittedCosts, 15, 2)
/* KEYCOID gathers the lines of one header. KEYJOBCOSTCODE compares the text as stored, so a search
   by entry mask does not find a purchase option, which holds the bare code. */
#define TLY_KEYS_JCCOD(K) \
  K(KEYCODID, UNIQUE | AUTO, "CODID") \
  K(KEYCOID, DUP, "COID") \
  K(KEYJOBCOSTCODE, DUP | NOCASE, "JobID,CostCode")
TLY_DECLARE_TABLE(JCCOD, JCCOD, TLY_FIELDS_JCCOD, TLY_KEYS_JCCOD)
