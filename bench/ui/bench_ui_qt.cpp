// Opening a large window: 518 controls on eleven tabs (the size of the job
// form), laid out from declaration order, in the headless driver and in the
// Qt driver (offscreen). The ratio is Qt / headless in one run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "ui/HeadlessDriver.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

// Eleven tabs of 23 prompted entries each, two buttons below: 518 controls.
std::string bigForm() {
  std::string r = "window BENCH$BIG \"Big Form\" {\n sheet ?SHEET {\n";
  for (int t = 1; t <= 11; ++t) {
    r += "  tab ?TAB:" + std::to_string(t) + " \"Tab " + std::to_string(t) + "\" {\n";
    for (int f = 1; f <= 23; ++f) {
      const std::string l = "?F" + std::to_string(t) + "_" + std::to_string(f);
      r += "   prompt " + l + ":PROMPT \"Field " + std::to_string(f) + "\"\n";
      r += "   entry " + l + " picture=@s" + std::to_string(10 + f % 20) + "\n";
    }
    r += "  }\n";
  }
  r += " }\n button ?OK \"OK\"; button ?CANCEL \"Cancel\"\n}\n";
  return r;
}

void setUp() {
  static bool ready = [] {
    static int argc = 1;
    static char name[] = "bench_ui_qt";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    ui::ResourceLibrary::instance().addText("bench/big", bigForm());
    return true;
  }();
  (void)ready;
}

void openAndClose() {
  ui::Window w("BENCH$BIG");
  w.open();
  benchmark::DoNotOptimize(w.lastFeq());
  w.destroy();
}

void BM_OpenBigWindowHeadless(benchmark::State& state) {
  setUp();
  ui::HeadlessDriver d;
  for (auto _ : state) openAndClose();
  state.counters["controls"] = static_cast<double>(ui::Window("BENCH$BIG").lastFeq());
}
BENCHMARK(BM_OpenBigWindowHeadless)->Unit(benchmark::kMillisecond);

void BM_OpenBigWindowQt(benchmark::State& state) {
  setUp();
  ui::QtDriver d;
  for (auto _ : state) {
    openAndClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the widgets go too
  }
}
BENCHMARK(BM_OpenBigWindowQt)->Unit(benchmark::kMillisecond);

}  // namespace


