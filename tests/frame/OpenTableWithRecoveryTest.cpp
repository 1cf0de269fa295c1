#include "frame/OpenTableWithRecovery.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "data/tables/JCLIMITS.h"
#include "db/File.h"
#include "frame/Halt.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"

namespace {

using namespace tlyjc;

// A table whose operations answer with scripted error codes and log what was
// asked of them.
class ScriptedTable : public db::File {
 public:
  ScriptedTable() : db::File(JCLIMITS_Decl, &buffer_) {}
  std::deque<int> opens, creates, builds;
  std::vector<std::string> log;
  void open(int mode) override { log.push_back("open " + std::to_string(mode)); rt::setError(next(opens)); }
  void create() override { log.push_back("create"); rt::setError(next(creates)); }
  void build() override { log.push_back("build"); rt::setError(next(builds)); }
  std::string send(const std::string& c) override {
    log.push_back("send " + c);
    rt::clearError();
    return {};
  }

 private:
  static int next(std::deque<int>& q) {
    if (q.empty()) return 0;
    const int v = q.front();
    q.pop_front();
    return v;
  }
  JCLIMITS_Record buffer_;
};

struct Case {
  const char* name;
  std::deque<int> opens, creates, builds;
  std::uint8_t createIfMissing, noCreate;
  int answer;  // to every box (0: its default)
  std::vector<std::string> log;
  std::vector<std::string> titles;  // boxes shown
  std::vector<std::string> halts;
};

TEST(OpenTableWithRecovery, EveryErrorCodeLeadsToItsWarning) {
  const Case cases[] = {
      {"opens", {0}, {}, {}, 1, 0, 0, {"open 66"}, {}, {}},
      {"already open", {52}, {}, {}, 1, 0, 0, {"open 66"}, {}, {}},
      {"locked, then free", {32, 0}, {}, {}, 1, 0, 0, {"open 66", "send Recover=10", "open 66"}, {}, {}},
      {"locked for good", {32, 32}, {}, {}, 1, 0, 0, {"open 66", "send Recover=10", "open 66"},
       {"File Access Error"}, {"Disk Error"}},
      {"missing: created and opened, silently", {2, 0}, {0}, {}, 1, 0, 0, {"open 66", "create", "open 66"}, {}, {}},
      {"missing: creation fails", {2}, {5}, {}, 1, 0, 0, {"open 66", "create"}, {"File Creation Error"},
       {"File Creation Error!"}},
      {"missing: created but will not open", {2, 5}, {0}, {}, 1, 0, 0, {"open 66", "create", "open 66"},
       {"File Creation Error"}, {"File Creation Error!"}},
      {"missing, creating not asked", {2}, {}, {}, 0, 0, 0, {"open 66"}, {"File Creation Error"},
       {"File Creation Error!"}},
      {"missing, creating not allowed", {2}, {}, {}, 1, 1, 0, {"open 66"}, {"File Access Error"}, {"Disk Error"}},
      {"keys rebuilt on Yes", {46, 0}, {}, {0}, 1, 0, kButtonYes, {"open 66", "build", "open 66"}, {"Invalid Key"},
       {}},
      {"keys: No ends", {46}, {}, {}, 1, 0, kButtonNo, {"open 66"}, {"Invalid Key"}, {"Invalid Key!"}},
      {"keys: rebuild fails", {46}, {}, {90}, 1, 0, kButtonYes, {"open 66", "build"},
       {"Invalid Key", "Key Rebuild Error"}, {"Error Rebuilding Key!"}},
      {"layout does not match", {47}, {}, {}, 1, 0, 0, {"open 66"}, {"Invalid File"}, {"Invalid File!"}},
      {"access denied", {5}, {}, {}, 1, 0, 0, {"open 66"}, {"File Access Error"}, {"Disk Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTable t;
    t.opens = c.opens;
    t.creates = c.creates;
    t.builds = c.builds;
    std::vector<std::string> titles, halts;
    std::string lastText;
    const auto oldMessage = SetMessageHandler([&](const MessageRequest& r) {
      titles.push_back(r.title);
      lastText = r.text;
      return c.answer ? c.answer : r.defaultButton;
    });
    const auto oldHalt = SetHaltHandler([&](std::string_view text) { halts.emplace_back(text); });
    OpenTableWithRecovery(t, c.createIfMissing, c.noCreate, 0, 1);
    SetMessageHandler(oldMessage);
    SetHaltHandler(oldHalt);
    EXPECT_EQ(t.log, c.log);
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(halts, c.halts);
    if (!titles.empty() && titles.back() == "File Access Error")
      EXPECT_EQ(lastText.rfind("File (JCLIMITS) could not be opened.  Error: ", 0), 0u) << lastText;
  }
  rt::clearError();
}

TEST(OpenTableWithRecovery, OpenModeWithoutSharing) {
  ScriptedTable t;
  OpenTableWithRecovery(t, 1, 0, 0x22, 0);
  EXPECT_EQ(t.log, (std::vector<std::string>{"open 34"}));
}

}  // namespace
