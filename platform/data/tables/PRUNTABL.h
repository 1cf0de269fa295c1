/*
 * Declares the rate tables whose TableID the PRUNDET rows carry. KEYJOBCERT must allow duplicates
 * because union tables share a blank JobID.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRUNTABL(F) \
  F(USHORT, TableID) \
  F(TEXT, Description, 30) \
  F(REAL, RegularRate) \
  F(REAL, OvertimeRate) \
  /* blank for a union table */ \
  F(TEXT, JobID, 10) \
  F(TEXT, CertifiedID, 8)
#define TLY_KEYS_PRUNTABL(K) \
  K(KEYTABLEID, UNIQUE | AUTO, "TableID") \
  K(KEYJOBCERT, DUP | NOCASE, "JobID,CertifiedID")
TLY_DECLARE_TABLE(PRUNTABL, PRUT, TLY_FIELDS_PRUNTABL, TLY_KEYS_PRUNTABL)
