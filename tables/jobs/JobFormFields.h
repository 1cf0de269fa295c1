#pragma once
// Routines behind the job form's customer, address, department, date,
// certification and attachment controls that touch other rows.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/HandOver.h"
#include "rt/DateTime.h"

namespace tlyjc::jobs {

// "Family; Given" becomes "Given Family"; a name without ";" stays.
std::string OwnerNameFromCustomer(const std::string& name);
// An important customer note as the notice shows it: from position 50 on,
// the first blank at or after the position becomes a line break, and the
// search goes on 50 characters later.
std::string WrapNoteForNotice(const std::string& text);

// The department spliced into the ledger account of every budget line of
// the job, in one transaction; false with nothing written when a line could
// not be read, which it tells.
bool SpliceDepartmentIntoBudgetLines(const std::string& job, const std::string& department,
                                     const DepartmentLayout& layout);

// The latest date of the job's payroll detail lines whose transaction is
// not voided (0 when none); `anyLine` tells whether the job has lines at all.
rt::Date LatestDateWorked(const std::string& job, bool& anyLine);

// Attachment kind from the path's extension ("PDF", "Bitmap", "DOC", "PPT",
// "TXT", "XL", "WebPage", "Other").
std::string AttachmentType(const std::string& path);
// The caption of a new attachment: the file name when the setting
// "AttachmentCaption" is "F" (its default), else "Job " and the job id.
std::string AttachmentCaption(const std::string& path, const std::string& job);
// File names of a drop, whole (names may hold commas).
// Adds one attachment row per file with its content, each in its own
// transaction; a row whose content cannot be stored is not kept. Answers how
// many were added.
int AddJobAttachments(const std::string& job, const std::vector<std::string>& files);
// Removes the attachment row and its content together.
bool DeleteAttachment(std::int32_t recordId);
// Files the desktop would run rather than show (programs, scripts,
// launchers): never handed to the desktop opener.
bool RunnableFile(const std::string& path);

// Deletes the wage row with the union fringe table of its job and craft and
// that table's lines, in one transaction.
bool DeleteWageRow(std::int32_t recordId);

// A name and postal address, as the customer, vendor and job windows copy
// them between records.
struct PostalAddress {
  std::string name, address, address2, city, state, zip, phone, fax;
};
// The customer in the ARC buffer; the vendor in the APV buffer.
PostalAddress CustomerAddress();
PostalAddress VendorAddress();

// Help topic of the job form's tab (1–11, the Attachments tab last); blank
// for any other number.
std::string JobFormHelpTopic(int tab);

}  // namespace tlyjc::jobs
