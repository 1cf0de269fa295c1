/*
 * Checks the expression language used for filters and computed texts: compiling against a binder,
 * evaluating, and refusing bad input with a message. Most tests build a Fixture, whose binder ties
 * names such as JCC:JobID to live buffers, then compile each text of a case table against it and
 * compare the outcome. test() answers yes or no, while evaluate() gives a Value that is read back
 * as text. The later tests cover very long chains, error messages, the binder's own lookup, and
 * the constant comparisons that textTerms() finds in a compiled filter.
 */
#include "rt/Expression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "rt/ExpressionTerms.h"
#include "rt/MapBinder.h"

using rt::Decimal;
using rt::Expression;
using rt::MapBinder;
using rt::Value;

namespace {

// A budget line and its job, bound the way a report binds its buffers.
struct Fixture {
  // Compiled expressions read these members when they are evaluated, not when they are compiled,
  // so a Fixture must outlive the expressions made from it. jobId is ten wide and J100 is held
  // with six blanks after it, which is why LEN(JCC:JobID) is 10 and why the filters CLIP it before
  // joining or searching.
  rt::FString<10> jobId = "J100";
  rt::FString<10> costCode = "01-100";
  rt::FString<1> costType = "L";
  rt::FString<3> groupCode = "A12";
  rt::FString<12> account = "1200";
  rt::Dec<15, 2> budget;
  rt::Dec<25, 4> big;
  std::array<rt::Dec<15, 2>, 12> monthly{};
  std::uint8_t active = 1, closed = 0;
  std::int32_t period = 7;
  double rate = 1.5;
  std::string note = "O'Brien";
  MapBinder binder;

  Fixture() {
    // fromRaw takes the digits and the number of decimals: 123450 with 2 is 1234.50, -5 with 4 is
    // -0.0005, and 99 with 2 is 0.99.
    budget = Decimal::fromRaw(123450, 2);
    big = Decimal::fromRaw(-5, 4);
    monthly[2] = Decimal::fromRaw(99, 2);
    // Element numbers in names count from one, so JCC:Monthly[3] is bound to monthly[2].
    // LOC:Computed is bound to a function instead of a buffer, and the blanks at its end let a
    // case check that computed texts compare blank-padded too.
    binder.add("JCC:JobID", jobId)
        .add("JCC:CostCode", costCode)
        .add("JCC:CostType", costType)
        .add("GLT:GroupCode", groupCode)
        .add("GLT:AccountNumber", account)
        .add("JCC:CurrentBudget", budget)
        .add("JCC:Big", big)
        .add("JCC:Monthly[3]", monthly[2])
        .add("JCH:Active", active)
        .add("JCH:Closed", closed)
        .add("GLT:FiscalPeriod", period)
        .add("LOC:Rate", rate)
        .add("LOC:Note", note)
        .add("LOC:Computed", rt::Getter([] { return Value("computed  "); }));
  }

  // Compiles and evaluates in one go. A text that does not compile is reported with its message,
  // and the empty Value returned in its place lets the remaining cases of a table run.
  Value eval(std::string_view text) {
    std::string err;
    auto e = Expression::compile(text, binder, err);
    EXPECT_TRUE(e) << text << ": " << err;
    return e ? e->evaluate() : Value();
  }
};

}  // namespace

TEST(Expression, FilterTruthTable) {
  Fixture f;
  // Some answers need a second look. '1200' >= 200 is true because an unquoted number compares by
  // value; as texts, 1200 would sort before 200. INSTRING with step 10 looks only at places 1, 11
  // and so on: J100 at place 11 is found, but in 'XJ100' it starts at place 2 and is not. NOT
  // before a comparison negates the whole comparison, so NOT JCC:CostType = 'M' is true for L. VAL
  // gives the character code, 76 for L.
  struct Case { const char* text; bool want; } cases[] = {
      // blank-padded text comparison, case-sensitive names are not
      {"JCC:JobID='J100'", true},
      {"jcc:jobid = 'J100   '", true},
      {"JCC:JobID='j100'", false},
      {"UPPER(JCC:JobID)=UPPER('j100')", true},
      {"JCC:JobID<>'J100'", false},
      {"JCC:JobID NOT='J101'", true},
      {"JCC:JobID NOT = 'J100'", false},
      {"JCC:JobID ~= 'J100'", false},
      {"JCC:JobID>='J1' AND JCC:JobID<='J2'", true},
      {"JCC:JobID>='J1' and JCC:JobID" "<" "='J099'", false},
      {"JCC:JobID=<'J100' AND JCC:JobID=>'J100'", true},
      // booleans and NOT/~
      {"JCH:Active AND ~JCH:Closed", true},
      {"(JCH:Active OR (~JCH:Active AND JCH:CLosed)) AND ~JCH:Closed", true},
      {"NOT JCH:Active", false},
      {"NOT JCC:CostType = 'M'", true},
      {"~(JCC:CostType='L')", false},
      {"JCH:Active XOR JCH:Closed", true},
      // numbers
      {"JCC:CurrentBudget>1234.49", true},
      {"JCC:CurrentBudget=1234.5", true},
      {"JCC:CurrentBudget>-1 AND JCC:Big<0", true},
      {"GLT:FiscalPeriod <= 12 and GLT:FiscalPeriod >= 7", true},
      {"JCC:Monthly[3] = .99", true},
      {"JCC:Monthly[ 3 ] * 100 = 99", true},
      {"LOC:Rate*2=3", true},
      // text field against unquoted numbers compares by value
      {"GLT:AccountNumber>=1000 AND GLT:AccountNumber<=1999", true},
      {"GLT:AccountNumber>=200", true},
      // functions the report filters use
      {"INSTRING(JCC:CostType,'MSEG',1,1)>0", false},
      {"INSTRING(JCC:CostType,'LMSEG',1,1)=1", true},
      {"INSTRING(CLIP(JCC:JobID),'J099      J100      ',10,1)", true},
      {"INSTRING(CLIP(JCC:JobID),'XJ100     ',10,1)", false},
      {"RIGHT(GLT:GroupCode,2)='12'", true},
      {"LEFT(GLT:GroupCode,1)='A' and RIGHT(GLT:GroupCode,1)='2'", true},
      {"SUB(GLT:GroupCode,2,1)='1'", true},
      {"SUB(GLT:GroupCode,2,2) NOT='12'", false},
      {"INLIST(JCC:CostType,'M','L','S')=2", true},
      {"UPPER(JCC:JobID) <> ''", true},
      {"LOC:Note='O''Brien'", true},
      {"LOC:Computed='computed'", true},
      {"CLIP(JCC:JobID) & '-' & CLIP(JCC:CostCode) = 'J100-01-100'", true},
      {"NUMERIC(GLT:AccountNumber) AND ~NUMERIC(JCC:JobID)", true},
      {"INRANGE(GLT:FiscalPeriod,1,7)", true},
      {"VAL(JCC:CostType)=76", true},
      {"1", true},
      {"0", false},
      {"''", false},
  };
  for (const auto& c : cases) {
    std::string err;
    auto e = Expression::compile(c.text, f.binder, err);
    // The pointer is used on the next lines, so a text that does not compile has to end the test
    // here.
    ASSERT_TRUE(e) << c.text << ": " << err;
    // A yes-or-no answer can be had by test() or by evaluating and asking the Value; both must
    // agree on every case.
    EXPECT_EQ(e->test(), c.want) << c.text;
    EXPECT_EQ(e->evaluate().truthy(), c.want) << c.text;
  }
}

// Operators of one rank group from the left, powers included: 2^3^2 is 8^2 = 64, not 2^9. The
// joining & ranks below +, so 1+2 & 3+4 joins 3 and 7 to 37, and brackets turn (1 & 2) + 3 into
// 12+3 = 15. Dividing by zero, or taking a remainder by it, gives 0 rather than an error. 1/3*3
// shows the quotient's limit: 0.333333333333333 times 3.
TEST(Expression, ValuesOfArithmeticAndFunctions) {
  Fixture f;
  // Rounding goes half away from zero: 2.345 to .01 is 2.35 and -2.345 is -2.35. SUB counts a
  // negative start from the end, so -2 in 'abcdef' is e; a start of 0 uses up one character of the
  // length, leaving only a. A day past the month's end runs on, making 30 February 2024 the 1st of
  // March. The length 33 in the last case is "0." and 31 decimals.
  struct Case { const char* text; const char* want; } cases[] = {
      {"1+2*3", "7"},
      {"(1+2)*3", "9"},
      {"10-2-3", "5"},
      {"2*3+4*5-6/2", "23"},
      {"100/10/5", "2"},
      {"2^3^2", "64"},
      {"(1+2)*3-4", "5"},
      {"2*(3+4)*5", "70"},
      {"1+2 & 3+4", "37"},
      {"'a' & 1+2 & 'b'", "a3b"},
      {"(1 & 2) + 3", "15"},
      {"1 AND 0 OR 1", "1"},
      {"0 OR 0 OR 0", "0"},
      {"1 AND 1 AND 0", "0"},
      {"7/2", "3.5"},
      {"1/3*3", "0.999999999999999"},
      {"10/0", "0"},
      {"10%3", "1"},
      {"10%0", "0"},
      {"-2^3", "-8"},
      {"2^-1", "0.5"},
      {"0.1+0.2", "0.3"},
      {"JCC:CurrentBudget*2", "2469"},
      {"JCC:CurrentBudget+JCC:Big", "1234.4995"},
      {"9223372036854775807+1", "9223372036854775808"},
      {"INT(-7.9)", "-7"},
      {"ABS(-3.25)", "3.25"},
      {"ROUND(2.345,.01)", "2.35"},
      {"ROUND(-2.345,.01)", "-2.35"},
      {"ROUND(1234.5,100)", "1200"},
      {"UPPER('abC') & LOWER('DeF')", "ABCdef"},
      {"SUB('abcdef',2,3)", "bcd"},
      {"SUB('abcdef',-2,2)", "ef"},
      {"SUB('abc',5,2)", ""},
      {"SUB('abc',2,99)", "bc"},
      {"LEFT('  ab',4)", "ab  "},
      {"RIGHT('ab  ',4)", "  ab"},
      {"CLIP('ab  ') & '|'", "ab|"},
      {"LEN('abc  ')", "5"},
      {"LEN(JCC:JobID)", "10"},
      {"CHR(65)", "A"},
      {"'n=' & 5 & ',' & 2.50", "n=5,2.5"},
      {"'12abc' + 1", "13"},
      {"INSTRING('c','abcabc',1,4)", "6"},
      {"INSTRING('','abc')", "0"},
      {"INLIST('x','a','b')", "0"},
      {"INSTRING('J100','J099      J100      ',10,1)", "2"},  // the step number
      {"SUB('abc',0,2)", "a"},
      {"CENTER('ab',6) & '|'", "  ab  |"},
      {"ALL('ab',5)", "ababa"},
      {"MONTH(DATE(3,8,2024)) & '/' & DAY(DATE(3,8,2024)) & '/' & YEAR(DATE(3,8,2024))", "3/8/2024"},
      {"DAY(DATE(2,30,2024))", "1"},
      {"DATE(1,1,2000)", "72687"},
      {"TODAY() > 72687", "1"},
      {"ROUND(2.675,.01) + ROUND(LOC:Rate,1)", "4.68"},
      // texts built by functions and & stop at 65535 characters
      {"LEN(ALL('ab',100000000))", "65535"},
      {"LEN(ALL('ab',65535) & ALL('cd',65535) & 'x')", "65535"},
      // characters, whatever their width: 40,000 two-byte ones and one more
      {"LEN(ALL('\xc3\xa9',40000) & 'x')", "40001"},
      {"LEN(ALL('\xc3\xa9',40000) & ALL('\xc3\xa9',40000) & 'x')", "65535"},
      {"SUB(ALL('\xc3\xa9',65535) & 'x', 65535, 1)", "\xc3\xa9"},
      // the functions count characters as the runtime's do
      {"LEN('Caf\xc3\xa9')", "4"},
      {"LEFT('  Caf\xc3\xa9') & '|'", "Caf\xc3\xa9  |"},
      {"RIGHT('Caf\xc3\xa9  ') & '|'", "  Caf\xc3\xa9|"},
      {"CENTER(' \xc3\xa9') & '|'", "\xc3\xa9 |"},
      {"SUB('\xc3\xa9t\xc3\xa9', 2)", "t\xc3\xa9"},
      {"LEN(LEFT('a',-5))", "0"},
      // found by fuzzing: powers of a long decimal grow its scale past 31
      {"ABS('0.00000000012') ^ 10 = 0", "1"},
      {"LEN(ABS('0.00000000012') ^ 3 & '')", "33"},
  };
  // Results are compared as text, so the cases also fix how numbers are written out: 2.50 becomes
  // 2.5 and 1234.50*2 becomes 2469, with no zeros at the end.
  for (const auto& c : cases) EXPECT_EQ(f.eval(c.text).toText(), c.want) << c.text;
}

// Long flat chains (a filter of many OR terms, a sum of many terms) compile,
// evaluate and go away without using stack in proportion; what nests
// deeper than that allows is refused with a message, not a crash.
TEST(Expression, LongChainsRunAndDeepNestingIsRefused) {
  Fixture f;
  // Builds a text of n terms: first once, then sep and term n-1 times.
  auto chain = [](const std::string& first, const std::string& sep, const std::string& term, int n) {
    std::string t = first;
    for (int i = 1; i < n; ++i) t += sep + term;
    return t;
  };
  // The job is J100 and these terms run from X0 to X99999, so none matches and the answer depends
  // on the whole chain. The match added at the end on the second run must still be reached.
  std::string ors = "JCC:JobID = 'X0'";
  for (int i = 1; i < 100000; ++i) ors += " OR JCC:JobID = 'X" + std::to_string(i) + "'";
  EXPECT_EQ(f.eval(ors).toText(), "0");
  EXPECT_EQ(f.eval(ors + " OR JCC:JobID = 'J100'").toText(), "1");
  EXPECT_EQ(f.eval(chain("JCH:Active", " AND ", "JCH:Active", 100000)).toText(), "1");
  EXPECT_EQ(f.eval(chain("1", "+", "1", 100000)).toText(), "100000");
  // FiscalPeriod is 7 and 99999 ones are taken from it: 7 - 99999 = -99992.
  EXPECT_EQ(f.eval(chain("GLT:FiscalPeriod", " - ", "1", 100000)).toText(), "-99992");
  // The pieces add up to 200000 characters, so the joined text stops at the limit of 65535.
  EXPECT_EQ(f.eval("LEN(" + chain("'ab'", " & ", "'ab'", 100000) + ")").toText(), "65535");
  // Repeated comparisons and XOR are not run as flat chains the way AND, OR, +, - and & are. Each
  // must be refused while compiling, before there is an expression to evaluate.
  for (const std::string& deep : {chain("1", " = ", "1", 100000), chain("1", " XOR ", "1", 100000),
                                  chain("1", " < ", "2", 5000)}) {
    std::string err;
    EXPECT_FALSE(Expression::compile(deep, f.binder, err));
    EXPECT_NE(err.find("nested too deeply"), std::string::npos) << err;
  }
}

TEST(Expression, ReadsTheCurrentValuesAtEachEvaluation) {
  Fixture f;
  std::string err;
  // Compiled once and tested three times: J100 fails the first half, J200 with 1234.50 passes
  // both, and a budget of 99 fails the second half.
  auto e = Expression::compile("JCC:JobID='J200' AND JCC:CurrentBudget>=100", f.binder, err);
  ASSERT_TRUE(e) << err;
  EXPECT_FALSE(e->test());
  f.jobId = "J200";
  EXPECT_TRUE(e->test());
  f.budget = Decimal(99);
  EXPECT_FALSE(e->test());
}

TEST(Expression, CompileErrorsNameTheProblem) {
  Fixture f;
  // Only a fragment of each message is fixed, leaving its other words free. Names are looked up as
  // they are read, so "a AND" complains of the unknown a and not of the missing right side. The
  // last number has 32 digits, one case of a literal too long to hold.
  struct Case { const char* text; const char* fragment; } cases[] = {
      {"", "end of expression"},
      {"JCC:Nope='x'", "Unknown name JCC:Nope"},
      {"JCC:JobID='x", "Unterminated text"},
      {"(JCC:JobID='x'", "Missing ')'"},
      {"JCC:JobID=='x'", "Unexpected '='"},
      {"FOO(1)", "Unknown function FOO"},
      {"SUB('a')", "Wrong number of arguments to SUB"},
      {"UPPER('a','b')", "Wrong number of arguments to UPPER"},
      {"1 2", "Unexpected '2'"},
      {"a AND", "Unknown name a"},
      {"JCC:JobID='x' AND", "end of expression"},
      {"JCC:JobID=\"x\"", "Unexpected character"},
      {"JCC:Monthly[x]", "Invalid array index"},
      {"1.2.3", "Invalid number"},
      {"12345678901234567890123456789012", "Number too long"},
  };
  for (const auto& c : cases) {
    std::string err;
    auto e = Expression::compile(c.text, f.binder, err);
    EXPECT_FALSE(e) << c.text;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << c.text << " gave: " << err;
  }
  // A thousand brackets hold nothing but a 1 and are properly closed, so depth is the only reason
  // left to refuse them.
  std::string deep(1000, '('), err;
  EXPECT_FALSE(Expression::compile(deep + "1" + std::string(1000, ')'), f.binder, err));
  EXPECT_NE(err.find("nested too deeply"), std::string::npos);
}

TEST(Expression, BinderIsCaseInsensitiveAndRefusesUnknownNames) {
  MapBinder b;
  std::int32_t x = 5;
  // add() with a variable makes a reference that carries its type, found by bindRef(); addValue()
  // makes a getter, found by bind(). Each lookup answers only for its own sort, so a caller that
  // accepts both has to ask both.
  b.add("Loc:Count", x).addValue("LOC:Label", Value("abc"));
  rt::Getter g;
  rt::BoundRef r;
  EXPECT_TRUE(b.bindRef("LOC:COUNT", r));
  EXPECT_EQ(r.kind, rt::BoundRef::kI32);
  EXPECT_FALSE(b.bind("LOC:COUNT", g));  // a reference, not a getter
  EXPECT_TRUE(b.bind("loc:label", g));
  EXPECT_EQ(g().toText(), "abc");
  EXPECT_FALSE(b.bindRef("LOC:Other", r));
  EXPECT_FALSE(b.bind("LOC:Other", g));
}

// The comparisons of a bound text with a text that every passing value
// meets: the terms of the top-level AND, either side, constants folded.
TEST(Expression, TextTermsOfTheTopLevelAnd) {
  using rt::TextTerm;
  struct Case {
    const char* text;
    std::vector<std::string> terms;  // "name op text"
  };
  // A constant on the left swaps the direction, so 'J500' > JCC:JobID is reported as JCC:JobID <
  // J500. A negated operator becomes its opposite, ~< turning into >=. Under OR or NOT a single
  // comparison need not hold for a passing value, so nothing is reported there.
  const Case cases[] = {
      {"JCC:JobID <= 'J500'", {"JCC:JobID <= J500"}},
      {"'J500' > JCC:JobID", {"JCC:JobID < J500"}},
      {"JCC:JobID >= 'A' AND (JCC:CostType = 'L' AND JCC:CurrentBudget > 5)", {"JCC:JobID >= A", "JCC:CostType = L"}},
      {"JCC:JobID = 'J' & '1'", {"JCC:JobID = J1"}},
      {"JCC:JobID ~< 'J2'", {"JCC:JobID >= J2"}},
      {"JCC:JobID = 'J1' OR JCC:JobID = 'J2'", {}},
      {"NOT JCC:JobID = 'J1'", {}},
      {"JCC:JobID <> 'J1'", {}},
      {"UPPER(JCC:JobID) = 'J1'", {}},
      {"LOC:Computed = 'x'", {}},        // a getter's value is not known to be a text
      {"JCC:JobID = JCC:CostCode", {}},  // nothing constant
      {"JCC:JobID = 5", {}},
  };
  Fixture f;
  // Indexed by the term's cmp, so the order here must follow that enumeration. There is no entry
  // for <>, since such comparisons give no term.
  const char* ops[] = {"=", "<", "<=", ">", ">="};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string err;
    auto e = Expression::compile(c.text, f.binder, err);
    ASSERT_TRUE(e) << err;
    std::vector<std::string> got;
    for (const TextTerm& t : rt::textTerms(*e)) got.push_back(t.name + " " + ops[t.cmp] + " " + t.text);
    // Both lists are sorted because the order in which terms are found is not part of what is
    // promised.
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = c.terms;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}
