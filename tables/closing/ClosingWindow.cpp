/*
 * Turns a record count into its label: 1 gives "1 Record", 0 "0 Records".
 */
#include "tables/closing/ClosingWindow.h"

#include "rt/Picture.h"
#include "rt/Strings.h"

namespace tlyjc {

std::string RecordCountText(long long n) {
  return rt::CLIP(rt::LEFT(rt::FORMAT(n, "@n20"))) + (n == 1 ? " Record" : " Records");
}

}  // namespace tlyjc
