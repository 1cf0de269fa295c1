#pragma once
// WINDOWMANAGER: runs one window procedure. A procedure derives from it and
// overrides what it needs:
//
//   class ThisWindow : public classlib::WINDOWMANAGER {
//    public:
//     ThisWindow() : WINDOWMANAGER("P106$QUICKWINDOW", "UpdateJCHeader") {}
//     int Init() override {
//       int rv = WINDOWMANAGER::Init();           // request, window, primary
//       if (rv != classlib::Level::Benign) return rv;
//       window->bind("JCH:JobID", JCH.JobID);
//       Open();
//       return rv;
//     }
//     int TakeAccepted() override { … return WINDOWMANAGER::TakeAccepted(); }
//   };
//   void UPDATEJCHEADER() { ThisWindow w; w.Run(); }
//
// Run() = Init, Ask (the event loop), Kill; it answers the response and
// leaves it in GLOBALRESPONSE. Forms name their table with AddUpdateFile:
// insert primes the record (and with PrimeAtOnce adds the row at once and
// removes it again on cancel), OK makes the accept-all pass over the fields
// and then saves, Cancel asks before dropping changes, delete asks for
// confirmation, view-only makes every field read-only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classlib/Constants.h"
#include "classlib/RecordFile.h"
#include "classlib/WindowComponent.h"
#include "ui/Window.h"

namespace db {
class ERRORCLASS;
}

namespace classlib {

class INICLASS;

// The standard answer to a Rejected entry: a beep, a message naming the
// text and why it does not fit, the field's kept value shown again and the
// focus back on the control.
void TellRejected(ui::Window& w, int feq);

class WINDOWMANAGER {
 public:
  explicit WINDOWMANAGER(std::string windowLabel = {}, std::string procedureName = {});
  virtual ~WINDOWMANAGER();
  WINDOWMANAGER(const WINDOWMANAGER&) = delete;
  WINDOWMANAGER& operator=(const WINDOWMANAGER&) = delete;

  std::string WindowLabel;
  std::string ProcedureName;
  std::unique_ptr<ui::Window> window;

  int Request = 0;
  int OriginalRequest = 0;
  int Response = 0;
  bool Dead = false;
  int OkControl = 0;      // "?OK" by default when the window has one
  int CancelControl = 0;  // "?CANCEL"
  int FirstField = 0;
  bool PrimeAtOnce = false;      // insert adds the row at once
  bool ConfirmCancel = true;     // warning 23 when changes would be lost
  bool ConfirmDelete = true;     // warning 32
  bool InsertAllowed = true, ChangeAllowed = true, DeleteAllowed = true;
  int HistoryKey = 0x200 | 222;  // Ctrl+' recalls the last saved value of a field
  // Fields ("JCC:JobID") the caller set in the buffer before an insert
  // request: priming the new record keeps their values.
  std::vector<std::string> CallerPrimed;
  // Insert in series: a saved insert answers completed, yet the form stays
  // open, primed again (the caller's primed fields, then PrimeFields) for the
  // next record, until the user cancels. SeriesSaved counts the saved ones.
  bool InsertSeries = false;
  int SeriesSaved = 0;
  INICLASS* Ini = nullptr;       // window position per procedure
  db::ERRORCLASS* Errors = nullptr;  // told the procedure's name while it runs

  // --- the procedure's overrides
  virtual int Init();
  virtual void Open();
  virtual void Ask();
  virtual int Run();
  // Runs procedure `number` of the window's update or lookup procedures with
  // `request`; answers its response. The base has none.
  virtual int Run(int number, int request);
  virtual int TakeEvent();
  virtual int TakeAccepted();
  virtual int TakeFieldEvent();
  virtual int TakeNewSelection();
  virtual int TakeSelected();
  // An entry refused what was typed: the user is told, the field shows the
  // value it kept, and the focus goes back to it.
  virtual int TakeRejected();
  virtual int TakeWindowEvent();
  virtual int TakeCloseEvent();
  virtual int TakeCompleted();
  virtual void PrimeFields();
  virtual void Reset(bool force = false);
  virtual void SetAlerts();
  virtual int Kill();

  void AddItem(WindowComponent* c);
  void RemoveItem(WindowComponent* c);
  void AddUpdateFile(RecordFile* file) { Primary = file; }
  RecordFile* Primary = nullptr;

  // Stops a running accept-all pass (a field refused its value).
  void StopAcceptAll();
  bool InAcceptAll() const { return acceptAll_; }
  // The field values as shown when the window opened and now: a form has
  // changes when they differ.
  bool Changed() const;
  void TakeSnapshot();
  // Called after a series insert primed the next record, before it is shown.
  virtual void TakeSeriesPrimed() {}

  int feq(const char* label) const { return window ? window->feq(label) : 0; }

 protected:
  void SaveHistory();
  void RecallHistory(int feq);
  // Blank record for an insert, keeping CallerPrimed; Level::Benign or Notify.
  int PrimeInsert();

 private:
  void startAcceptAll();
  std::vector<WindowComponent*> items_;
  std::map<int, std::string> snapshot_;
  std::vector<rt::Value> callerValues_;
  bool acceptAll_ = false;
  bool opened_ = false;
  bool killed_ = false;
  bool positionRestored_ = false;
};

}  // namespace classlib
