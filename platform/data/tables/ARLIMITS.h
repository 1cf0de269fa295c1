/*
 * Declares the saved report formats, in which switches such as SelectedJobs, SelectedDates and
 * SelectedFP each stand before a From and To pair. Orientation is a BYTE here but a one-character
 * TEXT in APLIMITS.
 */
#pragma once
#include "data/TableDecl.h"

// Formats of the receivables reports; the Pos* fields are the receivables
// library's.

#define TLY_FIELDS_ARLIMITS(F) \
  F(ULONG, LimitID) \
  F(TEXT, Report, 30) \
  F(TEXT, ReportTitle, 40) \
  F(DATE, ModifyDate) \
  F(BYTE, Pos147) \
  F(BYTE, SelectedJobs) \
  F(TEXT, JobFrom, 10) \
  F(TEXT, JobTo, 10) \
  F(BYTE, Pos275) \
  F(BYTE, SelectedDates) \
  F(DATE, DateFrom) \
  F(DATE, DateTo) \
  F(BYTE, SelectedFP) \
  F(DECIMAL, FPFrom, 5, 0) \
  F(DECIMAL, FPTo, 5, 0) \
  F(BYTE, Pos292) \
  F(BYTE, Pos293) \
  F(BYTE, Pos294) \
  F(BYTE, Pos295) \
  F(BYTE, Pos308) \
  F(BYTE, Pos327) \
  F(BYTE, Pos329) \
  F(BYTE, Pos330) \
  F(BYTE, Pos331) \
  F(BYTE, Pos332) \
  F(BYTE, Pos333) \
  F(BYTE, Pos334) \
  F(BYTE, Pos335) \
  F(BYTE, Pos336) \
  F(BYTE, Pos337) \
  F(TEXT, Pos338, 10) \
  F(BYTE, Orientation)
// Only LimitID is keyed; APLIMITS also has a key on Report and ReportTitle, which this table
// lacks.
#define TLY_KEYS_ARLIMITS(K) \
  K(KEYLIMITID, UNIQUE | AUTO, "LimitID")
TLY_DECLARE_TABLE(ARLIMITS, ARL, TLY_FIELDS_ARLIMITS, TLY_KEYS_ARLIMITS)
