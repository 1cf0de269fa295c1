#pragma once
#include "data/TableDecl.h"

// The company settings record: always the first row. Several settings carry
// other names in places: DefaultControlAccount 1-6 =
// LaborControl..BurdenControl, DefaultBurdenPercent 1-5 =
// LaborBurden..GeneralBurden, DefaultUnitBurden 1-5 =
// LaborUnitBurden..GeneralUnitBurden, CompletionMethod/FieldReportMethod =
// PercentCompleteMethod, LaborEquipmentInstalledUnits =
// InstalledUnitsAsQuantity, DepartmentalStatements = UseDepartments,
// DepartmentSegment = DepartmentPosition, AccountSegmentNLength =
// AccountSegmentN.

#define TLY_FIELDS_SYSTEMS(F) \
  /* ours: no other table names it */ \
  F(ULONG, RecordID) \
  F(TEXT, CompanyName, 40) \
  F(TEXT, Address1, 40) \
  F(TEXT, Address2, 40) \
  F(TEXT, City, 20) \
  F(TEXT, State, 2) \
  F(TEXT, Zip, 10) \
  F(TEXT, Phone, 20) \
  F(TEXT, Fax, 20) \
  /* one logo ("UniversalLogo") for all documents */ \
  F(BYTE, OneLogo) \
  /* 0 = amounts in words end with " Dollars" */ \
  F(BYTE, CurrencyWords) \
  /* "Quiverly" = user-designed template, "Standard" = fixed layout */ \
  F(TEXT, SubcontractFormat, 10) \
  F(TEXT, SubChangeOrderFormat, 10) \
  F(TEXT, OwnerChangeOrderFormat, 10) \
  F(TEXT, SubcontractFormFile, 250) \
  F(TEXT, SubChangeOrderFormFile, 250) \
  F(TEXT, OwnerChangeOrderFormFile, 250) \
  F(TEXT, AttachmentFolder, 250) \
  F(BYTE, JobIDLength) \
  F(TEXT, NextJobID, 10) \
  /* 0 = no automatic job numbering */ \
  F(ULONG, JobNumberIncrement) \
  F(BYTE, DefaultCertified) \
  F(TEXT, DefaultIncomeAccount, 12) \
  /* 1 warn when a job has no manager, 2 refuse to save */ \
  F(BYTE, ManagerRule) \
  F(TEXT, ProjectManagerTitle, 20) \
  F(TEXT, SuperintendentTitle, 20) \
  /* cost-type captions, in the order B, L, M, S, E, G */ \
  F(TEXT, UDCOSTTYPE, 12) \
  F(TEXT, UDCOSTTYPEL, 12) \
  F(TEXT, UDCOSTTYPEM, 12) \
  F(TEXT, UDCOSTTYPES, 12) \
  F(TEXT, UDCOSTTYPEE, 12) \
  F(TEXT, UDCOSTTYPEG, 12) \
  F(BYTE, CostCodeLength) \
  F(DECIMAL, SeriesHeaderLevel1, 1, 0) \
  F(DECIMAL, SeriesHeaderLevel2, 3, 0) \
  F(DECIMAL, CurrentFP, 5, 0) \
  F(TEXT, CURRENTFPLABEL, 5) \
  F(BYTE, UseDepartments) \
  /* 2 = department is the second account segment, 3 = the third */ \
  F(BYTE, DepartmentPosition) \
  F(BYTE, AccountSegment1) \
  F(BYTE, AccountSegment2) \
  F(BYTE, AccountSegment3) \
  F(TEXT, LaborControl, 12) \
  F(TEXT, MaterialControl, 12) \
  F(TEXT, SubcontractControl, 12) \
  F(TEXT, EquipmentControl, 12) \
  F(TEXT, GeneralControl, 12) \
  F(TEXT, BurdenControl, 12) \
  F(DECIMAL, LaborBurden, 5, 2) \
  F(DECIMAL, MaterialBurden, 5, 2) \
  F(DECIMAL, SubcontractBurden, 5, 2) \
  F(DECIMAL, EquipmentBurden, 5, 2) \
  F(DECIMAL, GeneralBurden, 5, 2) \
  F(DECIMAL, LaborUnitBurden, 15, 2) \
  F(DECIMAL, MaterialUnitBurden, 15, 2) \
  F(DECIMAL, SubcontractUnitBurden, 15, 2) \
  F(DECIMAL, EquipmentUnitBurden, 15, 2) \
  F(DECIMAL, GeneralUnitBurden, 15, 2) \
  /* 1 percent complete, 2 final completion cost, 3 additional cost to \
     complete, 4 anticipated extra cost */ \
  F(DECIMAL, PercentCompleteMethod, 1, 0) \
  F(DECIMAL, CompletionTolerance, 3, 0) \
  F(DECIMAL, InstalledUnitsAsQuantity, 1, 0) \
  F(BYTE, SubcontractCommitmentMode) \
  F(BYTE, SeparateChangeOrderCosts) \
  /* per employer-cost kind: "Distribute", or a cost code followed by a \
     cost type */ \
  F(TEXT_A, PayrollCostDistribution, 14, 5) \
  F(BYTE, AutoPONumbering) \
  F(ULONG, NextPONumber) \
  F(REAL, DefaultTaxRate) \
  F(TEXT, ClosingAccount1, 12) \
  F(TEXT, ClosingAccount2, 12) \
  F(TEXT, ClosingAccount3, 12) \
  F(TEXT, ClosingAccount4, 12) \
  F(TEXT, ClosingAccount5, 12) \
  F(TEXT, ClosingAccount6, 12) \
  F(TEXT, ClosingAccount7, 12)
#define TLY_KEYS_SYSTEMS(K) \
  /* no key is named; the settings are the first row */ \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID")
TLY_DECLARE_TABLE(SYSTEMS, SYS, TLY_FIELDS_SYSTEMS, TLY_KEYS_SYSTEMS)
