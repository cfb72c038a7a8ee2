// The drawing strip as a screen reader meets it: an image over the strip, named in words after
// what the last calculation drew there.
#pragma once

#include "core/calculation.h"

#include <QString>

class TForm1;

// The words for the drawing of a calculation (core::DrawingName), with the user's decimal
// separator.
QString DrawingName(const core::Result& result);

// Lays form.Drawing over the strip and names it: after the result's drawing, or, without one,
// as a strip that shows no result (blank, or left half drawn by a command that failed).
void DescribeDrawing(TForm1& form, const core::Result* result);
