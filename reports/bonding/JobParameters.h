#pragma once
// The job bonding settings: the form of one job, opened by the settings
// browse with the job in the JCHEADER buffer and the request in
// GLOBALREQUEST (change or view), and the prior-year reset of every job.
// Both answer in GLOBALRESPONSE.
namespace tlyjc::bonding {

void UpdateJobParameters();
void ResetPriorYear();

}  // namespace tlyjc::bonding
