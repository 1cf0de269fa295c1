#pragma once
// Two stations on one company, its file or a schema of its own on the
// tests' server by the test's parameter, on 15 June 2026.
#include "data/Globals.h"
#include "rt/DateTime.h"
#include "tables/closing/JobClosing.h"
#include "support/ServerCompany.h"
#include "tables/jobaux/Fixture.h"

namespace closingtest {

// The values the closing window starts from: ADM of company C1 in fiscal
// period 6, no period chosen, no posting type, no run done yet.
inline void closingStart() {
  USERID = "ADM";
  COMPANYID = "C1";
  CURRENTFISCALPERIOD = 6;
  SELECTEDFISCALPERIOD = 0;
  POSTTYPE = 0;
  tlyjc::ClosingRunDone = 0;
}

class StationsTest : public tlytest::OnBackend<jobaux_test::CompanyTest> {
 protected:
  using Company = tlytest::OnBackend<jobaux_test::CompanyTest>;
  void SetUp() override {
    Company::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    rt::setClockHook([] { return rt::ClockReading{rt::DATE(6, 15, 2026), 100}; });
  }
  void TearDown() override {
    rt::setClockHook(nullptr);
    Company::TearDown();
  }
};

}  // namespace closingtest
