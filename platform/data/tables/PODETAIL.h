#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PODETAIL(F) \
  F(ULONG, POID) \
  F(LONG, DetailID) \
  F(TEXT, ItemID, 25) \
  F(TEXT, Description, 200) \
  F(DECIMAL, QtyOrdered, 15, 4) \
  F(REAL, UnitPrice) \
  F(DECIMAL, ExtendedAmount, 15, 2) \
  /* committed (ordered) amount of the line */ \
  F(DECIMAL, Amount, 15, 2) \
  F(TEXT, Unit, 8) \
  /* "Job", "Inventory", ... */ \
  F(TEXT, LineType, 11) \
  F(TEXT, JobID, 10) \
  /* entry mask of the budget line */ \
  F(TEXT, CostCode, 14) \
  F(BYTE, Taxable) \
  /* 0/1 open, 2 closed */ \
  F(BYTE, Status) \
  F(TEXT, VendorCatalog, 20) \
  F(DECIMAL, AmountInvoiced, 15, 2) \
  F(TEXT, Code1, 10) \
  F(TEXT, Code2, 10) \
  F(LONG, LineNo) \
  F(DECIMAL, TaxAmount, 15, 2) \
  F(DECIMAL, LineTotal, 15, 2) \
  F(DECIMAL, QtyRcvdNotInvoiced, 15, 4) \
  F(DECIMAL, QtyInvoiced, 15, 4) \
  F(DECIMAL, StockingQty, 15, 4) \
  /* ours: the figures and dates an order copy clears or moves on */ \
  F(DECIMAL, QtyReceived, 15, 4) \
  F(DECIMAL, QtyBackordered, 15, 4) \
  F(REAL, ReceivedUnitCost) \
  F(DECIMAL, AmountReceived, 15, 2) \
  F(DECIMAL, AmountPaid, 15, 2) \
  F(DECIMAL, RetentionAmount, 15, 2) \
  F(DATE, RequiredDate) \
  F(DATE, PromisedDate) \
  F(DATE, ShipDate) \
  F(DATE, ReceivedDate)
#define TLY_KEYS_PODETAIL(K) \
  K(KEYDETAILID, UNIQUE | AUTO, "DetailID") \
  K(KEYPOID, DUP, "POID,LineNo") \
  K(KEYJOBID, DUP | NOCASE, "JobID,CostCode")
TLY_DECLARE_TABLE(PODETAIL, POD, TLY_FIELDS_PODETAIL, TLY_KEYS_PODETAIL)
