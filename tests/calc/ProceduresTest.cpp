// The exported procedures: the command-word protocol, the error report and
// the first pay period.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "calc/JobCostCalc.h"
#include "data/Globals.h"
#include "frame/Halt.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

using namespace calctest;

namespace {

// Installs a copy of the fixture's tables as the thread's reader.
class Procedures : public ::testing::Test {
 protected:
  void SetUp() override {
    tlyjc::ResetThreadCalcSource();
    old_ = tlyjc::SetCalcSourceFactory([this] { return std::make_unique<MemorySource>(f_.src); });
    JOBFIELD = "";
  }
  void TearDown() override {
    tlyjc::ResetThreadCalcSource();
    tlyjc::SetCalcSourceFactory(old_);
    JOBFIELD = "";
  }
  MemorySource& tables() { return *static_cast<MemorySource*>(tlyjc::ThreadCalcSource()); }

  Fixture f_;
  tlyjc::CalcSourceFactory old_;
};

}  // namespace

TEST_F(Procedures, OtherLevelsComputeNothing) {
  for (const char* level : {"X", "d", "h", ""}) {
    calc::CalcResults r;
    r.fill(9);
    EXPECT_EQ(tlyjc::JCCALC("", rid("0101", "L"), r, level, kNoWindow), 1) << level;
    for (double v : r) EXPECT_EQ(v, 9);
  }
  calc::CalcResults r;
  r.fill(9);
  EXPECT_EQ(tlyjc::JCCALC("", rid("0101", "L"), r), 1);
  EXPECT_EQ(r[0], 9);
}

TEST_F(Procedures, OpeningIsIdempotent) {
  calc::CalcResults r{};
  JOBFIELD = "OpenFiles";
  EXPECT_EQ(tlyjc::JCCALC("0", rid("0101", "L"), r, "D", kNoWindow), 1);
  EXPECT_TRUE(JOBFIELD.blank());
  const double first = r[0];
  JOBFIELD = "OpenFiles";
  r = {};
  EXPECT_EQ(tlyjc::JCCALC("0", rid("0101", "L"), r, "D", kNoWindow), 1);
  r = {};
  EXPECT_EQ(tlyjc::JCCALC("0", rid("0101", "L"), r, "D", kNoWindow), 1);  // blank word: stays open
  EXPECT_EQ(r[0], first);
  EXPECT_EQ(tables().opens, 1);
  EXPECT_EQ(tables().closes, 0);
  JOBFIELD = "CloseFiles";
  r.fill(5);
  EXPECT_EQ(tlyjc::JCCALC("0", rid("0101", "L"), r, "D", kNoWindow), 1);
  EXPECT_TRUE(JOBFIELD.blank());
  EXPECT_EQ(r[0], 5);  // nothing computed
  EXPECT_EQ(tables().closes, 1);
  // A blank word with nothing open opens for the call and closes again.
  r = {};
  EXPECT_EQ(tlyjc::JCCALC("0", rid("0101", "L"), r, "D", kNoWindow), 1);
  EXPECT_EQ(r[0], first);
  EXPECT_EQ(tables().opens, 2);
  EXPECT_EQ(tables().closes, 2);
  // "CloseFiles" with nothing open still closes.
  JOBFIELD = "CloseFiles";
  EXPECT_EQ(tlyjc::JCCALC("0", "", r, "D", kNoWindow), 1);
  EXPECT_EQ(tables().closes, 3);
}

TEST_F(Procedures, CommandWordIsExact) {
  calc::CalcResults r{};
  JOBFIELD = "OPENFILES";
  EXPECT_EQ(tlyjc::JCCALC("0", rid("0101", "L"), r, "D", kNoWindow), 1);
  EXPECT_EQ(JOBFIELD.clip(), "OPENFILES");  // not a command: left alone
}

TEST_F(Procedures, FailureAfterOpenFiles) {
  calc::CalcResults r{};
  JOBFIELD = "OpenFiles";
  EXPECT_EQ(tlyjc::JCCALC("0", rid("0999", "L"), r, "D", kNoWindow), 0);
  EXPECT_TRUE(JOBFIELD.blank());
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[1], 35);
}

TEST_F(Procedures, ExportedNamesTakeCTypes) {
  double r[15] = {};
  const std::uint32_t limit = kFebDates;
  EXPECT_EQ(::JCCALC("1", rid("0101", "L").c_str(), r, "D", &limit), 1);
  EXPECT_EQ(r[0], 20);
  EXPECT_EQ(r[2], 2500);
  double h[15] = {};
  EXPECT_EQ(::JCCALC("", "J100", h, "H", nullptr), 1);  // no format: stored figures
  EXPECT_EQ(h[0], 5000);
  EXPECT_EQ(h[3], 100);
}

TEST_F(Procedures, FieldReportsFlagIsNumeric) {
  // "1", " 1" and "1.0" select the reported form; "", "x" and "2" do not.
  for (const char* frc : {"1", " 1", "1.0"}) {
    calc::CalcResults r{};
    tlyjc::JCCALC(frc, rid("0102", "S"), r, "D", kNoWindow);
    EXPECT_EQ(r[7], 100) << frc;  // the reported form keeps the subcontract at budget
  }
  for (const char* frc : {"", "x", "2"}) {
    calc::CalcResults r{};
    tlyjc::JCCALC(frc, rid("0102", "S"), r, "D", kNoWindow);
    EXPECT_EQ(r[7], 40) << frc;
  }
}

TEST(ErrorReport, MessagesAndHalt) {
  struct Case {
    double table, error;
    const char* message;  // nullptr: no message
    bool halts;
  } cases[] = {
      {2, 35, "Record Not Found Getting JCCost Record", false},
      {3, 99, " Getting JCLimits Record", false},
      {1, 43, "Record Is Already Held Getting JCHeader Record", false},
      {2.9, 8, "Insufficient Memory Getting JCCost Record", false},
      {3, 75, "Invalid Field Type Descriptor Getting JCLimits Record", false},
      {1, 30, "Entry Not Found Getting JCHeader Record", false},
      {2, 37, "File Not Open Getting JCCost Record", false},
      {2, 35.5, " Getting JCCost Record", false},
      {0, 35, nullptr, false},
      {-1, 35, nullptr, false},
      // A read of another table the calculation reads, as JCCALC answers it.
      {10, 90, " Getting GLTrans Record", false},
      {4, 35, "Record Not Found Getting PRTrans Record", false},
      {26, 35, nullptr, true},
  };
  for (const auto& c : cases) {
    std::vector<tlyjc::MessageRequest> shown;
    std::vector<std::string> halted;
    auto oldMsg = tlyjc::SetMessageHandler([&](const tlyjc::MessageRequest& m) {
      shown.push_back(m);
      return tlyjc::kButtonOk;
    });
    auto oldHalt = tlyjc::SetHaltHandler([&](std::string_view t) { halted.emplace_back(t); });
    ::JCERROR(c.table, c.error);
    tlyjc::SetMessageHandler(oldMsg);
    tlyjc::SetHaltHandler(oldHalt);
    SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.error));
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, c.message);
      EXPECT_EQ(shown[0].title, "Job Cost Calculation");
      EXPECT_EQ(shown[0].icon, tlyjc::MessageIcon::Exclamation);
      EXPECT_EQ(shown[0].buttons, tlyjc::kButtonOk);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    if (c.halts) {
      ASSERT_EQ(halted.size(), 1u);
      EXPECT_EQ(halted[0],
                "An unknown file error occurred during Job Cost Calculation.  Please contact your dealer for support.");
    } else {
      EXPECT_TRUE(halted.empty());
    }
  }
}

TEST_F(Procedures, FirstPayPeriod) {
  // Lines of 8 Mar and 23 Feb carry a certification text; 5 Jan has none.
  EXPECT_EQ(::GETFIRSTPAYPERIOD("J100"), day(2024, 2, 23));
  EXPECT_EQ(::GETFIRSTPAYPERIOD("NOJOB"), 0);
}

// The batch figures run under the progress window: no bar until the jobs
// are selected, then "Job: " and each job's id as the pass works it, the bar
// at its share, with a date window or without one (a long pass never shows
// an empty window); no Cancel.
TEST_F(Procedures, BatchShowsEachJobAsThePassWorksIt) {
  for (const std::uint32_t limit : {kFebDates, kNoWindow}) {
    SCOPED_TRACE(limit);
    tables().opens = tables().closes = 0;
    JCL = f_.formatById(limit);
    struct Seen {
      bool barHidden, cancelHidden;
      std::string text, percent;
      std::int64_t bar;
    };
    std::vector<Seen> seen;
    auto look = [&](ui::Window& w) {
      seen.push_back({w.control("?PROGRESS:THERMOMETER")->hidden, w.control("?PROGRESS:CANCEL")->hidden,
                      w.control("?PROGRESS:USERSTRING")->screen, w.control("?PROGRESS:PCTTEXT")->screen,
                      w.control("?PROGRESS:THERMOMETER")->progress});
    };
    ui::Script s;
    s.window("Retrieving Job Information ...").call(look).timer(1).call(look).timer(1).call(look).timer(1).call(look);
    ui::HeadlessDriver d(s);
    calc::CalcResults unused{};
    EXPECT_EQ(tlyjc::JCCALCVIEW("", "", unused, "V", limit, ""), 1);
    EXPECT_TRUE(d.ok()) << d.report();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].barHidden);   // opened
    EXPECT_TRUE(seen[1].barHidden);   // tables open
    EXPECT_FALSE(seen[2].barHidden);  // the jobs selected: the pass over them begins
    EXPECT_EQ(seen[2].bar, 0);
    EXPECT_TRUE(seen[2].text.empty());
    EXPECT_FALSE(seen[3].barHidden);  // the only job worked
    EXPECT_EQ(seen[3].text, "Job: J100");
    EXPECT_EQ(seen[3].bar, 100);
    EXPECT_EQ(seen[3].percent, "100% Completed");
    for (const auto& v : seen) EXPECT_TRUE(v.cancelHidden);
    EXPECT_EQ(tables().opens, 1);
    EXPECT_EQ(tables().closes, 1);
    auto guard = JCCALCQUEUE.lock();
    EXPECT_EQ(JCCALCQUEUE.records(), 7u);
  }
}

// When the filter selects no job no bar is shown; the window still comes and
// goes around the work, and closing it does not stop the work.
TEST_F(Procedures, BatchThatSelectsNoJobShowsNoBar) {
  tables().closes = 0;
  JCL = f_.formatById(kFebDates);
  int looks = 0;
  auto look = [&](ui::Window& w) {
    ++looks;
    EXPECT_TRUE(w.control("?PROGRESS:THERMOMETER")->hidden);
    EXPECT_TRUE(w.control("?PROGRESS:USERSTRING")->screen.empty());
  };
  ui::Script s;
  s.window("Retrieving Job Information ...").call(look).timer(1).call(look).timer(1).call(look).close();
  ui::HeadlessDriver d(s);
  calc::CalcResults unused{};
  EXPECT_EQ(tlyjc::JCCALCVIEW("", "", unused, "V", kFebDates, "JCH:JobID='NONE'"), 1);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(looks, 3);
  EXPECT_EQ(tables().closes, 1);
  auto guard = JCCALCQUEUE.lock();
  EXPECT_EQ(JCCALCQUEUE.records(), 0u);
}

// A filter that does not compile: standard warning 36, then every job and
// line as if there were no filter; the result is still 1.
TEST_F(Procedures, BadFilterShowsWarning36AndReadsEverything) {
  JCL = f_.formatById(kNoWindow);
  ui::Script s;
  s.answer(1, "View Open Error");
  ui::HeadlessDriver d(s);
  calc::CalcResults unused{};
  EXPECT_EQ(tlyjc::JCCALCVIEW("", "", unused, "V", kNoWindow, "JCC:CostType='L' AND ("), 1);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(d.messages().size(), 1u);
  EXPECT_EQ(d.messages()[0].title, "View Open Error");
  EXPECT_EQ(d.messages()[0].text, "Error: (" + rt::errorText(rt::kBadExpression) +
                                      " (36)) attempting to open the current VIEW. Filter and Range Limits ignored.");
  auto guard = JCCALCQUEUE.lock();
  EXPECT_EQ(JCCALCQUEUE.records(), 7u);
}
