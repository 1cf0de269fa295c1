#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <atomic>
#include <thread>

#include <sqlite3.h>

#include "DbFixture.h"
#include "rt/Strings.h"
#include "db/PgDriver.h"
#include "support/DiskFull.h"
#include "support/Files.h"

using namespace db;

namespace {

using tlytest::slurp;

}  // namespace

// A process killed in the middle of a batch inside a transaction leaves none
// of the batch's rows; rows committed before stay.
TEST_P(DbTest, KilledInsideATransactionLeavesNoPartialRows) {
  OPEN(TSTJOB);
  addJob("KEEP1", "committed");
  addJob("KEEP2", "committed");
  CLOSE(TSTJOB);
  Company::close();

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    if (!Company::open(path_)) ::_exit(2);
    OPEN(TSTJOB);
    LOGOUT(5, TSTJOB);
    if (rt::ERRORCODE()) ::_exit(3);
    for (int i = 0;; ++i) {
      CLEAR(TJ);
      TJ.JobID = "B" + std::to_string(i);
      ADD(TSTJOB);
      if (rt::ERRORCODE()) ::_exit(4);
      if (i == 2000) {
        const char c = 'x';
        if (::write(fds[1], &c, 1) != 1) ::_exit(5);
      }
    }
  }
  ::close(fds[1]);
  char c = 0;
  ASSERT_EQ(::read(fds[0], &c, 1), 1) << "the batch did not start";
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  ASSERT_TRUE(Company::open(path_)) << Company::message();
  OPEN(TSTJOB);
  EXPECT_EQ(RECORDS(TSTJOB), 2);
  std::string message;
  EXPECT_TRUE(Company::verify(path_, message)) << message;
  // The file takes a new batch afterwards.
  LOGOUT(5, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  addJob("NEW", "after");
  COMMIT();
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(RECORDS(TSTJOB), 3);
}

TEST_P(DbTest, RollbackUndoesTheBatchAndASecondLogoutWaitsThenFails) {
  OPEN(TSTJOB);
  LOGOUT(5, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  addJob("T1", "in transaction");
  LOGOUT(5, TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), 56);  // already active
  // Another station cannot start one meanwhile: it reports and goes on without.
  int otherCode = -1;
  std::thread other([&] {
    OPEN(TSTJOB);
    LOGOUT(1, TSTJOB);
    otherCode = rt::ERRORCODE();
    CLOSE(TSTJOB);
  });
  other.join();
  EXPECT_EQ(otherCode, 48);
  ROLLBACK();
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(RECORDS(TSTJOB), 0);
  COMMIT();
  EXPECT_EQ(rt::ERRORCODE(), 91);  // no transaction
}

// Two stations change the same row: the second is told (89) and its write
// does not overwrite the first.
TEST_P(DbTest, SecondWriterOfAChangedRowGets89AndDoesNotOverwrite) {
  OPEN(TSTJOB);
  addJob("R1", "original");
  CLEAR(TJ);
  TJ.JobID = "R1";
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);

  renameElsewhere("R1", "station two");

  TJ.Name = "station one";
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
  EXPECT_EQ(rt::ERROR(), "Record Changed By Another Station");
  DELETE(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
  CLEAR(TJ);
  TJ.JobID = "R1";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(TJ.Name, "station two");
  // Read again, the write goes through.
  TJ.Name = "station one";
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), 0);
}

// A record held while other rows of the table are read is taken up again as
// read: the write goes to it, not to the row read last, and is still refused
// once another station changed it.
TEST_P(DbTest, ResumedRecordIsWrittenAsItWasRead) {
  OPEN(TSTJOB);
  addJob("H1", "held");
  addJob("H2", "read after");
  CLEAR(TJ);
  TJ.JobID = "H1";
  GET(TSTJOB, TJ_KEYJOBID);
  const std::int64_t row = TSTJOB.currentRow(), version = TSTJOB.currentVersion();
  const auto held = TJ;
  CLEAR(TJ);
  TJ.JobID = "H2";
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_NE(TSTJOB.currentRow(), row);

  TJ = held;
  TJ.Name = "changed";
  TSTJOB.resumeCurrent(row, version);
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  for (const auto& [id, name] : {std::pair{"H1", "changed"}, std::pair{"H2", "read after"}}) {
    CLEAR(TJ);
    TJ.JobID = id;
    GET(TSTJOB, TJ_KEYJOBID);
    EXPECT_EQ(TJ.Name, name) << id;
  }

  // Held again at its new version, then changed elsewhere: refused.
  CLEAR(TJ);
  TJ.JobID = "H1";
  GET(TSTJOB, TJ_KEYJOBID);
  const std::int64_t again = TSTJOB.currentVersion();
  renameElsewhere("H1", "station two");
  TJ.Name = "station one";
  TSTJOB.resumeCurrent(row, again);
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
}

// A table a newer program gave a NOT NULL column without a default refuses
// a row this program writes: the driver's error, naming the column, and not
// a duplicate key.
TEST_P(DbTest, AColumnThatMayNotBeNullIsNotADuplicateKey) {
  OPEN(TSTJOB);
  addJob("N1", "first");
  db::Connection* c = db::Connection::current();
  const std::string table = TSTJOB.name();
  if (server()) {
    ASSERT_TRUE(c->exec("DELETE FROM " + table + "; ALTER TABLE " + table + " ADD COLUMN region TEXT NOT NULL"))
        << rt::FILEERROR();
  } else {
    CLOSE(TSTJOB);
    std::string sql = c->newTableSql(TSTJOB.meta(), table);
    sql.insert(sql.find(");\n"), ", region TEXT NOT NULL");
    ASSERT_TRUE(c->exec("DROP TABLE " + table + ";\n" + sql)) << rt::FILEERROR();
    OPEN(TSTJOB);
  }
  CLEAR(TJ);
  TJ.JobID = "N2";
  ADD(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kFileDriver);
  EXPECT_NE(rt::ERRORCODE(), rt::kDuplicateKey);
  EXPECT_NE(rt::UPPER(rt::FILEERROR()).find("REGION"), std::string::npos) << rt::FILEERROR();
  EXPECT_NE(rt::UPPER(rt::errorSummary()).find("NULL"), std::string::npos) << rt::errorSummary();
  EXPECT_EQ(RECORDS(TSTJOB), 0);
}

// A key value with a quote is bound, never spliced into SQL.
TEST_P(DbTest, QuotesInKeyValuesAreOnlyValues) {
  OPEN(TSTJOB);
  addJob("O'NEIL", "quote");
  addJob("X", "other");
  for (const char* probe : {"O'NEIL", "X' OR '1'='1", "'", "X\"; DROP TABLE TSTJOB; --"}) {
    SCOPED_TRACE(probe);
    CLEAR(TJ);
    TJ.JobID = probe;
    GET(TSTJOB, TJ_KEYJOBID);
    EXPECT_EQ(rt::ERRORCODE(), std::string(probe) == "O'NEIL" ? 0 : rt::kRecordNotFound);
  }
  EXPECT_EQ(RECORDS(TSTJOB), 2);
}

namespace {
// Overwrites 512 bytes of every third page of a company file in place.
void damagePages(const std::string& file) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  const auto size = std::filesystem::file_size(file);
  for (std::uintmax_t at = 2 * 4096; at + 512 < size; at += 4096 * 3) {
    f.seekp(static_cast<std::streamoff>(at));
    f.write(std::string(512, '\x5a').data(), 512);
  }
}
}  // namespace

// A file that is not a company database, or is damaged, opened as one: a
// clear message, and nothing written to it.
TEST_F(FileDbTest, ForeignOrDamagedFilesAreRefusedUntouched) {
  OPEN(TSTJOB);
  for (int i = 0; i < 3000; ++i) addJob("D" + std::to_string(i), std::string(30, 'n'));
  CLOSE(TSTJOB);
  Company::close();

  const std::string damaged = (dir_ / "damaged.tly").string();
  std::filesystem::copy_file(path_, damaged);
  damagePages(damaged);
  const std::string text = (dir_ / "notes.txt").string();
  std::ofstream(text) << "Job list\nnot a database at all\n";
  const std::string empty = (dir_ / "empty.tly").string();
  std::ofstream(empty).close();
  const std::string foreign = (dir_ / "foreign.db").string();
  {
    sqlite3* h = nullptr;
    sqlite3_open(foreign.c_str(), &h);
    sqlite3_exec(h, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }

  struct Case {
    std::string path;
    std::string says;
  };
  for (const Case& c : {Case{text, "is not a company database"}, Case{empty, "is not a company database"},
                        Case{foreign, "is not a company database"}, Case{damaged, "is damaged"},
                        Case{(dir_ / "missing.tly").string(), "was not found"},
                        Case{dir_.string(), "is a folder, not a company file"}}) {
    SCOPED_TRACE(c.path);
    const bool existed = std::filesystem::exists(c.path);
    const bool isFile = std::filesystem::is_regular_file(c.path);
    const std::string before = isFile ? slurp(c.path) : "";
    EXPECT_FALSE(Company::open(c.path));
    EXPECT_NE(rt::ERRORCODE(), 0);
    EXPECT_NE(Company::message().find(c.says), std::string::npos) << Company::message();
    EXPECT_EQ(Company::message().find("not an error"), std::string::npos) << "say what is wrong";
    EXPECT_EQ(std::filesystem::exists(c.path), existed);
    if (isFile) { EXPECT_EQ(slurp(c.path), before); }
    // Nothing is open afterwards.
    OPEN(TSTJOB);
    EXPECT_NE(rt::ERRORCODE(), 0);
  }
  // The good file still opens.
  EXPECT_TRUE(Company::open(path_)) << Company::message();
}

// A file exactly as this program closed it is opened without walking every
// page again (its pages were checked when it was opened); whatever touched it
// since, even keeping its modification time, and a file left with its log
// after a crash get the whole check, so damage is still refused at open.
TEST_F(FileDbTest, OnlyAFileAsThisProgramClosedItIsSparedThePageCheck) {
  OPEN(TSTJOB);
  for (int i = 0; i < 3000; ++i) addJob("D" + std::to_string(i), std::string(30, 'n'));
  CLOSE(TSTJOB);
  Company::close();
  const std::string kept = (dir_ / "kept.tly").string();
  std::filesystem::copy_file(path_, kept);

  // Reopened untouched: spared; the jobs are all there.
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  EXPECT_FALSE(Company::lastOpenCheckedPages());
  OPEN(TSTJOB);
  EXPECT_EQ(RECORDS(TSTJOB), 3000);
  CLOSE(TSTJOB);
  Company::close();

  // Open and left without a clean close, as a crash leaves it: its log stays
  // beside it and the next open checks every page.
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  OPEN(TSTJOB);
  addJob("AFTER", "written, never closed");
  CLOSE(TSTJOB);
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    std::filesystem::copy_file(path_, (dir_ / "crashed.tly").string());
    std::filesystem::copy_file(path_ + "-wal", (dir_ / "crashed.tly-wal").string());
    sqlite3_close(other);
  }
  Company::close();
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  EXPECT_FALSE(Company::lastOpenCheckedPages()) << "closed cleanly again";
  Company::close();

  // Damaged in place after a clean close, its modification time set back:
  // the change time still tells, the whole check runs and refuses it.
  ASSERT_TRUE(Company::open(kept)) << Company::message();
  EXPECT_TRUE(Company::lastOpenCheckedPages()) << "a copy is not the file this program closed";
  Company::close();
  {
    struct stat before {};
    ::stat(kept.c_str(), &before);
    damagePages(kept);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, kept.c_str(), times, 0);
  }
  EXPECT_FALSE(Company::open(kept));
  EXPECT_NE(Company::message().find("is damaged"), std::string::npos) << Company::message();

  // The crashed file (its log beside it) is checked through and still opens
  // with every row.
  const std::string crashed = (dir_ / "crashed.tly").string();
  ASSERT_TRUE(Company::open(crashed)) << Company::message();
  EXPECT_TRUE(Company::lastOpenCheckedPages());
  OPEN(TSTJOB);
  EXPECT_EQ(RECORDS(TSTJOB), 3001);
  CLOSE(TSTJOB);
  Company::close();
  ASSERT_TRUE(Company::open(path_)) << Company::message();
}

// A company this user may not change is refused at open, naming which of
// the file or its folder is read-only. The test runs as root, who may write
// anything: the opening runs in a child that has become an ordinary user
// (nobody), so the real access checks answer as they do for a clerk.
TEST_F(FileDbTest, AReadOnlyFileOrFolderIsNamedWhenTheCompanyIsOpened) {
  OPEN(TSTJOB);
  addJob("R1", "kept");
  CLOSE(TSTJOB);
  Company::close();
  namespace fs = std::filesystem;
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const fs::path fileRo = dir_ / "file-ro", folderRo = dir_ / "folder-ro";
  for (const fs::path& d : {fileRo, folderRo}) {
    fs::create_directory(d);
    fs::copy_file(path_, d / "company.tly");
  }
  fs::permissions(fileRo, fs::perms::all);
  fs::permissions(fileRo / "company.tly", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folderRo / "company.tly", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::permissions(folderRo, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  // What opening `path` says to an ordinary user ("" when it opens).
  auto openAsUser = [](const std::string& path) -> std::string {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      const std::string said = Company::open(path) ? std::string("opened") : Company::message();
      const bool sent = ::write(fds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
      ::_exit(sent ? 0 : 4);
    }
    ::close(fds[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed";
  };
  const std::string roFile = (fileRo / "company.tly").string(), inRoFolder = (folderRo / "company.tly").string();
  const std::string before = slurp(roFile), beforeInFolder = slurp(inRoFolder);
  struct Case {
    std::string path, says;
  };
  for (const Case& c :
       {Case{roFile, "The company file " + roFile + " is read-only for this user"},
        Case{inRoFolder, "The folder " + folderRo.string() + " of the company file " + inRoFolder +
                             " is read-only for this user"}}) {
    SCOPED_TRACE(c.path);
    const std::string said = openAsUser(c.path);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(said.find("attempt to write"), std::string::npos) << said;
  }
  EXPECT_EQ(slurp(roFile), before);
  EXPECT_EQ(slurp(inRoFolder), beforeInFolder);
  // Made writable again, both open for that user.
  fs::permissions(fileRo / "company.tly", fs::perms::all);
  fs::permissions(folderRo, fs::perms::all);
  EXPECT_EQ(openAsUser(roFile), "opened");
  EXPECT_EQ(openAsUser(inRoFolder), "opened");
}

// An existing company file gains the columns a declaration adds, with their
// defaults; a missing table is created on open unless creation is off.
// Working on a company file never loads the server client library: the
// child is a fresh run of this test alone, so nothing before it loaded it.
TEST_F(FileDbTest, AFileCompanyLeavesTheServerLibraryUnloaded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool opened = Company::open(path_);
        OPEN(TSTJOB);
        addJob("J1", "a job");
        CLOSE(TSTJOB);
        const bool loaded = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD) != nullptr;
        std::_Exit(!opened ? 2 : loaded ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FileDbTest, OlderFilesGainNewColumnsAndMissingTables) {
  Company::close();
  {
    sqlite3* h = nullptr;
    sqlite3_open(path_.c_str(), &h);
    sqlite3_exec(h,
                 "DROP TABLE TSTJOB; CREATE TABLE TSTJOB(tly_ver INTEGER NOT NULL DEFAULT 0, JobID TEXT NOT NULL "
                 "DEFAULT ''); INSERT INTO TSTJOB(JobID) VALUES ('OLD'); DROP TABLE TSTCOST;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }
  ASSERT_TRUE(Company::open(path_));
  Company::setCreateMissing(false);
  OPEN(TSTCOST);
  EXPECT_EQ(rt::ERRORCODE(), rt::kNoFile);
  CREATE(TSTCOST);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  OPEN(TSTCOST);
  EXPECT_EQ(rt::ERRORCODE(), 0);
  Company::setCreateMissing(true);
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  CLEAR(TJ);
  TJ.JobID = "old";
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_TRUE(TJ.Name.blank());
  EXPECT_EQ(TJ.Contract.raw(), 0);
  TJ.Name = "now named";
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), 0);
}

// Stations numbering rows of the same job at once each get their own number.
TEST_P(DbTest, ConcurrentAutoNumbersNeverCollide) {
  constexpr int kThreads = 4, kEach = 150;
  std::vector<std::thread> ts;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    ts.emplace_back([&] {
      OPEN(TSTCOST);
      for (int i = 0; i < kEach; ++i) {
        CLEAR(TC);
        TC.JobID = "J1";
        ADD(TSTCOST);
        if (rt::ERRORCODE()) ++failures;
      }
      CLOSE(TSTCOST);
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(failures.load(), 0);
  OPEN(TSTCOST);
  EXPECT_EQ(RECORDS(TSTCOST), kThreads * kEach);
  CLEAR(TC);
  TC.JobID = "J1";
  SET(TC_KEYJOBLINE, TC_KEYJOBLINE);
  int expect = 1;
  for (NEXT(TSTCOST); !rt::ERRORCODE(); NEXT(TSTCOST)) EXPECT_EQ(TC.LineNo, expect++);
}

// A COMMIT that fails on a full disk leaves no transaction behind: SQLite has
// rolled the batch back, so the next LOGOUT starts a new one and a ROLLBACK
// by the caller is no second error.
TEST_F(FileDbTest, AFailedCommitEndsTheTransaction) {
  OPEN(TSTJOB);
  addJob("KEEP", "committed");
  const std::string wal = path_ + "-wal";
  LOGOUT(5, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  for (int i = 0; i < 200; ++i) addJob("B" + std::to_string(i), std::string(30, 'b'));
  {
    tlytest::DiskFull full(std::filesystem::file_size(wal));
    COMMIT();
  }
  EXPECT_NE(rt::ERRORCODE(), 0) << "the commit cannot have succeeded";
  EXPECT_FALSE(inTransaction());
  ROLLBACK();
  EXPECT_NE(rt::ERRORCODE(), rt::kNoTransaction);
  LOGOUT(5, TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << "LOGOUT after the failed commit";
  addJob("NEXT", "next batch");
  COMMIT();
  EXPECT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(RECORDS(TSTJOB), 2);
}

namespace {
// Runs `body` in a child process with no connection of ours (forked before
// this process opens any); its exit code is what it returns.
template <class Body>
pid_t spawn(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}
int exitCode(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
}  // namespace

// Two stations in two processes: every committed row is kept, AUTO numbers
// never collide, and an edit of a row the other process changed meanwhile
// is refused with 89.
TEST_P(DbTest, TwoProcessesKeepEveryRowNeverShareANumberAndConflictWith89) {
  OPEN(TSTJOB);
  addJob("R1", "original");
  CLOSE(TSTJOB);
  Company::close();

  constexpr int kBatches = 6, kEach = 10;
  auto station = [&] {
    if (!Company::open(path_)) return 2;
    OPEN(TSTCOST);
    for (int b = 0; b < kBatches; ++b) {
      LOGOUT(5, TSTCOST);
      if (rt::ERRORCODE()) return 3;
      for (int i = 0; i < kEach; ++i) {
        CLEAR(TC);
        TC.JobID = "J1";
        ADD(TSTCOST);
        if (rt::ERRORCODE()) return 4;
      }
      COMMIT();
      if (rt::ERRORCODE()) return 5;
    }
    return 0;
  };
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  const pid_t a = spawn(station), b = spawn(station);
  // The other station waits for our read, then renames the row.
  const pid_t editor = spawn([&] {
    char c;
    if (::read(toChild[0], &c, 1) != 1 || !Company::open(path_)) return 2;
    OPEN(TSTJOB);
    CLEAR(TJ);
    TJ.JobID = "R1";
    GET(TSTJOB, TJ_KEYJOBID);
    TJ.Name = "other station";
    PUT(TSTJOB);
    const int code = rt::ERRORCODE();
    return ::write(fromChild[1], "x", 1) == 1 ? code : 6;
  });
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  OPEN(TSTJOB);
  CLEAR(TJ);
  TJ.JobID = "R1";
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  ASSERT_EQ(::write(toChild[1], "x", 1), 1);
  char c;
  ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
  TJ.Name = "this station";
  PUT(TSTJOB);
  EXPECT_EQ(rt::ERRORCODE(), rt::kRecordChanged);
  EXPECT_EQ(exitCode(editor), 0);
  EXPECT_EQ(exitCode(a), 0);
  EXPECT_EQ(exitCode(b), 0);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);

  CLEAR(TJ);
  TJ.JobID = "R1";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(TJ.Name, "other station");
  OPEN(TSTCOST);
  EXPECT_EQ(RECORDS(TSTCOST), 2 * kBatches * kEach);
  CLEAR(TC);
  TC.JobID = "J1";
  SET(TC_KEYJOBLINE, TC_KEYJOBLINE);
  int expect = 1;
  for (NEXT(TSTCOST); !rt::ERRORCODE(); NEXT(TSTCOST)) EXPECT_EQ(TC.LineNo, expect++);
  EXPECT_EQ(expect, 2 * kBatches * kEach + 1);
}

// A company made before a column was declared gains it when opened, its rows
// keeping their values and the new column blank.
TEST_P(DbTest, ACompanyMadeBeforeANewColumnGainsIt) {
  OPEN(TSTJOB);
  addJob("OLD", "made before");
  CLOSE(TSTJOB);
  ASSERT_TRUE(Connection::current()->exec(server() ? "ALTER TABLE tstjob DROP COLUMN notes"
                                                   : "ALTER TABLE TSTJOB DROP COLUMN Notes"))
      << rt::FILEERROR();
  Company::close();
  ASSERT_TRUE(Company::open(path_)) << Company::message();
  OPEN(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0) << rt::FILEERROR();
  CLEAR(TJ);
  TJ.JobID = "old";
  GET(TSTJOB, TJ_KEYJOBID);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  EXPECT_EQ(TJ.Name, "made before");
  EXPECT_EQ(TJ.Notes, "");
  TJ.Notes = "now kept";
  PUT(TSTJOB);
  ASSERT_EQ(rt::ERRORCODE(), 0);
  CLEAR(TJ);
  TJ.JobID = "OLD";
  GET(TSTJOB, TJ_KEYJOBID);
  EXPECT_EQ(TJ.Notes, "now kept");
}

// Server locations that are refused, each with a message that says why and
// never shows a password.
TEST(ServerCompany, RefusedLocationsSayWhyWithoutThePassword) {
  struct Case {
    std::string location;
    int code;
    std::string says;
  };
  std::vector<Case> cases = {
      {"postgresql://anna:s3cret@localhost/acme", rt::kAccessDenied, "must not hold a password"},
      {"postgresql:///acme?host=/nonexistent/folder&password=s3cret", rt::kAccessDenied, "must not hold a password"},
      {"postgresql:///acme?host=/nonexistent/folder", rt::kFileDriver, "cannot be reached"},
      // the client library's keyword form is a server location too
      {"host=/nonexistent/folder port=5432 dbname=acme user=anna password=s3cret", rt::kAccessDenied,
       "must not hold a password"},
      // the client library's keywords are lower case: read as it reads them
      {"  HOST = /nonexistent/folder dbname=acme", rt::kInvalidFileName, "cannot be read as a server's"},
      // every spelling the client library reads a password in
      {"host=/nonexistent/folder dbname=acme password = s3cret", rt::kAccessDenied, "must not hold a password"},
      {"host=/nonexistent/folder dbname=acme password ='s3cret'", rt::kAccessDenied, "must not hold a password"},
      {"host=/nonexistent/folder dbname=acme password\t=\ts3cret", rt::kAccessDenied, "must not hold a password"},
      {"password=s3cret host=/nonexistent/folder", rt::kAccessDenied, "must not hold a password"},
      {"postgresql:///acme?host=/nonexistent/folder&pass%77ord=s3cret", rt::kAccessDenied, "must not hold a password"},
      {"postgresql://anna:s3cr%65t@localhost/acme", rt::kAccessDenied, "must not hold a password"},
      {"host=/nonexistent/folder dbname=acme sslpassword=s3cret", rt::kAccessDenied, "must not hold a password"},
      // what the client library cannot read is refused without its words,
      // which would quote the location
      {"host=/nonexistent/folder dbname='acme s3cret", rt::kInvalidFileName, "cannot be read as a server's"},
      {"postgresql:///acme?host=/nonexistent/folder&s3cret", rt::kInvalidFileName, "cannot be read as a server's"},
      // unreadable, and naming a password once decoded: told as holding one
      {"host=/nonexistent/folder pass%77ord=s3cret", rt::kAccessDenied, "must not hold a password"},
  };
  tlytest::ServerSchema other;
  if (!other.location().empty()) {
    // A database holding tables of another program.
    auto c = db::openConnection(other.location());
    ASSERT_TRUE(c && c->exec("CREATE TABLE invoices (id INTEGER)"));
    cases.push_back({other.location(), rt::kInvalidData, "does not hold a company"});
  }
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Company::open(c.location)) << c.location;
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rt::ERRORCODE(), c.code) << c.location;
    EXPECT_NE(Company::message().find(c.says), std::string::npos) << Company::message();
    EXPECT_EQ(Company::message().find("s3cret"), std::string::npos) << Company::message();
    EXPECT_EQ(rt::FILEERROR().find("s3cret"), std::string::npos) << rt::FILEERROR();
    EXPECT_EQ(printed.find("s3cret"), std::string::npos) << printed;
    EXPECT_EQ(Company::shownName(c.location).find("s3cret"), std::string::npos) << Company::shownName(c.location);
    EXPECT_EQ(Company::path(), "") << "nothing was opened";
  }
  for (const char* file : {"acme.tly", "/data/host=office.tly", "notes=1.tly", ""})
    EXPECT_FALSE(Company::isServer(file)) << file;
  // a file location that somehow holds a password is not echoed either
  EXPECT_FALSE(Company::open("/nonexistent/folder/password=s3cret.tly"));
  EXPECT_EQ(Company::message().find("s3cret"), std::string::npos) << Company::message();
  if (!other.location().empty()) {
    EXPECT_FALSE(Company::create(other.location()));
    EXPECT_NE(Company::message().find("other tables"), std::string::npos) << Company::message();
  }
}

// What the program hands another program (pg_dump) is the location without
// its password, read as the client library reads it: the same server,
// database, user and options.
TEST(ServerCompany, TheLocationHandedOnHoldsNoPassword) {
  struct Case {
    std::string location;
    std::vector<std::string> holds;
  } cases[] = {
      {"postgresql://anna:s3cret@db.example:5433/acme?sslmode=require",
       {"user='anna'", "host='db.example'", "port='5433'", "dbname='acme'", "sslmode='require'"}},
      {"host=db.example dbname = acme password ='s3cret' application_name='it\\'s'",
       {"host='db.example'", "dbname='acme'", "application_name='it\\'s'"}},
      {"postgresql:///acme?host=/run/pg&pass%77ord=s3cret&options=-csearch_path%3Dco1",
       {"host='/run/pg'", "dbname='acme'", "options='-csearch_path=co1'"}},
  };
  for (const Case& c : cases) {
    const std::string handed = locationWithoutPassword(c.location);
    SCOPED_TRACE(handed);
    EXPECT_EQ(handed.find("s3cret"), std::string::npos);
    EXPECT_FALSE(locationHasPassword(handed));
    EXPECT_TRUE(isServerLocation(handed));
    for (const std::string& h : c.holds) EXPECT_NE(handed.find(h), std::string::npos) << h;
  }
  EXPECT_EQ(locationWithoutPassword("host=x dbname='unterminated"), "");
  // Rebuilt, a real location still reaches its company.
  tlytest::ServerSchema schema;
  if (schema.location().empty()) GTEST_SKIP() << schema.why();
  ASSERT_TRUE(Company::create(schema.location())) << Company::message();
  Company::close();
  EXPECT_TRUE(Company::open(locationWithoutPassword(schema.location()))) << Company::message();
  Company::close();
}
