// The drawing strip as a screen reader meets it: an image over the strip, named in words after
// what the last calculation drew there.
#pragma once

#include "calculation.h"

#include <QString>

class TForm1;

// The words for the drawing of calc, made from the form's selection and fields as the
// calculation read them; numbers carry the user's decimal separator.
QString DrawingName(const TForm1& form, const Calculation& calc);

// Lays form.Drawing over the strip and names it: after calc's drawing, or, without calc, as a
// strip that shows no result (blank, or left half drawn by a command that failed).
void DescribeDrawing(TForm1& form, const Calculation* calc);
