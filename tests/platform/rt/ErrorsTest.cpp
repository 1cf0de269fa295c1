/*
 * Checks the last-error state: a code with its text, and a driver's own code and text beside it.
 * Setting an error replaces what the readers return, clearing brings back code 0 and empty texts,
 * and a saved copy can be put back later. The state belongs to one thread.
 */
#include "rt/Errors.h"
#include "rt/Utf8.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Errors, CodesCarryTheRuntimeTexts) {
  struct Case { int code; const char* text; } cases[] = {
      {0, ""}, {2, "File Not Found"}, {5, "Access Denied"}, {8, "Insufficient Memory"},
      {30, "Entry Not Found"}, {32, "File Is Already Locked"}, {33, "Record Not Available"},
      {35, "Record Not Found"}, {36, "Invalid Filter Expression"}, {37, "File Not Open"},
      {40, "Creates Duplicate Key"}, {43, "Record Is Already Held"}, {46, "Key Files Must Be Rebuilt"},
      {47, "Invalid Record Declaration"}, {52, "File Already Open"}, {75, "Invalid Field Type Descriptor"},
      {89, "Record Changed By Another Station"}, {12345, "Unknown Error"},
  };
  for (const auto& c : cases) {
    rt::setError(c.code);
    EXPECT_EQ(rt::ERRORCODE(), c.code);
    EXPECT_EQ(rt::ERROR(), c.text) << c.code;
    EXPECT_EQ(rt::errorText(c.code), c.text);
  }
  rt::clearError();
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(rt::ERROR(), "");
}

TEST(Errors, SummaryUsesTheDriversOwnTextForCode90) {
  // The driver's code and text, without trailing spaces, are used for code 90; with code 5 they
  // are ignored.
  struct Case { int code; const char* fcode; const char* ftext; const char* want; } cases[] = {
      {35, "", "", "Record Not Found (35)"},
      {90, "11   ", "database disk image is malformed   ", "database disk image is malformed (11)"},
      {0, "", "", " (0)"},
      {5, "13", "ignored", "Access Denied (5)"},
  };
  for (const auto& c : cases) {
    rt::setError(c.code, c.fcode, c.ftext);
    EXPECT_EQ(rt::errorSummary(), c.want);
  }
  rt::setError(90, "1", std::string(300, 'x'));
  // The limit covers the whole summary, 150 characters.
  EXPECT_EQ(rt::errorSummary().size(), 150u);
  // 150 characters, never one cut: a driver's text of two-byte letters.
  std::string wide;
  // These 200 letters take 400 bytes, so a cut at 150 bytes would leave 75 of them and fail the
  // count.
  for (int i = 0; i < 200; ++i) wide += "\xc3\xa9";
  rt::setError(90, "1", wide);
  EXPECT_EQ(rt::charCount(rt::errorSummary()), 150u);
  EXPECT_TRUE(rt::isUtf8(rt::errorSummary()));
  rt::clearError();
  EXPECT_EQ(rt::FILEERRORCODE(), "");
  EXPECT_EQ(rt::FILEERROR(), "");
}

TEST(Errors, StateIsPerThreadAndCanBeSaved) {
  rt::setError(35);
  // Starting at -1 shows that the 0 was really read in the other thread.
  int other = -1;
  std::thread t([&] {
    other = rt::ERRORCODE();
    rt::setError(40);
  });
  t.join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(rt::ERRORCODE(), 35);

  rt::setErrorText(36, "Unknown name JCC:Nope");
  // The copy must hold the special text too, since code 36 alone would give back its standard
  // wording.
  const rt::ErrorState saved = rt::saveError();
  rt::clearError();
  rt::restoreError(saved);
  EXPECT_EQ(rt::ERRORCODE(), 36);
  EXPECT_EQ(rt::ERROR(), "Unknown name JCC:Nope");
  rt::clearError();
}
