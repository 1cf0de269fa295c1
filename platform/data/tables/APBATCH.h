/*
 * Declares the APBATCH record: a unique batch number and its repeating flag.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_APBATCH(F) \
  F(USHORT, BatchID) \
  /* repeating batch flag */ \
  F(BYTE, Repeating)
#define TLY_KEYS_APBATCH(K) \
  K(KEYBATCHID, UNIQUE, "BatchID")
TLY_DECLARE_TABLE(APBATCH, APB, TLY_FIELDS_APBATCH, TLY_KEYS_APBATCH)
