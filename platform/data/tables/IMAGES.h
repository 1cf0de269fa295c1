/*
 * Declares the attachment rows. An owner is named by Type together with either StringID or
 * NumericID, and each form has its own key; the content itself is in IMAGEDATA, tied to RecordID
 * here.
 */
#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_IMAGES(F) \
  F(LONG, RecordID) \
  /* "JCHeader", "JCCOH", "UniversalLogo", "Subcontract", "OwnerCO", \
     "SubcontractCO" */ \
  F(TEXT, Type, 15) \
  F(LONG, NumericID) \
  F(TEXT, StringID, 20) \
  F(TEXT, Caption, 50) \
  F(TEXT, ImageType, 10) \
  F(TEXT, FilePath, 250) \
  F(DATE, FileDate) \
  F(TIME, FileTime) \
  F(ULONG, SizePercent) \
  F(TEXT, Placement, 20)
#define TLY_KEYS_IMAGES(K) \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  K(KEYTYPESTRINGID, DUP | NOCASE, "Type,StringID") \
  K(KEYTYPENUMERICID, DUP | NOCASE, "Type,NumericID")
TLY_DECLARE_TABLE(IMAGES, IMG, TLY_FIELDS_IMAGES, TLY_KEYS_IMAGES)
