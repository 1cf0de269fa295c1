#pragma once
// Lets windows and browses find record fields by name ("JCH:JobID"): the
// prefix names the table, the rest the field of the calling thread's buffer.
// Installed once; window managers and browses do it themselves.
#include <string_view>

#include "ui/FieldRef.h"

namespace classlib {

void InstallFieldResolver();
// The field of the calling thread's record buffer; false when unknown.
bool FindDataField(std::string_view name, ui::FieldRef& out);
// The same field's storage in the calling thread's buffer and how its value
// is read there, for a reader taking it row after row (a list's cells);
// false when unknown.
struct DataFieldPlace {
  const void* at = nullptr;
  rt::Value (*get)(const void* at) = nullptr;
};
bool FindDataFieldPlace(std::string_view name, DataFieldPlace& out);
// True when `name` ("JCH:JobID" or "JobID") names the field `field`, case aside.
bool SameField(std::string_view name, std::string_view field);

}  // namespace classlib
