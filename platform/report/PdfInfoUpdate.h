#pragma once
// Document information for a finished PDF without rewriting it: an
// incremental update (a new information dictionary, a one-entry cross
// reference section and a trailer pointing back at the old one) appended to
// the file. Writers that can only set the title and creator get the author,
// subject and keywords this way for the cost of a few hundred bytes.
#include <string>
#include <string_view>

#include "report/PageRenderer.h"

namespace report {

// The bytes to append to `pdf` so that its information dictionary holds the
// entries it has plus the non-empty author, subject and keywords of `info`
// (entries of the same names are replaced). Empty when `pdf` does not end in
// a classic cross-reference table and trailer that can be read.
std::string pdfInfoUpdate(std::string_view pdf, const PdfDocInfo& info);

}  // namespace report
