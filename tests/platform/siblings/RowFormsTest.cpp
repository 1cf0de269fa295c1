// The miscellaneous library's forms over one row: a drop-list value (added
// under the list the caller names, refused blank or twice, changed and
// deleted) and an attachment (added with its file's content, its caption
// changed, deleted with its content or not at all).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "classlib/Constants.h"
#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/Company.h"
#include "db/Connection.h"
#include "frame/TempDir.h"
#include "support/Files.h"
#include "rt/DateTime.h"
#include "rt/Errors.h"
#include "siblings/Attachments.h"
#include "siblings/RowForms.h"
#include "ui/Dialogs.h"
#include "ui/HeadlessDriver.h"
#include "ui/Window.h"

namespace {

class RowForms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::Company::openOrCreate(dir_.file("c.tly")));
    rt::setClockHook([] { return rt::ClockReading{rt::dateFromParts(2026, 12, 16), rt::makeTime(9, 0)}; });
    USERID = "ADM";
    for (db::File* f : {&DROPLIST, &IMAGES, &IMAGEDATA}) db::OPEN(*f);
    value("JCH County", "Marin");
    value("JCH Salesman", "Sonoma");
  }
  void TearDown() override {
    for (db::File* f : {&DROPLIST, &IMAGES, &IMAGEDATA}) db::CLOSE(*f);
    db::Company::close();
    rt::setClockHook(nullptr);
  }
  static void value(const char* list, const char* v) {
    db::CLEAR(DROPLIST);
    DPL.FieldName = list;
    DPL.StringVal = v;
    db::ADD(DROPLIST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  static std::int64_t count(const std::string& table, const std::string& where) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM " + table + " WHERE " + where;
    EXPECT_EQ(sqlite3_prepare_v2(db::Connection::current()->handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    sqlite3_step(st);
    const auto n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
  static int run(void (*procedure)(), int request) {
    GLOBALREQUEST = request;
    procedure();
    return GLOBALRESPONSE;
  }
  // The drop-list row holding `v`, in the buffer.
  static void fetch(const char* list, const char* v) {
    db::CLEAR(DROPLIST);
    DPL.FieldName = list;
    DPL.StringVal = v;
    db::GET(DROPLIST, DPL_KEYFIELDVALUE);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
  }
  tlytest::TempDir dir_;
};

TEST_F(RowForms, ANewDropListValueIsFiledUnderTheListNamedWithUserAndDate) {
  REPORTFILTER = "JCH County";
  db::CLEAR(DROPLIST);
  DPL.StringVal = "Napa";  // as the combo's entry typed it
  ui::Script s;
  s.window("Adding a Drop List Value").expect("?DPL:FIELDNAME", "JCH County").expect("?DPL:STRINGVAL", "Napa").press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(UPDATEDROPLIST, classlib::InsertRecord), classlib::RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("DROPLIST", "FieldName='JCH County' AND StringVal='Napa' AND UserID='ADM' AND DateAdded>0"), 1);
}

TEST_F(RowForms, ABlankOrKnownValueIsRefusedAndNothingWritten) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // "sonoma" is in another list only, so it is no duplicate here.
  const Case refused[] = {{"", "Please enter a value"}, {"marin", "already in the list JCH County"}};
  for (const Case& c : refused) {
    REPORTFILTER = "JCH County";
    db::CLEAR(DROPLIST);
    ui::Script s;
    s.window("Adding a Drop List Value").type("?DPL:STRINGVAL", c.typed).press("?OK").answer(ui::Button::Ok, c.message)
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(run(UPDATEDROPLIST, classlib::InsertRecord), classlib::RequestCancelled) << c.typed;
    EXPECT_TRUE(d.ok()) << c.typed << d.report();
  }
  EXPECT_EQ(count("DROPLIST", "FieldName='JCH County'"), 1);
  REPORTFILTER = "JCH County";
  db::CLEAR(DROPLIST);
  DPL.StringVal = "sonoma";
  ui::Script s;
  s.window("Adding a Drop List Value").press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(UPDATEDROPLIST, classlib::InsertRecord), classlib::RequestCompleted);
  EXPECT_EQ(count("DROPLIST", "FieldName='JCH County'"), 2);
}

TEST_F(RowForms, ANewValueWithoutAListIsRefusedAtOnce) {
  REPORTFILTER = "";
  ui::Script s;
  s.answer(ui::Button::Ok, "No drop list was named");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(UPDATEDROPLIST, classlib::InsertRecord), classlib::RequestCancelled);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("DROPLIST", "1=1"), 2);
}

TEST_F(RowForms, AValueIsChangedInItsListAndDeleted) {
  value("JCH County", "Napa");
  fetch("JCH County", "Napa");
  {
    // Its own value is no duplicate; another value of the list is.
    ui::Script s;
    s.window("Changing a Drop List Value")
        .type("?DPL:STRINGVAL", "Marin").press("?OK").answer(ui::Button::Ok, "already in the list")
        .type("?DPL:STRINGVAL", "Napa Valley").press("?OK");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(run(UPDATEDROPLIST, classlib::ChangeRecord), classlib::RequestCompleted);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(count("DROPLIST", "FieldName='JCH County' AND StringVal='Napa Valley'"), 1);
  fetch("JCH County", "Napa Valley");
  ui::Script s;
  s.answer(ui::Button::Ok);
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(UPDATEDROPLIST, classlib::DeleteRecord), classlib::RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("DROPLIST", "FieldName='JCH County'"), 1);
}

class AttachmentForm : public RowForms {
 protected:
  void SetUp() override {
    RowForms::SetUp();
    const std::string path = dir_.file("site plan.pdf");
    std::ofstream(path) << "%PDF plan";
    db::CLEAR(IMAGES);
    IMG.Type = "JCCOH";
    IMG.NumericID = 7;
    IMG.Caption = "Site plan";
    IMG.FilePath = path;
    IMG.ImageType = "PDF";
    db::ADD(IMAGES);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    ASSERT_TRUE(siblings::storeAttachment(IMG.RecordID, path));
    id_ = IMG.RecordID;
  }
  std::int32_t id_ = 0;
};

TEST_F(AttachmentForm, ANewAttachmentTakesTheFileWithItsContentUnderTheCallersOwner) {
  const std::string photo = dir_.file("north wall.jpg");
  std::ofstream(photo) << "jpeg bytes";
  db::CLEAR(IMAGES);
  IMG.Type = "JCCOH";
  IMG.NumericID = 9;
  ui::Script s;
  s.window("Adding an Attachment")
      .press("?LOOKUPFILE").file(photo)
      .expect("?IMG:IMAGETYPE", "Bitmap")
      .expect("?IMG:CAPTION", "north wall.jpg")
      .press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(UPDATEIMAGES, classlib::InsertRecord), classlib::RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("IMAGES", "Type='JCCOH' AND NumericID=9 AND Caption='north wall.jpg' AND ImageType='Bitmap'"), 1);
  EXPECT_TRUE(siblings::hasAttachmentContent(IMG.RecordID));
}

TEST_F(AttachmentForm, AFileThatCannotBeReadIsRefusedAndNoRowKept) {
  db::CLEAR(IMAGES);
  IMG.Type = "JCCOH";
  IMG.NumericID = 9;
  ui::Script s;
  s.window("Adding an Attachment")
      .type("?IMG:FILEPATH", dir_.file("gone.pdf"))
      .press("?OK").answer(ui::Button::Ok, "gone.pdf cannot be attached: No such file or directory.")
      .press("?CANCEL");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(UPDATEIMAGES, classlib::InsertRecord), classlib::RequestCancelled);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("IMAGES", "1=1"), 1);
}

// What is no file to attach is refused at once with the reason, by the
// store itself and by the form before it writes a row: a pipe nobody
// writes (never waited on), a folder (never stored as an empty
// attachment), a device (never read until memory runs out), a file larger
// than an attachment may be.
TEST_F(AttachmentForm, WhatIsNoFileToAttachIsRefusedWithTheReasonAtOnce) {
  const std::string pipe = dir_.file("pipe.pdf"), folder = dir_.file("folder.pdf"), device = dir_.file("zero.pdf"),
                    large = dir_.file("large.pdf");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  std::filesystem::create_symlink("/dev/zero", device);
  std::ofstream(large) << "x";
  std::filesystem::resize_file(large, siblings::kMostAttachmentBytes + 1);  // sparse: nothing written
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {pipe, "it is not a file (a pipe or a device)"},
      {folder, "it is a folder"},
      {device, "it is not a file (a pipe or a device)"},
      {large, "it is larger than 64 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string told = "The file " + c.path + " cannot be attached: " + c.why + ".";
    const auto start = std::chrono::steady_clock::now();
    std::string why;
    EXPECT_FALSE(siblings::storeAttachment(id_, c.path, &why));
    EXPECT_EQ(why, told);
    EXPECT_EQ(siblings::attachableProblem(c.path), told);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    db::CLEAR(IMAGES);
    IMG.Type = "JCCOH";
    IMG.NumericID = 9;
    ui::Script s;
    s.window("Adding an Attachment")
        .type("?IMG:FILEPATH", c.path)
        .press("?OK").answer(ui::Button::Ok, told)
        .press("?CANCEL");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(run(UPDATEIMAGES, classlib::InsertRecord), classlib::RequestCancelled);
    EXPECT_TRUE(d.ok()) << d.report();
    EXPECT_EQ(count("IMAGES", "1=1"), 1);
  }
  // The attachment stored first is still whole.
  const std::string back = siblings::extractAttachment(id_);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(tlytest::slurp(back), "%PDF plan");
}

TEST_F(AttachmentForm, AChangeEditsTheCaptionAndLeavesTheFile) {
  ui::Script s;
  s.window("Changing an Attachment")
      .call([](ui::Window& w) {
        EXPECT_TRUE(w.control("?IMG:FILEPATH")->readOnly);
        EXPECT_TRUE(w.control("?LOOKUPFILE")->hidden);
      })
      .type("?IMG:CAPTION", "Site plan, revision 2")
      .press("?OK");
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(UPDATEIMAGES, classlib::ChangeRecord), classlib::RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("IMAGES", "Caption='Site plan, revision 2'"), 1);
  EXPECT_TRUE(siblings::hasAttachmentContent(id_));
}

TEST_F(AttachmentForm, DeleteTakesTheRowAndItsContentOrNeither) {
  // A refused row delete keeps the content too.
  ASSERT_TRUE(db::Connection::current()->exec(
      "CREATE TRIGGER fail_images BEFORE DELETE ON IMAGES BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
  {
    ui::Script s;
    s.answer(ui::Button::Ok).answer(ui::Button::Ok, "Deleting Images");
    ui::HeadlessDriver d(s);
    EXPECT_EQ(run(UPDATEIMAGES, classlib::DeleteRecord), classlib::RequestCancelled);
    EXPECT_TRUE(d.ok()) << d.report();
  }
  EXPECT_EQ(count("IMAGES", "1=1"), 1);
  EXPECT_TRUE(siblings::hasAttachmentContent(id_));
  ASSERT_TRUE(db::Connection::current()->exec("DROP TRIGGER fail_images"));
  CLEAR(IMG);
  IMG.RecordID = id_;
  db::GET(IMAGES, IMG_KEYRECORDID);
  ui::Script s;
  s.answer(ui::Button::Ok);
  ui::HeadlessDriver d(s);
  EXPECT_EQ(run(UPDATEIMAGES, classlib::DeleteRecord), classlib::RequestCompleted);
  EXPECT_TRUE(d.ok()) << d.report();
  EXPECT_EQ(count("IMAGES", "1=1"), 0);
  EXPECT_FALSE(siblings::hasAttachmentContent(id_));
}

}  // namespace
