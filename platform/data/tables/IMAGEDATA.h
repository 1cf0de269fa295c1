#pragma once
#include "data/TableDecl.h"
// Ours: the content of each attachment (IMAGES row), kept in the company file
// so that removing an attachment is part of the caller's transaction and no
// file outside the company goes missing or stays behind.
#define TLY_FIELDS_IMAGEDATA(F) \
  F(ULONG, RecordID) \
  /* IMG:RecordID of the attachment */ \
  F(LONG, ImageRecordID) \
  /* the file name it was stored from, without its folder */ \
  F(TEXT, FileName, 250) \
  F(BLOB, Content)
#define TLY_KEYS_IMAGEDATA(K) \
  /* ours */ \
  K(KEYRECORDID, UNIQUE | AUTO, "RecordID") \
  /* ours */ \
  K(KEYIMAGERECORDID, UNIQUE, "ImageRecordID")
TLY_DECLARE_TABLE(IMAGEDATA, IMD, TLY_FIELDS_IMAGEDATA, TLY_KEYS_IMAGEDATA)
