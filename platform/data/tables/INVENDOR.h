/*
 * Declares the vendors of each item with their cost and purchase unit. An item has at most one row
 * per vendor, and neither key sorts by Priority.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_INVENDOR(F) \
  F(TEXT, ItemID, 25) \
  F(LONG, VendorID) \
  /* preference rank, lower preferred */ \
  F(BYTE, Priority) \
  F(TEXT, VendorCatalog, 20) \
  F(TEXT, PurchaseUnit, 8) \
  F(REAL, UnitsPerPurchaseUnit) \
  F(DECIMAL, Cost, 31, 15)
#define TLY_KEYS_INVENDOR(K) \
  K(KEYITEMID, DUP | NOCASE, "ItemID") \
  K(KEYITEMVENDOR, UNIQUE | NOCASE, "ItemID,VendorID")
TLY_DECLARE_TABLE(INVENDOR, INV, TLY_FIELDS_INVENDOR, TLY_KEYS_INVENDOR)
