#pragma once
// A figure laid out by its number picture in room of the caller's, for the
// report engine: no string, no append (Picture::formatTo is the way for
// every other value). Kept apart from Picture.h, which nearly everything
// includes.
#include <cstddef>
#include <string_view>

#include "rt/Decimal.h"
#include "rt/Picture.h"

namespace rt {

// The room a figure is laid out in.
inline constexpr std::size_t kFigureRoom = 240;

// Lays out the text Picture::formatTo(out, v) appends for `v` through a
// number picture, somewhere in `room` (kFigureRoom bytes), and answers true
// with `text` on it; false, with nothing laid out, for a picture of another
// kind and for the rare figure that takes the long way.
bool layFigure(const Picture& picture, const Decimal& v, char* room, std::string_view& text);

}  // namespace rt
