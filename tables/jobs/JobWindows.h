#pragma once
// The job form's side windows. Each takes its request from GLOBALREQUEST
// and answers in GLOBALRESPONSE.
#include <cstdint>
#include <string>

#include "rt/Shared.h"

// "Statement of Compliance Information": the certification fields of the
// job in the JCHEADER buffer (saved with the job); its exceptions (JCEXCEPT)
// are written at once, view-only for request 6 or a user without job rights.
extern "C" void COMPLIANCEWINDOW();
// "Change Tax Defaults": the job's payroll tax states and localities in the
// JCHEADER buffer.
extern "C" void ChangeTaxDefaults();
// "Update the JCWage File": one prevailing wage rate of a certified job.
extern "C" void UpdateJCWage();
// "Lookup Wage Rate Tables": the prevailing wage rates of all jobs.
extern "C" void BROWSEPRWAGERATE();

namespace tlyjc::jobs {

// The locality lookup's filter: localities of the state, written as a
// quoted text (a quote doubled).
std::string LocalityFilter(const std::string& state);
// An overtime or premium rate typed as a tenth of a multiplier (0.01 < v <
// 1.0) becomes regular × v × 10; others stay.
double WageMultiplierRate(double regular, double entered);
// Where the compliance window moves the focus at the next OK after a
// submitter was accepted (1 title, 2 remarks); cleared by the job form when
// it opens.
extern rt::Shared<std::uint8_t> CompliancePendingFocus;

}  // namespace tlyjc::jobs
