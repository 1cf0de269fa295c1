#pragma once
// The message box as this library's helpers show it: the window layer's box
// by default, replaceable so that tests can answer the boxes directly.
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
// The default shows the box through the window layer's driver.
MessageHandler SetMessageHandler(MessageHandler handler);

int ShowMessage(const MessageRequest& request);

}  // namespace tlyjc
