#pragma once
// The window helper kit and the key sets every window alerts.
//
// Close-down handshake: a window asked to close by the system while
// WE::CantCloseNow is on sets WE::MustClose and stays open.
// Desktop check: a window posts itself WindowKitEvent when it opens and, on
// that event, moves itself wholly onto the visible desktop.
#include <cstdint>
#include <vector>

#include "ui/Control.h"

namespace ui {
class Window;
}

namespace kits {

// The kit's own event, posted by a window to itself after opening.
constexpr int WindowKitEvent = 1450;

// The desktop windows must lie on, in the dialog units of `w`, as the
// window driver reports it (the screens' work areas under Qt).
ui::Rect DesktopRect(const ui::Window& w);

// Moves (and if need be shrinks) the window so that it lies on the desktop.
// True when it moved.
bool ds_VisibleOnDesktop(ui::Window& w);
// Mouse-wheel zoom of the window's controls: the window model zooms nothing,
// so this only exists for the windows that call it.
void WinAlertMouseZoom(ui::Window& w);
// An opaque non-zero handle of the running library.
std::uintptr_t ds_GetHModule();

// True when a system close-down must wait (WE::CantCloseNow); WE::MustClose
// is then set for the kit.
bool WE_DeferCloseDown();

// Posts WindowKitEvent to a window that has just opened.
void WindowKitOpened(ui::Window& w);
// WindowKitEvent on the window being handled: runs the desktop check.
bool WindowKitTakeEvent(ui::Window& w);

// --- keys
// The date-editing keys a date entry alerts besides F2: ; [ ] ' = - + _ D H K
// M T W Y and the numeric pad's plus and minus.
const std::vector<int>& DateKeys();
bool IsDateKey(int key);
// Alerts F2 and the date keys on a date entry.
void AlertDateKeys(ui::Window& w, int feq);
// Alerts F7 (spell check), the calculator key and the right mouse button on
// the whole window, as every window of the library does.
void AlertStandardKeys(ui::Window& w, int calculatorKey, bool rightMouse = true);

}  // namespace kits
