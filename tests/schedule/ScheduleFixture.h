/*
 * Gives each test a new company file in its own directory, with four tables open and two jobs
 * added. The helpers pass data through the global record buffers: each clears a buffer, fills it
 * and adds or fetches the record, so a buffer holds the values of the last call alone. Tables are
 * closed before the company. The chart helper at the end drives a printer over an opened report
 * until it has no more to print.
 */
#pragma once
// A company file with one or two jobs whose activities a test adds.
#include <gtest/gtest.h>

#include <string>

#include "frame/TempDir.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "support/MenuState.h"
#include "report/Report.h"
#include "schedule/ChartPrinter.h"

namespace schedtest {

class ScheduleCompany : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly"))) << db::Company::message();
    db::SHARE(JCACT);
    db::SHARE(JCACTPRE);
    db::SHARE(JCACTCO);
    db::SHARE(JCHEADER);
    addJob("J100", "Library Annex", rt::dateFromParts(2026, 3, 1));
    addJob("J200", "Fire Station", rt::dateFromParts(2026, 5, 1));
  }
  void TearDown() override {
    db::CLOSE(JCACT);
    db::CLOSE(JCACTPRE);
    db::CLOSE(JCACTCO);
    db::CLOSE(JCHEADER);
    db::Company::close();
  }
  // Returns nothing because the ASSERT macros can be used only in void functions. By default the
  // job is active and not closed.
  static void addJob(const char* id, const char* name, rt::Date begin, int active = 1, int closed = 0) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    JCH.JobName = name;
    JCH.BeginConstDate = begin;
    JCH.Active = static_cast<std::uint8_t>(active);
    JCH.Closed = static_cast<std::uint8_t>(closed);
    db::ADD(JCHEADER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // Adds an activity; returns its id.
  static std::uint32_t addActivity(const char* job, const char* number, const char* description,
                                   std::uint32_t original, std::int32_t adjustment = 0, std::uint32_t sort = 0,
                                   std::int32_t tempSort = 0) {
    db::CLEAR(JCACT);
    JCA.JobID = job;
    JCA.Number = number;
    JCA.Description = description;
    JCA.OriginalDuration = original;
    // A negative adjustment wraps on the cast and the unsigned sum wraps back: 10 and -4 give 6.
    JCA.DurationAdjustment = static_cast<std::uint32_t>(adjustment);
    JCA.CurrentDuration = original + static_cast<std::uint32_t>(adjustment);
    JCA.Sort = sort;
    JCA.TempSort = tempSort;
    db::ADD(JCACT);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    // The id is read from the buffer after the record is added, and before another call can clear
    // it.
    return JCA.ActivityID;
  }
  // `before` must be finished before `activity` starts.
  static void addPrerequisite(std::uint32_t activity, std::uint32_t before) {
    // The activity that waits comes first in the arguments and the one it waits for second.
    db::CLEAR(JCACTPRE);
    JCAP.ActivityID = activity;
    JCAP.PrerequisiteID = before;
    db::ADD(JCACTPRE);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  static void addDelay(std::uint32_t activity, std::int32_t days) {
    db::CLEAR(JCACTCO);
    JCAC.ActivityID = activity;
    JCAC.Delay = days;
    db::ADD(JCACTCO);
    EXPECT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  // Fetches the record anew by its id and returns a copy, which later calls cannot change. It
  // replaces whatever the buffer held.
  static JCACT_Record activity(std::uint32_t id) {
    db::CLEAR(JCACT);
    JCA.ActivityID = id;
    db::GET(JCACT, JCA_KEYACTIVITYID);
    EXPECT_EQ(rt::ERRORCODE(), 0) << "activity " << id;
    return JCA;
  }
  static void loadJob(const char* id) {
    db::CLEAR(JCHEADER);
    JCH.JobID = id;
    db::GET(JCHEADER, JCH_KEYJOBID);
    ASSERT_EQ(rt::ERRORCODE(), 0);
    // Leaves both the job record and the job field set, for code that reads the current job from
    // these globals.
    JOBFIELD = id;
  }
  // As a member it is destroyed after TearDown, so the company is closed by the time the directory
  // object goes.
  tlytest::TempDir dir_;
};

// Runs the chart printer over the whole queue into `r`, `slice` rows a step,
// as the report's progress window would.
inline void printChart(report::Report& r, const JCLIMITS_Record& format, int slice) {
  tlyjc::ChartPrinter chart;
  chart.bind(r);
  r.open();
  chart.begin(r, format);
  // step returns true while there is more to print, so the loop body is empty. The last page is
  // ended before the report is closed.
  while (chart.step(r, slice)) {
  }
  r.endPage();
  r.close();
}

}  // namespace schedtest
