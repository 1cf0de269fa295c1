#pragma once
// A demo company: a deterministic set of jobs with budgets, change orders,
// billing phases, managers and notes, and the ledger, payables, receivables,
// payroll, purchasing, equipment and inventory rows charged to them. The same
// options always give the same rows, so tests and measurements can rely on it.
#include <cstdint>
#include <string>

namespace data {

struct DemoOptions {
  int jobs = 40;
  int linesPerJob = 20;  // average budget lines of a job
  std::uint64_t seed = 20261115;
  // Every amount times this: a few jobs whose totals reach those of a
  // company many times larger.
  std::int64_t amountScale = 1;
};

enum class DemoSize {
  Tiny,   // a handful of jobs, for tests
  Small,  // the default company of the program
  Large,  // 10,000 jobs, about 50 budget lines each
};

DemoOptions demoOptions(DemoSize size);

// Creates a new company database at `path` and fills it. False, with a
// sentence in `message`, when the file already exists or cannot be written.
bool generateDemoCompany(const std::string& path, const DemoOptions& options, std::string* message = nullptr);

// Creates the small demo company at `path` unless a file is already there.
bool ensureDemoCompany(const std::string& path, std::string* message = nullptr);

// The id and password-less user the demo company signs on with.
inline constexpr const char* kDemoUser = "ADM";

}  // namespace data
