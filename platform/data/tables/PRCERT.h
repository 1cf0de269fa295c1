/*
 * Declares regular, overtime and premium rates by CertifiedID; JCWAGE carries the same three rates
 * for a job and CertifiedID.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PRCERT(F) \
  F(TEXT, CertifiedID, 8) \
  F(TEXT, Description, 30) \
  F(REAL, RegularRate) \
  F(REAL, OvertimeRate) \
  F(REAL, PremiumRate)
#define TLY_KEYS_PRCERT(K) \
  K(KEYCERTIFIEDID, UNIQUE | NOCASE, "CertifiedID")
TLY_DECLARE_TABLE(PRCERT, PRC, TLY_FIELDS_PRCERT, TLY_KEYS_PRCERT)
