#pragma once
// The bonding report fields of the job in the JCHEADER buffer (contract,
// billed, estimated total cost, prior years, construction dates, completion
// status, active and included flags), with the job's cost to date beside
// them: the job form's "Update Bonding Report Parameters" window and the
// bonding settings form are this window.
#include <string>
#include <vector>

#include "db/TableScope.h"
#include "rt/Decimal.h"
#include "tables/jobaux/AuxWindow.h"

namespace tlyjc {

class BondingParams : public AuxWindow {
 public:
  BondingParams(std::string label, std::string procedure);
  int Init() override;
  int TakeEvent() override;
  int TakeAccepted() override;
  // The window's caption, when it is not the designed one.
  std::string Caption;

 protected:
  // "Update Month-End Budgets" confirmed. Here the job's lines and stored
  // month-end contract are written at once, all or none (the job form saves
  // the job itself).
  virtual void updateMonthEnd();
  // "Are you sure" of the month-end update.
  bool confirmMonthEnd() const;
  // The job's budget lines, by record id.
  static std::vector<std::string> budgetLineIds();

  rt::Dec<15, 2> openContract_, openBilled_, openEstimate_, costToDate_, totalBudget_;

 private:
  void failed(db::ManagerScope& files, const char* what);
};

}  // namespace tlyjc
