/*
 * Shrinks a control's font in proportion when its text, measured at the laid-out size, is wider
 * than the control.
 */
#include "reports/common/WholeText.h"

#include <cmath>

#include "report/FontMetrics.h"
#include "rt/Strings.h"

namespace tlyjc {

void FitWhole(report::Report& r, int control, double laidOut, std::string_view text) {
  if (control < 0 || laidOut <= 0) return;
  const report::Font font = r.font(control);
  const double width = report::FontMetrics(font.name, laidOut, font.style).width(rt::clipView(text));
  const double room = r.controlAt(control).w;
  // Rounded down so the text still fits: 10 points, room 70 and width 90 give 7.7.
  r.setFontSize(control, width > room && width > 0 ? std::floor(laidOut * room / width * 10) / 10 : laidOut);
}

}  // namespace tlyjc
