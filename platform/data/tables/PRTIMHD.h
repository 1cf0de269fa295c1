#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRTIMHD(F) \
  F(LONG, TimesheetID) \
  /* batch number written as text */ \
  F(TEXT, BatchID, 10) \
  F(ULONG, EmployeeID)
#define TLY_KEYS_PRTIMHD(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYTIMESHEETID, UNIQUE | AUTO, "TimesheetID") \
  K(KEYBATCHID, DUP, "BatchID")
TLY_DECLARE_TABLE(PRTIMHD, PRTH, TLY_FIELDS_PRTIMHD, TLY_KEYS_PRTIMHD)
