#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_PREMP(F) \
  F(ULONG, EmployeeID) \
  F(TEXT, FirstName, 20) \
  F(TEXT, LastName, 20) \
  F(TEXT, Middle, 20) \
  F(TEXT, Suffix, 8) \
  F(TEXT, FullName, 50) \
  /* 1 = active */ \
  F(BYTE, Status) \
  F(BYTE, Superintendent) \
  F(BYTE, ProjectManager) \
  /* never written: the password is kept only as ManagerPasswordHash */ \
  F(TEXT, ManagerPassword, 10) \
  F(BYTE, Executive) \
  /* ours: salted hash of the manager password (data/ManagerPassword.h) */ \
  F(TEXT, ManagerPasswordHash, 128)
#define TLY_KEYS_PREMP(K) \
  K(KEYEMPLOYEEID, UNIQUE, "EmployeeID") \
  K(KEYEMPLOYEENAME, DUP | NOCASE, "LastName,FirstName")
TLY_DECLARE_TABLE(PREMP, PRE, TLY_FIELDS_PREMP, TLY_KEYS_PREMP)
