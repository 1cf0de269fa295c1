/*
 * Does the row work behind the job form as free functions that keep no state of their own. They
 * pass data through the shared record buffers, so a call may leave a buffer such as PRDET, PRTR,
 * IMG or JCW on another row. Attachment inserts and wage deletes open a JobBatch, check that it is
 * ok, and count as done only once commit succeeds. Key walks collect ids or dates first and act on
 * them afterwards. The remaining functions shape names, notes, captions, addresses and help topics
 * for display.
 */
#include "tables/jobs/JobFormFields.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "data/Globals.h"
#include "data/tables/AllTables.h"
#include "db/ReadScope.h"
#include "frame/MessageBox.h"
#include "rt/Errors.h"
#include "rt/OutsideFiles.h"
#include "rt/IniFile.h"
#include "rt/Strings.h"
#include "siblings/Attachments.h"
#include "siblings/SiblingEntries.h"
#include "tables/jobs/BudgetActions.h"
#include "tables/jobs/JobBatch.h"

namespace tlyjc::jobs {

// "Smith; John" splits at the first ";" into "Smith" and the trimmed "John", giving "John Smith".
std::string OwnerNameFromCustomer(const std::string& name) {
  const std::string n = rt::CLIP(name);
  const auto semi = n.find(';');
  if (semi == std::string::npos) return n;
  std::string given(rt::trimView(std::string_view(n).substr(semi + 1)));
  return given + " " + rt::CLIP(n.substr(0, semi));
}

std::string WrapNoteForNotice(const std::string& text) {
  std::string t = rt::CLIP(text);
  // Index 49 is the 50th character. If the first blank from there is at index 53, it becomes "|"
  // and the search resumes at 103. Words are not cut, so a line can run past 50 characters, and
  // the text keeps its length.
  std::size_t pos = 49;
  while (pos < t.size()) {
    if (t[pos] == ' ') {
      t[pos] = '|';
      pos += 50;
    } else {
      ++pos;
    }
  }
  return t;
}

bool SpliceDepartmentIntoBudgetLines(const std::string& job, const std::string& department,
                                     const DepartmentLayout& layout) {
  // Lines it could not all read would keep the old department.
  const db::ReadScope reads;
  const std::vector<std::int32_t> ids = JobBudgetLineIds(job);
  if (!reads.tellUnlessWhole(*Access_JCCOST.Errors())) return false;
  // The ids are complete before the first line is rewritten. The change itself touches just the
  // account in the JCC buffer.
  return RewriteBudgetLines(job, ids, [&](std::size_t) {
    JCC.ControlAccount = SpliceDepartment(JCC.ControlAccount.clip(), department, layout);
  });
}

// A result of 0 with `anyLine` true means the job has payroll lines but none gave a usable date,
// for instance because their transactions are voided.
rt::Date LatestDateWorked(const std::string& job, bool& anyLine) {
  anyLine = false;
  struct Line {
    rt::Date date;
    std::int32_t trans;
  };
  std::vector<Line> lines;
  CLEAR(PRDET);
  PRDET.JobID = job;
  db::SET(PRDET_KEYJOBID, PRDET_KEYJOBID);
  for (;;) {
    db::NEXT(PRDETAIL);
    if (rt::ERRORCODE() || !rt::sameTextNoCase(PRDET.JobID.clip(), job)) break;
    lines.push_back({PRDET.Date, PRDET.TransID});
  }
  rt::clearError();
  anyLine = !lines.empty();
  rt::Date latest = 0;
  for (const Line& l : lines) {
    // Looks up a transaction only when its line could raise the result. For days 10, 30 (voided)
    // and 20, day 10 is taken, 30 is looked up and refused, and 20 becomes the answer.
    if (l.date <= latest) continue;
    CLEAR(PRTR);
    PRTR.TransID = l.trans;
    db::GET(PRTRANS, PRTR_KEYTRANSID);
    // A transaction that is not found counts as not voided, so its line still gives a date.
    const bool voided = rt::ERRORCODE() == 0 && PRTR.Voided;
    rt::clearError();
    if (!voided) latest = l.date;
  }
  return latest;
}

std::string AttachmentType(const std::string& path) { return siblings::attachmentKind(path); }

std::string AttachmentCaption(const std::string& path, const std::string& job) {
  const std::string setting =
      rt::IniFile(rt::CLIP(INIPATH.view()) + "\\TYSetup.ini").get("Zentrova Tallyra", "AttachmentCaption", "F");
  if (rt::CLIP(setting) != "F") return "Job " + rt::CLIP(job);
  const std::string p = rt::CLIP(path);
  // Both separators are accepted, so Windows and Unix paths alike come down to the file name.
  const auto slash = p.find_last_of("\\/");
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

int AddJobAttachments(const std::string& job, const std::vector<std::string>& files) {
  int added = 0;
  for (const std::string& file : files) {
    // A folder, pipe, device or file too large is told and left out.
    if (const std::string problem = siblings::attachableProblem(file); !problem.empty()) {
      ShowMessage({problem, "Attachment", MessageIcon::Exclamation});
      continue;
    }
    JobBatch batch({&IMAGES, &IMAGEDATA});
    // Without a transaction the remaining files are given up; those already added stay and are
    // counted.
    if (!batch.ok()) break;
    // Prepares the new row, so it has to come before the fields are filled.
    Access_IMAGES.PrimeRecord();
    IMG.Type = "JCHeader";
    IMG.NumericID = 0;
    IMG.StringID = job;
    IMG.FilePath = file;
    IMG.Caption = AttachmentCaption(file, job);
    IMG.ImageType = AttachmentType(file);
    IMG.FileDate = GETFILEDATE(file);
    IMG.FileTime = GETFILETIME(file);
    // A file date or time of 0 is replaced by the current one.
    if (IMG.FileDate == 0) IMG.FileDate = rt::TODAY();
    if (IMG.FileTime == 0) IMG.FileTime = rt::CLOCK();
    db::ADD(IMAGES);
    if (rt::ERRORCODE()) {
      batch.fail("");
      ShowMessage({"Error Inserting Images", "", MessageIcon::None});
      continue;
    }
    // The row and its content stand or fall together.
    if (!siblings::storeAttachment(IMG.RecordID, file)) {
      batch.fail(" Storing " + file);
      continue;
    }
    // Counted after the commit, so the answer covers only rows that were really kept.
    if (batch.commit()) ++added;
  }
  return added;
}

bool DeleteAttachment(std::int32_t recordId) { return siblings::deleteAttachmentRow(recordId); }

bool RunnableFile(const std::string& path) {
  std::string ext;
  const auto slash = path.find_last_of("\\/");
  // The dot is looked for in the file name alone; otherwise a folder such as "v1.sh/readme" would
  // lend its ending to the file.
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos) ext = name.substr(dot + 1);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold. "EXE" and "exe" then match alike.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const runnable[] = {"desktop", "sh",  "bash", "exe", "bat", "cmd", "com", "msi", "jar",
                                         "appimage", "run", "bin", "py",  "pl",  "js",  "vbs", "ps1", "scr",
                                         "lnk", "url",     "pif", "csh", "zsh", "ksh", "elf", "so"};
  if (std::find(std::begin(runnable), std::end(runnable), ext) != std::end(runnable)) return true;
  // Content that the system would start whatever its name: scripts and
  // programs. Only a regular file is looked into (a pipe would wait).
  std::string head;
  if (!rt::readRegularFileStart(path, 4, head)) return false;
  if (head.size() >= 2 && head[0] == '#' && head[1] == '!') return true;
  // The literal is in two pieces because "E" is a hex digit and would otherwise be read as part of
  // the \x escape.
  if (head == "\x7f" "ELF") return true;
  return false;
}

// Reads the wage row for its job and craft, removes the matching table's lines, then the table,
// then the wage row. A failure at any step returns before commit.
bool DeleteWageRow(std::int32_t recordId) {
  JobBatch batch({&JCWAGE, &PRUNTABL, &PRUNDET});
  if (!batch.ok()) return false;
  CLEAR(JCW);
  JCW.RecordID = recordId;
  db::GET(JCWAGE, JCW_KEYRECORDID);
  if (batch.failed(" Getting JCWage")) return false;
  CLEAR(PRUT);
  PRUT.JobID = JCW.JobID;
  PRUT.CertifiedID = JCW.CertifiedID;
  db::GET(PRUNTABL, PRUT_KEYJOBCERT);
  // A wage row without a table is normal, so this error is cleared before batch.failed could take
  // it for a failure.
  const bool table = rt::ERRORCODE() == 0;
  rt::clearError();
  if (table) {
    const std::uint16_t id = PRUT.TableID;
    // Ids are gathered first, so that deleting does not disturb the walk along the key.
    std::vector<std::int32_t> lines;
    CLEAR(PRUD);
    PRUD.TableID = id;
    db::SET(PRUD_KEYTABLEID, PRUD_KEYTABLEID);
    for (;;) {
      db::NEXT(PRUNDET);
      if (rt::ERRORCODE() || PRUD.TableID != id) break;
      lines.push_back(PRUD.RecordID);
    }
    rt::clearError();
    for (std::int32_t l : lines) {
      CLEAR(PRUD);
      PRUD.RecordID = l;
      db::GET(PRUNDET, PRUD_KEYRECORDID);
      // When the read fails the delete is skipped and the error stays set, for batch.failed to
      // find on the next line.
      if (!rt::ERRORCODE()) db::DELETE(PRUNDET);
      if (batch.failed(" Deleting PRUnDet")) return false;
    }
    db::DELETE(PRUNTABL);
    if (batch.failed(" Deleting PRUnTabl")) return false;
  }
  CLEAR(JCW);
  JCW.RecordID = recordId;
  db::GET(JCWAGE, JCW_KEYRECORDID);
  if (!rt::ERRORCODE()) db::DELETE(JCWAGE);
  if (batch.failed(" Deleting JCWage")) return false;
  return batch.commit();
}

PostalAddress CustomerAddress() {
  return {ARC.CustomerName.clip(), ARC.Address.clip(), ARC.Address2.clip(), ARC.City.clip(),
          ARC.State.clip(),        ARC.Zip.clip(),     ARC.Phone.clip(),    ARC.Fax.clip()};
}

PostalAddress VendorAddress() {
  // The values fill PostalAddress by position, so their order must follow the struct. Phone and
  // fax stay empty for a vendor.
  return {APV.VendorName.clip(), APV.Address.clip(), APV.Address2.clip(), APV.City.clip(), APV.State.clip(),
          APV.Zip.clip(),        {},                  {}};
}

std::string JobFormHelpTopic(int tab) {
  static const char* const anchors[] = {
      "jc_js_general_tab",        "jc_js_budget_tab",         "jc_js_change_orders_tab", "jc_js_job_site_tab",
      "jc_js_certification_tab",  "jc_js_architect_tab",      "jc_js_financing_tab",     "jc_js_billings_phases_tab",
      "jc_js_notes_and_user_tab", "jc_js_user_defined_tab",   "attachments_tab"};
  // Tabs count from 1 and the array from 0: tab 2 takes anchors[1] and gives
  // "html/JC_Job_Setup.htm#jc_js_budget_tab". The upper limit follows the array's size.
  if (tab < 1 || tab > static_cast<int>(std::size(anchors))) return {};
  return std::string("html/JC_Job_Setup.htm#") + anchors[tab - 1];
}

}  // namespace tlyjc::jobs
