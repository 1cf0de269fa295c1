#pragma once
// The company of the job writers' field tables: a job company on the backend
// of the test's parameter, its clock at 15 June 2026 and job ids of four
// characters; the clock is given back after the test.
#include "JobsFixture.h"
#include "rt/DateTime.h"
#include "support/ServerCompany.h"

namespace jobtest {

class JobFieldsCompany : public tlytest::OnBackend<JobsCompany> {
 protected:
  // False when the test is skipped or its company could not be made: the
  // fixture's own set-up returns then.
  bool startCompany() {
    OnBackend::SetUp();
    if (IsSkipped() || HasFatalFailure()) return false;
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(6, 15, 2026), 100}; });
    JOBIDLEN = 4;
    return true;
  }
  void TearDown() override {
    rt::setClockHook(nullptr);
    OnBackend::TearDown();
  }
};

}  // namespace jobtest
