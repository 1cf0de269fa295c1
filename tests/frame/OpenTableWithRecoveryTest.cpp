/*
 * Checks what opening a table does for several kinds of failure: which operations are tried again,
 * which boxes appear and when the program is told to halt. The first half runs on a fake table
 * that answers with scripted error codes and logs the calls; the second runs the same code on a
 * SQLite company database. Tests that look at boxes and halts replace the message and halt
 * handlers and put the old ones back afterwards. Their halt handlers record the text and return,
 * so a test goes on after a halt.
 */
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
  // Error codes handed out one per call, oldest first; once a queue is empty, calls succeed with
  // 0.
  std::deque<int> opens, creates, builds;
  std::vector<std::string> log;
  // The result is reported through the runtime's error code and not by a return value, so each
  // operation has to set it, on success too, or a code from an earlier call would remain.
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

// One row: the scripted codes and arguments going in, and the exact calls, box titles and halt
// texts expected out. An empty log, title or halt list means none may occur.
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
  // The first open's code picks the path: 52 counts as open, 32 sends Recover=10 and tries once
  // more, 2 creates if asked and allowed, 46 offers a rebuild. For {46, 0} with Yes the log is
  // open, build, open, and the second open's 0 ends it without a halt. Mode 66 is what results
  // from passing mode 0 with the last argument 1.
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
    // An answer of 0 takes the box's default button.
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
    if (!titles.empty() && titles.back() == "File Access Error") {
      EXPECT_EQ(lastText.rfind("File (JCLIMITS) could not be opened.  Error: ", 0), 0u) << lastText;
    }
  }
  rt::clearError();
}

TEST(OpenTableWithRecovery, OpenModeWithoutSharing) {
  ScriptedTable t;
  // A mode other than 0 is passed on as it is: 0x22 is 34.
  OpenTableWithRecovery(t, 1, 0, 0x22, 0);
  EXPECT_EQ(t.log, (std::vector<std::string>{"open 34"}));
}

}  // namespace

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "db/Company.h"
#include "db/Connection.h"

namespace {

// The same recovery on a company database of the table layer.
class OpenTableOnCompany : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tlyopen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "c.tly").string();
    ASSERT_TRUE(db::Company::openOrCreate(path_));
    // As the runtime's drivers do: opening a missing table fails with 2.
    db::Company::setCreateMissing(false);
    oldMessage_ = SetMessageHandler([this](const MessageRequest& r) {
      titles.push_back(r.title);
      return r.buttons & kButtonYes ? int(kButtonYes) : r.defaultButton;
    });
    oldHalt_ = SetHaltHandler([this](std::string_view text) { halts.emplace_back(text); });
  }
  // The table is closed until it no longer counts as open, then the company, and the folder goes
  // last, when the database in it has been closed. Creating missing tables is switched back on for
  // tests that follow.
  void TearDown() override {
    SetMessageHandler(oldMessage_);
    SetHaltHandler(oldHalt_);
    while (JCLIMITS.isOpen()) db::CLOSE(JCLIMITS);
    db::Company::setCreateMissing(true);
    db::Company::close();
    std::filesystem::remove_all(dir_);
    rt::clearError();
  }
  static bool exec(const std::string& sql) { return db::Connection::current()->exec(sql); }
  static bool tableExists() { return db::Connection::current()->tableExists("JCLIMITS"); }
  // Drops the table behind the table layer's back, as a lost file would be.
  void dropTable() {
    ASSERT_TRUE(exec("DROP TABLE IF EXISTS JCLIMITS"));
    // Opening the company again makes the table layer start from the file as it now is, without
    // the table.
    db::Company::close();
    ASSERT_TRUE(db::Company::open(path_));
  }

  std::filesystem::path dir_;
  std::string path_;
  std::vector<std::string> titles, halts;

 private:
  MessageHandler oldMessage_;
  HaltHandler oldHalt_;
};

TEST_F(OpenTableOnCompany, MissingTableIsCreatedAndOpenedWithoutAWord) {
  dropTable();
  OpenTableWithRecovery(JCLIMITS, 1, 0, 0, 1);
  EXPECT_TRUE(titles.empty());
  EXPECT_TRUE(halts.empty());
  EXPECT_TRUE(JCLIMITS.isOpen());
  EXPECT_TRUE(tableExists());
}

TEST_F(OpenTableOnCompany, MissingTableThatMayNotBeCreatedEndsTheProgram) {
  dropTable();
  OpenTableWithRecovery(JCLIMITS, 1, 1, 0, 1);
  EXPECT_EQ(titles, std::vector<std::string>{"File Access Error"});
  EXPECT_EQ(halts, std::vector<std::string>{"Disk Error"});
  EXPECT_FALSE(tableExists());
}

// Rows that break a unique key: the keys cannot be rebuilt without dropping
// rows, so the rebuild fails openly and every row stays.
TEST_F(OpenTableOnCompany, KeysThatCannotBeRebuiltEndTheProgramAndKeepTheRows) {
  db::OPEN(JCLIMITS, 66);
  db::CLOSE(JCLIMITS);
  // The unique index has to go first or the second 7 would be refused. Its absence is also what
  // makes the open report an invalid key.
  ASSERT_TRUE(exec("DROP INDEX JCLIMITS_KEYLIMITID"));
  ASSERT_TRUE(exec("INSERT INTO JCLIMITS (LimitID) VALUES (7), (7)"));
  db::Company::close();
  ASSERT_TRUE(db::Company::open(path_));
  OpenTableWithRecovery(JCLIMITS, 1, 0, 0, 1);
  // The first box is answered Yes, the rebuild fails on the two rows with 7, and the second box
  // and the halt follow.
  EXPECT_EQ(titles, (std::vector<std::string>{"Invalid Key", "Key Rebuild Error"}));
  EXPECT_EQ(halts, std::vector<std::string>{"Error Rebuilding Key!"});
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db::Connection::current()->handle(), "SELECT COUNT(*) FROM JCLIMITS", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2);
  // An unfinalized statement would keep SQLite from fully closing the connection in TearDown.
  sqlite3_finalize(st);
}

}  // namespace
