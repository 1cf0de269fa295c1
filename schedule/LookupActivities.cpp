// The activities of the job that may become a prerequisite of the one being
// edited: every other activity of the job, in the order they were created.
#include "classlib/BROWSECLASS.h"
#include "classlib/WINDOWMANAGER.h"
#include "data/Globals.h"
#include "data/tables/JCACTALIAS.h"
#include "db/TableScope.h"
#include "frame/ListColumnAutoSize.h"
#include "frame/WindowFrame.h"
#include "schedule/CriticalPathQueue.h"
#include "schedule/ScheduleProcedures.h"

namespace tlyjc {

// Runs the browse until the user picks or closes. The caller sets JOBFIELD and CurrentActivity
// first and, when GLOBALRESPONSE is RequestCompleted, reads the choice from the alias buffer JCA1,
// so the JCA row it is editing stays as it is.
void LookupActivities() {
  class Lookup : public classlib::WINDOWMANAGER {
   public:
    Lookup() : WINDOWMANAGER("P84$LOOKUPACTIVITIES", "LookupActivities") { UseLibraryObjects(*this); }
    int Init() override {
      const int rv = WINDOWMANAGER::Init();
      if (rv != classlib::Level::Benign) return rv;
      CancelControl = feq("?CLOSE");
      current_ = CurrentActivity;
      files_.open(Relate_JCACTALIAS);
      brw_.Init(*this, "?BROWSE:1", JCACTALIAS);
      brw_.AddSortOrder(JCA1_KEYACTIVITYID);
      brw_.BindLocal("JobField", JOBFIELD);
      brw_.BindLocal("CurrentActivity", current_);
      // The names in the text are the ones bound above. With activity 7 of a job being edited, row
      // 7 and the rows of other jobs fall out, so an activity is not offered as its own
      // prerequisite.
      brw_.SetFilter("(JCA1:JobID=JobField AND JCA1:ActivityID NOT= CurrentActivity)");
      Open();
      WindowFrameSetup frame;
      frame.defaultButton = CancelControl;
      frame_.Init(*this, frame);
      autoSize_.Init(*window);
      autoSize_.AddListBox(*window, feq("?BROWSE:1"));
      return rv;
    }
    int TakeEvent() override {
      // An event that one of these two takes goes no further.
      if (autoSize_.TakeEvent() || frame_.TakeEvent()) return classlib::Level::Benign;
      return WINDOWMANAGER::TakeEvent();
    }
    int Kill() override {
      frame_.Kill();
      autoSize_.Kill();
      files_.close();
      return WINDOWMANAGER::Kill();
    }
    db::ManagerScope files_;
    classlib::BROWSECLASS brw_;
    WindowFrame frame_;
    ListColumnAutoSize autoSize_;
    std::uint32_t current_ = 0;
  } w;
  w.Run();
}

}  // namespace tlyjc
