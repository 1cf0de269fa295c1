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
// True when `name` ("JCH:JobID" or "JobID") names the field `field`, case aside.
bool SameField(std::string_view name, std::string_view field);

}  // namespace classlib
