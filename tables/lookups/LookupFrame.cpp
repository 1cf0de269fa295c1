// The browse windows of this folder and the refusal of a window started
// without its caller's record.
#include "tables/lookups/LookupFrame.h"

#include "classlib/Constants.h"
#include "data/Globals.h"
#include "frame/BrowseListHelpers.h"
#include "siblings/SelectBrowse.h"
#include "ui/Dialogs.h"
#include "ui/Events.h"
#include "ui/Window.h"

namespace tlyjc {

LookupBrowseWindow::LookupBrowseWindow(const char* window, const char* procedure) : WINDOWMANAGER(window, procedure) {
  UseLibraryObjects(*this);
}

// A derived window calls this first and stops unless it answers Benign. CancelControl is set here,
// and Furnish later uses it as the default button.
int LookupBrowseWindow::Init() {
  const int rv = WINDOWMANAGER::Init();
  if (rv != classlib::Level::Benign) return rv;
  CancelControl = feq("?CLOSE");
  OkControl = 0;
  return rv;
}

// Call this after Init. The helpers are given the addresses of the browses, so those must live
// until Kill clears the helpers.
void LookupBrowseWindow::Furnish(const std::string& helpTopic, std::initializer_list<classlib::BROWSECLASS*> browses) {
  LookupFrameSetup frame;
  frame.helpTopic = helpTopic;
  frame.place = false;
  frame.defaultButton = CancelControl;
  frame_.Init(*this, frame);
  siblings::FollowWindowAroundLists(*this, resizer_);
  for (classlib::BROWSECLASS* b : browses) {
    auto helpers = std::make_unique<BrowseListHelpers>();
    classlib::ListHelperSetup setup;
    setup.browse = b;
    helpers->Init(*this, setup);
    helpers_.push_back(std::move(helpers));
  }
}

// The frame has first call on an event, then the helpers in the order of their browses. The first
// to take it ends the matter, and WINDOWMANAGER sees only what is left.
int LookupBrowseWindow::TakeEvent() {
  if (frame_.TakeEvent()) return classlib::Level::Benign;
  for (auto& h : helpers_)
    if (h->TakeEvent()) return classlib::Level::Benign;
  return WINDOWMANAGER::TakeEvent();
}

int LookupBrowseWindow::TakeCloseEvent() {
  // Closing a window opened to select a record counts as cancelled, and closing it after any other
  // request as completed. A selection already marked completed is kept.
  if (Response != classlib::RequestCompleted)
    Response = OriginalRequest == classlib::SelectRecord ? classlib::RequestCancelled : classlib::RequestCompleted;
  return classlib::Level::Benign;
}

// The frame and helpers go before the window manager they were set up on, and the files are closed
// last.
int LookupBrowseWindow::Kill() {
  frame_.Kill();
  for (auto& h : helpers_) h->Kill();
  helpers_.clear();
  const int rv = WINDOWMANAGER::Kill();
  files_.close();
  return rv;
}

// True means the caller must not open its window. `what` has to fit between "This window" and "of
// the form that opens it". The request is cleared and the response set to cancelled, so whoever
// started the window reads a cancelled call.
bool RefuseWithoutCaller(bool missing, std::string_view title, std::string_view what) {
  if (!missing) return false;
  ui::MESSAGE("This window " + std::string(what) + " of the form that opens it.|Open it from that form.", std::string(title),
              ui::Icon::Exclamation);
  GLOBALREQUEST = 0;
  GLOBALRESPONSE = RequestCancelled;
  return true;
}

}  // namespace tlyjc
