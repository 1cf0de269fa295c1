// PDF output of a 1,000-page report: the library's generator (parts, merge,
// finishing on qpdf) against the report layer's own page-files-to-PDF; and a
// 1,250-page listing's PDF against printing its page files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/report/BenchReport.h"
#include "frame/PdfReportGenerator.h"
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "report/qt/QtRenderers.h"
#include "tests/platform/report/SampleReport.h"

namespace {

const std::vector<std::string>& thousandPages() {
  static const std::vector<std::string> pages = [] {
    report::qt::installQtRenderers(false);
    return sample::jobListingPages(1000).files();
  }();
  return pages;
}

std::string outputName(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

void BM_ReportLayerWritePdf_1000Pages(benchmark::State& state) {
  const auto& pages = thousandPages();
  const std::string out = outputName("bench-report-layer.pdf");
  for (auto _ : state) {
    if (report::writePdf(pages, out, {}) != 0) state.SkipWithError("writePdf failed");
  }
  std::remove(out.c_str());
}
BENCHMARK(BM_ReportLayerWritePdf_1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GeneratePdf_1000Pages(benchmark::State& state) {
  const auto& pages = thousandPages();
  const std::string out = outputName("bench-generator.pdf");
  for (auto _ : state) {
    tlyjc::PdfReportGenerator g;
    g.SetupFromReport(0, out, "", 0);
    g.SetPaper(0, 0, 0.0, 0.0);
    g.SetRun(0);
    if (g.GeneratePdf(pages, false, 0, 0) != 1) state.SkipWithError("GeneratePdf failed");
    g.Reset();
  }
  std::remove(out.c_str());
}
BENCHMARK(BM_GeneratePdf_1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both alternately in each iteration, so that a shared machine's load weighs
// on both alike; `ratio` is the generator over the report layer (wall).
void BM_GeneratePdfOverReportLayerRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto& pages = thousandPages();
  const std::string layerOut = outputName("bench-ratio-layer.pdf");
  const std::string out = outputName("bench-ratio-generator.pdf");
  Clock::duration layer{}, generator{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (report::writePdf(pages, layerOut, {}) != 0) state.SkipWithError("writePdf failed");
    const auto t1 = Clock::now();
    tlyjc::PdfReportGenerator g;
    g.SetupFromReport(0, out, "", 0);
    g.SetPaper(0, 0, 0.0, 0.0);
    g.SetRun(0);
    if (g.GeneratePdf(pages, false, 0, 0) != 1) state.SkipWithError("GeneratePdf failed");
    g.Reset();
    const auto t2 = Clock::now();
    layer += t1 - t0;
    generator += t2 - t1;
  }
  state.counters["ratio"] = std::chrono::duration<double>(generator) / std::chrono::duration<double>(layer);
  std::remove(layerOut.c_str());
  std::remove(out.c_str());
}
BENCHMARK(BM_GeneratePdfOverReportLayerRatio)->Unit(benchmark::kMillisecond)->Iterations(4);

// The listing of bench/report (six texts a line, 48 lines a page): its
// 60,000 rows printed into page files, then their PDF made as the reports
// make it. Wall time: the PDF's pages a second, and the PDF's time over the
// page files'. One iteration a repetition; run with repetitions for medians.
void BM_ListingPdfOverPageFiles(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  report::qt::installQtRenderers(false);
  const std::string out = outputName("bench-listing.pdf");
  Clock::duration printing{}, pdf{};
  std::size_t pages = 0;
  for (auto _ : state) {
    report::Report r{bench::layout()};
    bench::Row row;
    bench::bindRow(r, row);
    const auto t0 = Clock::now();
    for (row.i = 0; row.i < 60000; ++row.i) r.print("?DETAIL");
    r.close();
    pages = r.pages().size();  // waits for the last pages to be written
    const auto t1 = Clock::now();
    tlyjc::PdfReportGenerator g;
    g.SetupFromReport(0, out, "", 0);
    g.SetPaper(0, 0, 0.0, 0.0);
    g.SetRun(0);
    if (g.GeneratePdf(r.pages().files(), false, 0, 0) != 1) state.SkipWithError("GeneratePdf failed");
    g.Reset();
    const auto t2 = Clock::now();
    r.discardPages();
    printing += t1 - t0;
    pdf += t2 - t1;
  }
  using S = std::chrono::duration<double>;
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pdfPagesPerSecond"] = static_cast<double>(pages * state.iterations()) / S(pdf).count();
  state.counters["pdfOverPages"] = S(pdf) / S(printing);
  if (const char* keep = std::getenv("TLY_BENCH_PDF"); keep && *keep)
    std::filesystem::copy_file(out, keep, std::filesystem::copy_options::overwrite_existing);
  std::remove(out.c_str());
}
BENCHMARK(BM_ListingPdfOverPageFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
