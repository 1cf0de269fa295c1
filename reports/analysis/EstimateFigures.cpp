/*
 * Works out percents and burden wording from the values passed in, keeping no state and reading no
 * table. The percent functions rule out a zero divisor before dividing and share one helper that
 * caps and rounds. BurdenDescription compares its letters with the full six as BurdenLetters
 * orders them, so the two must keep the same letter order.
 */
#include "reports/analysis/EstimateFigures.h"

#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

namespace {
const rt::Decimal kHundred(100);

// Caps only the top: a negative percent passes through.
rt::Decimal wholeAtMost100(const rt::Decimal& p) {
  return (p > kHundred ? kHundred : p).rescaled(0);
}
}  // namespace

rt::Decimal QuotientOrZero(const rt::Decimal& part, const rt::Decimal& whole) {
  return whole == rt::Decimal() ? rt::Decimal() : part / whole;
}

rt::Decimal CompletePercent(const rt::Decimal& cost, const rt::Decimal& projected, const rt::Decimal& budget,
                            bool zeroBudget) {
  // Comes before the projection test, which would turn cost without a projection into 0.
  if (zeroBudget && budget == rt::Decimal() && cost > rt::Decimal()) return kHundred;
  if (!(projected > rt::Decimal())) return rt::Decimal();
  return wholeAtMost100(cost * kHundred / projected);
}

rt::Decimal SpentPercent(const rt::Decimal& cost, const rt::Decimal& budget) {
  if (budget == rt::Decimal()) return cost > rt::Decimal() ? kHundred : rt::Decimal();
  return wholeAtMost100(cost * kHundred / budget);
}

std::string BurdenLetters(std::uint8_t bits) {
  static const struct {
    int bit;
    char letter;
  } order[] = {{32, 'B'}, {16, 'G'}, {8, 'E'}, {4, 'S'}, {2, 'M'}, {1, 'L'}};
  int rest = bits;
  std::string highFirst;
  // Taking the highest bit first, 13 gives E, S, L, reversed below to LSE.
  for (const auto& o : order)
    if (rest >= o.bit) {
      highFirst += o.letter;
      rest -= o.bit;
    }
  return std::string(highFirst.rbegin(), highFirst.rend());
}

std::string BurdenDescription(const rt::Decimal& percent, const std::string& letters,
                              std::string (*caption)(char letter)) {
  std::string text = "Cost of Doing Business (" + rt::FORMAT(percent, "@n5.1~%~") + ") applied to ";
  if (letters == "LMSEGB") {
    text = rt::CLIP(text) + " all";
  } else {
    const std::size_t n = letters.size();
    for (std::size_t i = 0; i < n; ++i) {
      // Three captions read "A, B and C": no comma goes before the last.
      if (i > 0 && i + 1 < n) text = rt::CLIP(text) + ",";
      text = rt::CLIP(text) + " " + caption(letters[i]);
      if (n > 1 && i + 2 == n) text = rt::CLIP(text) + " and";
    }
  }
  return rt::CLIP(text) + " cost types.";
}

}  // namespace tlyjc::analysis
