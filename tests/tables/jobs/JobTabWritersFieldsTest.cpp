// What the job form's tabs write beside the job itself, field by field: the
// drop lists it learns from the job when it opens and the value typed into a
// drop list that its list lacks, an attachment dropped on the Attachments
// tab and one deleted there, a note added on the Notes tab, and a prevailing
// wage row deleted with its union fringe table. Each is done from the job
// list's Change, the form then opened again and saved unchanged, and each
// cancelled once.
//
// J100 "Bridge" (created 2 January 2026); for the drop lists its county is
// "Sonoma", its salesman "Lee" and its foreman "Kim", and the salesman list
// already holds "Lee". Today is 15 June 2026, the user ADM.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <fstream>

#include "JobFieldsFixture.h"
#include "support/MenuState.h"
#include "support/ServerCompany.h"
#include "support/TableRows.h"
#include "support/WriterFields.h"
#include "tables/jobs/UpdateJCHeader.h"
#include "ui/HeadlessDriver.h"

namespace {

namespace wf = tlytest::writerfields;
using tlytest::Backend;

// Opening the job learns its county and foreman; the salesman's list holds
// him already. Typed: estimator "Dale", new to its list, added through the
// list's form. The lists' rows are written as the form opens and as the
// list's form is closed with OK, so a Cancel of the job keeps them.
const wf::FieldTable kDropLists = {
    {"DROPLIST", "FieldName=JCH County", wf::kRowItself, wf::kAdded, "the job's county, learned as the form opens", wf::kSame, wf::kAdded},
    {"DROPLIST", "FieldName=JCH County", "RecordID", wf::kAny, "numbered by the table", wf::kSame, wf::kAny},
    {"DROPLIST", "FieldName=JCH County", "FieldName", "JCH County", "the county's list", wf::kSame, "JCH County"},
    {"DROPLIST", "FieldName=JCH County", "StringVal", "Sonoma", "the job's county", wf::kSame, "Sonoma"},
    {"DROPLIST", "FieldName=JCH County", "UserID", "ADM", "the signed-on user", wf::kSame, "ADM"},
    {"DROPLIST", "FieldName=JCH County", "DateAdded", "2026-06-15", "today", wf::kSame, "2026-06-15"},
    {"DROPLIST", "FieldName=JCH Foreman", wf::kRowItself, wf::kAdded, "the job's foreman, learned as the form opens", wf::kSame, wf::kAdded},
    {"DROPLIST", "FieldName=JCH Foreman", "RecordID", wf::kAny, "numbered by the table", wf::kSame, wf::kAny},
    {"DROPLIST", "FieldName=JCH Foreman", "FieldName", "JCH Foreman", "the foreman's list", wf::kSame, "JCH Foreman"},
    {"DROPLIST", "FieldName=JCH Foreman", "StringVal", "Kim", "the job's foreman", wf::kSame, "Kim"},
    {"DROPLIST", "FieldName=JCH Foreman", "UserID", "ADM", "the signed-on user", wf::kSame, "ADM"},
    {"DROPLIST", "FieldName=JCH Foreman", "DateAdded", "2026-06-15", "today", wf::kSame, "2026-06-15"},
    {"DROPLIST", "FieldName=JCH Estimator", wf::kRowItself, wf::kAdded, "OK on the list's form", wf::kSame, wf::kAdded},
    {"DROPLIST", "FieldName=JCH Estimator", "RecordID", wf::kAny, "numbered by the table", wf::kSame, wf::kAny},
    {"DROPLIST", "FieldName=JCH Estimator", "FieldName", "JCH Estimator", "the estimator's list", wf::kSame, "JCH Estimator"},
    {"DROPLIST", "FieldName=JCH Estimator", "StringVal", "Dale", "typed", wf::kSame, "Dale"},
    {"DROPLIST", "FieldName=JCH Estimator", "UserID", "ADM", "the signed-on user", wf::kSame, "ADM"},
    {"DROPLIST", "FieldName=JCH Estimator", "DateAdded", "2026-06-15", "today", wf::kSame, "2026-06-15"},
    {"JCHEADER", "JobID=J100", "Estimator", "Dale", "typed, saved by the job's OK"},
};

// plan.pdf, last changed 4 March 2026, dropped on the Attachments tab.
const wf::FieldTable kAttached = {
    {"IMAGES", "Caption=plan.pdf", wf::kRowItself, wf::kAdded, "the file dropped, Yes to attach it"},
    {"IMAGES", "Caption=plan.pdf", "RecordID", wf::kAny, "numbered by the table"},
    {"IMAGES", "Caption=plan.pdf", "Type", "JCHeader", "a job's attachment"},
    {"IMAGES", "Caption=plan.pdf", "StringID", "J100", "the job's id"},
    {"IMAGES", "Caption=plan.pdf", "Caption", "plan.pdf", "the file's name (the caption setting's default)"},
    {"IMAGES", "Caption=plan.pdf", "ImageType", "PDF", "the name's extension"},
    {"IMAGES", "Caption=plan.pdf", "FilePath", wf::kAny, "the file's path"},
    {"IMAGES", "Caption=plan.pdf", "FileDate", "2026-03-04", "the file's date"},
    {"IMAGES", "Caption=plan.pdf", "FileTime", wf::kAny, "the file's time"},
    {"IMAGEDATA", "FileName=plan.pdf", wf::kRowItself, wf::kAdded, "the file's content stored for the attachment"},
    {"IMAGEDATA", "FileName=plan.pdf", "RecordID", wf::kAny, "numbered by the table"},
    {"IMAGEDATA", "FileName=plan.pdf", "ImageRecordID", wf::kAny, "the attachment's record id"},
    {"IMAGEDATA", "FileName=plan.pdf", "FileName", "plan.pdf", "the file's name"},
    {"IMAGEDATA", "FileName=plan.pdf", "Content", "%PDF-1.4", "the file's content"},
    {"JCHEADER", "JobID=J100", "Attachments", "1", "the job's OK: it has an attachment"},
};

// The stored attachment "Old plan" deleted on the Attachments tab.
const wf::FieldTable kDetached = {
    {"IMAGES", "Caption=Old plan", wf::kRowItself, wf::kDeleted, "Yes to deleting the highlighted attachment", wf::kSame},
    {"IMAGEDATA", "FileName=old.pdf", wf::kRowItself, wf::kDeleted, "its stored file, with it", wf::kSame},
    {"JCHEADER", "JobID=J100", "Attachments", "0", "the job's OK: no attachment left"},
};

// A note added on the Notes tab: heading and note typed, flagged.
const wf::FieldTable kNoted = {
    {"NOTES", "Heading=Crane", wf::kRowItself, wf::kAdded, "OK on the note form"},
    {"NOTES", "Heading=Crane", "RecordID", wf::kAny, "numbered by the table"},
    {"NOTES", "Heading=Crane", "JobID", "J100", "the notes list's job"},
    {"NOTES", "Heading=Crane", "UserID", "ADM", "the signed-on user"},
    {"NOTES", "Heading=Crane", "Date", "2026-06-15", "today"},
    {"NOTES", "Heading=Crane", "Heading", "Crane", "typed"},
    {"NOTES", "Heading=Crane", "Note", "Hired for two weeks", "typed"},
    {"NOTES", "Heading=Crane", "Flags", "F", "Flagged checked"},
    {"JCHEADER", "JobID=J100", "FlaggedMessages", "1", "the job's OK: a note of the job's flagged"},
};

// The wage row of craft CARP deleted on the Certification tab, with the
// job's union fringe table of that craft and its two lines; ELEC's stays.
const wf::FieldTable kWageDeleted = {
    {"JCWAGE", "CertifiedID=CARP", wf::kRowItself, wf::kDeleted, "Yes to deleting the highlighted record", wf::kSame},
    {"PRUNTABL", "CertifiedID=CARP", wf::kRowItself, wf::kDeleted, "the job's fringe table of the wage row's craft", wf::kSame},
    {"PRUNDET", "FringeID=1", wf::kRowItself, wf::kDeleted, "the table's lines, with it", wf::kSame},
    {"PRUNDET", "FringeID=2", wf::kRowItself, wf::kDeleted, "the table's lines, with it", wf::kSame},
};

class JobTabWriterFields : public jobtest::JobFieldsCompany {
 protected:
  void SetUp() override {
    if (!startCompany()) return;
    for (auto* f : files()) db::SHARE(*f);
    tlytest::addRow(SYSTEMS, [] {});
    addJob({"J100", "Bridge"});
    tlytest::changeJob("J100", asTheFormKeepsIt);
  }
  void TearDown() override {
    for (auto* f : files()) db::CLOSE(*f);
    JobFieldsCompany::TearDown();
  }
  static std::vector<db::File*> files() {
    return {&SYSTEMS, &DROPLIST, &IMAGES, &IMAGEDATA, &NOTES, &JCWAGE, &PRUNTABL, &PRUNDET};
  }
  static void onJ100(const std::function<void(ui::Script&)>& act, const char* leave = "?OK") {
    changeFromTheList("J100", "Changing a Job  (J100 - Bridge)", act, leave);
  }
  // Each table's writer, its second run (the form opened again and saved
  // unchanged) and its Cancel.
  void expectRuns(const wf::FieldTable& table, const std::function<void(ui::Script&)>& act,
                  const std::function<void(ui::Script&)>& cancel, const char* cancelLeaves = "?OK") {
    const wf::Rows before = watched_.read();
    onJ100(act);
    wf::expectFields(table, wf::Stage::First, before, watched_.read());
    onJ100([](ui::Script&) {});
    wf::expectFields(table, wf::Stage::Again, before, watched_.read());
    undo_(before);
    const wf::Rows fresh = watched_.read();
    onJ100(cancel, cancelLeaves);
    wf::expectFields(table, wf::Stage::Cancelled, fresh, watched_.read());
  }
  std::string file(const char* name, const char* content) {
    const std::string path = dir_.file(name);
    std::ofstream(path) << content;
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 10;
    t.tm_isdst = -1;
    const utimbuf times{std::mktime(&t), std::mktime(&t)};
    ::utime(path.c_str(), &times);
    return path;
  }

  std::function<void(const wf::Rows&)> undo_ = [](const wf::Rows&) {};
  wf::Watched watched_{wf::watch<JCHEADER_Record>(JCHEADER_Decl),  wf::watch<DROPLIST_Record>(DROPLIST_Decl),
                       wf::watch<IMAGES_Record>(IMAGES_Decl),      wf::watch<IMAGEDATA_Record>(IMAGEDATA_Decl),
                       wf::watch<NOTES_Record>(NOTES_Decl),        wf::watch<JCWAGE_Record>(JCWAGE_Decl),
                       wf::watch<PRUNTABL_Record>(PRUNTABL_Decl),  wf::watch<PRUNDET_Record>(PRUNDET_Decl),
                       wf::watch<USERLOG_Record>(USERLOG_Decl)};
};

TEST_P(JobTabWriterFields, DropListsLearnedAndTyped) {
  tlytest::changeJob("J100", [] {
    JCH.County = "Sonoma";
    JCH.Salesman = "Lee";
    JCH.Foreman = "Kim";
  });
  tlytest::addRow(DROPLIST, [] {
    DPL.FieldName = "JCH Salesman";
    DPL.StringVal = "Lee";
  });
  const auto typed = [](ui::Script& s) {
    s.tab("?TAB:9")
        .type("?JCH:ESTIMATOR", "Dale")
        .window("Adding a Drop List Value")
        .expect("?DPL:STRINGVAL", "Dale")
        .press("?OK");
  };
  undo_ = [](const wf::Rows&) {
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM DROPLIST WHERE FieldName <> 'JCH Salesman'"));
    tlytest::changeJob("J100", [] { JCH.Estimator = ""; });
  };
  expectRuns(kDropLists, typed, typed, "?CANCEL");
}

TEST_P(JobTabWriterFields, AnAttachmentDropped) {
  const std::string plan = file("plan.pdf", "%PDF-1.4");
  expectRuns(
      kAttached,
      [&](ui::Script& s) {
        s.tab("?TAB:11").dropFiles("", {plan}).answer("&Yes", "Would you like to attach this file\nto this job?");
      },
      [&](ui::Script& s) {
        s.tab("?TAB:11").dropFiles("", {plan}).answer("&No", "Would you like to attach this file\nto this job?");
      });
}

TEST_P(JobTabWriterFields, AnAttachmentDeleted) {
  const auto stored = [] {
    tlytest::addRow(IMAGES, [] {
      IMG.Type = "JCHeader";
      IMG.StringID = "J100";
      IMG.Caption = "Old plan";
    });
    const auto id = IMG.RecordID;
    tlytest::addRow(IMAGEDATA, [id] {
      IMD.ImageRecordID = id;
      IMD.FileName = "old.pdf";
      IMD.Content = "%PDF";
    });
    tlytest::changeJob("J100", [] { JCH.Attachments = 1; });
  };
  stored();
  undo_ = [&](const wf::Rows&) { stored(); };
  const auto press = [](const char* answer) {
    return [=](ui::Script& s) {
      s.tab("?TAB:11")
          .choose("?IMAGELIST", 1)
          .press("?DELETEIMAGE")
          .answer(answer, "Are you sure you want to delete the highlighted attachment?");
    };
  };
  expectRuns(kDetached, press("&Yes"), press("&No"));
}

TEST_P(JobTabWriterFields, ANoteAdded) {
  const auto note = [](const char* leave) {
    return [=](ui::Script& s) {
      s.tab("?TAB:9")
          .press("?INSERT:4")
          .window("Adding a Note")
          .type("?NOTE:HEADING", "Crane")
          .type("?NOTE:NOTE", "Hired for two weeks")
          .check("?FLAGGED", true)
          .press(leave);
    };
  };
  expectRuns(kNoted, note("?OK"), note("?CANCEL"));
}

TEST_P(JobTabWriterFields, AWageRowDeletedWithItsFringeTable) {
  const auto stored = [] {
    for (const char* craft : {"CARP", "ELEC"})
      tlytest::addRow(JCWAGE, [craft] {
        JCW.JobID = "J100";
        JCW.CertifiedID = craft;
      });
    tlytest::addRow(PRUNTABL, [] {
      PRUT.JobID = "J100";
      PRUT.CertifiedID = "CARP";
      PRUT.Description = "Carpenters";
    });
    const auto table = PRUT.TableID;
    for (int i = 1; i <= 2; ++i)
      tlytest::addRow(PRUNDET, [table, i] {
        PRUD.TableID = table;
        PRUD.FringeID = static_cast<std::uint8_t>(i);
      });
  };
  stored();
  undo_ = [&](const wf::Rows&) {
    ASSERT_TRUE(db::Connection::current()->exec("DELETE FROM JCWAGE; DELETE FROM PRUNTABL; DELETE FROM PRUNDET"));
    stored();
  };
  const auto press = [](const char* answer) {
    return [=](ui::Script& s) {
      s.tab("?TAB:5").choose("?LIST:4", 1).press("?DELETE:5").answer(answer, "Are you sure you want to delete the highlighted record?");
    };
  };
  expectRuns(kWageDeleted, press("&Yes"), press("&No"));
}

INSTANTIATE_TEST_SUITE_P(Backends, JobTabWriterFields, ::testing::Values(Backend::File, Backend::Server),
                         [](const auto& info) { return tlytest::backendName(info.param); });

}  // namespace
