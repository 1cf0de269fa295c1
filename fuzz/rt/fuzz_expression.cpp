// Compiles and evaluates arbitrary texts against a small set of bound names:
// nothing may crash, hang or read outside the bound storage.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/Expression.h"
#include "rt/MapBinder.h"

namespace {

// One name for each kind of storage, among them a space-padded code, a negative amount and a text
// that comes from a bound value rather than a member. JCC:Amount and JCC:Arr[2] name the same
// variable.
struct Bound {
  rt::FString<10> jobId = "J100";
  rt::FString<3> code = "A1 ";
  rt::Dec<15, 2> amount = rt::Decimal::fromRaw(-12345, 2);
  rt::Dec<31, 10> wide = rt::Decimal::fromRaw(1, 10);
  std::uint8_t flag = 1;
  std::int32_t date = 80000;
  double rate = 0.25;
  std::string memo = "free text";
  rt::MapBinder binder;

  Bound() {
    binder.add("JCC:JobID", jobId)
        .add("JCC:Code", code)
        .add("JCC:Amount", amount)
        .add("JCC:Wide", wide)
        .add("JCH:Flag", flag)
        .add("JCH:Date", date)
        .add("LOC:Rate", rate)
        .add("LOC:Memo", memo)
        .add("JCC:Arr[2]", amount)
        .addValue("LOC:Text", rt::Value("getter"));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the names are bound once and each input compiles against the same storage.
  static Bound bound;
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string err;
  auto e = rt::Expression::compile(text, bound.binder, err);
  if (!e) {
    // A compile that yields no expression must leave a reason in err; a refusal without one counts
    // as a failure.
    if (err.empty()) __builtin_trap();
    return 0;
  }
  const rt::Value v = e->evaluate();
  (void)v.toText();
  (void)e->test();
  return 0;
}
