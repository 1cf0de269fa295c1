#pragma once
// The display picture of a table field by its bound name ("JCC:CostCode"):
// what a report or the designer's field list shows it through when nothing
// chooses another. Text shows whole (up to 255 characters), numbers with a
// leading minus where they can be negative, decimals with digit grouping
// and their places, dates as month/day/two-digit year.
#include <string>
#include <string_view>

namespace data {

// "" for a name that is no field.
std::string DisplayPicture(std::string_view boundName);

}  // namespace data
