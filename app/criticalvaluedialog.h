// The question behind "Find grænseværdi…": which of the report's figures, and what probability
// it should show. A small modal dialog over the main window; the window finds the threshold.
#pragma once

#include "core/form.h"
#include "core/inverse.h"

#include <QDialog>

class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The command that opens the dialog, as its menus name it.
inline constexpr const char* FindCriticalValueCommand = core::FindThresholdCommand.text;

class CriticalValueDialog : public QDialog {
public:
    // Centred over `parent` when it runs; takes the parent window's font and colours.
    explicit CriticalValueDialog(QWidget* parent);

    // Binomial and Poisson: the figures the core offers for the bars (a figure asked last that
    // is not offered is shown as the one checked at start).
    void SetDiscrete(bool discrete);

    // After OK: the figure and the probability, strictly between 0 and 1.
    core::Tail Tail() const { return tail_; }
    double Probability() const { return probability_; }

    // OK: reads the probability with the locale's separator (core::ReadProbability). An empty
    // field, a text that is no number and a value outside (0, 1) give an error box, and the
    // dialog stays open with the field's text selected. A valid question is kept for the next
    // dialog of this run.
    void accept() override;

    // The dialog of the next opening starts empty, with ">" selected, as at start-up.
    static void ForgetLastQuestion();

    QLineEdit* ProbabilityEdit = nullptr;
    QGroupBox* FigureGroup = nullptr;
    QRadioButton* LowerButton = nullptr;
    QRadioButton* TwoSidedButton = nullptr;
    QRadioButton* UpperButton = nullptr;
    QLabel* TwoSidedNote = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    void Refuse(const char* message);
    core::Tail SelectedTail() const;

    core::Tail tail_ = core::StartTail;
    double probability_ = 0;
};
