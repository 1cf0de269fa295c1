#include "frame/MessageBox.h"

#include <mutex>

#include "rt/Errors.h"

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
  const int answer = h ? h(request) : request.defaultButton;
  rt::restoreError(saved);
  return answer;
}

}  // namespace tlyjc
