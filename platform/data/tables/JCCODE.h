/*
 * Declares the master list of cost codes with the accounts, rates and burdens kept for each code.
 * Its CostCode is the bare ten-character code, without the type and group that an entry mask adds.
 */
#pragma once
#include "data/TableDecl.h"

/* Labor, material, subcontract, equipment and general each have a control account, a burden rate
   and a unit burden; BurdenControl has an account only. */
#define TLY_FIELDS_JCCODE(F) \
  F(LONG, RecordID) \
  F(TEXT, CostCode, 10) \
  F(TEXT, Description, 100) \
  F(TEXT, WCompCraft, 8) \
  F(TEXT, LBID, 8) \
  F(TEXT, CertCraft, 8) \
  F(TEXT, MaterialUnit, 5) \
  F(DECIMAL, AvgLaborRate, 7, 3) \
  F(DECIMAL, AvgEquipRate, 7, 3) \
  F(TEXT, LaborControl, 12) \
  F(TEXT, MaterialControl, 12) \
  F(TEXT, SubcontractControl, 12) \
  F(TEXT, EquipmentControl, 12) \
  F(TEXT, GeneralControl, 12) \
  F(TEXT, BurdenControl, 12) \
  F(REAL, LaborBurden) \
  F(REAL, MaterialBurden) \
  F(REAL, SubcontractBurden) \
  F(REAL, EquipmentBurden) \
  F(REAL, GeneralBurden) \
  F(DECIMAL, LaborUnitBurden, 9, 2) \
  F(DECIMAL, MaterialUnitBurden, 9, 2) \
  F(DECIMAL, SubcontractUnitBurden, 9, 2) \
  F(DECIMAL, EquipmentUnitBurden, 9, 2) \
  F(DECIMAL, GeneralUnitBurden, 9, 2) \
  F(DECIMAL, UnitCost, 11, 4) \
  /* heading codes are refused for budget entry */ \
  F(BYTE, Heading) \
  F(TEXT, ItemID, 25) \
  F(BYTE, Active)
/* The code is unique whatever its case, so "1a" and "1A" cannot both exist. */
#define TLY_KEYS_JCCODE(K) \
  K(KEYCOSTCODE, UNIQUE | NOCASE, "CostCode") \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID")
TLY_DECLARE_TABLE(JCCODE, JCD, TLY_FIELDS_JCCODE, TLY_KEYS_JCCODE)
