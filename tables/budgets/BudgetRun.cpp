#include "tables/budgets/BudgetRun.h"

#include "db/File.h"
#include "rt/Errors.h"
#include "ui/Dialogs.h"

namespace tlyjc::budgets {

bool RunAllOrNothing(std::initializer_list<db::File*> files, const RunBody& body, std::string_view rows) {
  ui::BusyCursor busy;
  rt::clearError();
  db::LOGOUT(5, files);
  if (rt::ERRORCODE()) {
    const std::string why = rt::ERROR();
    rt::clearError();
    ui::MESSAGE(std::string(rows) + " are in use at another station (" + why +
                    ").|Nothing was changed; please try again in a moment.",
                "Process Not Started", ui::Icon::Exclamation);
    return false;
  }
  std::string failure = body();
  if (failure.empty()) {
    db::COMMIT();
    if (rt::ERRORCODE()) failure = RowFailure("Committing", "the run");
  }
  if (!failure.empty()) {
    const rt::ErrorState e = rt::saveError();
    db::ROLLBACK();
    rt::restoreError(e);
    ui::MESSAGE(failure + "||Nothing was changed.", "Process Not Completed", ui::Icon::Exclamation);
    return false;
  }
  return true;
}

std::string RowFailure(std::string_view operation, std::string_view row) {
  std::string text = rt::ERROR();
  text += ' ';
  text += operation;
  if (!row.empty()) {
    text += " (";
    text += row;
    text += ')';
  }
  return text;
}

}  // namespace tlyjc::budgets
