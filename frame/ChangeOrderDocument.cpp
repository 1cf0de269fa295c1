/*
 * Defines the two shared values declared for printing change orders.
 */
#include "frame/ChangeOrderDocument.h"

namespace tlyjc {

rt::Shared<ChangeOrderDocument> ChangeOrderPrintHandOver;
rt::Shared<rt::Dec<15, 2>> CurrentBudget;

}  // namespace tlyjc
