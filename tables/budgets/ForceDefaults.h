#pragma once
// Pushing a cost code's defaults into its budget lines on every job.
namespace tlyjc::budgets {

struct ForceOptions {
  bool accounts = false, burdenPercent = false, unitBurden = false, workersComp = false, liability = false,
       certifiedCraft = false, department = false, description = false;
};

// The run for the cost code in the JCCODE buffer, all or nothing; true
// after the commit.
bool ForceDefaultsRun(const ForceOptions& options);

}  // namespace tlyjc::budgets

extern "C" void ForceDefaults();
