#pragma once
// The lookups of this folder carry the library's standard window furniture
// (frame/WindowFrame.h); they open at STARTX/STARTY unless told otherwise.
#include "frame/WindowFrame.h"

namespace tlyjc {

struct LookupFrameSetup : WindowFrameSetup {
  LookupFrameSetup() { place = true; }
};
using LookupFrame = WindowFrame;

}  // namespace tlyjc
