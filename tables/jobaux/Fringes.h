#pragma once
// Union wage tables (PRUNTABL) and their fringe benefit lines (PRUNDET).
#include <cstdint>
#include <vector>

extern "C" {
// The union wage table form; REPORTFILTER "Job Fringes" + job (12-21) +
// certified class (22-29) makes it the fringe table of one job and class.
void UPDATEPRUNTABLJC();
// The fringe line form on the PRUNDET buffer (its table from PRUD:TableID).
void UpdatePRUnDetJC();
}

namespace tlyjc {

// The fringe ids used by the other lines of the table being edited, filled
// by the table form before it opens the line form; one per thread.
extern thread_local std::vector<std::int32_t> FringeInUseQueue;

// The fringe line form for a line of table `table`.
void UpdatePRUnDetJC(std::uint16_t table);

}  // namespace tlyjc
