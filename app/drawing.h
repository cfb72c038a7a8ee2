// Draws a calculation's picture on the plotting object: the world window, then the curve with
// its marker or the bars pulled from their walk, the threshold's bar in red.
#pragma once

#include "core/calculation.h"

class PlotCanvas;

// Completes result (core::Complete), draws it and, for the bars, takes their figures. A fault
// ends it where it happens; what was drawn before stays. The pen is left red after a curve and
// black after the bars; the next drawing sets its colour itself.
void Draw(PlotCanvas& plot, core::Result& result);
