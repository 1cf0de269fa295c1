/*
 * Places controls anew at each Sized event, working from the rectangles SetStrategy recorded and
 * not from where the controls stand, so repeated sizing does not add up. Init has to come first.
 */
#include "classlib/WINDOWRESIZECLASS.h"

#include <algorithm>

#include "classlib/WINDOWMANAGER.h"

namespace classlib {

void WINDOWRESIZECLASS::Init(WINDOWMANAGER& wm) {
  wm_ = &wm;
  wm.AddItem(this);
  if (wm.window) original_ = wm.window->at;
}

void WINDOWRESIZECLASS::SetStrategy(int feq, int position, int size) {
  if (!wm_ || !wm_->window) return;
  const ui::Control* c = wm_->window->control(feq);
  if (!c) return;
  strategies_[feq] = {position, size, c->at};
}

bool WINDOWRESIZECLASS::TakeEvent() {
  if (wm_ && wm_->window && wm_->window->event() == ui::Event::Sized) Resize();
  return false;
}

void WINDOWRESIZECLASS::Resize() {
  ui::Window& w = *wm_->window;
  int dw = std::max(w.at.w, MinWidth) - original_.w;
  int dh = std::max(w.at.h, MinHeight) - original_.h;
  for (auto& [feq, s] : strategies_) {
    ui::Control* c = w.control(feq);
    if (!c) continue;
    ui::Rect r = s.original;
    // Grown from 300 to 340 wide, dw is 40: FixRight moves a control 40 to the right, ResizeWidth
    // widens it by 40.
    if (s.position & Resize::FixRight) r.x += dw;
    if (s.position & Resize::FixBottom) r.y += dh;
    if (s.size & Resize::ResizeWidth) r.w = std::max(8, r.w + dw);
    if (s.size & Resize::ResizeHeight) r.h = std::max(8, r.h + dh);
    c->at = r;
    w.changed(feq);
  }
}

}  // namespace classlib
