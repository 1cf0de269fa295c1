// A server that refuses to make a company: the message names the company and
// gives the server's own reason, never a password.
#include <unistd.h>

#include <cstdlib>

#include "DbFixture.h"

using namespace db;

namespace {

// Sets an environment variable for the test's length.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) old_ = was, had_ = true;
    ::setenv(name, value, 1);
  }
  ~EnvVar() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace

TEST(ServerCompany, ARefusedCreationGivesTheServersReason) {
  tlytest::ServerSchema noRights, nameTaken;
  if (noRights.location().empty()) GTEST_SKIP() << noRights.why();
  std::string why;
  const std::string uri = tlytest::serverUri(why);
  auto admin = openConnection(uri);
  ASSERT_TRUE(admin);
  // A user who may read the schema but not make tables in it.
  const std::string role = "tly_reader_" + std::to_string(::getpid());
  const std::string schema = noRights.location().substr(noRights.location().rfind("%3D") + 3);
  ASSERT_TRUE(admin->exec("DROP ROLE IF EXISTS " + role + "; CREATE ROLE " + role + " LOGIN; GRANT USAGE ON SCHEMA " +
                          schema + " TO " + role))
      << rt::FILEERROR();
  std::string asReader = noRights.location();
  const auto user = asReader.find("user=");
  ASSERT_NE(user, std::string::npos);
  asReader.replace(user, asReader.find('&', user) - user, "user=" + role);
  // A name one of the company's tables needs, taken by a view.
  ASSERT_TRUE(openConnection(nameTaken.location())->exec("CREATE VIEW tstjob AS SELECT 1 AS x")) << rt::FILEERROR();

  const EnvVar password("PGPASSWORD", "s3cret-pw");
  struct Case {
    std::string location, reason;
  } cases[] = {
      {asReader, "permission denied for schema " + schema},
      {nameTaken.location(), "\"tstjob\" already exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_FALSE(Company::create(c.location));
    const std::string m = Company::message();
    EXPECT_NE(m.find(c.location + " cannot be created ("), std::string::npos) << m;
    EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    EXPECT_EQ(m.find("s3cret-pw"), std::string::npos) << m;
    EXPECT_NE(rt::ERRORCODE(), 0);
    Company::close();
  }
  EXPECT_TRUE(admin->exec("DROP OWNED BY " + role + "; DROP ROLE " + role)) << rt::FILEERROR();
}
