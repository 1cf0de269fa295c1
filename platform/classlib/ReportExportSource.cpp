#include "classlib/ReportExportSource.h"

#include "data/Globals.h"
#include "report/ReportExport.h"

namespace classlib {
namespace {

// Reads the shared queue under its lock, one line at a time, so a report
// filling it on another thread never sees a half-added row.
class RxQueueSource : public report::ExportSource {
 public:
  std::size_t lineCount() const override {
    auto guard = RXQUEUE.lock();
    return RXQUEUE.records();
  }
  std::string line(std::size_t i) const override {
    auto guard = RXQUEUE.lock();
    return i < RXQUEUE.records() ? RXQUEUE.at(i + 1).Line : std::string();
  }
  report::ExportLayout layout() const override { return report::exportLayout(); }
};

}  // namespace

void InstallReportExportSource() {
  static const RxQueueSource source;
  report::setExportSource([] { return &source; });
}

}  // namespace classlib
