#pragma once
// Shows the error object's messages (file failures, the procedures' own) in
// message boxes of the window model.
namespace classlib {

void InstallErrorSink();

}  // namespace classlib
