#pragma once
// Something a window manager drives besides its own controls: browses,
// resizers, toolbars, locators. Components see every event first.
namespace classlib {

class WindowComponent {
 public:
  virtual ~WindowComponent() = default;
  // True when the component handled the event and the window should skip it.
  virtual bool TakeEvent() { return false; }
  virtual void Reset(bool force) {}
  virtual void SetAlerts() {}
  virtual void Kill() {}
  // Rows or values changed elsewhere (after a form returned).
  virtual void ResetFromAsk(int request, int response) {}
};

}  // namespace classlib
