// A 1,000-page report: its page files turned into a PDF, against painting the
// same pages straight into QPdfWriter from memory.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BenchReport.h"
#include "report/PageFile.h"
#include "report/ReportOutput.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtRenderers.h"

namespace {

constexpr long kPages = 1000;

// Holds the same pages twice, as files and as parsed data in memory, so that both sides of the
// comparison start from identical content.
struct Fixture {
  report::Report report{bench::layout()};
  bench::Row row;
  std::vector<report::PageData> pages;
  std::string out;
  Fixture() {
    report::qt::installQtRenderers(false);
    bench::bindRow(report, row);
    // Rows are added until the page count is reached, so the layout can change without a row count
    // to adjust here.
    for (row.i = 0; report.pages().size() < static_cast<std::size_t>(kPages); ++row.i) report.print("?DETAIL");
    report.close();
    // Pages beyond the limit go from the disk and from the list alike. The file is deleted first,
    // as the list entry holds its name.
    while (report.pages().size() > static_cast<std::size_t>(kPages)) {
      std::remove(report.pages().files().back().c_str());
      report.pages().files().pop_back();
    }
    for (const auto& f : report.pages().files()) {
      pages.emplace_back();
      report::readPage(f, pages.back());
    }
    // All the benchmarks write to this one path, each run replacing the output before it.
    out = report::pageFolder() + "/bench.pdf";
    // Fonts and the PDF engine warm up outside the measurements.
    report::writePdf({report.pages()[0]}, out, {});
  }
  ~Fixture() {
    report.discardPages();
    std::remove(out.c_str());
  }
};

// Built on the first call, which the benchmarks make ahead of their timed loops, so printing and
// parsing the pages is not measured.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void paintStraight(Fixture& f) {
  // Into memory, then one write: the fastest way QPdfWriter gets to a file.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter w(&buffer);
  // The resolution must agree with the `page` rectangle below: Letter at 1200 dots an inch is
  // 10200 x 13200. With zero margins the painter's origin is the corner of the sheet.
  w.setResolution(1200);
  w.setPageSize(QPageSize(QPageSize::Letter));
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  w.setTitle("Job Cost Benchmark");
  QPainter p(&w);
  const QRectF page(0, 0, 8.5 * 1200, 11 * 1200);
  for (std::size_t i = 0; i < f.pages.size(); ++i) {
    // The writer starts with a page already open, so 1,000 pages take 999 calls; one before the
    // first page would leave a blank sheet in front.
    if (i) w.newPage();
    report::qt::paintPage(p, f.pages[i], page);
  }
  // Ending the painter completes the PDF in the buffer. Without it the document would still lack
  // its closing part when the buffer is written out below.
  p.end();
  QFile file(QString::fromStdString(f.out));
  // Opening for writing only also truncates, so a longer PDF from an earlier run leaves no tail
  // behind.
  file.open(QIODevice::WriteOnly);
  file.write(buffer.data());
}

// The two differ only in how many document fields are filled, so the gap between their timings is
// the cost of the extra fields.
const report::PdfDocInfo kTitleOnly{"Job Cost Benchmark", "", "", "Zentrova Tallyra", ""};
const report::PdfDocInfo kFullInfo{"Job Cost Benchmark", "Pat Manager", "Costs", "Zentrova Tallyra", "jobs"};

void BM_PaintStraightIntoQPdfWriter(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) paintStraight(f);
  state.counters["pages"] = kPages;
  // Read after the loop, this is the size of the last iteration's file; it has to come before
  // another benchmark overwrites the path.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(f.out));
}
BENCHMARK(BM_PaintStraightIntoQPdfWriter)->Unit(benchmark::kMillisecond);

void BM_PageFilesToPdf(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    if (report::writePdf(f.report.pages().files(), f.out, kTitleOnly) != 0)
      state.SkipWithError("writePdf failed");
  }
  state.counters["pages"] = kPages;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(f.out));
}
BENCHMARK(BM_PageFilesToPdf)->Unit(benchmark::kMillisecond);

void BM_PageFilesToPdfWithFullInfo(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    if (report::writePdf(f.report.pages().files(), f.out, kFullInfo) != 0)
      state.SkipWithError("writePdf failed");
  }
  state.counters["pages"] = kPages;
}
BENCHMARK(BM_PageFilesToPdfWithFullInfo)->Unit(benchmark::kMillisecond);

// The three alternately in each iteration, so that a shared machine's load
// weighs on all alike; the ratios are over painting straight (wall).
void BM_PdfRatios(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  // Fetched before the first clock reading, or building the fixture would count as painting time.
  Fixture& f = fixture();
  Clock::duration straight{}, files{}, full{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    paintStraight(f);
    const auto t1 = Clock::now();
    if (report::writePdf(f.report.pages().files(), f.out, kTitleOnly) != 0) state.SkipWithError("writePdf failed");
    const auto t2 = Clock::now();
    if (report::writePdf(f.report.pages().files(), f.out, kFullInfo) != 0) state.SkipWithError("writePdf failed");
    const auto t3 = Clock::now();
    straight += t1 - t0;
    files += t2 - t1;
    full += t3 - t2;
  }
  using S = std::chrono::duration<double>;
  // A ratio of the summed times, not a mean of ratios per iteration: 3 s over 2 s gives 1.5, and
  // above 1 means slower than painting straight. Seconds as doubles keep the fraction that
  // dividing whole clock ticks would drop.
  state.counters["files"] = S(files) / S(straight);
  state.counters["fullInfo"] = S(full) / S(straight);
}
BENCHMARK(BM_PdfRatios)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
