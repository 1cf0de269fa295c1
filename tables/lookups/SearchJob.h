#pragma once
// The search window's candidates: every job, budget line or cost code of the
// mode, emptied and filled each time the window opens (one for the library).
#include "rt/FString.h"
#include "rt/Queue.h"
#include "rt/RowFields.h"
#include "data/TableDecl.h"

namespace tlyjc {

#define TLY_FIELDS_SEARCHCANDIDATE(F) \
  F(TEXT, SQITEMID, 15)               \
  F(TEXT, SQDESCRIPTION, 60)          \
  F(TEXT, SQADDRESS, 200)             \
  F(TEXT, SQSEARCHSTRING, 260)
TLY_RECORD_STRUCT(SearchCandidateRow, TLY_FIELDS_SEARCHCANDIDATE)
extern rt::SharedQueue<SearchCandidateRow> SearchCandidateQueue;

// A job's address as the search shows it: the first line, then ", " and each
// of the second line, city and state that is not blank, then " " and the zip.
std::string JobSearchAddress(std::string_view address, std::string_view address2, std::string_view city,
                             std::string_view state, std::string_view zip);

// Fills the candidates for `mode` ("Job", "Budget", "Code"; anything else
// none) and answers the window title it gives (empty: keep the designed one).
std::string FillSearchCandidates(std::string_view mode);

}  // namespace tlyjc
