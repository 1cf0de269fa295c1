#pragma once
// The numbered standard warnings (1 to 38): fixed texts with the caller's
// texts inserted and the pending error appended where a warning needs it.
// Several of them end the program after the user closes the box.
#include <optional>
#include <string>
#include <string_view>

#include "frame/MessageBox.h"

namespace db {
struct ReadFailure;
}

namespace tlyjc {

struct StandardWarning {
  MessageRequest box;
  // Not empty: the program ends with this text once the box is closed (for
  // warning 2 only when the answer is No).
  std::string endsWith;
};

// The warning `number` with T1 and T2 inserted (trailing blanks removed) and
// the thread's pending error; nothing for a number outside 1 to 38.
std::optional<StandardWarning> DescribeStandardWarning(int number, std::string_view t1, std::string_view t2);

// Shows the warning and answers the button that closed it (1 OK, 2 Yes,
// 4 No, 16 Retry, 64 Cancel); a warning that ends the program does so through
// HaltProgram. A number outside 1 to 38 shows nothing and answers 0.
int ShowStandardWarning(int number, std::string_view t1, std::string_view t2);
int ShowStandardWarningText(int number, std::string_view text);
void ShowStandardWarningNumber(int number);

// Standard warning 35 for a read that failed: its table as messages name it
// and the error it met (a lost connection in words). Showing warning 35
// takes over the failed reads of the table it names (db/ReadFailure.h).
MessageRequest ReadFailureWarning(const db::ReadFailure& failure);

}  // namespace tlyjc
