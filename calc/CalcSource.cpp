/*
 * Supplies default job walks for readers that have none of their own. Both run on
 * jobsAndLinesWith: one drops repeated jobs as pairs stream by, the other copies the whole walk
 * before handing out its first pair.
 */
#include "calc/CalcSource.h"

#include <utility>

namespace calc {

void CalcSource::jobsWith(const Each<JCHEADER_Record>& each, const FieldNames& jobFields) {
  // Without this flag a first job with a blank id could match the empty `last` and be skipped.
  bool any = false;
  std::string last;
  jobsAndLinesWith(
      [&](const JCHEADER_Record& j, const JCCOST_Record*) {
        // Comparing with the previous id is enough because the walk runs in job id order.
        if (any && rt::compareText(last, j.JobID.view()) == 0) return;
        any = true;
        last = j.JobID.str();
        each(j);
      },
      jobFields, {"JobID"});
}

namespace {

// A reader without a walk of its own in turn (the tests' in-memory one):
// the pairs of the whole walk, then handed out one by one.
class GatheredJobLines : public CalcSource::JobLines {
 public:
  GatheredJobLines(CalcSource& src, const CalcSource::FieldNames& jobFields, const CalcSource::FieldNames& lineFields) {
    bool any = false;
    src.jobsAndLinesWith(
        [&](const JCHEADER_Record& j, const JCCOST_Record* l) {
          if (!any || rt::compareText(jobs_.back().JobID.view(), j.JobID.view()) != 0) jobs_.push_back(j);
          any = true;
          // Indexes, not pointers, because both vectors may still reallocate; a second job without
          // lines is stored as {1, -1}.
          pairs_.emplace_back(jobs_.size() - 1, l ? static_cast<std::ptrdiff_t>(lines_.size()) : -1);
          if (l) lines_.push_back(*l);
        },
        jobFields, lineFields);
  }
  bool next(const JCHEADER_Record*& job, const JCCOST_Record*& line) override {
    if (at_ >= pairs_.size()) return false;
    const auto [j, l] = pairs_[at_++];
    job = &jobs_[j];
    line = l < 0 ? nullptr : &lines_[static_cast<std::size_t>(l)];
    return true;
  }

 private:
  std::vector<JCHEADER_Record> jobs_;
  std::vector<JCCOST_Record> lines_;
  std::vector<std::pair<std::size_t, std::ptrdiff_t>> pairs_;
  std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<CalcSource::JobLines> CalcSource::jobsAndLinesInTurn(const FieldNames& jobFields,
                                                                   const FieldNames& lineFields) {
  return std::make_unique<GatheredJobLines>(*this, jobFields, lineFields);
}

}  // namespace calc
