#include "frame/MessageBox.h"

#include <mutex>

#include "rt/Errors.h"
#include "ui/Dialogs.h"

namespace tlyjc {
namespace {

std::mutex& messageMutex() {
  static std::mutex m;
  return m;
}

MessageHandler& messageHandler() {
  static MessageHandler h;
  return h;
}

const char* iconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Exclamation: return ui::Icon::Exclamation;
    case MessageIcon::Question: return ui::Icon::Question;
    case MessageIcon::Information: return ui::Icon::Information;
    case MessageIcon::Tick: return ui::Icon::Tick;
    case MessageIcon::Cross: return ui::Icon::Cross;
    case MessageIcon::None: break;
  }
  return "";
}

// The window layer's message box (its driver decides how it shows).
int defaultMessage(const MessageRequest& r) {
  return ui::MESSAGE(r.text, r.title, iconName(r.icon), r.buttons, r.defaultButton);
}

}  // namespace

MessageHandler SetMessageHandler(MessageHandler handler) {
  std::lock_guard lock(messageMutex());
  MessageHandler old = std::move(messageHandler());
  messageHandler() = std::move(handler);
  return old;
}

int ShowMessage(const MessageRequest& request) {
  MessageHandler h;
  {
    std::lock_guard lock(messageMutex());
    h = messageHandler();
  }
  // A message box never disturbs the error its caller is about to test.
  const rt::ErrorState saved = rt::saveError();
  const int answer = h ? h(request) : defaultMessage(request);
  rt::restoreError(saved);
  return answer;
}

}  // namespace tlyjc
