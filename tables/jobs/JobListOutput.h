#pragma once
// The job browse's and the job lookup's list output: the jobs as the list
// shows them, in its current order, under the header "Jobs", the user's
// choices kept under "\Zentrova\Job List".
#include "classlib/BROWSECLASS.h"
#include "frame/SendToWindow.h"
#include "ui/Window.h"

namespace tlyjc::jobs {

// Answers SENDTO_WINDOW's answer; `noGreenBar` leaves the rows unstriped.
int SendJobList(ui::Window& window, int listControl, classlib::BROWSECLASS& list, SENDTOWINDOWPARAMETERSTYPE& group,
                bool noGreenBar);

}  // namespace tlyjc::jobs
