// Opening the print preview on reports of 5 and 5,000 pages: the window
// draws only the page shown and the thumbnails in view, so the time to open
// and the memory it holds do not grow with the report.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "report/qt/QtPreviewDialog.h"

namespace {

QApplication* app() {
  static int argc = 1;
  static char name[] = "bench_preview";
  static char* argv[] = {name, nullptr};
  static QApplication* a = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return a;
}

// `n` page files, written once per run.
report::PageFileQueue& pages(int n) {
  static std::map<int, report::PageFileQueue> made;
  auto& q = made[n];
  if (q.empty()) {
    const std::string dir = report::pageFolder();
    for (int p = 1; p <= n; ++p) {
      report::PageWriter w;
      w.begin({8500, 11000, 1, false, p, n});
      const auto font = w.font({"Arial", 10});
      for (int line = 0; line < 50; ++line)
        w.text({500, 500 + line * 200, 7500, 180}, font, 0, 0xFFFFFF, report::Align::Left, 0, false,
               "Job " + std::to_string(p) + " line " + std::to_string(line));
      const std::string file = dir + "/bench" + std::to_string(n) + "_" + std::to_string(p) + ".tlp";
      w.save(file);
      q.add(file);
    }
  }
  return q;
}

long residentKb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_OpenPreview(benchmark::State& state) {
  app();
  report::PreviewRequest req;
  req.pages = &pages(static_cast<int>(state.range(0)));
  const long before = residentKb();
  long peak = 0;
  for (auto _ : state) {
    report::PreviewSession s(req);
    report::qt::QtPreviewDialog dlg(s);
    dlg.show();
    // Until the first page is on the screen.
    for (int i = 0; i < 1000 && dlg.pageView()->lastPaintedPixels() == 0; ++i) QApplication::processEvents();
    peak = std::max(peak, residentKb() - before);
    dlg.reject();
  }
  state.counters["rss_growth_kb"] = static_cast<double>(peak);
}
BENCHMARK(BM_OpenPreview)->Arg(5)->Arg(5000)->Unit(benchmark::kMillisecond);

// Turning the page at a zoom: the page is drawn from its operations, only the
// part in view, so 800 % costs about what 100 % does and holds no page-sized
// picture (before: one image of the whole page, about 221 MB at 800 %).
void BM_PageChangeAtZoom(benchmark::State& state) {
  app();
  report::PreviewRequest req;
  req.pages = &pages(5);
  req.zoom = static_cast<int>(state.range(0));
  req.zoomFlags = 8;
  report::PreviewSession s(req);
  report::qt::QtPreviewDialog dlg(s);
  dlg.resize(1000, 800);
  dlg.show();
  QApplication::processEvents();
  const long before = residentKb();
  long peak = 0;
  int page = 1;
  for (auto _ : state) {
    page = page % 5 + 1;
    s.gotoPage(page);
    dlg.refresh();
    dlg.repaint();
    QApplication::processEvents();
    peak = std::max(peak, residentKb() - before);
  }
  state.counters["rss_growth_kb"] = static_cast<double>(peak);
  dlg.reject();
}
BENCHMARK(BM_PageChangeAtZoom)->Arg(100)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
