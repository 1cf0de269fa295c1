#pragma once
// Two stations on one company, its file or a schema of its own on the
// tests' server by the test's parameter, on 15 June 2026.
#include "rt/DateTime.h"
#include "support/ServerCompany.h"
#include "tables/jobaux/Fixture.h"

namespace closingtest {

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
