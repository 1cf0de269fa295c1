/*
 * Builds a company before each test and takes it down afterwards, with the clock pinned and user
 * ADM signed on. SetUp goes through the same helpers the tests call, so a test can add codes or
 * change rights by calling them again. The helpers work on the global record buffers: a call
 * replaces what JCD or USR held, so a test that needs its own values there must set them
 * afterwards.
 */
#pragma once
// A small company for the cost-code windows: three codes (an active one, an
// inactive one and a heading), the signed-on user with cost-code rights,
// company defaults and a workers' compensation class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/Constants.h"
#include "classlib/Shared.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/File.h"
#include "frame/TempDir.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "support/MenuState.h"

namespace codestest {

class CodesCompany : public ::testing::Test {
 protected:
  // The company's location: a file, unless a test puts it on a server.
  virtual std::string location() { return dir_.file("c.tly"); }
  void SetUp() override {
    const std::string where = location();
    if (where.empty()) GTEST_SKIP() << "no company location";
    ASSERT_TRUE(db::Company::openOrCreate(where)) << db::Company::message();
    // With the clock fixed at 16 December 2026, 9:30, the dates written do not depend on the day
    // the tests run.
    rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(9, 30)}; });
    USERID = "ADM";
    GLO.LOGUSERACTIVITY = 2;
    GLO.RECORDCOUNTS = 1;
    GLO.CONFIRMCANCEL = 0;
    for (db::File* f : std::initializer_list<db::File*>{&JCCODE, &USERFILE, &USERLOG, &SYSTEMS, &PRWC}) db::OPEN(*f);
    addCode("0100", "Site work", 1, 0);
    addCode("0200", "Old demolition", 0, 0);
    addCode("0300", "CONCRETE", 1, 1);
    setRights(1, 1);
    db::CLEAR(SYSTEMS);
    SYS.LaborControl = "5000";
    SYS.BurdenControl = "5900";
    // The second argument counts decimal places: 125 with one is 12.5, and with two is 1.25.
    SYS.LaborBurden = rt::Decimal::fromRaw(125, 1);
    SYS.GeneralUnitBurden = rt::Decimal::fromRaw(125, 2);
    db::ADD(SYSTEMS);
    db::CLEAR(PRWC);
    PRWC.WCID = "CARP";
    PRWC.Description = "Carpentry";
    db::ADD(PRWC);
    classlib::RequestGlobal() = 0;
  }
  void TearDown() override {
    for (db::File* f : std::initializer_list<db::File*>{&JCCODE, &USERFILE, &USERLOG, &SYSTEMS, &PRWC}) db::CLOSE(*f);
    db::Company::close();
    rt::setClockHook(nullptr);
    GLO.LOGUSERACTIVITY = 0;
    GLO.RECORDCOUNTS = 0;
  }
  // Primes the record before the fields are set, so the values given here win over primed ones. A
  // failed assertion leaves only this helper; the caller goes on.
  static void addCode(const char* code, const char* description, int active, int heading) {
    Access_JCCODE.PrimeRecord();
    JCD.CostCode = code;
    JCD.Description = description;
    JCD.Active = static_cast<std::uint8_t>(active);
    JCD.Heading = static_cast<std::uint8_t>(heading);
    ASSERT_EQ(Access_JCCODE.Insert(), 0) << rt::ERROR();
  }
  // Updates ADM's row when there is one and adds it otherwise, so a test can call it repeatedly.
  static void setRights(int change, int changeWhileSelecting) {
    db::CLEAR(USERFILE);
    USR.UserID = "ADM";
    db::GET(USERFILE, USR_KEYUSERID);
    const bool found = rt::ERRORCODE() == 0;
    if (!found) {
      db::CLEAR(USERFILE);
      USR.UserID = "ADM";
    }
    USR.CostCodeRight = static_cast<std::uint8_t>(change);
    USR.CostCodeSelectRight = static_cast<std::uint8_t>(changeWhileSelecting);
    found ? db::PUT(USERFILE) : db::ADD(USERFILE);
  }
  static std::vector<std::string> logRows() {
    std::vector<std::string> out;
    db::SET(USERLOG);
    for (db::NEXT(USERLOG); !rt::ERRORCODE(); db::NEXT(USERLOG))
      out.push_back(ULG.Area.clip() + "|" + ULG.Description.clip());
    return out;
  }
  // On success the record stays loaded in JCD: tests read its fields or hand it to a form right
  // after.
  static bool codeExists(const char* code) {
    db::CLEAR(JCCODE);
    JCD.CostCode = code;
    db::GET(JCCODE, JCD_KEYCOSTCODE);
    return rt::ERRORCODE() == 0;
  }
  tlytest::TempDir dir_;
};

}  // namespace codestest
