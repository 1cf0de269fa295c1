// The universal job report and the equipment usage by job report.
//
// Universal: a format of two built reports (the complete analysis and the
// costs-by-type summary) for the first 100 jobs, one run and one merged PDF
// per job, against the same launchers called one by one with a one-job
// format each, writing their PDFs (no merge), and against the two reports'
// statements over the same jobs. Equipment usage: every
// equipment charge of active, open jobs, in detail, against plain SQL
// reading those ledger rows with their jobs.
//
// TLY_BENCH_COMPANY names a company file (the large demo company, made with
// `tallyra-demo --size large FILE`); without it a small demo company is made.
#include <benchmark/benchmark.h>

#include "BenchCompany.h"
#include "bench/RawStatement.h"
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Globals.h"
#include "db/File.h"
#include "frame/MessageBox.h"
#include "ui/OpenFile.h"
#include "reports/common/ReportRun.h"
#include "reports/universal/EquipmentCharges.h"
#include "reports/universal/EquipmentSelection.h"
#include "reports/universal/UniversalRun.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "rt/Paths.h"
#include "ui/HeadlessDriver.h"

extern "C" void PRINTUNIVERSALREPORTSERVER();
extern "C" void PRINTEQUIPMENTUSAGEBYJOB();
extern "C" void JCANALYSISSERVER();
extern "C" void PRINTJOBSUMMARYSERVER();

namespace {

using benchreports::preview;

struct Company {
  std::string path;
  std::vector<std::string> jobs;  // the first 100 job ids
  std::uint32_t universal = 0, equipment = 0;
};

Company& company() {
  static Company c;
  if (!c.path.empty()) return c;
  rt::Date from = 0, to = 0;
  c.path = benchreports::openBenchCompany("tlyuni-bench", from, to);
  const std::string scratch = tlybench::ScratchFolder("tlyuni-bench").string();
  std::filesystem::create_directories(scratch + "/temp");
  // TLY_BENCH_PDF_FOLDER keeps the runs' PDFs there (to compare two builds'
  // pages); otherwise they go with the scratch folder.
  std::string pdfs = scratch + "/PDF";
  if (const char* keep = std::getenv("TLY_BENCH_PDF_FOLDER"); keep && *keep) pdfs = keep;
  std::filesystem::create_directories(pdfs);
  GLO.TEMPPATH = scratch + "/temp";
  rt::setFolder(rt::Folder::kPdf, pdfs);
  PDFPATH = pdfs;
  ui::SetDesktopOpener("true");
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT \"JobID\" FROM \"JCHEADER\" WHERE NOT (\"JobID\" = '') ORDER BY \"JobID\" COLLATE NOCASE LIMIT 100");
  while (sqlite3_step(st) == SQLITE_ROW) c.jobs.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_reset(st);
  db::OPEN(APLIMITS);
  db::CLEAR(APLIMITS);
  APL.Report = "Universal Job Report";
  APL.ReportTitle = "Benchmark: analysis and summary per job";
  APL.ReportCodes = "0801";
  APL.LabelFormat = "PDF";
  APL.Orientation = "P";
  APL.NonJob = 1;
  APL.SelectedJobs = 1;
  APL.JobFrom = c.jobs.front();
  APL.JobTo = c.jobs.back();
  db::ADD(APLIMITS);
  c.universal = APL.LimitID;
  db::CLOSE(APLIMITS);
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.Report = "Equipment Usage by Job";
  JCL.ReportTitle = "Benchmark: every equipment charge";
  JCL.DetailSummary = "E";
  JCL.BondingFormat = "D";
  JCL.Orientation = "P";
  JCL.Salesman = JCL.Foreman = JCL.Estimator = "All";
  db::ADD(JCLIMITS);
  c.equipment = JCL.LimitID;
  db::CLOSE(JCLIMITS);
  return c;
}

// The merged PDFs in the user's PDF folder (where the run writes them).
int pdfsWritten() {
  int n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(PDFPATH.clip(), ec))
    n += e.is_regular_file() && e.path().extension() == ".pdf";
  return n;
}

void BM_UniversalPdfPerJob(benchmark::State& state) {
  const Company& c = company();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(PDFPATH.clip(), ec)) std::filesystem::remove(e.path(), ec);
  for (auto _ : state) {
    USERID = "ADM";
    GLO.PRINTPREVIEW = 1;
    tlyjc::UniversalReportLimitID = c.universal;
    // A job whose report printed nothing says so at its end: answered.
    const tlyjc::MessageHandler kept = tlyjc::SetMessageHandler([](const tlyjc::MessageRequest&) { return 1; });
    ui::Script s;
    s.allow("Universal Job Report").allow("Progress...").allow("Generating Report");
    ui::HeadlessDriver d(s);
    PRINTUNIVERSALREPORTSERVER();
    tlyjc::SetMessageHandler(kept);
  }
  state.counters["jobs"] = static_cast<double>(c.jobs.size());
  state.counters["pdfs"] = pdfsWritten();
  if (pdfsWritten() != static_cast<int>(c.jobs.size())) state.SkipWithError("a job's merged PDF is missing");
}
BENCHMARK(BM_UniversalPdfPerJob)->Unit(benchmark::kMillisecond)->Iterations(1);

// The statements of the two reports the universal format runs, over the
// same 100 jobs: the complete analysis's lines with each line's ledger sum
// in job and code order, and the costs-by-type summary's sums of each job's
// lines and ledger rows by cost type.
void BM_SqlUniversalReports(benchmark::State& state) {
  const Company& c = company();
  sqlite3_stmt* analysis = tlybench::rawPrepare(
      "SELECT c.\"RecordID\", c.\"Description\", c.\"CurrentBudget\", (SELECT SUM(CASE WHEN g.\"CreditDebit\" = 'D' "
      "THEN g.\"Amount\" ELSE -g.\"Amount\" END) FROM \"GLTRANS\" g WHERE g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE "
      "NOCASE) FROM \"JCHEADER\" h JOIN \"JCCOST\" c ON c.\"JobID\" = h.\"JobID\" COLLATE NOCASE WHERE NOT (h.\"JobID\" = '') "
      "AND h.\"JobID\" COLLATE NOCASE BETWEEN ?1 AND ?2 ORDER BY h.\"JobID\" COLLATE NOCASE, c.\"EntryMask\" "
      "COLLATE NOCASE");
  sqlite3_stmt* summary = tlybench::rawPrepare(
      "SELECT h.\"JobID\", c.\"CostType\", SUM(c.\"CurrentBudget\"), SUM((SELECT SUM(CASE WHEN g.\"CreditDebit\" = 'D' "
      "THEN g.\"Amount\" ELSE -g.\"Amount\" END) FROM \"GLTRANS\" g WHERE g.\"SubsidiaryCode\" = c.\"RecordID\" COLLATE "
      "NOCASE)) FROM \"JCHEADER\" h JOIN \"JCCOST\" c ON c.\"JobID\" = h.\"JobID\" COLLATE NOCASE WHERE NOT (h.\"JobID\" = '') "
      "AND h.\"JobID\" COLLATE NOCASE BETWEEN ?1 AND ?2 GROUP BY h.\"JobID\" COLLATE NOCASE, c.\"CostType\"",
      "sums by cost type within each job: no key holds the type after the job");
  std::int64_t lines = 0;
  for (auto _ : state) {
    for (sqlite3_stmt* st : {analysis, summary}) {
      sqlite3_bind_text(st, 1, c.jobs.front().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, c.jobs.back().c_str(), -1, SQLITE_TRANSIENT);
    }
    lines = benchreports::stepRows(analysis, {2, 3});
    benchreports::stepRows(summary, {2, 3});
  }
  state.counters["jobs"] = static_cast<double>(c.jobs.size());
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SqlUniversalReports)->Unit(benchmark::kMillisecond);

// The same two launchers per job, each on a one-job format of its own,
// unattended so that each writes its PDF.
void BM_LaunchersOneByOne(benchmark::State& state) {
  const Company& c = company();
  int written = 0;
  for (auto _ : state) {
    written = 0;
    USERID = "ADM";
    UNIVERSALREPORT = 1;
    ui::Script s;
    s.allow("Progress...").allow("Generating Report");
    ui::HeadlessDriver d(s);
    for (const std::string& job : c.jobs)
      for (const char* family : {"A", "S"}) {
        db::OPEN(JCLIMITS);
        db::CLEAR(JCLIMITS);
        const bool analysis = *family == 'A';
        JCL.Report = analysis ? "Analysis Report" : "Summary Report";
        JCL.ReportTitle = "Benchmark";
        if (analysis) {
          JCL.AnalysisType = "A";
          JCL.DetailSummary = "D";
          JCL.PrintOrder = "N";
          JCL.PaginateJobs = 1;
          JCL.TypeL = JCL.TypeM = JCL.TypeS = JCL.TypeE = JCL.TypeG = JCL.TypeB = 1;
        } else {
          JCL.SummaryType = "A";
        }
        JCL.Orientation = "P";
        JCL.SelectedJobs = 1;
        JCL.JobFrom = JCL.JobTo = job;
        db::ADD(JCLIMITS);
        const JCLIMITS_Record row = JCL;
        db::CLOSE(JCLIMITS);
        REPORTFILTER = std::to_string(row.LimitID);
        DECIMALVARIABLE = rt::Decimal(static_cast<std::int64_t>(row.LimitID));
        JCL = row;
        tlyjc::LastReportPdf = {};
        if (analysis) JCANALYSISSERVER();
        else PRINTJOBSUMMARYSERVER();
        written += tlyjc::LastReportPdf.written;
        db::OPEN(JCLIMITS);
        JCL.LimitID = row.LimitID;
        db::GET(JCLIMITS, JCL_KEYLIMITID);
        if (rt::ERRORCODE() == 0) db::DELETE(JCLIMITS);
        db::CLOSE(JCLIMITS);
      }
    UNIVERSALREPORT = 0;
  }
  state.counters["jobs"] = static_cast<double>(c.jobs.size());
  state.counters["pdfs"] = written;
}
BENCHMARK(BM_LaunchersOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every equipment charge of active, open jobs with its job, in job order.
std::int64_t chargesSql() {
  sqlite3_stmt* st = tlybench::rawPrepare(
      "SELECT g.\"JobID\", h.\"JobName\", g.\"CodeTypeGroup\", g.\"EquipmentID\", g.\"Description\", "
      "g.\"SubsidiaryQuantity\", g.\"SubsidiaryUnit\", g.\"Amount\", g.\"CreditDebit\", g.\"TransDate\" "
      "FROM \"JCHEADER\" h CROSS JOIN \"GLTRANS\" g ON g.\"JobID\" = h.\"JobID\" COLLATE NOCASE "
      "WHERE NOT (h.\"JobID\" = '') AND h.\"Closed\" = 0 AND h.\"Active\" = 1 AND UPPER(g.\"JournalID\") = 'E/C' "
      "AND UPPER(g.\"CostCategory\") <> '.I' ORDER BY h.\"JobID\" COLLATE NOCASE");
  std::int64_t n = 0, total = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    total += sqlite3_column_int64(st, 7);
    ++n;
  }
  sqlite3_reset(st);
  benchmark::DoNotOptimize(total);
  return n;
}

void BM_SqlEquipmentCharges(benchmark::State& state) {
  company();
  std::int64_t n = 0;
  for (auto _ : state) n = chargesSql();
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_SqlEquipmentCharges)->Unit(benchmark::kMillisecond);

// The read alone (selection and charges, no page): where the report's time goes.
void BM_EquipmentChargesRead(benchmark::State& state) {
  const Company& c = company();
  db::OPEN(JCLIMITS);
  db::CLEAR(JCLIMITS);
  JCL.LimitID = c.equipment;
  db::GET(JCLIMITS, JCL_KEYLIMITID);
  const JCLIMITS_Record f = JCL;
  db::CLOSE(JCLIMITS);
  std::size_t n = 0;
  for (auto _ : state) {
    const tlyjc::universal::EquipmentSelection s = tlyjc::universal::SelectEquipmentUsage(f);
    std::atomic<bool> stop{false};
    n = tlyjc::universal::ReadEquipmentCharges(f, s, stop).rows.size();
  }
  state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_EquipmentChargesRead)->Unit(benchmark::kMillisecond);

void BM_EquipmentUsageByJob(benchmark::State& state) {
  const Company& c = company();
  for (auto _ : state) {
    USERID = "ADM";
    GLO.PRINTPREVIEW = 1;
    REPORTFILTER = std::to_string(c.equipment);
    ui::Script s;
    s.allow("P640$PROGRESSWINDOW").allow("Please Wait");
    // TLY_BENCH_PDF: the report's PDF there (to compare two builds' text).
    if (const char* pdf = std::getenv("TLY_BENCH_PDF"); pdf && *pdf)
      s.file(pdf).answer("&No", "Do you wish to view the PDF file");
    ui::HeadlessDriver d(s);
    PRINTEQUIPMENTUSAGEBYJOB();
  }
  state.counters["pages"] = preview()->pages;
}
BENCHMARK(BM_EquipmentUsageByJob)->Unit(benchmark::kMillisecond);

}  // namespace
