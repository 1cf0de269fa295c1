/*
 * Declares the budget lines of jobs, each holding budgets, costs, units, burden and billing for
 * one job, cost code, type and group. The row has two identities: PrimaryRecordID is the automatic
 * number, while RecordID, unlike in many other tables, is text built from those four parts.
 * GLTRANS rows refer to the text one, and change order, schedule and billing links use the job id
 * with EntryMask. Both texts repeat the separate fields, so a change to the job, code, type or
 * group has to rebuild them and the references to them.
 */
#pragma once
#include "data/TableDecl.h"

// Budget line of a job. RecordID = job (10) & cost code (10) & type (1) &
// group (3); EntryMask = CLIP(code) & type & CLIP(group).

#define TLY_FIELDS_JCCOST(F) \
  F(LONG, PrimaryRecordID) \
  F(TEXT, RecordID, 24) \
  F(TEXT, EntryMask, 14) \
  F(TEXT, JobID, 10) \
  F(TEXT, CostCode, 10) \
  F(TEXT, CostType, 1) \
  F(TEXT, GroupCode, 3) \
  F(DECIMAL, OriginalBudget, 15, 2) \
  F(DECIMAL, ChangeOrders, 15, 2) \
  F(DECIMAL, CurrentBudget, 15, 2) \
  F(DECIMAL, PriorMonthBudget, 15, 2) \
  F(DECIMAL, CostToDate, 15, 2) \
  F(TEXT, UnitName, 8) \
  F(DECIMAL, OriginalUnitBudget, 15, 4) \
  F(DECIMAL, ChangeOrderUnits, 15, 4) \
  F(DECIMAL, CurrentUnitBudget, 15, 4) \
  F(DECIMAL, UnitsToDate, 15, 4) \
  F(DECIMAL, RegularHoursToDate, 15, 4) \
  F(DECIMAL, OvertimeHoursToDate, 15, 4) \
  F(DECIMAL, PremiumHoursToDate, 15, 4) \
  F(DECIMAL, RegularCostToDate, 15, 2) \
  F(DECIMAL, OvertimeCostToDate, 15, 2) \
  F(DECIMAL, PremiumCostToDate, 15, 2) \
  F(DECIMAL, UnitsThisPosting, 15, 4) \
  F(DECIMAL, CHANGEORDERCOSTTODATE, 15, 2) \
  F(DECIMAL, ChangeOrderUnitsToDate, 15, 4) \
  F(REAL, PercentComplete) \
  F(DECIMAL, FieldReportValue, 15, 2) \
  F(DECIMAL, CostToCompleteReported, 15, 2) \
  F(DECIMAL, AddlCostToCompleteReported, 15, 2) \
  F(DECIMAL, ExtraCostReported, 15, 2) \
  F(BYTE, FieldReportValueChanged) \
  F(DECIMAL, FieldReportQuantity, 15, 2) \
  F(BYTE, FieldReportQuantityChanged) \
  F(LONG, VendorNo) \
  F(DECIMAL, PastYearCosts, 15, 2) \
  F(DECIMAL, CommittedCosts, 15, 2) \
  F(DECIMAL, CostThisPosting, 15, 2) \
  F(DECIMAL, TemporaryFieldCosts, 15, 2) \
  F(TEXT, WorkersComp, 8) \
  F(TEXT, Liability, 8) \
  F(DECIMAL, PercentBurden, 5, 2) \
  F(DECIMAL, UnitBurden, 9, 2) \
  F(TEXT, ControlAccount, 12) \
  F(TEXT, CertifiedCraft, 8) \
  F(TEXT, LaborClass, 20) \
  F(TEXT, QuantitySource, 5) \
  F(DECIMAL, TemporaryFieldUnits, 15, 4) \
  F(DECIMAL, ActualBurdenExpense, 15, 2) \
  F(DECIMAL, AppliedBurdenExpense, 15, 2) \
  F(DECIMAL, UnpaidAmount, 15, 2) \
  F(DECIMAL, TaxAmount, 15, 2) \
  F(DECIMAL, BilledThisPosting, 15, 2) \
  F(DECIMAL, BilledToDate, 15, 2) \
  F(DECIMAL, PieceworkRate, 9, 2) \
  F(USHORT, FringeTable) \
  F(TEXT, Description, 100) \
  F(DECIMAL, NewCostToDate, 15, 2) \
  F(DECIMAL, NewUnitsToDate, 15, 4) \
  F(DECIMAL, RetentionPercent, 5, 2) \
  F(DECIMAL, OriginalContract, 15, 2) \
  F(DECIMAL, InstalledUnits, 15, 4) \
  F(TEXT, BillingCode, 20) \
  F(DECIMAL, BillingUnitPrice, 15, 4) \
  F(DECIMAL, BillingRevenue, 15, 2) \
  F(DECIMAL, Backcharged, 15, 2) \
  F(USHORT, Duration) \
  F(TEXT, TrackingUnitName, 8) \
  F(DECIMAL, TrackingUnitBudget, 15, 4) \
  F(DECIMAL, TrackingUnitsToDate, 15, 4) \
  F(TEXT, ContractNumber, 30) \
  F(DATE, ContractDate) \
  F(DECIMAL, UnitCost, 11, 4) \
  F(DECIMAL, ImportValue, 15, 2) \
  F(DECIMAL, ModifyPercent, 5, 2) \
  F(TEXT, ItemID, 25) \
  F(LONG, PurchaseOrderDetailID) \
  F(TEXT, Memo, 3000) \
  F(TEXT, PaymentDescription, 50) \
  F(BYTE, SignedContractStatus) \
  F(BYTE, Inactive)
// For job "J100", code "01-100", type "L" and group "A", RecordID pads each part to its width: the
// code starts at position 11, the type is at 21 and the group starts at 22. EntryMask drops the
// padding and gives "01-100LA". Leaving the padding out of RecordID would make a different key
// value, and the line would not be found.
#define TLY_KEYS_JCCOST(K) \
  K(KEYPRIMARYRECORDID, UNIQUE | AUTO, "PrimaryRecordID") \
  K(KEYRECORDID, UNIQUE | NOCASE, "RecordID") \
  K(KEYJOBID, DUP | NOCASE, "JobID,EntryMask") \
  K(KEYJOBCODETYPE, DUP | NOCASE, "JobID,EntryMask") \
  K(KEYCOSTCODE, DUP | NOCASE, "CostCode,JobID") \
  K(KEYGROUPCODE, DUP | NOCASE, "JobID,GroupCode,EntryMask") \
  K(KEYENTRYMASK, DUP | NOCASE, "EntryMask")
// KEYJOBID and KEYJOBCODETYPE have the same parts and so give the same order: a job's lines by
// mask. KEYGROUPCODE puts the group before the mask, and KEYENTRYMASK finds one mask across jobs,
// which is why it allows duplicates.
TLY_DECLARE_TABLE(JCCOST, JCC, TLY_FIELDS_JCCOST, TLY_KEYS_JCCOST)
