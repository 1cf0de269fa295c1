#pragma once
// A total a report adds up (a job's, a group's, the run's). A record
// field's fixed size is the table's to enforce; a report's sum of many rows
// is not such a field, so it is never cut or clamped to one: it is kept to
// its places (each value given rounded to them, half away from zero) in a
// decimal of the runtime's whole width. Where its picture cannot show it on
// paper the report engine says so at the end of the run
// (report::Report::unprintedFigures), never printing another figure.
//
//   ReportTotal<2> hours;        // rather than rt::Dec<9, 2>
//   hours += lineHours;          // 9,999,999.99 + 0.01 = 10,000,000.00
//   r.bind("GRANDHOURS", [&] { return rt::Value(hours.value()); });
#include "rt/Decimal.h"

namespace tlyjc {

template <int Places>
class ReportTotal {
 public:
  ReportTotal() = default;
  ReportTotal(const rt::Decimal& d) : v_(d.rescaled(Places)) {}  // NOLINT: a total takes any decimal
  ReportTotal& operator=(const rt::Decimal& d) {
    v_ = d.rescaled(Places);
    return *this;
  }
  ReportTotal& operator+=(const rt::Decimal& d) { return *this = v_ + d; }
  ReportTotal& operator-=(const rt::Decimal& d) { return *this = v_ - d; }

  const rt::Decimal& value() const { return v_; }
  operator rt::Decimal() const { return v_; }  // NOLINT
  bool isZero() const { return v_.isZero(); }

 private:
  rt::Decimal v_ = rt::Decimal(0).rescaled(Places);
};

}  // namespace tlyjc
