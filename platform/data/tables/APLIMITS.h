#pragma once
#include "data/TableDecl.h"

// The universal job report keeps its formats here; the Pos* fields are the
// payables library's and carry only the values the universal runner writes.

#define TLY_FIELDS_APLIMITS(F) \
  F(ULONG, LimitID) \
  F(TEXT, UserID, 10) \
  F(TEXT, Report, 30) \
  F(TEXT, ReportTitle, 40) \
  F(DATE, ModifyDate) \
  F(BYTE, Pos147) \
  F(BYTE, SelectedJobs) \
  F(TEXT, JobFrom, 10) \
  F(TEXT, JobTo, 10) \
  F(BYTE, NonJob) \
  F(TEXT, Pos181, 10) \
  F(BYTE, Pos191) \
  F(BYTE, Pos192) \
  F(BYTE, Pos193) \
  F(BYTE, Pos195) \
  F(BYTE, SelectedDates) \
  F(DATE, DateFrom) \
  F(DATE, DateTo) \
  F(BYTE, SelectedFP) \
  F(DECIMAL, FPFrom, 5, 0) \
  F(DECIMAL, FPTo, 5, 0) \
  F(TEXT, Pos212, 2) \
  F(BYTE, SeparateByJob) \
  F(BYTE, Pos218) \
  F(BYTE, SelectedInvoices) \
  F(BYTE, Pos228) \
  F(BYTE, SelectedRef) \
  F(BYTE, OverPayments) \
  F(BYTE, DuplicateNumber) \
  F(BYTE, DuplicateAmount) \
  F(BYTE, Pos249) \
  F(BYTE, PayStatusUnposted) \
  F(TEXT, LabelFormat, 10) \
  F(TEXT, Pos311, 50) \
  /* chosen report codes, two digits each, in print order */ \
  F(TEXT, ReportCodes, 250) \
  F(BYTE, Locked) \
  F(TEXT, Orientation, 1)
#define TLY_KEYS_APLIMITS(K) \
  K(KEYLIMITID, UNIQUE | AUTO, "LimitID") \
  K(KEYREPORT, DUP | NOCASE, "Report,ReportTitle")
TLY_DECLARE_TABLE(APLIMITS, APL, TLY_FIELDS_APLIMITS, TLY_KEYS_APLIMITS)
