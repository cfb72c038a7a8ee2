/*
 * Asks for a probability and one of the report's figures, and holds the answer for the caller to
 * read after OK. The constructor fills the controls from the question kept in Last() and starts in
 * the form for a curve; SetDiscrete then fits the choices to the distribution. On OK the text is
 * checked first, and only a valid question is stored and closes the dialog. Last() is shared by
 * all dialogs of the process, while tail_ and probability_ belong to one.
 */
#include "criticalvaluedialog.h"

#include "core/command.h"
#include "core/form.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/sysutils.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The question asked last in this run, as long as the core keeps it: the probability as typed,
// and the figure.
struct LastQuestion {
    QString probability;
    core::Tail tail = core::StartTail;
};
// Created at first use and gone with the process, so nothing is written to disk here.
LastQuestion& Last() {
    static LastQuestion last;
    return last;
}

} // namespace

CriticalValueDialog::CriticalValueDialog(QWidget* parent) : QDialog(parent) {
    // The main window's font and colours, as its own controls have them.
    setAttribute(Qt::WA_WindowPropagation);
    setWindowTitle(QString::fromUtf8(core::FindCaption));
    // CustomizeWindowHint turns off the default title bar hints, so only the ones listed here are
    // requested.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    ProbabilityEdit = new QLineEdit(this);
    ProbabilityEdit->setAccessibleName(QString::fromUtf8(core::ProbabilityName));
    ProbabilityEdit->setAccessibleDescription(QString::fromUtf8(core::ProbabilityHint));
    auto* probabilityLabel =
        new QLabel(QString::fromStdString(core::Mnemonic(core::ProbabilityLabel)), this);
    probabilityLabel->setBuddy(ProbabilityEdit);
    // A screen reader names the field after its label; without the accelerator's "&".
    probabilityLabel->setAccessibleName(QString::fromUtf8(core::ProbabilityName));

    // Named by the report's tags; a screen reader hears what each one is.
    FigureGroup = new QGroupBox(QString::fromStdString(core::Mnemonic(core::FigureCaption)), this);
    FigureGroup->setAccessibleName(QString::fromUtf8(core::FigureCaption.text));
    // The core's choices come in the dialog's order.
    QRadioButton** buttons[] = {&LowerButton, &TwoSidedButton, &UpperButton};
    // TailChoices must hold exactly three entries, lower, two-sided, upper, because i also indexes
    // the three button slots; SetDiscrete relies on the same pairing. The shared parent
    // FigureGroup makes the radio buttons exclude each other.
    for (size_t i = 0; i < core::TailChoices.size(); ++i) {
        const core::TailChoice& choice = core::TailChoices[i];
        *buttons[i] = new QRadioButton(QString::fromUtf8(choice.tag), FigureGroup);
        (*buttons[i])->setAccessibleName(QString::fromUtf8(choice.name));
    }
    TwoSidedNote = new QLabel(QString::fromUtf8(core::TwoSidedNote), FigureGroup);

    auto* choices = new QHBoxLayout;
    choices->addWidget(LowerButton);
    choices->addWidget(TwoSidedButton);
    choices->addWidget(UpperButton);
    choices->addStretch();
    auto* group = new QVBoxLayout(FigureGroup);
    group->addLayout(choices);
    group->addWidget(TwoSidedNote);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(core::FindOkText));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(core::FindCancelText));
    connect(Buttons, &QDialogButtonBox::accepted, this, &CriticalValueDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &CriticalValueDialog::reject);

    auto* field = new QFormLayout;
    field->addRow(probabilityLabel, ProbabilityEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(FigureGroup);
    layout->addWidget(Buttons);
    // Ties the dialog to its size hint: the user cannot resize it, and it adapts when SetDiscrete
    // hides or shows the two-sided choice and its note.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter is OK wherever the focus is, Escape Cancel (QDialog's own keys).
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    vcl::KeepEnterForDefaultButton(*this);
    setTabOrder(ProbabilityEdit, LowerButton);
    setTabOrder(LowerButton, TwoSidedButton);
    setTabOrder(TwoSidedButton, UpperButton);
    setTabOrder(UpperButton, Buttons);
    vcl::TabStopOnCheckedButton({LowerButton, TwoSidedButton, UpperButton});

    const LastQuestion& last = Last();
    ProbabilityEdit->setText(last.probability);
    ProbabilityEdit->selectAll();
    // Must come before SetDiscrete, which picks the checked button from tail_.
    tail_ = last.tail;
    SetDiscrete(false);
    ProbabilityEdit->setFocus(Qt::OtherFocusReason);
}

// Starts from tail_, not from the button checked now, so a call discards a choice clicked since.
// tail_ itself is left alone: if a two-sided question is not offered for bars, another button is
// checked, but SetDiscrete(false) brings the two-sided one back.
void CriticalValueDialog::SetDiscrete(bool discrete) {
    const core::Shape shape = discrete ? core::Shape::Bars : core::Shape::Curve;
    QRadioButton* const buttons[] = {LowerButton, TwoSidedButton, UpperButton};
    const core::Tail tail = core::OfferedTail(shape, tail_);
    for (size_t i = 0; i < core::TailChoices.size(); ++i) {
        const core::Tail offered = core::TailChoices[i].tail;
        buttons[i]->setVisible(core::TailOffered(shape, offered));
        if (offered == tail)
            buttons[i]->setChecked(true);
    }
    TwoSidedNote->setVisible(core::TailOffered(shape, core::Tail::TwoSided));
}

core::Tail CriticalValueDialog::SelectedTail() const {
    if (LowerButton->isChecked())
        return core::Tail::Lower;
    // isVisibleTo asks whether the button would show along with the dialog, so the answer also
    // holds before the dialog is on screen, when isVisible is false. A checked but hidden
    // two-sided button falls through to Upper.
    if (TwoSidedButton->isChecked() && TwoSidedButton->isVisibleTo(this))
        return core::Tail::TwoSided;
    return core::Tail::Upper;
}

// A refusal returns before anything is stored, so tail_, probability_ and Last() keep their
// earlier values and the dialog stays open.
void CriticalValueDialog::accept() {
    const QString text = ProbabilityEdit->text();
    const core::ProbabilityReading reading =
        core::ReadProbability(text.toStdString(), vcl::DecimalSeparatorText());
    if (reading.message != nullptr)
        return Refuse(reading.message);
    probability_ = reading.probability;
    tail_ = SelectedTail();
    // Cancel goes to reject and never gets here, so a cancelled question is not remembered. The
    // text is kept rather than the number, so the field shows it again as it was typed.
    if (core::FindQuestionKept == core::Keeping::Session)
        Last() = {text, tail_};
    QDialog::accept();
}

void CriticalValueDialog::Refuse(const char* message) {
    vcl::MessageDlg(QString::fromUtf8(message), vcl::mtError, vcl::mbOK, 0);
    // Back to the field, its text selected, for the correction.
    ProbabilityEdit->setFocus(Qt::OtherFocusReason);
    ProbabilityEdit->selectAll();
}

// Affects only dialogs constructed afterwards; one already open keeps its text and tail_, and its
// OK can fill Last() again.
void CriticalValueDialog::ForgetLastQuestion() {
    Last() = LastQuestion{};
}
