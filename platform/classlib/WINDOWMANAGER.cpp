/*
 * Carries one window from request to response. Init takes the global request and primes or deletes
 * the record, Ask loops over events, and Kill takes down the components and the window. TakeEvent
 * offers an event to the attached components first, then routes it to the field or window
 * handlers. OK does not save by itself: startAcceptAll posts an Accepted for the fields and a
 * Completed behind them, and TakeCompleted saves when that arrives. snapshot_ decides whether
 * closing asks about changes, while t_history outlives the window so that a later one on the same
 * thread can recall values.
 */
#include "classlib/WINDOWMANAGER.h"

#include <algorithm>
#include <optional>

#include "classlib/DataFields.h"
#if __has_include("db/ErrorClass.h")
#include "db/ErrorClass.h"
#include "db/ReadSnapshot.h"
#define TLY_CLASSLIB_HAVE_DB 1
#endif
#include "classlib/INICLASS.h"
#include "classlib/Shared.h"
#include "rt/Errors.h"
#include "rt/FString.h"
#include "ui/Dialogs.h"
#include "ui/RejectedEntry.h"

namespace classlib {

namespace {
// Travels as the key code of posted events, so TakeAccepted can tell the pass from a user's press
// and StopAcceptAll can purge just these.
constexpr int kAcceptAllKey = -7;  // marks the events of an accept-all pass

// The last saved values of each procedure's fields, per thread.
thread_local std::map<std::string, std::map<std::string, rt::Value>> t_history;

// One test for the accept-all pass, the snapshot, the history and the view-only form; a kind
// missing here is neither compared for changes nor recalled.
bool editable(const ui::Control& c) {
  switch (c.kind) {
    case ui::Kind::Entry: case ui::Kind::Check: case ui::Kind::Option: case ui::Kind::Combo:
    case ui::Kind::DropList: case ui::Kind::Spin: case ui::Kind::Text:
      return true;
    default:
      return false;
  }
}
}  // namespace

WINDOWMANAGER::WINDOWMANAGER(std::string windowLabel, std::string procedureName)
    : WindowLabel(std::move(windowLabel)), ProcedureName(std::move(procedureName)) {}

// Covers a window opened without going through Run. A base destructor reaches only this class's
// Kill, so cleanup in an override needs an explicit call beforehand.
WINDOWMANAGER::~WINDOWMANAGER() {
  if (!killed_ && opened_) Kill();
}

int WINDOWMANAGER::Init() {
  // Taken once and cleared, so a procedure started from this one does not inherit the request.
  Request = RequestGlobal();
  OriginalRequest = Request;
  RequestGlobal() = 0;
  ResponseGlobal() = 0;
  Response = 0;
#ifdef TLY_CLASSLIB_HAVE_DB
  if (!Errors) Errors = &db::defaultErrors();
  if (!ProcedureName.empty()) Errors->SetProcedureName(ProcedureName);
#endif
  InstallFieldResolver();
  if (!WindowLabel.empty() && !window) window = std::make_unique<ui::Window>(WindowLabel);
  if (window) {
    if (!OkControl) OkControl = window->feq("?OK");
    if (!CancelControl) CancelControl = window->feq("?CANCEL");
  }
  if (Primary) {
    switch (Request) {
      case InsertRecord:
        if (!InsertAllowed) {
          StandardWarning(19);
          Response = RequestCancelled;
          return Level::Notify;
        }
        // Read before PrimeInsert gives the buffer a new record. A name that is not found still
        // stores an empty value, which keeps index i in step with CallerPrimed[i].
        callerValues_.clear();
        for (const auto& name : CallerPrimed) {
          ui::FieldRef f;
          callerValues_.push_back(FindDataField(name, f) ? f.get() : rt::Value());
        }
        if (PrimeInsert() != Level::Benign) {
          Response = RequestCancelled;
          return Level::Notify;
        }
        break;
      case ChangeRecord:
        if (!ChangeAllowed) {
          StandardWarning(20);
          Response = RequestCancelled;
          return Level::Notify;
        }
        break;
      case DeleteRecord:
        // a delete request asks, deletes and ends without showing the form
        if (!DeleteAllowed) {
          StandardWarning(21);
          Response = RequestCancelled;
        } else if (ConfirmDelete && StandardWarning(32) != ui::Button::Ok) {
          Response = RequestCancelled;
        } else {
          Response = Primary->remove() == Level::Benign ? RequestCompleted : RequestCancelled;
        }
        // Notify even after a successful delete: Run then skips Ask and ends with the Response set
        // above.
        return Level::Notify;
      default:
        break;
    }
  }
  return Level::Benign;
}

void WINDOWMANAGER::Open() {
  if (!window || opened_) return;
  opened_ = true;
  // positionRestored_ makes Kill write the position back even if the setting has been turned off
  // meanwhile.
  if (Ini && PreserveWindowLocations() && !ProcedureName.empty()) positionRestored_ = Ini->Fetch(ProcedureName, *window);
  window->open();
  if (Request == ViewRecord)
    for (auto& c : window->controls())
      if (editable(c)) window->setReadOnly(c.feq, true);
  SetAlerts();
  // Fields have to be bound by now: a control bound later has no entry, and Changed counts that as
  // a change.
  TakeSnapshot();
}

void WINDOWMANAGER::Ask() {
  if (Dead || !window) return;
  if (!opened_) Open();
  while (window->accept()) {
    int selects = window->selects();
    int rv = TakeEvent();
    // A handler that moved the focus or answered Notify wants the user's attention, so the rest of
    // the pass is dropped before its Completed can save.
    if (acceptAll_ && (rv == Level::Notify || window->selects() != selects)) StopAcceptAll();
    if (rv == Level::Fatal) {
      window->destroy();
      break;
    }
  }
}

// Kill runs whether or not Init let the window start. A Response still 0 becomes cancelled, and
// the global is written last, after whatever other procedures left in it.
int WINDOWMANAGER::Run() {
  int rv = Init();
  if (rv == Level::Benign) Ask();
  Kill();
  if (!Response) Response = RequestCancelled;
  ResponseGlobal() = static_cast<std::uint8_t>(Response);
  return Response;
}

int WINDOWMANAGER::Run(int, int) { return RequestCancelled; }

int WINDOWMANAGER::TakeEvent() {
#ifdef TLY_CLASSLIB_HAVE_DB
  // The lists a window loads as it opens, and the figures each reads
  // beside its rows, show one state of the company: a posting at another
  // station is in all of them or in none.
  std::optional<db::ReadSnapshot> opening;
  if (window->event() == ui::Event::OpenWindow) opening.emplace();
#endif
  // The first component to answer true ends the event for those after it and for the handlers
  // below, so the order of AddItem calls matters.
  for (auto* c : items_)
    if (c->TakeEvent()) return Level::Benign;
#ifdef TLY_CLASSLIB_HAVE_DB
  // Ended before the window's own handlers run; the early return above ends it through its
  // destructor.
  opening.reset();
#endif
  if (!window->field()) return TakeWindowEvent();
  int rv = Level::Benign;
  switch (window->event()) {
    case ui::Event::Accepted:
      rv = TakeAccepted();
      break;
    case ui::Event::NewSelection:
      rv = TakeNewSelection();
      break;
    case ui::Event::Selected:
      rv = TakeSelected();
      break;
    case ui::Event::Rejected:
      rv = TakeRejected();
      break;
    default:
      break;
  }
  // Anything but Benign skips TakeFieldEvent and goes back to Ask, where Notify stops a running
  // pass.
  if (rv != Level::Benign) return rv;
  return TakeFieldEvent();
}

int WINDOWMANAGER::TakeAccepted() {
  int f = window->field();
  // The key test keeps an event of the pass from starting another pass.
  if (f && f == OkControl && window->keyCode() != kAcceptAllKey) {
    if (Request == ViewRecord || !Primary) {
      Response = RequestCompleted;
      window->post(ui::Event::CloseWindow);
    } else {
      startAcceptAll();
    }
    return Level::Benign;
  }
  if (f && f == CancelControl) {
    // Only posts the close; TakeCloseEvent asks about changes, so the button and the window's own
    // close take the same path.
    window->post(ui::Event::CloseWindow);
    return Level::Benign;
  }
  return Level::Benign;
}

int WINDOWMANAGER::TakeFieldEvent() {
  if (window->event() == ui::Event::AlertKey && window->keyCode() == HistoryKey) RecallHistory(window->field());
  return Level::Benign;
}

int WINDOWMANAGER::TakeNewSelection() { return Level::Benign; }

int WINDOWMANAGER::TakeRejected() {
  TellRejected(*window, window->field());
  return Level::Notify;
}

void TellRejected(ui::Window& w, int feq) { ui::tellRejected(w, feq); }
int WINDOWMANAGER::TakeSelected() { return Level::Benign; }

int WINDOWMANAGER::TakeWindowEvent() {
  switch (window->event()) {
    case ui::Event::OpenWindow:
      if (FirstField) window->select(FirstField);
      break;
    case ui::Event::Completed:
      return TakeCompleted();
    case ui::Event::CloseWindow:
    case ui::Event::CloseDown:
      return TakeCloseEvent();
    case ui::Event::AlertKey:
      // Window events have no field, so the control with the focus is used.
      if (window->keyCode() == HistoryKey) RecallHistory(window->focus());
      break;
    default:
      break;
  }
  return Level::Benign;
}

int WINDOWMANAGER::TakeCloseEvent() {
  // in a series the records saved stand; only the one being entered goes
  const bool series = InsertSeries && Request == InsertRecord && SeriesSaved > 0;
  // The close posted after a save passes without a question. In a series Response is already
  // completed, yet the record being entered still has to be checked and dropped.
  if (Response == RequestCompleted && !series) return Level::Benign;
  bool closingDown = window->event() == ui::Event::CloseDown;
  if (Primary && !closingDown && ConfirmCancel && (Request == InsertRecord || Request == ChangeRecord) && Changed()) {
    window->update();
    if (StandardWarning(23) != ui::Button::Yes) {
      window->keepOpen();
      return Level::Notify;
    }
  }
  Response = series ? RequestCompleted : RequestCancelled;
  if (Primary && Request == InsertRecord && Primary->primedAtOnce()) Primary->cancelPrime();
  return Level::Benign;
}

void WINDOWMANAGER::startAcceptAll() {
  if (!window->update()) return;  // the refused entry's Rejected comes first
  acceptAll_ = true;
  for (const auto& c : window->controls()) {
    if (!editable(c) || c.hidden || c.disabled || c.readOnly) continue;
    window->post(ui::Event::Accepted, c.feq, kAcceptAllKey);
  }
  // Queued behind the fields' events, so it is reached only after they were handled without
  // stopping the pass.
  window->post(ui::Event::Completed, 0, kAcceptAllKey);
}

void WINDOWMANAGER::StopAcceptAll() {
  acceptAll_ = false;
  // Completed bears the same key and goes too, which is what prevents the save.
  window->purge([](const ui::QueuedEvent& e) { return e.key == kAcceptAllKey; });
}

int WINDOWMANAGER::TakeCompleted() {
  acceptAll_ = false;
  if (!window->update()) return Level::Notify;  // nothing is saved past a refused entry
  if (!Primary) {
    Response = RequestCompleted;
    window->post(ui::Event::CloseWindow);
    return Level::Benign;
  }
  // A request that is neither insert nor change writes nothing and still ends as completed.
  int rv = Level::Benign;
  if (Request == InsertRecord)
    rv = Primary->insert();
  else if (Request == ChangeRecord)
    rv = Primary->update();
  if (rv == Level::Benign) {
    // Must come before PrimeInsert, which replaces the saved values in the buffer.
    SaveHistory();
    Response = RequestCompleted;
    if (Request == InsertRecord && InsertSeries) {
      ++SeriesSaved;
      if (PrimeInsert() == Level::Benign) {
        TakeSeriesPrimed();
        window->display();
        // Taken after priming, so the primed values do not count as the user's changes.
        TakeSnapshot();
        if (FirstField) window->select(FirstField);
        return Level::Benign;
      }
      // With the series off, TakeCloseEvent sees a plain completed form and lets the close below
      // through.
      InsertSeries = false;
    }
    window->post(ui::Event::CloseWindow);
    return Level::Benign;
  }
  if (Request == ChangeRecord && rt::ERRORCODE() == rt::kRecordChanged) {
    // keep the user's values for the history key, show the other station's
    SaveHistory();
    StandardWarning(38);
    Primary->reload();
    window->display();
    TakeSnapshot();
  }
  return Level::Notify;
}

void WINDOWMANAGER::PrimeFields() {}

int WINDOWMANAGER::PrimeInsert() {
  if (!Primary || Primary->prime(PrimeAtOnce) != Level::Benign) return Level::Notify;
  // The values date from Init, so every record of a series starts with the same ones. PrimeFields
  // runs afterwards and may override them.
  for (std::size_t i = 0; i < CallerPrimed.size() && i < callerValues_.size(); ++i) {
    ui::FieldRef f;
    if (FindDataField(CallerPrimed[i], f)) f.set(callerValues_[i]);
  }
  PrimeFields();
  return Level::Benign;
}

void WINDOWMANAGER::Reset(bool force) {
#ifdef TLY_CLASSLIB_HAVE_DB
  const db::ReadSnapshot snapshot;  // every list and its figures, as at the opening
#endif
  for (auto* c : items_) c->Reset(force);
  if (window) window->display();
}

void WINDOWMANAGER::SetAlerts() {
  if (!window) return;
  // A HistoryKey of 0 turns recall off.
  if (HistoryKey) window->alert(HistoryKey);
  for (auto* c : items_) c->SetAlerts();
}

int WINDOWMANAGER::Kill() {
  if (killed_) return Level::Benign;
  // Set first, so a component whose Kill leads back here finds nothing left to do.
  killed_ = true;
  for (auto* c : items_) c->Kill();
  if (window) {
    if (Ini && !ProcedureName.empty() && (positionRestored_ || PreserveWindowLocations()))
      Ini->Update(ProcedureName, *window);
    window->destroy();
  }
#ifdef TLY_CLASSLIB_HAVE_DB
  if (Errors && !ProcedureName.empty()) Errors->SetProcedureName();
#endif
  return Level::Benign;
}

void WINDOWMANAGER::AddItem(WindowComponent* c) {
  // A component added twice would otherwise get each event twice. The list holds plain pointers
  // and owns nothing.
  if (std::find(items_.begin(), items_.end(), c) == items_.end()) items_.push_back(c);
}

void WINDOWMANAGER::RemoveItem(WindowComponent* c) {
  items_.erase(std::remove(items_.begin(), items_.end(), c), items_.end());
}

void WINDOWMANAGER::TakeSnapshot() {
  snapshot_.clear();
  if (!window) return;
  for (const auto& c : window->controls())
    if (editable(c) && c.field) snapshot_[c.feq] = c.field.get().toText();
}

bool WINDOWMANAGER::Changed() const {
  if (!window) return false;
  for (const auto& c : window->controls()) {
    if (!editable(c) || !c.field) continue;
    auto it = snapshot_.find(c.feq);
    // Compared as text, so retyping the same value is no change.
    if (it == snapshot_.end() || it->second != c.field.get().toText()) return true;
  }
  return false;
}

void WINDOWMANAGER::SaveHistory() {
  if (!window) return;
  // Fields are merged into the earlier entry; one absent from this window keeps its last saved
  // value.
  auto& h = t_history[ProcedureName.empty() ? WindowLabel : ProcedureName];
  for (const auto& c : window->controls())
    if (editable(c) && c.field && !c.use.empty()) h[c.use] = c.field.get();
}

void WINDOWMANAGER::RecallHistory(int f) {
  ui::Control* c = window->control(f);
  if (!c || !c->field || c->use.empty() || c->readOnly) return;
  auto& h = t_history[ProcedureName.empty() ? WindowLabel : ProcedureName];
  auto it = h.find(c->use);
  if (it == h.end()) return;
  c->field.set(it->second);
  window->display(f);
}

}  // namespace classlib
