/*
 * Turns a number from 1 to 702 into one or two column letters.
 */
#include "siblings/ColumnName.h"

std::string GETCOLUMNNAME(int n) {
  if (n < 1 || n > 26 * 27) return {};
  if (n <= 26) return std::string(1, static_cast<char>('A' + n - 1));
  // For 28, first is 27 / 26 = 1 and second is 27 % 26 = 1, giving "AB".
  const int first = (n - 1) / 26;  // 1..26
  const int second = (n - 1) % 26;
  return std::string{static_cast<char>('A' + first - 1), static_cast<char>('A' + second)};
}
