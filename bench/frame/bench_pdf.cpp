// PDF output of a 1,000-page report: the library's generator (parts, merge,
// finishing on qpdf) against the report layer's own page-files-to-PDF.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "frame/PdfReportGenerator.h"
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "report/qt/QtRenderers.h"
#include "tests/platform/report/SampleReport.h"

namespace {

const std::vector<std::string>& thousandPages() {
  static report::PageFileQueue pages = [] {
    report::qt::installQtRenderers(false);
    report::Report r(sample::layout());
    int row = 0;
    r.bind("COMPANYNAME", [] { return rt::Value("Zentrova Test Company"); });
    r.bind("JCH:JobID", [&] { return rt::Value("J" + std::to_string(row)); });
    r.bind("JCH:JobName", [&] { return rt::Value("Job number " + std::to_string(row)); });
    r.bind("AMOUNT", [&] { return rt::Value(row * 100.25); });
    r.open();
    while (r.pages().size() < 1000) {
      ++row;
      r.print("?DETAIL");
    }
    r.close();
    while (r.pages().size() > 1000) r.pages().files().pop_back();
    return r.pages();
  }();
  return pages.files();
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

}  // namespace
