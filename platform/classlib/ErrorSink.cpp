/*
 * Routes the error object's messages to message boxes and returns the user's answer to it. Without
 * the database header, installing does nothing.
 */
#include "classlib/ErrorSink.h"

#include "ui/Dialogs.h"

#if __has_include("db/ErrorClass.h")
#include "db/ErrorClass.h"
#define TLY_ERRORSINK_DB 1
#endif

namespace classlib {

void InstallErrorSink() {
#ifdef TLY_ERRORSINK_DB
  db::ERRORCLASS::setSink([](const db::ErrorMessage& m) {
    const char* icon = m.icon == 1 ? ui::Icon::Question : m.icon == 2 ? ui::Icon::Information : ui::Icon::Exclamation;
    return ui::MESSAGE(m.text, m.title, icon, m.buttons);
  });
#endif
}

}  // namespace classlib
