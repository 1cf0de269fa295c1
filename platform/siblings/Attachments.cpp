/*
 * Keeps attachment content in table IMAGEDATA, one row per attachment, found by ImageRecordID.
 * Storing reads a checked host file and updates or inserts the row; extracting writes the bytes
 * back out to a fresh private folder. The functions share the global record IMD, which each fetch
 * overwrites. Deleting a whole attachment joins the IMAGES row and its content in one transaction,
 * and the extern "C" entries apply the single steps to the row in IMG.
 */
#include "siblings/Attachments.h"

#include <sys/stat.h>

#include <fstream>

#include "data/Globals.h"
#include "data/tables/IMAGEDATA.h"
#include "data/tables/IMAGES.h"
#include "db/File.h"
#include "report/PageFileQueue.h"
#include "rt/Errors.h"
#include "rt/OutsideFiles.h"
#include "rt/Paths.h"
#include "rt/Strings.h"
#include "ui/Dialogs.h"

namespace siblings {

namespace {

// The file's own name, without any folder of either kind; never a name that
// climbs out of the folder it is written into.
std::string baseName(const std::string& path) {
  std::string p = rt::CLIP(path);
  const auto cut = p.find_last_of("\\/");
  if (cut != std::string::npos) p.erase(0, cut + 1);
  // A path that ends in a separator leaves nothing after the cut, and "." or ".." would name a
  // folder, so these get a fixed name.
  if (p.empty() || p == "." || p == "..") p = "attachment";
  return p;
}

// Leaves IMAGEDATA open whatever the outcome, so the caller has to close it once it has finished
// with the row. On success IMD holds the row.
bool fetchContent(std::int32_t id) {
  Access_IMAGEDATA.Open();
  CLEAR(IMD);
  IMD.ImageRecordID = id;
  return Access_IMAGEDATA.TryFetch(IMD_KEYIMAGERECORDID) == db::Level::Benign;
}

}  // namespace

// Applies the same path conversion and size limit as storeAttachment, so a file can be checked
// beforehand without reading its content.
std::string attachableProblem(const std::string& path) {
  std::string why;
  if (rt::checkRegularFile(rt::hostPath(rt::CLIP(path)), kMostAttachmentBytes, &why)) return {};
  return "The file " + rt::CLIP(path) + " cannot be attached: " + why + ".";
}

bool storeAttachment(std::int32_t imageRecordId, const std::string& path, std::string* why) {
  if (why) why->clear();
  std::string bytes, reason;
  // Only a regular file is read, up to the limit: a pipe is never waited
  // on, a folder never stored as an empty attachment, a device never read
  // until memory runs out.
  if (!rt::readRegularFile(rt::hostPath(rt::CLIP(path)), kMostAttachmentBytes, bytes, &reason)) {
    if (why) *why = "The file " + rt::CLIP(path) + " cannot be attached: " + reason + ".";
    rt::setErrorText(rt::kNoFile, "File Not Read (" + reason + ")");
    return false;
  }
  // Whether a row exists decides between update and insert below, which keeps it to one content
  // row per attachment.
  const bool exists = fetchContent(imageRecordId);
  if (!exists) {
    Access_IMAGEDATA.PrimeRecord();
    // The id is set after PrimeRecord, so that priming the new record cannot overwrite it.
    IMD.ImageRecordID = imageRecordId;
  }
  IMD.FileName = baseName(path);
  IMD.Content = std::move(bytes);
  const int r = exists ? Access_IMAGEDATA.TryUpdate() : Access_IMAGEDATA.TryInsert();
  Access_IMAGEDATA.Close();
  return r == db::Level::Benign;
}

bool hasAttachmentContent(std::int32_t imageRecordId) {
  const bool found = fetchContent(imageRecordId);
  Access_IMAGEDATA.Close();
  return found;
}

std::string extractAttachment(std::int32_t imageRecordId) {
  const bool found = fetchContent(imageRecordId);
  // The table can be closed here because the name and content are taken from the IMD buffer
  // further down.
  Access_IMAGEDATA.Close();
  if (!found) return {};
  const std::string root = report::pageFolder();
  if (root.empty()) return {};
  std::string folder = root + "/att-XXXXXX";
  // mkdtemp fills in the X's in place and makes a new folder that only its owner can enter. Two
  // attachments with the same file name therefore never overwrite each other.
  if (!::mkdtemp(folder.data())) return {};
  const std::string file = folder + "/" + baseName(IMD.FileName.clip());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(IMD.Content.data(), static_cast<std::streamsize>(IMD.Content.size()));
  out.close();
  // Tested after close, so that a failed final flush, on a full disk for instance, also counts as
  // a failure.
  if (!out) return {};
  ::chmod(file.c_str(), 0600);
  return file;
}

bool removeAttachment(std::int32_t imageRecordId) {
  if (!fetchContent(imageRecordId)) {
    Access_IMAGEDATA.Close();
    // Nothing to remove counts as success; the error left by the fetch is cleared so that a later
    // ERRORCODE check does not trip over it.
    rt::clearError();
    return true;
  }
  const bool ok = Access_IMAGEDATA.TryDelete() == db::Level::Benign;
  Access_IMAGEDATA.Close();
  return ok;
}

bool deleteAttachmentRow(std::int32_t imageRecordId) {
  // Common way out once the transaction runs. The error text is taken first, because clearing and
  // rolling back would lose it, and the message comes after the rollback so that no transaction
  // stays open while the user reads it.
  auto failed = [](const char* operation) {
    const std::string text = rt::ERROR() + operation;
    rt::clearError();
    db::ROLLBACK();
    rt::clearError();
    ui::MESSAGE(text, "", ui::Icon::Exclamation);
    return false;
  };
  // When this fails there is no transaction to roll back, so the error is reported here and not
  // through failed().
  db::LOGOUT(5, {&IMAGES, &IMAGEDATA});
  if (rt::ERRORCODE()) {
    const std::string text = rt::ERROR() + " Starting a transaction";
    rt::clearError();
    ui::MESSAGE(text, "", ui::Icon::Exclamation);
    return false;
  }
  CLEAR(IMG);
  IMG.RecordID = imageRecordId;
  db::GET(IMAGES, IMG_KEYRECORDID);
  if (rt::ERRORCODE()) return failed(" Getting Images");
  // The content goes while the IMAGES row is still current in its buffer; any failure from here to
  // the commit undoes both deletions.
  if (!removeAttachment(imageRecordId)) return failed(" Removing the attachment's file");
  db::DELETE(IMAGES);
  if (rt::ERRORCODE()) return failed(" Deleting Images");
  db::COMMIT();
  if (rt::ERRORCODE()) return failed(" Committing");
  return true;
}

std::string attachmentKind(const std::string& path) {
  const std::string name = rt::CLIP(baseName(path));
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return "Other";
  // Two letters after the last dot are enough to cover the variants of an extension: "plan.tiff"
  // gives "TI" and so "Bitmap", "costs.xlsx" gives "XL".
  const std::string ext = rt::UPPER(name.substr(dot + 1, 2));
  if (ext == "PD") return "PDF";
  if (ext == "TI" || ext == "BM" || ext == "JP" || ext == "GI") return "Bitmap";
  if (ext == "DO") return "DOC";
  if (ext == "PP") return "PPT";
  if (ext == "TX") return "TXT";
  if (ext == "XL") return "XL";
  if (ext == "HT") return "WebPage";
  return "Other";
}

}  // namespace siblings

extern "C" void STOREIMAGEFILE() { siblings::storeAttachment(IMG.RecordID, IMG.FilePath.clip()); }

extern "C" void EXTRACTIMAGEFILE() { PDFFILENAME = siblings::extractAttachment(IMG.RecordID); }

extern "C" void REMOVEIMAGEFILE() { siblings::removeAttachment(IMG.RecordID); }
