/*
 * Holds the one definition behind each queue the header declares extern.
 */
#include "calc/CalcQueues.h"

namespace tlyjc {

rt::SharedQueue<ChangeOrderDetailRow> ChangeOrderDetailQueue;
rt::SharedQueue<LaborHoursRow> LaborHoursQueue;

}  // namespace tlyjc
