#pragma once
// Requests and responses of window procedures, and the severity levels the
// class library's operations return.
namespace classlib {

enum Request : int { InsertRecord = 1, ChangeRecord = 2, DeleteRecord = 3, SelectRecord = 4, ViewRecord = 6 };
enum Response : int { RequestCompleted = 1, RequestCancelled = 2 };

namespace Level {
enum : int { Benign = 0, User = 1, Program = 2, Fatal = 3, Cancel = 4, Notify = 5 };
}

}  // namespace classlib
