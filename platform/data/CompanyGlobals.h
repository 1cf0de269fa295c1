#pragma once
#include <string_view>

namespace data {

// Copies the company settings (first SYSTEMS row) and the signed-on user's
// row into the shared values: company name, job-id and cost-code lengths,
// cost-type captions, role titles, current fiscal period, user id and
// executive-payroll right; a blank PDF path becomes the PDF folder
// (rt::pdfFolder()). The host program calls it after sign-on with the
// current company open. False, with the thread's error set, when the company
// has no settings row or the user is unknown; the values it could read are
// set even then.
bool loadCompanyGlobals(std::string_view userId, std::string_view companyId = {});

}  // namespace data
