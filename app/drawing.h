// Draws a calculation's picture on the plotting object: the core's drawing (core::DrawPicture)
// on the plot's mapping and the form's canvas, the curve and the bars in black, the marker and
// the threshold's bar in red.
#pragma once

#include "core/calculation.h"

class PlotCanvas;

// Completes result (core::Complete), draws it and, for the bars, takes their figures. A fault
// ends it where it happens; what was drawn before stays. The pen is left red after a curve and
// black after the bars; the next drawing sets its colour itself.
void Draw(PlotCanvas& plot, core::Result& result);
