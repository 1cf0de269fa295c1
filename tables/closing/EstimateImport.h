#pragma once
// The budget import from estimating files: reading a source's file against
// the company's tables, and writing the merged lines into a job's budget.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/closing/EstimateFile.h"

extern "C" {
// "Import a Job Budget" for the job in the JCHEADER buffer.
void IMPORTFROMESTIMATING();
}

namespace tlyjc {

// Remove the job's budget lines that are not in the estimate (kept from one
// opening of the window to the next).
extern std::atomic<std::uint8_t> RemoveBudgets;

// The source in the JCLIMITS buffer as the reader takes it.
EstimateSource SourceFromLimits();

// The dictionary and vendor table of the open company.
// One catalog serves one reading: the answers it has found are kept.
class CompanyCatalog : public EstimateCatalog {
 public:
  bool HasCostCode(std::string_view code) const override;
  bool HasVendor(std::uint32_t vendor) const override;
  int CostCodeLength() const override;

 private:
  mutable std::unordered_map<std::string, bool> codes_;
  mutable std::unordered_map<std::uint32_t, bool> vendors_;
};

// The file of the source in the JCLIMITS buffer, read through a private work
// copy. `missing` is set (and nothing read) when the file does not exist;
// `failure` names a copy or read that failed.
struct EstimateRead {
  bool missing = false;
  std::string failure;
  EstimateResult result;
};
EstimateRead ReadSourceFile(const EstimateCatalog& catalog);

// Preview rows merged per cost code, type and group in the order met:
// quantities and budgets summed, the rest from the first line. Nothing, and
// the reason in `failure`, when a sum would pass what its field holds.
std::vector<EstimateLine> MergeEstimateLines(const std::vector<EstimateLine>& preview, std::string* failure = nullptr);

// The job's budget lines that the estimate would remove: no posting, no
// cost, commitment, change-order line, billed code, piecework rate or order
// line, and not in `merged`. Entry masks and descriptions.
struct RemovalCandidate {
  std::string entryMask, description, recordId;
};
std::vector<RemovalCandidate> RemovalCandidates(const std::string& jobId, const std::vector<EstimateLine>& merged);

// The JCCODE buffer as a new code of the company's defaults (the SYSTEMS
// buffer's accounts and burdens).
void DictionaryDefaults(const std::string& code, const std::string& description);

// Writes the merged lines into the job's budget in one transaction (with
// the removals and the log rows): 'A' add to, 'C' replace current, 'O'
// replace original, 'B' replace both. False, with nothing written and the
// reason in `failure`, when the transaction did not begin or a write failed.
bool WriteEstimate(const std::string& jobId, const std::string& departmentId, const std::vector<EstimateLine>& merged,
                   char addOrReplace, const std::vector<RemovalCandidate>& remove, std::string& failure);

}  // namespace tlyjc
