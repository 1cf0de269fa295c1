/*
 * Declares one wide record that stores the saved choices of many report families. Report tells
 * which family a row belongs to, and so how its shared fields are to be read. Many limits come as
 * a Selected flag with a From and To pair, such as SelectedJobs with JobFrom and JobTo, and others
 * are single flags or one-letter choices. Since families share fields under different names, a
 * change to the type or width of one field reaches each family that uses it.
 */
#pragma once
#include "data/TableDecl.h"

// One saved report format (or set of saved choices) of any family; JCL:Report
// is the kind. Several families give a field another name:
// SelectedJournals/JobDateLimit, CompleteInProcess/JobCategory,
// ProjectManager/ManagerName/ProjectManagerName,
// Superintendent/SuperintendentName,
// ProjectManagerID/ManagerID/ProjectManagerEmpID,
// SuperintendentID/SuperintendentEmpID, Department/NameFrom,
// ColumnLayout/JobList/ColumnSpec, BarColor/ColorBarsColor,
// BillingType/BillingTypeLimit.

#define TLY_FIELDS_JCLIMITS(F) \
  F(ULONG, LimitID) \
  F(TEXT, UserID, 10) \
  F(TEXT, Report, 30) \
  F(TEXT, ReportTitle, 40) \
  F(DATE, ModifyDate) \
  F(BYTE, SelectedFP) \
  F(DECIMAL, FPFrom, 5, 0) \
  F(DECIMAL, FPTo, 5, 0) \
  F(BYTE, SelectedJournals) \
  F(DECIMAL, JournalFrom, 7, 0) \
  F(DECIMAL, JournalTo, 7, 0) \
  F(BYTE, SelectedDates) \
  F(DATE, DateFrom) \
  F(DATE, DateTo) \
  F(BYTE, SelectedAmounts) \
  F(DECIMAL, AmountFrom, 15, 2) \
  F(DECIMAL, AmountTo, 15, 2) \
  F(BYTE, SelectedRef) \
  /* bar colour of the bonding family */ \
  F(LONG, RefColor) \
  F(BYTE, SelectedJobs) \
  F(TEXT, JobFrom, 10) \
  F(TEXT, JobTo, 10) \
  F(BYTE, SelectedVendors) \
  F(ULONG, VendorFrom) \
  F(ULONG, VendorTo) \
  F(BYTE, SelectedCustomers) \
  F(ULONG, CustomerFrom) \
  F(ULONG, CustomerTo) \
  F(BYTE, SelectedEmployees) \
  F(ULONG, EmployeeFrom) \
  F(ULONG, EmployeeTo) \
  F(BYTE, PaginateJobs) \
  F(BYTE, SelectedCostCodes) \
  F(TEXT, CostCodeFrom, 10) \
  F(TEXT, CostCodeTo, 10) \
  F(BYTE, TypeL) \
  F(BYTE, TypeM) \
  F(BYTE, TypeS) \
  F(BYTE, TypeE) \
  F(BYTE, TypeG) \
  F(BYTE, TypeB) \
  F(BYTE, TypeIncome) \
  F(TEXT, SelectedGroups, 1) \
  F(TEXT, Groups, 30) \
  F(BYTE, SelectedEquipment) \
  F(TEXT, EQFrom, 10) \
  F(TEXT, EQTo, 10) \
  F(BYTE, SelectedAccounts) \
  F(TEXT, AccountFrom, 12) \
  F(TEXT, AccountTo, 12) \
  F(TEXT, CostToDate, 1) \
  F(BYTE, FieldReportsCurrent) \
  F(DATE, EffectiveDate) \
  F(TEXT, PrintOrder, 1) \
  F(TEXT, AnalysisType, 1) \
  F(TEXT, SummaryType, 1) \
  F(BYTE, ChangeOrderDetail) \
  F(TEXT, DetailSummary, 1) \
  F(DATE, ActivityDate) \
  F(DECIMAL, ProjectedOverrunAmount, 15, 2) \
  F(DECIMAL, ProjectedOverrunPercent, 3, 0) \
  F(DECIMAL, CTDException, 15, 2) \
  F(BYTE, Unfinished) \
  F(TEXT, ActivityStatus, 1) \
  F(BYTE, SuppressJobName) \
  F(TEXT, BondingFormat, 1) \
  F(TEXT, CompleteInProcess, 1) \
  F(BYTE, SelectManager) \
  F(BYTE, SelectSupervisor) \
  F(TEXT, ProjectManager, 30) \
  F(TEXT, Superintendent, 30) \
  F(ULONG, ProjectManagerID) \
  F(ULONG, SuperintendentID) \
  F(TEXT, BondingSort, 1) \
  F(BYTE, UsePriorMonthBudgets) \
  F(BYTE, Skip) \
  F(BYTE, PrintAmounts) \
  F(TEXT, Orientation, 1) \
  F(BYTE, SelectedJournalIDs) \
  F(BYTE, APJournal) \
  F(BYTE, SJournal) \
  F(BYTE, CRJournal) \
  F(BYTE, PRJournal) \
  F(BYTE, JCJournal) \
  F(BYTE, GJournal) \
  F(BYTE, ECJournal) \
  F(BYTE, UDJournal1) \
  F(BYTE, UDJournal2) \
  F(TEXT, UDJournal1Text, 3) \
  F(TEXT, UDJournal2Text, 3) \
  F(TEXT, Department, 200) \
  F(TEXT, NameTo, 200) \
  F(BYTE, PrintNotes) \
  F(TEXT, ColumnLayout, 500) \
  F(BYTE, CostTypeSummary) \
  F(BYTE, CommittedCostSummary) \
  F(BYTE, Locked) \
  F(BYTE, ColorBars) \
  F(LONG, BarColor) \
  F(LONG, BillingType) \
  F(BYTE, ColorCoding) \
  F(TEXT, Salesman, 30) \
  F(TEXT, Foreman, 30) \
  F(TEXT, Estimator, 30) \
  /* "Print Transaction Notes" of the detail family */ \
  F(BYTE, PrintTransactionNotes)
// KEYREPORT lists the formats of one report by title. It allows duplicates, so two formats may
// have the same title, and only LimitID tells them apart. UserID is in neither key, so picking out
// one user's formats means testing the field on each row read.
#define TLY_KEYS_JCLIMITS(K) \
  K(KEYLIMITID, UNIQUE | AUTO, "LimitID") \
  K(KEYREPORT, DUP | NOCASE, "Report,ReportTitle")
// Names shared with other tables can differ in kind here: CostToDate is a one-letter choice, not
// an amount as in JCCOST, and BillingType is a number, not the letter held in JCHEADER. Department
// is 200 wide, against five for a GLDEP id, and also serves as NameFrom beside the equally wide
// NameTo; cutting it to the id's width would cut names short.
TLY_DECLARE_TABLE(JCLIMITS, JCL, TLY_FIELDS_JCLIMITS, TLY_KEYS_JCLIMITS)
