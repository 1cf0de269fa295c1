/*
 * Finds where subtotals fall by comparing each line's series and group code with those kept from
 * earlier lines. For an accepted line, next() must run before taken(), which copies the series
 * globals that next() has just filled. Levels close from the inside out, and end() leaves nothing
 * open, so the object can take another job.
 */
#include "reports/analysis/SeriesBreaks.h"

#include "data/tables/JCCOST.h"
#include "data/tables/SYSTEMS.h"
#include "reports/common/SeriesHeadings.h"
#include "rt/Decimal.h"
#include "rt/Strings.h"

namespace tlyjc::analysis {

SeriesBreaks::SeriesBreaks(bool byGroup, Close close, SeriesDescriptions* known)
    : byGroup_(byGroup),
      known_(known),
      level1_(SYS.SeriesHeaderLevel1.value() != rt::Decimal()),
      level2_(SYS.SeriesHeaderLevel2.value() != rt::Decimal()),
      close_(std::move(close)) {}

void SeriesBreaks::next() {
  if (known_) GetCostCodeSeries(*known_);
  else GetCostCodeSeries();
  if (open2_ && SubSeriesCode.clipped() != last2_) {
    if (level2_) close_(BreakLevel::SubSeries, description2_);
    open2_ = false;
  }
  if (open1_ && SeriesCode.clipped() != last1_) {
    if (level1_) close_(BreakLevel::Series, description1_);
    open1_ = false;
  }
  // The old group closes before lastGroup_ is overwritten, because its code is the text handed to
  // close_.
  const std::string_view group = JCC.GroupCode.clipped();
  if (byGroup_ && anyLine_ && rt::compareTextNoCase(group, lastGroup_) != 0) close_(BreakLevel::Group, lastGroup_);
  // Assigned in place: the kept texts' room is reused line after line.
  lastGroup_.assign(group);
  // Set whether or not the line is accepted, unlike open1_ and open2_.
  anyLine_ = true;
}

void SeriesBreaks::taken() {
  open1_ = open2_ = true;
  last1_.assign(SeriesCode.clipped());
  last2_.assign(SubSeriesCode.clipped());
  description1_.assign(SeriesDescription.clipped());
  description2_.assign(SubSeriesDescription.clipped());
}

void SeriesBreaks::end() {
  if (open2_ && level2_) close_(BreakLevel::SubSeries, description2_);
  if (open1_ && level1_) close_(BreakLevel::Series, description1_);
  if (byGroup_ && anyLine_) close_(BreakLevel::Group, lastGroup_);
  open1_ = open2_ = anyLine_ = false;
}

}  // namespace tlyjc::analysis
