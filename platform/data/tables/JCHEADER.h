/*
 * Declares the job master record: contract, billing, addresses, certified payroll, progress
 * billing and running cost totals. Other tables refer to a job by its JobID text, so that text is
 * what ties budget lines, change orders and transactions to it. A row can exist before its job is
 * saved: it then has a blank JobID, is identified by the automatic RecordID, and names the adding
 * station in AddingStation. The totals are plain stored fields; nothing in this declaration keeps
 * them equal to the sums of the JCCOST lines, so code that changes a line has to mind the totals
 * as well.
 */
#pragma once
#include "data/TableDecl.h"

// Job master record. Its original field numbers (the job form's history key
// names fields by them) are in data/JcHeaderFieldNumbers.h.

#define TLY_FIELDS_JCHEADER(F) \
  F(ULONG, RecordID) \
  F(BYTE, IncludeTaxInBilledToDate) \
  F(TEXT, JobID, 10) \
  F(TEXT, JobName, 50) \
  F(DECIMAL, OriginalContract, 15, 2) \
  F(DECIMAL, OriginalContract2, 15, 2) \
  F(DECIMAL, CurrentContract, 15, 2) \
  F(DECIMAL, CurrentContract2, 15, 2) \
  F(DECIMAL, PriorMonthContract, 15, 2) \
  F(DECIMAL, Billed, 15, 2) \
  F(DECIMAL, Billed2, 15, 2) \
  F(DECIMAL, Received, 15, 2) \
  F(DECIMAL, Received2, 15, 2) \
  F(DECIMAL, Retained, 15, 2) \
  F(DECIMAL, Retained2, 15, 2) \
  F(BYTE, EightHourLaw) \
  F(TEXT, BankName, 50) \
  F(TEXT, BankAddress, 50) \
  F(TEXT, BankAddress2, 50) \
  F(TEXT, BankCity, 30) \
  F(TEXT, BankState, 2) \
  F(TEXT, BankZip, 10) \
  F(TEXT, BankProvince, 30) \
  F(TEXT, BankCountry, 30) \
  F(TEXT, BankPhone, 20) \
  F(TEXT, BankContact, 20) \
  F(TEXT, LoanNo, 20) \
  F(DATE, LoanDate) \
  F(DATE, LoanDueDate) \
  F(DECIMAL, LoanAmount, 15, 2) \
  F(DECIMAL, InterestRate, 5, 2) \
  F(TEXT, ArchitectName, 50) \
  F(TEXT, ArchitectAddress, 50) \
  F(TEXT, ArchitectAddress2, 50) \
  F(TEXT, ArchitectCity, 30) \
  F(TEXT, ArchitectState, 2) \
  F(TEXT, ArchitectZip, 10) \
  F(TEXT, ArchitectProvince, 30) \
  F(TEXT, ArchitectCountry, 30) \
  F(TEXT, ArchitectPhone, 20) \
  F(TEXT, ArchitectContact, 20) \
  F(TEXT, ArchitectJobNo, 20) \
  F(DATE, ArchitectContractDate) \
  F(DATE, LastAppDate) \
  F(DATE, PrevAppDate) \
  F(TEXT, AppNo, 6) \
  F(BYTE, DistOwner) \
  F(BYTE, DistArchitect) \
  F(BYTE, DistContractor) \
  F(BYTE, DistOther1) \
  F(BYTE, DistOther2) \
  F(TEXT, DistOther1Desc, 20) \
  F(TEXT, DistOther2Desc, 20) \
  F(BYTE, PrintBonding) \
  F(BYTE, Active) \
  F(BYTE, Closed) \
  F(TEXT, Type, 1) \
  F(ULONG, CustomerID) \
  F(ULONG, CustomerID2) \
  F(TEXT, IncomeControl, 12) \
  F(TEXT, Address, 50) \
  F(TEXT, Address2, 50) \
  F(TEXT, City, 30) \
  F(TEXT, State, 2) \
  F(TEXT, Zip, 10) \
  F(TEXT, Province, 30) \
  F(TEXT, Country, 30) \
  F(TEXT, ProjectManager, 30) \
  F(TEXT, Superintendent, 30) \
  F(TEXT, PMList, 128) \
  F(TEXT, SuperList, 128) \
  F(TEXT, Foreman, 30) \
  F(TEXT, Salesman, 30) \
  F(TEXT, Estimator, 30) \
  F(TEXT, Phone, 20) \
  F(TEXT, Fax, 20) \
  F(DATE, BeginConstDate) \
  F(DATE, EstimatedCompletionDate) \
  F(DATE, SubstantialCompletionDate) \
  F(DATE, CompletionDate) \
  F(TEXT, CustomerContact, 20) \
  F(TEXT, Subdivision, 20) \
  F(TEXT, Lot, 10) \
  F(TEXT, PlanNo, 20) \
  F(TEXT, BuildingDescription, 50) \
  F(TEXT, ConstructionClass, 10) \
  F(TEXT, LotSize, 20) \
  F(DECIMAL, SquareFootage1, 9, 2) \
  F(DECIMAL, SquareFootage2, 9, 2) \
  F(DECIMAL, SquareFootage3, 9, 2) \
  F(DECIMAL, EstimatedSalesPrice, 15, 2) \
  F(BYTE, CertifiedJob) \
  F(TEXT, ContractNo, 30) \
  F(TEXT, WageDecisionNo, 30) \
  F(TEXT, GeneralSub, 1) \
  F(TEXT, GeneralContractorName, 40) \
  F(TEXT, GeneralAddress, 40) \
  F(TEXT, GeneralCity, 30) \
  F(TEXT, GeneralState, 2) \
  F(TEXT, GeneralZip, 10) \
  F(TEXT, GeneralProvince, 30) \
  F(TEXT, GeneralCountry, 30) \
  F(TEXT, GeneralPhone, 20) \
  F(USHORT, PayrollNumber) \
  F(TEXT, SubmitterName, 40) \
  F(TEXT, SubmitterTitle, 30) \
  F(BYTE, FBPaidToPlan) \
  F(BYTE, FBPaidInCash) \
  F(TEXT, CertifiedRemarks, 300) \
  F(TEXT, TaxState, 2) \
  F(TEXT, UnempState, 2) \
  F(TEXT, WCState, 2) \
  F(TEXT, LBState, 2) \
  F(TEXT, TaxLocality, 5) \
  F(TEXT, TaxLocality2, 5) \
  F(TEXT, GoverningRegion, 20) \
  F(TEXT, County, 20) \
  F(TEXT, TaxID, 20) \
  F(DECIMAL, PeakEmploymentCount, 3, 0) \
  F(DATE, PeakEmploymentDate) \
  F(TEXT, BillingTypes, 5) \
  F(DECIMAL, LaborMarkup, 9, 4) \
  F(DECIMAL, MaterialMarkup, 9, 4) \
  F(DECIMAL, SubcontractMarkup, 9, 4) \
  F(DECIMAL, EquipmentMarkup, 9, 4) \
  F(DECIMAL, GeneralMarkup, 9, 4) \
  F(DECIMAL, BurdenMarkup, 9, 4) \
  F(TEXT, LaborFlag, 1) \
  F(TEXT, MaterialFlag, 1) \
  F(TEXT, SubcontractFlag, 1) \
  F(TEXT, EquipmentFlag, 1) \
  F(TEXT, GeneralFlag, 1) \
  F(TEXT, BurdenFlag, 1) \
  F(SHORT, NextPhase) \
  F(TEXT, UnitForQuantityCalc, 5) \
  F(BYTE, AIA) \
  F(DECIMAL, PriorBilled, 15, 2) \
  F(DECIMAL, PriorStoredMaterial, 15, 2) \
  F(DECIMAL, PriorRetainage, 15, 2) \
  F(DECIMAL, CurrentBilled, 15, 2) \
  F(DECIMAL, CurrentStoredMaterial, 15, 2) \
  F(DECIMAL, CurrentRetainage, 15, 2) \
  F(DECIMAL, PendingBilled, 15, 2) \
  F(DECIMAL, PendingStoredMaterial, 15, 2) \
  F(DECIMAL, PendingRetainage, 15, 2) \
  F(REAL, DefaultAIARetainage) \
  F(BYTE, ChangeOrdersInPhase) \
  F(TEXT, AIAState, 15) \
  F(TEXT, AIACounty, 15) \
  F(BYTE, AIAPrintArchitect) \
  F(DATE, AIAStartDate) \
  F(DATE, AIAEndDate) \
  F(TEXT, AIANotary, 40) \
  F(DATE, AIANotaryExpires) \
  F(BYTE, BillingDay) \
  F(DECIMAL, PriorYearsCost, 15, 2) \
  F(DECIMAL, PriorYearsProfit, 15, 2) \
  F(DECIMAL, PriorYearsBillings, 15, 2) \
  F(DECIMAL, EstimatedTotalCost, 15, 2) \
  F(TEXT, CompletionStatus, 1) \
  F(TEXT, TempCompStatus, 1) \
  F(TEXT, DepartmentID, 5) \
  F(TEXT, UD1, 40) \
  F(TEXT, UD2, 40) \
  F(TEXT, UD3, 40) \
  F(TEXT, UD4, 40) \
  F(TEXT, UD5, 40) \
  F(TEXT, UD6, 40) \
  F(TEXT, UD7, 40) \
  F(TEXT, UD8, 40) \
  F(TEXT, UD9, 40) \
  F(TEXT, UD10, 40) \
  F(TEXT, UD11, 40) \
  F(TEXT, UD12, 40) \
  F(TEXT, UD13, 40) \
  F(TEXT, UD14, 40) \
  F(TEXT, UD15, 40) \
  F(TEXT, Classification, 20) \
  F(DECIMAL, RetentionReconciled, 15, 2) \
  F(DECIMAL, TotalBudget, 15, 2) \
  F(DECIMAL, TotalCostToDate, 15, 2) \
  F(DECIMAL, LaborCostToDate, 15, 2) \
  F(DECIMAL, MaterialCostToDate, 15, 2) \
  F(DECIMAL, SubcontractCostToDate, 15, 2) \
  F(DECIMAL, EquipmentCostToDate, 15, 2) \
  F(DECIMAL, GeneralCostToDate, 15, 2) \
  F(DECIMAL, BurdenCostToDate, 15, 2) \
  F(DECIMAL, LaborHoursToDate, 15, 2) \
  /* running total of the detail budget changes of approved and internal \
     change orders */ \
  F(DECIMAL, ChangeOrderBudgetTotal, 15, 2) \
  F(BYTE, UPB) \
  F(BYTE, TagForClose) \
  F(BYTE, TargetFringes) \
  F(BYTE, AIAExtraColumns) \
  F(DATE, ContractDate) \
  F(BYTE, NoInsurance) \
  F(TEXT, DefaultPONumber, 15) \
  F(BYTE, AddFringe) \
  F(TEXT, BillingType, 1) \
  F(TEXT, TaxCode, 10) \
  F(DECIMAL, APTaxRate, 7, 4) \
  F(BYTE, BillingFrequency) \
  F(DATE, LastBillingDate) \
  F(DATE, CreationDate) \
  F(BYTE, RoundCertFigures) \
  F(TEXT, Category, 1) \
  /* also called FPClosed (the closing run) */ \
  F(USHORT, PeriodClosed) \
  F(DATE, DateClosed) \
  F(TEXT, LotDescription, 1000) \
  F(TEXT, CertCompany, 40) \
  F(TEXT, CertAddress1, 40) \
  F(TEXT, CertAddress2, 40) \
  F(TEXT, CertCity, 20) \
  F(TEXT, CertState, 2) \
  F(TEXT, CertZip, 10) \
  F(TEXT, CertProvince, 30) \
  F(TEXT, CertCountry, 30) \
  F(DATE, LastDateWorked) \
  F(TEXT, DefaultWorkOrder, 20) \
  F(TEXT, BillingCraftTableID, 5) \
  F(DECIMAL, ProfitRate, 5, 1) \
  F(BYTE, UseBillingPhases) \
  F(TEXT, OwnerName, 50) \
  F(TEXT, OwnerAddress, 50) \
  F(TEXT, OwnerCity, 30) \
  F(TEXT, OwnerState, 2) \
  F(TEXT, OwnerZip, 10) \
  F(TEXT, OwnerPhone, 20) \
  F(TEXT, OwnerContact, 50) \
  F(TEXT, ContractAgency, 56) \
  F(TEXT, ProjectID, 20) \
  F(TEXT, AwardingBodyID, 9) \
  F(TEXT, ProjectNum, 50) \
  F(TEXT, ContractID, 25) \
  F(TEXT, Email, 60) \
  F(BYTE, TaxExempt) \
  F(BYTE, Attachments) \
  F(BYTE, ItemizeCOsOnProgressBillings) \
  F(DATE, CertFirstPPEndDate) \
  F(BYTE, CertManualPayrollNumbering) \
  F(BYTE, FlaggedMessages) \
  F(BYTE, PrintLienWaiver) \
  F(ULONG, SignatureImageID) \
  F(TEXT, CertifiedJobName, 50) \
  F(BYTE, SyncContractWithBilled) \
  /* ours: the station whose job form is adding this row (blank once saved) \
     and when that form last said it is still open (seconds since 1970) */ \
  F(TEXT, AddingStation, 60) \
  F(LONG, AddingSeen)
#define TLY_KEYS_JCHEADER(K) \
  /* a new job's row has a blank id until it is saved: blank ids stay out */ \
  K(KEYJOBID, UNIQUE | NOCASE | OPT, "JobID") \
  K(KEYJOBNAME, DUP | NOCASE, "JobName") \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYCUSTOMERID, DUP, "CustomerID") \
  K(KEYCUSTOMERID2, DUP, "CustomerID2") \
  K(KEYACTIVEJOBID, DUP | NOCASE, "Active,JobID") \
  K(KEYCLOSEDJOBID, DUP | NOCASE, "Closed,JobID") \
  /* ours: every row by job id, a blank id first (Job Setup lists them) */ \
  K(KEYLISTEDJOBID, DUP | NOCASE, "JobID")
// With two stations each adding a job, two rows have a blank JobID at once. KEYJOBID leaves both
// out, since as a unique key it would otherwise refuse the second, and KEYLISTEDJOBID holds both
// because it allows duplicates. A reader that has to see unsaved rows needs the latter, and one
// that wants only named jobs the former. Once an id is filled in, it has to be unique whatever its
// case: "a100" is refused if "A100" exists. KEYACTIVEJOBID and KEYCLOSEDJOBID put the flag first,
// so fixing it gives just those jobs in id order.
TLY_DECLARE_TABLE(JCHEADER, JCH, TLY_FIELDS_JCHEADER, TLY_KEYS_JCHEADER)
