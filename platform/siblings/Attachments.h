#pragma once
// Attachment content kept in the company file (table IMAGEDATA), one row per
// IMAGES row. The suite's entries STOREIMAGEFILE, EXTRACTIMAGEFILE and
// REMOVEIMAGEFILE work on the current IMAGES row of the calling thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace siblings {

// The most an attached file may hold.
inline constexpr std::size_t kMostAttachmentBytes = std::size_t{64} << 20;

// Stores the content of the host file `path` for attachment `imageRecordId`,
// replacing what it held. Only a regular file of at most
// kMostAttachmentBytes is read (rt::readRegularFile). False (error state
// set, nothing stored) when the file cannot be read, with `why` then saying
// so to the user ("The file … cannot be attached: it is a folder."), or when
// the row cannot be written (`why` empty).
bool storeAttachment(std::int32_t imageRecordId, const std::string& path, std::string* why = nullptr);
// Why `path` cannot be attached, in those words; empty when it can.
std::string attachableProblem(const std::string& path);
// Writes the stored content into a new folder of the process's private page
// folder under the stored file name and answers its path; empty when nothing
// is stored or it cannot be written.
std::string extractAttachment(std::int32_t imageRecordId);
// Removes the stored content (none stored is no failure). Uses the thread's
// connection, so it is part of a transaction the caller has begun.
bool removeAttachment(std::int32_t imageRecordId);
bool hasAttachmentContent(std::int32_t imageRecordId);

// Removes the attachment row `imageRecordId` of IMAGES together with its
// content, in one transaction; a failure is shown with the runtime's error
// (" Deleting Images") and leaves both. Leaves IMG cleared of the row.
bool deleteAttachmentRow(std::int32_t imageRecordId);

// The kind of an attachment from the extension of its path: "PDF",
// "Bitmap", "DOC", "PPT", "TXT", "XL", "WebPage" or "Other".
std::string attachmentKind(const std::string& path);

}  // namespace siblings

// On the current IMAGES row: STOREIMAGEFILE stores the file named by
// IMG:FilePath; EXTRACTIMAGEFILE leaves the extracted file's name in
// PDFFILENAME (blank when there is none); REMOVEIMAGEFILE removes the content.
extern "C" void STOREIMAGEFILE();
extern "C" void EXTRACTIMAGEFILE();
extern "C" void REMOVEIMAGEFILE();
