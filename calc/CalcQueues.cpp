#include "calc/CalcQueues.h"

namespace tlyjc {

SharedQueue<ChangeOrderDetailRow> ChangeOrderDetailQueue;
SharedQueue<LaborHoursRow> LaborHoursQueue;
SharedQueue<CalcQueueRow> CalcQueue;

}  // namespace tlyjc
