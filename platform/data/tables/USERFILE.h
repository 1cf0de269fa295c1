#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_USERFILE(F) \
  F(TEXT, UserID, 3) \
  F(LONG, RecordID) \
  F(TEXT, FirstName, 20) \
  F(TEXT, LastName, 20) \
  F(ULONG, EmployeeID) \
  /* one option per character; character 12 is the manager filter ('0' \
     sees only managed jobs), character 13 '1' shows the manager notice */ \
  F(TEXT, Options, 20) \
  /* '0' sees only managed jobs, '1' may switch the filter; kept equal \
     to character 12 of Options */ \
  F(TEXT, ManagerFilter, 1) \
  /* 0 = may look at jobs but not change them */ \
  F(BYTE, JobCostAccess) \
  /* one character per job-form tab, '0' = hidden */ \
  F(TEXT, JobTabRights, 11) \
  F(BYTE, JobOverviewRight) \
  F(BYTE, CostCodeRight) \
  F(BYTE, CostCodeSelectRight) \
  F(BYTE, PayrollRight) \
  F(BYTE, ExecutivePayrollRight) \
  F(BYTE, BackupBeforePosting) \
  F(TEXT, POText, 44) \
  F(TEXT, ReportFontName, 20) \
  F(LONG, ReportFontSize) \
  F(TEXT, EmailText, 500)
#define TLY_KEYS_USERFILE(K) \
  K(KEYUSERID, UNIQUE | NOCASE, "UserID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID")
TLY_DECLARE_TABLE(USERFILE, USR, TLY_FIELDS_USERFILE, TLY_KEYS_USERFILE)
