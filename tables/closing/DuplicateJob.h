#pragma once
// Job duplication: copies chosen parts of a source job into the job in the
// JCHEADER buffer (the job form's record), in one transaction.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

extern "C" {
// "Duplicate an Existing Job" for the job in the JCHEADER buffer.
void DUPLICATEJOB();
}

namespace tlyjc {

struct DuplicateChoices {
  bool misc = false, contract = false, phases = false, costCodes = false, budgets = false, changeOrders = false,
       orders = false, customer = false, wages = false, fringes = false, bank = false, architect = false,
       activities = false, bonding = false, prTax = false;
  bool confirm = false;   // ask for each budget line; "Yes to All" clears it
  char budgetOption = 'S';  // 'O' original for both, 'C' current for both, 'S' both as they are
  bool overwrite = false;   // existing target lines take the budgets
  bool any() const {
    return misc || contract || phases || costCodes || budgets || changeOrders || orders || customer || wages || fringes ||
           bank || architect || activities || bonding || prTax;
  }
};

// The answers of the per-line question: 1 Yes, 2 Yes to All, 3 No.
using ConfirmLine = std::function<int(const std::string& question)>;
// Whole percent done.
using ShowProgress = std::function<void(int percent)>;

// Copies from job `sourceId` into the job in JCH. The header fields change
// in JCH only when everything was written and committed; false (nothing
// written, JCH as it was) with the reason in `failure` otherwise, among
// them a job that another station saved, deleted or (for a job being
// added) stored since its caller read it: the version JCHEADER's current
// row holds when it is the job's, else `targetReadAt` (the stored row's
// version when the caller read it, -1 none stored; nullopt not known, the
// job taken as it stands). A copy into a stored job moves its row's
// version (the form's buffer takes it), so another station's copy from a
// form read before finds it changed.
bool DuplicateFromJob(const std::string& sourceId, DuplicateChoices& choices, const ConfirmLine& confirm,
                      const ShowProgress& progress, std::string& failure,
                      std::optional<std::int64_t> targetReadAt = std::nullopt);

}  // namespace tlyjc
