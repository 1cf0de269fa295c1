/*
 * Passes a list's contents to SendListContents, ordered by its sort expression or, failing that,
 * its key's components.
 */
#include "tables/jobs/JobListOutput.h"

#include <string>

#include "db/TableMeta.h"

namespace tlyjc::jobs {

int SendJobList(ui::Window& window, int listControl, classlib::BROWSECLASS& list, SENDTOWINDOWPARAMETERSTYPE& group,
                bool noGreenBar) {
  // a header sort's order, else the key's
  std::string order = list.SortExpression();
  // With neither a sort expression nor a key, the order stays empty.
  if (order.empty() && list.CurrentKey()) order = list.CurrentKey()->meta().components;
  return SendListContents(window, listControl, list, group, "Jobs", "\\Zentrova\\Job List", order, noGreenBar, false);
}

}  // namespace tlyjc::jobs
