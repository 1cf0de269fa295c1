#pragma once
// Prints a report template over rows that the caller reads, through the
// report engine. The caller gives the names the template may use (a Binder
// over its bound variables) and the row steps; the run lays the bands out:
//
//   report header, then per row: the footers of the break levels that
//   changed (with the previous row restored), their headers (with the row
//   back), the detail; at the end the last footers and the report footer.
//
// Expressions (fields, expressions, totals, break levels, images) compile
// against the caller's Binder only: a template reads bound names and the
// runtime's functions, nothing else.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/Report.h"
#include "report/Template.h"
#include "rt/Expression.h"

namespace report {

struct TemplateRows {
  std::function<void()> open;             // OPENVIEW
  std::function<bool()> next;             // NEXTRECORD: true with a row in the bound variables
  std::function<void()> close;            // CLOSEVIEW
  std::function<void()> save;             // SAVERECORDS: keep the row as current, the last as previous
  std::function<void()> restore;          // RESTORERECORDS
  std::function<void()> restorePrevious;  // RESTOREPREVIOUS
  // An image control whose text is "=expression" is about to print; the
  // default sets the file the expression names.
  std::function<void(Report&, int control, const TControl&)> setImage;
};

// The engine's layout of a template: page header and footer where the
// margins put them, every other band a detail band printed by name.
ReportLayout templateLayout(const Template& t);
// The height a band of the template takes (its own, or its controls').
Thou templateBandHeight(const TBand& b, const Font& reportFont);

class TemplateRun {
 public:
  TemplateRun(const Template& t, const rt::Binder& names);
  ~TemplateRun();
  TemplateRun(const TemplateRun&) = delete;
  TemplateRun& operator=(const TemplateRun&) = delete;

  // Compiles every expression; false with the first fault ("Detail,
  // expression JCH:Nme: unknown name JCH:Nme").
  bool compile(std::string& error);
  // Prints every row; answers the number of rows read. Pages are in
  // report().pages() afterwards.
  long run(TemplateRows& rows);
  // The same run in slices, so that a progress window can be heard between
  // them: begin() opens the report and the rows, step() prints up to
  // `rows` rows and answers false once the rows are all read, finish()
  // prints the last footers (when any row was read), closes the rows and
  // the report, and answers the number of rows read. finish() also ends a
  // run stopped early (a cancel): its pages are what was made so far.
  void begin(TemplateRows& rows);
  bool step(TemplateRows& rows, int maxRows);
  long finish(TemplateRows& rows, bool complete = true);
  long rowsRead() const;
  Report& report() { return *report_; }

 private:
  void printBand(TemplateRows& rows, int band);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<Report> report_;
  bool compiled_ = false;
};

}  // namespace report
