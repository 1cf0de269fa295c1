#include "rt/NamesUsed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rt/MapBinder.h"

namespace {

using Noted = std::vector<std::pair<std::string, std::string>>;

// What a filter names comes out as prefix in capitals and field without its
// element, locals left out.
TEST(NamesUsed, NotesPrefixedNamesOfAnExpression) {
  std::uint8_t closed = 0;
  std::int32_t month = 5;
  std::int32_t local = 1;
  rt::MapBinder inner;
  inner.add("JCH:Closed", closed).add("JCC:Budget[3]", month).add("Wanted", local);
  struct Case {
    const char* text;
    Noted noted;
    std::vector<std::string> jch;  // fieldsOf("JCH")
  };
  const std::vector<Case> cases{
      {"jch:closed=0 AND Wanted=1", {{"JCH", "closed"}}, {"closed"}},
      {"JCC:Budget[3]>4 AND jCh:Closed=0 AND JCH:CLOSED<>1",
       {{"JCC", "Budget"}, {"JCH", "Closed"}, {"JCH", "CLOSED"}}, {"Closed"}},  // each field once
      {"Wanted=1", {}, {}},
  };
  for (const Case& c : cases) {
    rt::NamesUsed names(inner);
    std::string error;
    const auto e = rt::Expression::compile(c.text, names, error);
    ASSERT_TRUE(e) << c.text << ": " << error;
    EXPECT_EQ(names.fields(), c.noted) << c.text;
    EXPECT_EQ(names.fieldsOf("JCH"), c.jch) << c.text;
    EXPECT_TRUE(e->test()) << c.text;  // still bound to the inner binder's values
  }
}

}  // namespace
