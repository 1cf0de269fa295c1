#pragma once
#include "data/TableDecl.h"

#define TLY_FIELDS_POMASTER(F) \
  F(ULONG, POID) \
  F(LONG, VendorID) \
  F(TEXT, OrderedBy, 20) \
  F(DATE, OrderDate) \
  F(TEXT, PONumber, 15) \
  /* 0-2; 2 = closed */ \
  F(BYTE, Status) \
  F(DATE, IssueDate) \
  F(DECIMAL, Total, 15, 2) \
  F(DECIMAL, OpenTotal, 15, 2) \
  F(BYTE, Flag228) \
  F(BYTE, Flag707) \
  F(DECIMAL, SubTotal, 15, 2) \
  F(REAL, TaxRate) \
  F(DECIMAL, TaxAmount, 15, 2) \
  F(TEXT, JobID, 10) \
  F(TEXT, CostCode, 15) \
  /* 1 = every line is charged to the header's job and code */ \
  F(BYTE, JobPO) \
  F(BYTE, Taxable) \
  F(LONG, OpenVendorID) \
  F(TEXT, OpenPONumber, 15) \
  F(TEXT, Terms, 20) \
  F(BYTE, Closed) \
  /* ours: the dates, texts and amounts an order copy moves on or clears */ \
  F(DATE, RequiredDate) \
  F(DATE, PromisedDate) \
  F(DATE, ShipDate) \
  F(DATE, FollowUpDate) \
  F(DATE, ReceivedDate) \
  F(DATE, InvoicedDate) \
  F(DATE, PaidDate) \
  F(DATE, ClosedDate) \
  F(TEXT, ConfirmationNo, 12) \
  F(TEXT, ReceiptStatus, 1) \
  F(TEXT, VendorInvoiceNo, 15) \
  F(DECIMAL, AmountReceived, 15, 2) \
  F(DECIMAL, AmountInvoiced, 15, 2) \
  F(DECIMAL, AmountPaid, 15, 2) \
  F(DECIMAL, FreightAmount, 15, 2) \
  F(BYTE, Printed)
#define TLY_KEYS_POMASTER(K) \
  K(KEYPOID, UNIQUE | AUTO, "POID") \
  K(KEYJOBID, DUP | NOCASE, "JobID") \
  /* ours: no key of this table is named for this use */ \
  K(KEYPONUMBER, DUP | NOCASE, "PONumber")
TLY_DECLARE_TABLE(POMASTER, POM, TLY_FIELDS_POMASTER, TLY_KEYS_POMASTER)
