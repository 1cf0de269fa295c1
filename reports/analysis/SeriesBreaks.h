#pragma once
// The subtotal breaks of one job's accepted lines that every analysis
// report shares: the sub-series, the series and (in group-code order) the
// group code a line leaves behind close before it; whatever is still open
// closes at the end of the job. A level whose series digits are 0 is never
// printed, and a series none of whose lines was accepted has no subtotal.
#include <functional>
#include <string>

namespace tlyjc {
class SeriesDescriptions;
}

namespace tlyjc::analysis {

enum class BreakLevel { SubSeries, Series, Group };

class SeriesBreaks {
 public:
  // `close` prints the level's subtotal and clears its sums; its text is
  // the closed series' description or the closed group's code. The levels
  // in use are read from the SYSTEMS buffer. Descriptions come through
  // `known` when given.
  using Close = std::function<void(BreakLevel, const std::string& text)>;
  SeriesBreaks(bool byGroup, Close close, SeriesDescriptions* known = nullptr);

  // The line in the JCCOST buffer is next: its series are worked out
  // (GetCostCodeSeries) and the levels it leaves behind close.
  void next();
  // The line was accepted into the sums.
  void taken();
  // The job's last lines: the open levels close.
  void end();

 private:
  bool byGroup_;
  SeriesDescriptions* known_;
  bool level1_, level2_;
  Close close_;
  std::string last1_, last2_, lastGroup_, description1_, description2_;
  bool open1_ = false, open2_ = false, anyLine_ = false;
};

}  // namespace tlyjc::analysis
