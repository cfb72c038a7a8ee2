// The six distributions as the window shows them: each row ties a distribution of the
// calculation core to its radio button, its parameter fields in reading order and its click
// handler. Selection, enabling, the tab chain, the dispatch of OK, the description of the
// drawing and the tests all read this table; a seventh distribution is one more row here
// (and its controls in unit1.ui) beside its row in core/calculation.cpp.
#pragma once

#include "core/calculation.h"

#include <array>

class QLineEdit;
class QObject;
class QRadioButton;
class TForm1;
namespace Ui {
class Form1;
}

struct DistributionControls {
    const core::Distribution& distribution;
    QRadioButton* Ui::Form1::*button;
    std::array<QLineEdit * Ui::Form1::*, 2> fields; // the first parameterCount are used
    void (TForm1::*click)(QObject*);                // the form's RadioButtonNClick
};

extern const std::array<DistributionControls, core::DistributionCount> DistributionTable;

// The window's row of a distribution of the core.
const DistributionControls& ControlsOf(const core::Distribution& distribution);
// The window's row of the distribution with this key ("normal", "t", ..., "Poisson").
const DistributionControls& ControlsNamed(const char* key);
