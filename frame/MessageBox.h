#pragma once
// The message box as this library's helpers show it. It goes through one
// replaceable function so that the helpers work before a window driver is
// attached (and so tests can answer the boxes): the host program, or the
// window layer's binding, installs the real one.
#include <functional>
#include <string>

namespace tlyjc {

// Buttons, as the runtime numbers them; a set is their sum.
enum Button : int {
  kButtonOk = 1,
  kButtonYes = 2,
  kButtonNo = 4,
  kButtonAbort = 8,
  kButtonRetry = 16,
  kButtonIgnore = 32,
  kButtonCancel = 64,
};

enum class MessageIcon { None, Exclamation, Question, Information, Tick, Cross };

struct MessageRequest {
  std::string text;   // "|" is a line break
  std::string title;  // empty: no title
  MessageIcon icon = MessageIcon::None;
  int buttons = kButtonOk;
  int defaultButton = kButtonOk;
};

// Shows the box and answers the button that closed it.
using MessageHandler = std::function<int(const MessageRequest&)>;

// Installs the handler (empty restores the default) and returns the old one.
// The default answers the default button without showing anything, which is
// what an unattended run (no window driver) can do.
MessageHandler SetMessageHandler(MessageHandler handler);

int ShowMessage(const MessageRequest& request);

}  // namespace tlyjc
