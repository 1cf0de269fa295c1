#pragma once
// What a caller hands the search window (SearchJob) and gets back: the kind
// of search ("Job", "Budget", "Code") and the chosen id, blank when none.
// One for the whole library; the caller sets both just before the call and
// reads the result right after it.
#include "rt/FString.h"

namespace tlyjc {

extern rt::FString<6> SearchMode;
extern rt::FString<15> SearchResult;

}  // namespace tlyjc
