#include "rt/OnDemandLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

extern "C" int tly_no_such_function(void);

namespace {

#define TLY_TEST_FUNCTIONS(X) X(strlen) X(tly_no_such_function)

struct TestLibrary : rt::OnDemandFunctions {
  TLY_TEST_FUNCTIONS(TLY_ON_DEMAND_MEMBER)
};

TestLibrary load(const char* soname) {
  TestLibrary l;
  if (void* h = l.open(soname, "the test library")) { TLY_TEST_FUNCTIONS(TLY_ON_DEMAND_LOAD) }
  return l;
}

// A library is opened on demand; what cannot be used says why, in the
// library's own name, and only the first thing missing is told.
TEST(OnDemandLibrary, OpensTheLibraryOrSaysWhatIsMissing) {
  const TestLibrary c = load("libc.so.6");
  ASSERT_NE(c.strlen, nullptr);
  EXPECT_EQ(c.strlen("four"), 4u);
  EXPECT_EQ(c.tly_no_such_function, nullptr);
  EXPECT_FALSE(c.usable());
  EXPECT_EQ(c.failure, "the test library lacks tly_no_such_function");

  const TestLibrary none = load("libtly-no-such-library.so.1");
  EXPECT_FALSE(none.usable());
  EXPECT_EQ(none.strlen, nullptr);
  EXPECT_EQ(none.failure.rfind("the test library cannot be loaded (", 0), 0u) << none.failure;
  EXPECT_NE(none.failure.find("libtly-no-such-library.so.1"), std::string::npos) << none.failure;
}

}  // namespace
