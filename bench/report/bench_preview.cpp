// Opening the print preview on reports of 5 and 5,000 pages until its first
// page is painted, against drawing one page: the window draws only the page
// shown and the thumbnails in view, so the time to open and the memory it
// holds do not grow with the report. The host keeps its window between
// previews; BM_OpenPreviewNewWindow is the first preview of a program.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "BenchPreview.h"
#include "report/PageFile.h"
#include "report/PrintPreview.h"
#include "report/qt/QtPagePainter.h"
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
  report::qt::QtPreviewHost host;
  bench::previewUntilFirstPage(host, req);  // the program's first preview builds the window
  const long before = residentKb();
  long peak = 0;
  for (auto _ : state) {
    bench::previewUntilFirstPage(host, req, state.range(1) != 0);
    peak = std::max(peak, residentKb() - before);
  }
  state.counters["rss_growth_kb"] = static_cast<double>(peak);
}
// The second argument 1: until the whole window is painted.
BENCHMARK(BM_OpenPreview)->Args({5, 0})->Args({5000, 0})->Args({5, 1})->Unit(benchmark::kMillisecond);

void BM_OpenPreviewNewWindow(benchmark::State& state) {
  app();
  report::PreviewRequest req;
  req.pages = &pages(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    report::qt::QtPreviewHost host;
    bench::previewUntilFirstPage(host, req);
  }
}
BENCHMARK(BM_OpenPreviewNewWindow)->Arg(5)->Unit(benchmark::kMillisecond);

// A program's first preview on the window the host built while the program
// was idle (report::qt::preparePreviewWhenIdle).
void BM_OpenPreviewPreparedWindow(benchmark::State& state) {
  app();
  report::PreviewRequest req;
  req.pages = &pages(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<report::qt::QtPreviewHost>();
    host->prepare();
    state.ResumeTiming();
    bench::previewUntilFirstPage(*host, req);
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPreviewPreparedWindow)->Arg(5)->Unit(benchmark::kMillisecond);

// The other side of the ratio: one page file read and drawn at the screen's
// resolution.
void BM_RenderOnePage(benchmark::State& state) {
  app();
  const std::string& first = pages(5)[0];
  const double dpi = QApplication::primaryScreen() ? QApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
  for (auto _ : state) benchmark::DoNotOptimize(report::qt::renderPage(first, dpi));
}
BENCHMARK(BM_RenderOnePage)->Unit(benchmark::kMillisecond);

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
