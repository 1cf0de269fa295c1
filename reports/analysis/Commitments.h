#pragma once
// The commitments analysis's own arithmetic, apart from any table.
#include "rt/Decimal.h"

namespace tlyjc::analysis {

struct CommitmentFigures {
  rt::Decimal overrun, projected, committedRemaining, remainingBudget;
};

// A budget line's expected overrun from its revised `budget`, its `cost` to
// date, its committed `contract` and the part of it `invoiced`: the cost
// already beyond the budget, the invoices beyond the contracts, the
// commitments beyond the budget, and what the costs still to come add
// beyond all of these (each at least 0). The projected total is the budget
// and that overrun; the committed cost remaining is the contract less the
// invoiced part, the remaining budget the budget less the cost.
CommitmentFigures WorkOutCommitments(const rt::Decimal& budget, const rt::Decimal& cost, const rt::Decimal& contract,
                                     const rt::Decimal& invoiced);

}  // namespace tlyjc::analysis
