#pragma once
// Project managers and superintendents. The role queues the job manager
// form offers and the main markers it leaves for the job form are hand-over
// values of frame/HandOver.h (ProjectManagerQueue, SuperintendentQueue,
// NewMainManagerID, NewMainSuperID).

extern "C" {
// "Project Managers and Superintendents"; rebuilds the role queues on close.
void BROWSEPREMPMANAGER();
// "Changing Job Manager Settings" of the employee in the PREMP buffer.
void UPDATEPREMPMANAGER();
// The job manager form on the JCMANAGER buffer.
void UPDATEJCMANAGER();
}

#include "db/FileDecl.h"

namespace tlyjc {

// Empties both role queues, gives each its blank first row (employee 0,
// "no employee") and fills them with the active employees of each role in
// the order of `order` (a PREMP key: name order unless the caller asks for
// another); an employee with both flags is in both. Employees that cannot
// all be read leave both queues empty, the failure told. The caller's PREMP
// buffer stays as it was.
void FillRoleQueues(const db::Key& order);
void FillRoleQueues();

}  // namespace tlyjc
