#pragma once
// The job browse, the job lookup and the open billings notice.
#include <string>

#include "classlib/BROWSECLASS.h"

namespace tlyjc::jobs {

// A job's row in the job lists: closed jobs red, inactive ones green (their
// highlighted forms lighter), active ones the list's own colours.
void ColourJobRow(classlib::BROWSECLASS::Row& row, bool closed, bool active);

// What decides the browse's order: the three check boxes, the manager check
// box and the user's employee (read at opening).
struct JobBrowseChoice {
  bool active = true, inactive = true, closed = true, filterByManager = false;
  bool empCodeBlank = true, projectManager = false, superintendent = false;
};
// The order (1-11) the browse uses for these choices.
int ChooseJobOrder(const JobBrowseChoice& c);
// "Tallyra.ini" in INIPATH and its "Jobs" value (the three check-box digits).
std::string JobsIniPath();
std::string ReadJobsShowSetting();
int RunJobBrowse();

}  // namespace tlyjc::jobs

extern "C" void BROWSEJCHEADER();
extern "C" void BROWSEJCHEADERALIAS();
// Not exported: the notice the job browse shows before refusing to delete a
// closed job with open billings (OpenBillingsQueue).
void BrowseOpenBillings();
