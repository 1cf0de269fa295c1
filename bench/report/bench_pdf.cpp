// A 1,000-page report: its page files turned into a PDF, against painting the
// same pages straight into QPdfWriter from memory.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <cstdio>
#include <filesystem>

#include "BenchReport.h"
#include "report/PageFile.h"
#include "report/ReportOutput.h"
#include "report/qt/QtPagePainter.h"
#include "report/qt/QtRenderers.h"

namespace {

constexpr long kPages = 1000;

struct Fixture {
  report::Report report{bench::layout()};
  bench::Row row;
  std::vector<report::PageData> pages;
  std::string out;
  Fixture() {
    report::qt::installQtRenderers(false);
    bench::bindRow(report, row);
    for (row.i = 0; report.pages().size() < static_cast<std::size_t>(kPages); ++row.i) report.print("?DETAIL");
    report.close();
    while (report.pages().size() > static_cast<std::size_t>(kPages)) {
      std::remove(report.pages().files().back().c_str());
      report.pages().files().pop_back();
    }
    for (const auto& f : report.pages().files()) {
      pages.emplace_back();
      report::readPage(f, pages.back());
    }
    out = report::pageFolder() + "/bench.pdf";
    // Fonts and the PDF engine warm up outside the measurements.
    report::writePdf({report.pages()[0]}, out, {});
  }
  ~Fixture() {
    report.discardPages();
    std::remove(out.c_str());
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PaintStraightIntoQPdfWriter(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // Into memory, then one write: the fastest way QPdfWriter gets to a file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter w(&buffer);
    w.setResolution(1200);
    w.setPageSize(QPageSize(QPageSize::Letter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setTitle("Job Cost Benchmark");
    QPainter p(&w);
    const QRectF page(0, 0, 8.5 * 1200, 11 * 1200);
    for (std::size_t i = 0; i < f.pages.size(); ++i) {
      if (i) w.newPage();
      report::qt::paintPage(p, f.pages[i], page);
    }
    p.end();
    QFile file(QString::fromStdString(f.out));
    file.open(QIODevice::WriteOnly);
    file.write(buffer.data());
  }
  state.counters["pages"] = kPages;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(f.out));
}
BENCHMARK(BM_PaintStraightIntoQPdfWriter)->Unit(benchmark::kMillisecond);

void BM_PageFilesToPdf(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    if (report::writePdf(f.report.pages().files(), f.out, {"Job Cost Benchmark", "", "", "Zentrova Tallyra", ""}) != 0)
      state.SkipWithError("writePdf failed");
  }
  state.counters["pages"] = kPages;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(f.out));
}
BENCHMARK(BM_PageFilesToPdf)->Unit(benchmark::kMillisecond);

void BM_PageFilesToPdfWithFullInfo(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    if (report::writePdf(f.report.pages().files(), f.out,
                         {"Job Cost Benchmark", "Pat Manager", "Costs", "Zentrova Tallyra", "jobs"}) != 0)
      state.SkipWithError("writePdf failed");
  }
  state.counters["pages"] = kPages;
}
BENCHMARK(BM_PageFilesToPdfWithFullInfo)->Unit(benchmark::kMillisecond);

}  // namespace
