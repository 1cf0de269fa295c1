/*
 * Declares the table that ties employees to jobs. Apart from RecordID its keys allow duplicates,
 * so one employee can appear twice on a job, for instance once per Type.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_JCMANAGER(F) \
  F(LONG, RecordID) \
  F(TEXT, JobID, 10) \
  F(ULONG, EmployeeID) \
  /* "Project Manager" or "Superintendent" */ \
  F(TEXT, Type, 15) \
  F(BYTE, MainManager) \
  F(BYTE, MainSuper)
#define TLY_KEYS_JCMANAGER(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYJOBID, DUP | NOCASE, "JobID") \
  K(KEYEMPLOYEEID, DUP, "EmployeeID") \
  K(KEYJOBEMPLOYEE, DUP | NOCASE, "JobID,EmployeeID")
TLY_DECLARE_TABLE(JCMANAGER, JCM, TLY_FIELDS_JCMANAGER, TLY_KEYS_JCMANAGER)
