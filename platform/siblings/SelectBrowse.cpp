/*
 * Lets the user pick one row of a table, hands it back in that table's record buffer, and lays
 * windows out around their lists. SelectBrowse checks the spec against the known tables, keys and
 * window resources, then runs a Lookup, whose Init copies the buffer, builds the browse and opens
 * the window. Closing with a completed response marks the row as chosen, and Kill restores the
 * copied buffers unless that mark is set. FollowWindowAroundLists works on any window manager, not
 * just on lookups.
 */
#include "siblings/SelectBrowse.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "classlib/BROWSECLASS.h"
#include "classlib/ListHelpers.h"
#include "classlib/Shared.h"
#include "classlib/WINDOWMANAGER.h"
#include "db/File.h"
#include "db/FileDecl.h"
#include "rt/FString.h"
#include "ui/Dialogs.h"
#include "ui/ResourceLibrary.h"
#include "ui/Window.h"
#include "ui/WindowLayout.h"

namespace siblings {

void BufferKeeper::Keep(db::File& file) {
  // A file already kept is skipped, so the first copy, taken before the lookup reads, is the one
  // Restore uses.
  for (const auto& k : kept_)
    if (k.first == &file) return;
  const auto& meta = file.meta();
  std::vector<rt::Value> values;
  // Array fields are laid out element by element: dimensions 1, 3 and 1 give five values. Restore
  // walks the same order with a running index, so the two loops must change together.
  for (std::size_t i = 0; i < meta.fields().size(); ++i)
    for (int e = 0; e < meta.fields()[i].dim; ++e) values.push_back(meta.get(file.buffer(), static_cast<int>(i), e));
  kept_.emplace_back(&file, std::move(values));
}

void BufferKeeper::Restore() {
  for (const auto& [file, values] : kept_) {
    const auto& meta = file->meta();
    std::size_t n = 0;
    for (std::size_t i = 0; i < meta.fields().size(); ++i)
      for (int e = 0; e < meta.fields()[i].dim; ++e) meta.set(file->buffer(), static_cast<int>(i), values[n++], e);
  }
}

SelectWindow::SelectWindow(std::string label, std::string procedure)
    : WINDOWMANAGER(std::move(label), std::move(procedure)) {}

void SelectWindow::Choose() {
  chosen_ = true;
  Response = classlib::RequestCompleted;
}

void SelectWindow::AttachListHelpers(const classlib::ListHelperSetup& setup) {
  // Helpers attached earlier are shut down before new ones take their place.
  if (helpers_) helpers_->Kill();
  helpers_ = classlib::MakeListHelpers(*this, setup);
}

void SelectWindow::FollowWindow() { FollowWindowAroundLists(*this, resizer_); }

namespace {

constexpr int kNarrowList = 120;  // the narrowest a list is made (dialog units)
constexpr int kNarrowText = 100;  // and a text laid across the window

// `outer` holds `inner`: a frame around it, or around a frame around it.
bool holds(const ui::Window& w, const ui::Control& outer, const ui::Control& inner) {
  // Starts at the parent, so a control does not hold itself, and ends where a parent number finds
  // no control.
  for (const ui::Control* c = w.control(inner.parent); c; c = w.control(c->parent))
    if (c->feq == outer.feq) return true;
  return false;
}

}  // namespace

void FollowWindowAroundLists(classlib::WINDOWMANAGER& wm, classlib::WINDOWRESIZECLASS& resizer, bool narrower) {
  if (!wm.window) return;
  ui::Window& w = *wm.window;
  std::vector<const ui::Control*> lists;
  for (const auto& c : w.controls())
    if (c.kind == ui::Kind::List && c.parent == 0 && !c.removed) lists.push_back(&c);
  if (lists.empty()) return;
  ui::Rect box = lists.front()->at;
  for (const ui::Control* l : lists) {
    // The right and bottom edges are worked out before x and y move, as they depend on the old
    // corner. Lists at x 10, width 100 and x 120, width 80 give a box at x 10, width 190.
    const int right = std::max(box.x + box.w, l->at.x + l->at.w), bottom = std::max(box.y + box.h, l->at.y + l->at.h);
    box.x = std::min(box.x, l->at.x);
    box.y = std::min(box.y, l->at.y);
    box.w = right - box.x;
    box.h = bottom - box.y;
  }
  const auto overlaps = [](int a, int aw, int b, int bw) { return a < b + bw && b < a + aw; };
  // The controls still lie as designed; a size restored from the user's
  // settings is applied once the rules are set.
  const ui::Rect shown = w.at;
  // Index 2 is the designed width and index 3 the height; where the definition gives no positive
  // number the present size is used.
  const auto designed = [&](std::size_t i, int now) {
    const auto v = w.definition().num("at", 0, i);
    return v > 0 ? static_cast<int>(v) : now;
  };
  w.at.w = designed(2, w.at.w);
  w.at.h = designed(3, w.at.h);
  // a frame or a text the layout laid across the window, to its right edge
  const auto spansToTheRight = [&](const ui::Control& c) {
    const bool kind = c.kind == ui::Kind::Group || c.kind == ui::Kind::Panel || c.kind == ui::Kind::Option ||
                      c.kind == ui::Kind::String;
    // Ending within two margins of the right edge counts as reaching it. Without `narrower` this
    // is false for every control, so frames and texts are placed like the rest.
    return narrower && kind && c.at.x + c.at.w >= w.at.w - 2 * ui::WindowLayout::kMargin;
  };
  resizer.Init(wm);
  resizer.MinWidth = w.at.w;
  resizer.MinHeight = w.at.h;
  namespace R = classlib::Resize;
  std::vector<const ui::Control*> staying, moving;  // left where designed; keeping to the right
  std::map<int, int> moves;                         // how each control beside the lists moves
  int narrowest = 0;                                // the most width the lists may lose
  for (const auto& c : w.controls()) {
    if (c.parent != 0 || c.removed) continue;
    if (c.kind == ui::Kind::List) {
      // A list 300 wide may lose 180 (300 - 120). The largest such figure is only the starting
      // limit, cut down further below.
      narrowest = std::max(narrowest, c.at.w - kNarrowList);
      // Lists side by side: only the rightmost widens; stacked: only the
      // lowest grows taller, so none runs over another.
      bool listRight = false, listBelow = false;
      for (const ui::Control* o : lists) {
        if (o == &c) continue;
        // The other list must begin past this one's right edge and share some of its height; one
        // lying lower down as well does not stop this list from widening.
        if (o->at.x >= c.at.x + c.at.w && overlaps(o->at.y, o->at.h, c.at.y, c.at.h)) listRight = true;
        if (o->at.y >= c.at.y + c.at.h && overlaps(o->at.x, o->at.w, c.at.x, c.at.w)) listBelow = true;
      }
      resizer.SetStrategy(c.feq, R::LockPosition, (listRight ? 0 : R::ResizeWidth) | (listBelow ? 0 : R::ResizeHeight));
    } else if (c.at.y >= box.y + box.h) {
      // Centres are compared: with the lists from 10 to 210 the middle is 110, so a button at x
      // 100, width 40 (centre 120) keeps to the right. This branch comes before the right-hand
      // one, so a control both below and right of the lists also follows the bottom.
      const bool right = c.at.x + c.at.w / 2 > box.x + box.w / 2 && !spansToTheRight(c);
      moves[c.feq] = right ? R::FixRightBottom : R::FixBottom;
      resizer.SetStrategy(c.feq, moves[c.feq], R::LockSize);
      (right ? moving : staying).push_back(&c);
    } else if (c.at.x >= box.x + box.w) {
      moves[c.feq] = R::FixRight;
      resizer.SetStrategy(c.feq, R::FixRight, R::LockSize);
      moving.push_back(&c);
    } else if (c.at.y + c.at.h <= box.y && c.at.x > box.x + box.w / 2 && c.at.x + c.at.w > box.x + box.w * 3 / 4) {
      // above the lists at their right end (Close, Help): keeps to the right
      moves[c.feq] = R::FixRight;
      resizer.SetStrategy(c.feq, R::FixRight, R::LockSize);
      moving.push_back(&c);
    } else {
      staying.push_back(&c);
    }
  }
  // what a frame holds moves with it
  for (const auto& c : w.controls()) {
    if (c.parent == 0 || c.removed) continue;
    // Climbs to the outermost frame, because only controls lying directly on the window have an
    // entry in `moves`.
    const ui::Control* top = &c;
    while (top->parent != 0 && w.control(top->parent)) top = w.control(top->parent);
    if (const auto p = moves.find(top->feq); p != moves.end() && p->second != R::LockPosition)
      resizer.SetStrategy(c.feq, p->second, R::LockSize);
  }
  w.resizable = true;
  const ui::Rect designedAt = w.at;
  if (narrower) {
    // A frame or text laid across the window narrows with it, down to what
    // it holds; anything else that stays stays whole. Each control that
    // keeps to the right stops short of those that stay.
    const auto leastRight = [&](const ui::Control& c) {
      if (!spansToTheRight(c)) return c.at.x + c.at.w;
      // A text at x 10 that holds nothing may shrink until it ends at 110; a held control that
      // ends further right raises that to its own edge plus a margin.
      int right = c.at.x + kNarrowText;
      for (const auto& k : w.controls())
        if (!k.removed && holds(w, c, k)) right = std::max(right, k.at.x + k.at.w + ui::WindowLayout::kMargin);
      return right;
    };
    int lose = narrowest;
    for (const ui::Control* st : staying) {
      lose = std::min(lose, designedAt.w - leastRight(*st) - ui::WindowLayout::kMargin);
      if (spansToTheRight(*st))
        resizer.SetStrategy(st->feq, st->at.y >= box.y + box.h ? R::FixBottom : R::LockPosition, R::ResizeWidth);
    }
    for (const ui::Control* m : moving) {
      lose = std::min(lose, m->at.x - ui::WindowLayout::kMargin);
      // Only a staying control at the same height and further left can be run into. If it ends at
      // 180 and the moving one starts at 300, the window may lose 120 less the gap.
      for (const ui::Control* st : staying)
        if (overlaps(m->at.y, m->at.h, st->at.y, st->at.h) && st->at.x < m->at.x)
          lose = std::min(lose, m->at.x - leastRight(*st) - ui::WindowLayout::kGap);
    }
    // A layout already too tight makes `lose` negative; the zero keeps the minimum from growing
    // past the designed width.
    resizer.MinWidth = designedAt.w - std::max(0, lose);
  }
  w.at = shown;
  // Only the width can go below the design; the height minimum is always the designed one.
  w.setMinSize(resizer.MinWidth, designedAt.h);
  if (shown.w != designedAt.w || shown.h != designedAt.h) resizer.Resize();
}

int SelectWindow::TakeEvent() {
  // The helpers see the event first, and one they have handled goes no further.
  if (helpers_ && helpers_->TakeEvent()) return classlib::Level::Benign;
  return WINDOWMANAGER::TakeEvent();
}

// With CancelledOnlyUnderSelect true, closing without a choice answers cancelled under
// SelectRecord and completed under other requests, and a response already completed is left alone.
// With it false, closing without a choice answers cancelled even if the response was completed, so
// a derived lookup must call Choose before coming here.
int SelectWindow::TakeCloseEvent() {
  if (chosen_) {
    Response = classlib::RequestCompleted;
  } else if (Response != classlib::RequestCompleted || !CancelledOnlyUnderSelect) {
    Response = !CancelledOnlyUnderSelect || OriginalRequest == classlib::SelectRecord ? classlib::RequestCancelled
                                                                                     : classlib::RequestCompleted;
  }
  return classlib::Level::Benign;
}

int SelectWindow::Kill() {
  if (helpers_) helpers_->Kill();
  helpers_.reset();
  const int rv = WINDOWMANAGER::Kill();
  // Done after the base Kill, so its closing work cannot disturb the restored buffers. The copies
  // are then dropped, and a second Kill has nothing to put back.
  if (!chosen_) keeper_.Restore();
  keeper_.Clear();
  return rv;
}

namespace {

class Lookup : public SelectWindow {
 public:
  Lookup(const db::FileDecl& d, int k, const LookupSpec& s)
      : SelectWindow(s.window, s.procedure), decl_(d), key_{&d, k}, filter_(s.filter) {
    CancelledOnlyUnderSelect = false;
  }

  int Init() override {
    KeepBuffer(decl_.file());
    int rv = SelectWindow::Init();
    if (rv != classlib::Level::Benign) return rv;
    CancelControl = feq("?CLOSE");
    window->bind("Locator", locator_);
    brw_.Init(*this, "?BROWSE:1", decl_.file());
    brw_.AddSortOrder(key_);
    if (feq("?LOCATOR")) brw_.AddLocator("?LOCATOR");
    if (!filter_.empty()) brw_.SetFilter(filter_);
    brw_.ViewOnly = true;
    // Relies on the key values the caller left in the buffer, so no earlier step of Init may read
    // a row into it.
    brw_.StartAtBuffer();
    Open();
    FollowWindow();
    classlib::ListHelperSetup setup;
    setup.browse = &brw_;
    setup.sortSettingsFile = kLookupSortSettings;
    // Enter in the list and on Select still chooses the row.
    setup.keyboardNavigation = true;
    setup.navigationExcludes = {feq("?BROWSE:1"), feq("?SELECT")};
    setup.clipboardPopup = true;
    AttachListHelpers(setup);
    return rv;
  }
  int TakeCloseEvent() override {
    // The browse's select answered completed with the row in the buffer.
    if (Response == classlib::RequestCompleted) Choose();
    return SelectWindow::TakeCloseEvent();
  }

 private:
  const db::FileDecl& decl_;
  db::Key key_;
  std::string filter_;
  classlib::BROWSECLASS brw_;
  rt::FString<30> locator_;
};

}  // namespace

int SelectBrowse(const LookupSpec& spec) {
  const db::FileDecl* decl = db::findFileByName(spec.table);
  int keyIndex = decl ? decl->meta().findKey(spec.key) : -1;
  if (!decl || keyIndex < 0 || !ui::ResourceLibrary::instance().find(spec.window)) {
    // The request is used up and cancelled is both returned and left in the global, so callers
    // reading either one see the same answer.
    classlib::RequestGlobal() = 0;
    classlib::ResponseGlobal() = classlib::RequestCancelled;
    ui::MESSAGE(std::string("The lookup ") + spec.procedure + " has no table or window to show.", spec.procedure,
                ui::Icon::Exclamation);
    return classlib::RequestCancelled;
  }
  // A caller that set no request is taken to be selecting; a request already set is kept.
  if (classlib::RequestGlobal() == 0) classlib::RequestGlobal() = classlib::SelectRecord;
  Lookup lookup(*decl, keyIndex, spec);
  return lookup.Run();
}

}  // namespace siblings
