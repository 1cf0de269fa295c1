// A library window on a company on the tests' database server, in real Qt
// widgets (offscreen): the cost-code form typed into and saved, the new code
// read back from the server by another connection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "../CodesFixture.h"
#include "db/Connection.h"
#include "support/QtTestSupport.h"
#include "support/ServerCompany.h"
#include "tables/codes/CostCodes.h"
#include "ui/Window.h"
#include "ui/qt/QtDriver.h"

namespace {

using qttest::Robot;

// Runs the codes fixture on a database server by replacing the company's location. The schema
// belongs to the test object, so it lasts for the whole test and its location is also at hand for
// a second connection.
class ServerCompanyQt : public codestest::CodesCompany {
 protected:
  std::string location() override {
    // The schema is created when the fixture asks for the location. A second call would replace it
    // and destroy the first.
    schema_ = std::make_unique<tlytest::ServerSchema>();
    return schema_->location();
  }
  void TearDown() override {
    // The fixture is torn down while the schema still exists; dropping the schema first would take
    // the database away from under the company.
    CodesCompany::TearDown();
    schema_.reset();
  }
  std::unique_ptr<tlytest::ServerSchema> schema_;
};

// Clicks into a field, types over it and leaves it with Tab.
bool typeInto(ui::Window& w, const char* label, const char* text) {
  QWidget* wd = ui::QtDriver::controlWidget(w, w.feq(label));
  if (!wd) return false;
  // False means the field is missing or has no focus yet, and nothing has been typed, so the step
  // can be tried again.
  wd->setFocus();
  if (!wd->hasFocus()) return false;
  // One of the two casts fits, depending on whether the field has one line or several; the other
  // gives null and is passed over.
  if (auto* le = qobject_cast<QLineEdit*>(wd)) le->selectAll();
  if (auto* te = qobject_cast<QPlainTextEdit*>(wd)) te->selectAll();
  QTest::keyClicks(wd, text);
  QTest::keyClick(wd, Qt::Key_Tab);
  return true;
}

TEST_F(ServerCompanyQt, TheCostCodeFormSavesToTheServer) {
  // Stops the test if the company is not on a server, as the checks below would then prove nothing
  // about one.
  ASSERT_TRUE(db::Company::server());
  qttest::app();
  ui::QtDriver driver;
  Robot robot({
      {"code", [] {
         ui::Window* w = Robot::window("Adding a Cost Code  (New)");
         QWidget* code = w ? ui::QtDriver::controlWidget(*w, w->feq("?JCD:COSTCODE")) : nullptr;
         if (!code || QApplication::activeWindow() != code->window()) return false;
         return typeInto(*w, "?JCD:COSTCODE", "0500");
       }},
      {"description", [] {
         ui::Window* w = Robot::window("Adding a Cost Code  (New)");
         // Each step waits until the text typed before it has reached the record, so the fields
         // are filled strictly one after the other.
         if (!w || JCD.CostCode != "0500") return false;
         return typeInto(*w, "?JCD:DESCRIPTION", "Masonry on the server");
       }},
      {"save", [] {
         ui::Window* w = Robot::window("Adding a Cost Code  (New)");
         if (!w || JCD.Description.clip() != "Masonry on the server") return false;
         EXPECT_TRUE(ui::QtDriver::screenshot(*w, qttest::shotPath("cost_code_form_server.png")));
         auto* ok = qobject_cast<QPushButton*>(ui::QtDriver::controlWidget(*w, w->feq("?OK")));
         if (!ok) return false;
         QTest::mouseClick(ok, Qt::LeftButton);
         return true;
       }},
  });
  classlib::RequestGlobal() = classlib::InsertRecord;
  tlytest::fromMenu(UPDATEJCCODE);
  EXPECT_TRUE(robot.done()) << robot.stuck();
  EXPECT_EQ(classlib::ResponseGlobal(), classlib::RequestCompleted);
  // through the table layer, and by another station's connection
  ASSERT_TRUE(codeExists("0500"));
  EXPECT_EQ(JCD.Description.clip(), "Masonry on the server");
  auto other = db::openConnection(schema_->location());
  ASSERT_TRUE(other);
  // Plain SQL bypasses the record buffers, so the values can come from nowhere but the database.
  // Columns are numbered from 0 in the order selected.
  auto st = other->prepareOnce("SELECT description, active FROM jccode WHERE costcode = '0500'");
  ASSERT_TRUE(st && st->step() == db::Stmt::Row) << rt::FILEERROR();
  EXPECT_EQ(std::string(st->textAt(0)), "Masonry on the server");
  EXPECT_EQ(st->int64At(1), 1);
  EXPECT_EQ(logRows(), std::vector<std::string>{"JC Cost Codes|Added cost code (0500) Masonry on the server"});
}

}  // namespace
