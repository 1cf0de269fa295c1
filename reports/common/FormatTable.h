#pragma once
// The table a family keeps its saved formats in: JCLIMITS for the job-cost
// families, APLIMITS for the universal job report. The shared browse, form
// and format functions reach the row in the table's buffer through its
// metadata, by the names both tables give the fields they share (LimitID,
// UserID, Report, ReportTitle, ModifyDate, Locked); list rows and
// favourites of a format carry the table's tag.
#include <cstdint>
#include <string>
#include <string_view>

#include "db/File.h"
#include "db/FileManager.h"
#include "rt/Value.h"

namespace tlyjc {

struct FormatTable {
  db::File& (*file)();           // the calling thread's file; its buffer holds the row
  db::FILEMANAGER& (*access)();  // and its file manager
  db::Key byId;                  // LimitID, unique, numbered on insert
  db::Key byReport;              // kind, then title: the browse's order
  const char* prefix;            // "JCL": window labels and filters
  const char* tag;               // LL:LimitFile and ML:LimitFile: "JCLimits"

  // A field of the row in the buffer.
  rt::Value get(std::string_view field) const;
  void set(std::string_view field, const rt::Value& value) const;
  std::uint32_t limitId() const { return static_cast<std::uint32_t>(get("LimitID").toInt()); }
  // "?JCL:REPORTTITLE": the control of a field in a family's window.
  std::string control(std::string_view field) const;
  // True when a list row's or favourite's LimitFile names this table.
  bool tags(std::string_view limitFile) const;
};

// JCLIMITS: every job-cost family.
const FormatTable& JobCostFormats();
// APLIMITS: the universal job report.
const FormatTable& UniversalFormats();

}  // namespace tlyjc
