#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_NOTES(F) \
  F(ULONG, RecordID) \
  /* owner table tag ("JCCost", "JCCOH", "GLTrans"); also called \
     ENTITYTYPE and EntityTable */ \
  F(TEXT, FileName, 10) \
  /* owner id: wide enough for a budget line's job id and entry mask */ \
  F(TEXT, EntityID, 24) \
  F(TEXT, JobID, 10) \
  F(ULONG, CustomerID) \
  F(ULONG, VendorID) \
  F(ULONG, EmployeeID) \
  F(TEXT, UserID, 3) \
  F(DATE, Date) \
  F(TEXT, Heading, 20) \
  F(TEXT, Note, 1000) \
  /* not 0 = the note has a reminder */ \
  F(BYTE, RemindType) \
  /* contains "F" = flagged, "C" = important customer note */ \
  F(TEXT, Flags, 20)
#define TLY_KEYS_NOTES(K) \
  /* ours: no key of this table is named for this use */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, DUP | NOCASE, "JobID") \
  K(KEYENTITYID, DUP | NOCASE, "FileName,EntityID") \
  K(KEYCUSTOMERID, DUP, "CustomerID")
TLY_DECLARE_TABLE(NOTES, NOTE, TLY_FIELDS_NOTES, TLY_KEYS_NOTES)
