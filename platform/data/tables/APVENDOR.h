/*
 * Declares the vendor master record, which invoices refer to by VendorID. The field list and the
 * key list are macros that take another macro as their argument, and TLY_DECLARE_TABLE receives
 * both by name to build the declarations under the prefix APV.
 */
#pragma once
#include "data/TableDecl.h"

/* VendorID is ULONG here but LONG in APINV and APINVB, so watch the signedness when comparing
   them. CoPayeeVendorID has the same type as VendorID. */
#define TLY_FIELDS_APVENDOR(F) \
  F(ULONG, VendorID) \
  F(TEXT, VendorName, 50) \
  F(TEXT, Address, 50) \
  F(TEXT, Address2, 50) \
  F(TEXT, City, 30) \
  F(TEXT, State, 2) \
  F(TEXT, Zip, 10) \
  F(TEXT, Phone, 20) \
  F(TEXT, Fax, 20) \
  F(TEXT, Email, 60) \
  F(TEXT, WebSite, 40) \
  F(TEXT, Contact, 40) \
  F(TEXT, RemitAddress, 50) \
  F(TEXT, RemitAddress2, 50) \
  F(TEXT, RemitCity, 30) \
  F(TEXT, RemitState, 2) \
  F(TEXT, RemitZip, 10) \
  F(TEXT, RemitPhone, 20) \
  F(BYTE, FloatDays) \
  F(BYTE, DBA) \
  F(TEXT, DBAName, 30) \
  F(TEXT, Type, 1) \
  F(BYTE, Active) \
  F(BYTE, Print1099) \
  F(BYTE, Print1099Box) \
  F(DECIMAL, PaidLastYear, 15, 2) \
  F(DECIMAL, PaidThisYear, 15, 2) \
  F(TEXT, FederalID, 15) \
  F(DECIMAL, RetentionRate, 5, 2) \
  F(TEXT, DueTerms, 15) \
  F(TEXT, DueType, 1) \
  F(BYTE, DueDays) \
  F(TEXT, DiscountTerms, 15) \
  F(TEXT, DiscountType, 1) \
  F(BYTE, DiscountDays) \
  F(DECIMAL, DiscountRate, 5, 2) \
  F(TEXT, DefaultAccount, 12) \
  F(TEXT, CustomerAccount, 30) \
  F(BYTE, WCompFile) \
  F(DATE, WCompExpire) \
  F(TEXT, WCompCarrier, 30) \
  F(TEXT, WCompPolicy, 20) \
  F(DECIMAL, WCompSurcharge, 5, 2) \
  F(BYTE, LiabFile) \
  F(DATE, LiabExpire) \
  F(DECIMAL, LiabSurcharge, 5, 2) \
  F(TEXT, LiabCarrier, 30) \
  F(TEXT, LiabPolicy, 20) \
  F(BYTE, WarnInvoice) \
  F(BYTE, WarnAdvance) \
  F(TEXT, PurchaseStatus, 1) \
  F(BYTE, CoPayeeRequired) \
  F(ULONG, CoPayeeVendorID) \
  F(BYTE, PrintLienWaiver) \
  F(BYTE, HoldPayment) \
  F(REAL, DefaultTax) \
  F(BYTE, Aging0) \
  F(BYTE, Aging30) \
  F(BYTE, Aging60) \
  F(BYTE, Aging90) \
  F(BYTE, Aging120) \
  F(TEXT, UD1, 40) \
  F(TEXT, UD2, 40) \
  F(TEXT, UD3, 40) \
  F(TEXT, UD4, 40) \
  F(TEXT, UD5, 40) \
  F(TEXT, UD6, 40) \
  F(TEXT, UD7, 40) \
  F(TEXT, UD8, 40) \
  F(TEXT, UD9, 40) \
  F(TEXT, UD10, 40)
/* The key strings repeat field names as plain text, so a renamed field must be renamed here too.
   Names may repeat; VendorID is what singles out one vendor. */
#define TLY_KEYS_APVENDOR(K) \
  K(KEYVENDORID, UNIQUE, "VendorID") \
  K(KEYVENDORNAME, DUP | NOCASE, "VendorName")
TLY_DECLARE_TABLE(APVENDOR, APV, TLY_FIELDS_APVENDOR, TLY_KEYS_APVENDOR)
