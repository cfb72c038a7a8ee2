// The main window: the choice of distribution, its parameter fields, the threshold, OK and
// Exit, and the status bar that carries the report. Arithmetic is left to the calculation core,
// drawing to PlotCanvas; the controls are those of the stored layout (unit1.ui).
#pragma once

#include "core/calculation.h"
#include "core/command.h"
#include "core/form.h"
#include "ui_unit1.h"
#include "vcl/forms.h"

#include <QRect>

#include <memory>
#include <optional>

class PlotCanvas;
struct DistributionControls;
namespace vcl {
class TAccessibleArea;
}

class TForm1 : public vcl::TForm, public Ui::Form1 {
public:
    explicit TForm1(QWidget* owner);
    ~TForm1() override;

    void Button2Click(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);
    void RadioButton1Click(vcl::TObject* Sender);
    void RadioButton2Click(vcl::TObject* Sender);
    void RadioButton3Click(vcl::TObject* Sender);
    void RadioButton4Click(vcl::TObject* Sender);
    void RadioButton5Click(vcl::TObject* Sender);
    void RadioButton6Click(vcl::TObject* Sender);
    void Label1Click(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void FormActivate(vcl::TObject* Sender);

    void DisableInputs();

    // "Find grænseværdi…": asks for a figure and its probability, then FindThreshold.
    void FindThresholdClick(vcl::TObject* Sender);
    // Writes the threshold whose report figure for `tail` is p into Edit5 and runs OK on it, so
    // that everything shows it as if it had been typed. Where no threshold gives p, or the
    // parameters are rejected, a message, and the field and the report stay as they were.
    void FindThreshold(core::Tail tail, double p);

    // The row of the selected distribution (the first checked button), or nullptr.
    const DistributionControls* SelectedDistribution() const;
    // The texts of the row's fields, of the threshold field and the check box.
    core::CommandTexts FieldTexts(const DistributionControls& row) const;
    // The row's parameters as typed (a conversion error ends the command) and the check box.
    core::Input ReadParameters(const DistributionControls& row) const;
    // The calculation the status bar reports, if any has been reported.
    const std::optional<core::Result>& LastCalculation() const { return last_; }
    // The strip between the controls and the status bar, where the drawing shows.
    QRect StripRect() const;

    // Made at the first activation, destroyed when the form closes.
    std::unique_ptr<PlotCanvas> Plot;
    // What a screen reader finds over the drawing strip; a child widget, owned by the form.
    vcl::TAccessibleArea* Drawing = nullptr;

private:
    // The field a rule names: one of the row's parameter fields, or the threshold.
    QLineEdit* FieldOf(int field, const DistributionControls& row) const;
    void Apply(const core::FieldChange& change, const DistributionControls& row);
    void Select(const DistributionControls& row);
    void ClearStrip();
    void Report(const core::Result& result);

    std::optional<core::Result> last_;
};

extern TForm1* Form1;
