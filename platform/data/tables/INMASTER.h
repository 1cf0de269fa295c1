/*
 * Declares the inventory items, found by an id that is unique whatever its case. Cost keeps
 * fifteen decimals, while QtyOnOrder keeps only four.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_INMASTER(F) \
  F(TEXT, ItemID, 25) \
  F(TEXT, Description, 60) \
  /* "B" = assembly */ \
  F(TEXT, ItemType, 1) \
  /* default purchase price */ \
  F(DECIMAL, Cost, 31, 15) \
  F(TEXT, StockingUnit, 8) \
  F(DECIMAL, QtyOnOrder, 15, 4) \
  F(TEXT, Code1, 10) \
  F(TEXT, Code2, 10)
#define TLY_KEYS_INMASTER(K) \
  K(KEYITEMID, UNIQUE | NOCASE, "ItemID")
TLY_DECLARE_TABLE(INMASTER, INM, TLY_FIELDS_INMASTER, TLY_KEYS_INMASTER)
