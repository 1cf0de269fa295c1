/*
 * Declares the customer master record, which ARINV rows refer to through a CustomerID of the same
 * ULONG type. Its field and key macros are handed to TLY_DECLARE_TABLE, which joins them under the
 * prefix ARC.
 */
#pragma once
#include "data/TableDecl.h"

/* TaxCode has the same type and length, TEXT 10, as the unique key field of ARTCODE. The terms
   texts are 20 long here against 15 in APVENDOR, so a length taken from one table does not fit the
   other. */
#define TLY_FIELDS_ARCUST(F) \
  F(ULONG, CustomerID) \
  F(BYTE, OneTimeCustomer) \
  F(TEXT, CustomerName, 50) \
  F(TEXT, Address, 50) \
  F(TEXT, Address2, 50) \
  F(TEXT, City, 30) \
  F(TEXT, State, 2) \
  F(TEXT, Zip, 10) \
  F(TEXT, Phone, 20) \
  F(TEXT, Fax, 20) \
  F(TEXT, Extension, 6) \
  F(TEXT, Email, 60) \
  F(TEXT, WebSite, 40) \
  F(TEXT, Contact, 40) \
  F(TEXT, Type, 1) \
  F(BYTE, Active) \
  F(REAL, TaxRate) \
  F(REAL, TaxRate2) \
  F(REAL, TaxRate3) \
  F(TEXT, TaxDesc, 25) \
  F(TEXT, TaxDesc2, 25) \
  F(TEXT, TaxDesc3, 25) \
  F(DECIMAL, CurrentBalance, 15, 2) \
  F(DECIMAL, AmountLastPayment, 15, 2) \
  F(DATE, DateLastPayment) \
  F(TEXT, DueTerms, 20) \
  F(TEXT, DueType, 1) \
  F(BYTE, DueDays) \
  F(TEXT, DiscountTerms, 20) \
  F(TEXT, DiscountType, 1) \
  F(BYTE, DiscountDays) \
  F(DECIMAL, DiscountRate, 5, 2) \
  F(DECIMAL, FinanceCharge, 5, 2) \
  F(DECIMAL, CreditLimit, 15, 2) \
  F(TEXT, QualifierField, 10) \
  F(BYTE, PriceLevel) \
  F(TEXT, Comment1, 30) \
  F(TEXT, Comment2, 30) \
  F(BYTE, Aging0) \
  F(BYTE, Aging1) \
  F(BYTE, Aging2) \
  F(BYTE, Aging3) \
  F(BYTE, Aging4) \
  F(BYTE, Aging5) \
  F(TEXT, UD1, 40) \
  F(TEXT, UD2, 40) \
  F(TEXT, UD3, 40) \
  F(TEXT, UD4, 40) \
  F(TEXT, UD5, 40) \
  F(TEXT, UD6, 40) \
  F(TEXT, UD7, 40) \
  F(TEXT, UD8, 40) \
  F(TEXT, UD9, 40) \
  F(TEXT, UD10, 40) \
  F(TEXT, ShipToName, 40) \
  F(TEXT, ShipToAddress1, 40) \
  F(TEXT, ShipToAddress2, 40) \
  F(TEXT, ShipToCity, 25) \
  F(TEXT, ShipToState, 2) \
  F(TEXT, ShipToZip, 10) \
  F(TEXT, TaxCode, 10) \
  F(DECIMAL, CurrentFinanceCharge, 15, 2) \
  F(TEXT, NonTaxPermit, 20) \
  F(DATE, NonTaxPermitExpires) \
  F(DECIMAL, YTDSales, 15, 2) \
  F(DECIMAL, PYSales, 15, 2) \
  F(BYTE, CreditHold) \
  F(BYTE, TaxExempt)
/* CustomerID is unique but not marked AUTO, unlike the id of ARINVB or ARLIMITS. Since
   KEYCUSTOMERNAME allows duplicates, a name may match several customers. */
#define TLY_KEYS_ARCUST(K) \
  K(KEYCUSTOMERID, UNIQUE, "CustomerID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYCUSTOMERNAME, DUP | NOCASE, "CustomerName")
TLY_DECLARE_TABLE(ARCUST, ARC, TLY_FIELDS_ARCUST, TLY_KEYS_ARCUST)
