/*
 * Runs procedures by name, through CallProcedure and through TLYJC_RUN, and checks both what the
 * user is told and what the caller gets back. Tests register small functions under made-up names,
 * script the expected message boxes in a headless driver, and then read GLOBALRESPONSE. The
 * registered names, the host's namer and GLOBALRESPONSE outlive a single test, so each test sets
 * the response it depends on and takes back the names and namer it installed.
 */
#include "frame/CallByName.h"

#include <gtest/gtest.h>

#include <ios>
#include <new>
#include <string>

#include "data/Globals.h"
#include "frame/LibraryFrame.h"
#include "ui/HeadlessDriver.h"

extern "C" int TLYJC_RUN(const char* name);

namespace {

using namespace tlyjc;

// Counts the calls to StandIn, which as a plain function pointer can carry no state of its own;
// the test sets it to zero before calling.
int standInRuns = 0;
void StandIn() {
  ++standInRuns;
  GLOBALRESPONSE = RequestCompleted;
}

TEST(CallByName, MissingProcedureSaysSoAndAnswersCancelled) {
  ui::Script s;
  s.answer(1, "The procedure UPDATENOTHINGYET is not available yet.");
  ui::HeadlessDriver d(s);
  // Starts from the opposite answer, so that a cancelled response afterwards can only come from
  // the call.
  GLOBALRESPONSE = RequestCompleted;
  EXPECT_EQ(CallProcedure("UPDATENOTHINGYET"), RequestCancelled);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(d.messages().size(), 1u);
  EXPECT_EQ(d.messages()[0].title, "Not Available");
  EXPECT_FALSE(ProcedureAvailable("UPDATENOTHINGYET"));
}

// The host program names its procedures in its users' words; a name it does
// not know keeps the exported one.
const char* hostWords(const char* name) { return std::string(name) == "PRINTNOTHINGYET" ? "Nothing Listing" : nullptr; }

TEST(CallByName, MissingProcedureIsNamedInTheHostsWords) {
  TLYJC_SETNAMER(hostWords);
  ui::Script s;
  s.answer(1, "\"Nothing Listing\" is not available yet.").answer(1, "The procedure UPDATENOTHINGYET is not available yet.");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(CallProcedure("PRINTNOTHINGYET"), RequestCancelled);
  EXPECT_EQ(CallProcedure("UPDATENOTHINGYET"), RequestCancelled);
  // The namer goes before the last check, which shows the plain wording return for the very name
  // that had host words.
  TLYJC_SETNAMER(nullptr);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(NotAvailableText("PRINTNOTHINGYET"), "The procedure PRINTNOTHINGYET is not available yet.");
}

TEST(CallByName, RegisteredStandInRunsUntilRemoved) {
  RegisterProcedure("UpdateSomethingLater", &StandIn);
  standInRuns = 0;
  {
    ui::HeadlessDriver d;
    EXPECT_EQ(CallProcedure("UpdateSomethingLater"), RequestCompleted);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(standInRuns, 1);
  // Registering a null pointer removes the name.
  RegisterProcedure("UpdateSomethingLater", nullptr);
  EXPECT_FALSE(ProcedureAvailable("UpdateSomethingLater"));
}

// What a procedure lets escape stops it, not the program: every way in (a
// call by name, the host's TLYJC_RUN) tells the user why and answers
// cancelled.
void Throws() { throw std::ios_base::failure("basic_filebuf::underflow error reading the file: Is a directory"); }
// The message expected for this one is in the library's own words, while the failure above is
// quoted with the text it carries.
void RunsOutOfMemory() { throw std::bad_alloc(); }

TEST(CallByName, AnExceptionStopsTheProcedureWithAMessage) {
  TLYJC_SETNAMER(hostWords);
  RegisterProcedure("PRINTNOTHINGYET", &Throws);
  RegisterProcedure("UPDATENOTHINGYET", &RunsOutOfMemory);
  ui::Script s;
  s.answer(1, "\"Nothing Listing\" stopped: basic_filebuf::underflow error reading the file: Is a directory")
      .answer(1, "The procedure UPDATENOTHINGYET stopped: there was not enough memory.");
  ui::HeadlessDriver d(s);
  GLOBALRESPONSE = RequestCompleted;
  EXPECT_EQ(CallProcedure("PRINTNOTHINGYET"), RequestCancelled);
  GLOBALRESPONSE = RequestCompleted;
  // TLYJC_RUN answers 1 for a procedure that was stopped and -1 for a name it cannot find. The
  // unknown name shows no box, which is why two messages are counted below for three calls.
  EXPECT_EQ(TLYJC_RUN("UPDATENOTHINGYET"), 1);
  EXPECT_EQ(GLOBALRESPONSE, RequestCancelled);
  EXPECT_EQ(TLYJC_RUN("NOSUCHPROCEDURE"), -1);
  // Both names and the namer are taken back before the ASSERT below, which would leave the test
  // early if it failed.
  RegisterProcedure("PRINTNOTHINGYET", nullptr);
  RegisterProcedure("UPDATENOTHINGYET", nullptr);
  TLYJC_SETNAMER(nullptr);
  EXPECT_TRUE(d.ok()) << d.report();
  ASSERT_EQ(d.messages().size(), 2u);
  EXPECT_EQ(d.messages()[0].title, "Procedure Stopped");
}

TEST(CallByName, FindsTheLibrarysOwnExportsWithColonAsUnderscore) {
  EXPECT_TRUE(ProcedureAvailable("TLYJC:INIT"));
  EXPECT_TRUE(ProcedureAvailable("JCERROR"));
  // Spelling is kept: exported names are not matched case-blind.
  EXPECT_FALSE(ProcedureAvailable("jcerror"));
}

}  // namespace
