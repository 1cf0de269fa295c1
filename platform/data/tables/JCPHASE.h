#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCPHASE(F) \
  F(TEXT, JobID, 10) \
  F(TEXT, PhaseNumber, 10) \
  /* also called LineNumber */ \
  F(SHORT, ItemNumber) \
  F(TEXT, ChangeOrderID, 10) \
  F(LONG, COID) \
  F(DECIMAL, OriginalContractAmount, 15, 2) \
  F(DECIMAL, ChangeOrderAmount, 15, 2) \
  F(DECIMAL, ContractAmount, 15, 2) \
  F(TEXT, Description, 30) \
  F(TEXT, UnitName, 5) \
  F(DECIMAL, LaborMarkup, 9, 4) \
  F(DECIMAL, MaterialMarkup, 9, 4) \
  F(DECIMAL, SubcontractMarkup, 9, 4) \
  F(DECIMAL, EquipmentMarkup, 9, 4) \
  F(DECIMAL, GeneralMarkup, 9, 4) \
  F(DECIMAL, BurdenMarkup, 9, 4) \
  /* billing method: 0 none, 1 percent markup, 2 unit price, 3 additive \
     unit price, 4 price file, 5 charge rate, 6 billing craft */ \
  F(BYTE, LaborFlag) \
  F(BYTE, MaterialFlag) \
  F(BYTE, SubcontractFlag) \
  F(BYTE, EquipmentFlag) \
  F(BYTE, GeneralFlag) \
  F(BYTE, BurdenFlag) \
  F(DECIMAL, DrawAmount1, 15, 2) \
  F(DECIMAL, DrawAmount2, 15, 2) \
  F(DECIMAL, DrawAmount3, 15, 2) \
  F(DECIMAL, DrawQuantity1, 15, 4) \
  F(DECIMAL, DrawAmount4, 15, 2) \
  F(DECIMAL, DrawAmount5, 15, 2) \
  F(DECIMAL, DrawQuantity2, 15, 4) \
  F(DECIMAL, DrawAmount6, 15, 2) \
  F(DECIMAL, DrawAmount7, 15, 2) \
  F(DECIMAL, DrawQuantity3, 15, 4) \
  F(REAL, AIARetainage) \
  /* unit-price phases: the billed line's entry mask in the first 14 \
     characters */ \
  F(TEXT, CostCodeList, 120) \
  F(TEXT, GLAccount, 12) \
  F(DECIMAL, DrawAmount8, 15, 2) \
  F(DECIMAL, UnitPrice, 15, 4) \
  F(DECIMAL, EstimatedQuantity, 15, 2) \
  F(DECIMAL, DrawAmount9, 15, 2) \
  F(DECIMAL, DrawAmount10, 15, 2) \
  F(DECIMAL, DrawAmount11, 15, 2) \
  F(DECIMAL, DrawAmount12, 15, 2) \
  F(DECIMAL, DrawAmount13, 15, 2) \
  F(DECIMAL, DrawAmount14, 15, 2) \
  F(USHORT, SortID) \
  F(LONG, RecordID) \
  F(BYTE, TextFlag) \
  F(TEXT, Text, 1000) \
  /* billed to date; one of the draw figures once the draw forms settle \
     which */ \
  F(DECIMAL, PriorBilled, 15, 2)
#define TLY_KEYS_JCPHASE(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, DUP | NOCASE, "JobID,SortID") \
  K(KEYJOBPHASE, DUP | NOCASE, "JobID,PhaseNumber") \
  K(KEYSORTID, DUP, "SortID")
TLY_DECLARE_TABLE(JCPHASE, JCP, TLY_FIELDS_JCPHASE, TLY_KEYS_JCPHASE)
