// The main window: the choice of distribution, its parameter fields, the threshold, OK and
// Exit, and the status bar that carries the report. Drawing is left to PlotCanvas, arithmetic
// to the Density unit and the discrete bars.
#pragma once

#include "calculation.h"
#include "vcl/forms.h"

#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class PlotCanvas;
namespace Ui {
class Form1;
}
namespace vcl {
class TAccessibleArea;
class TLabel;
class TStatusBar;
} // namespace vcl

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(QWidget* owner);
    ~TForm1() override;

    QGroupBox* RadioGroup1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* Edit1;
    QRadioButton* RadioButton3;
    QLineEdit* Edit2;
    QRadioButton* RadioButton4;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QFrame* Panel1;
    vcl::TLabel* Label1;
    QLineEdit* Edit5;
    QPushButton* Button1;
    QPushButton* Button2;
    vcl::TStatusBar* StatusBar1;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QRadioButton* RadioButton5;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QRadioButton* RadioButton6;
    QLineEdit* Edit10;
    QCheckBox* CheckBox1;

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

    // Made at the first activation, destroyed when the form closes.
    std::unique_ptr<PlotCanvas> Plot;
    // What a screen reader finds over the drawing strip; a child widget, owned by the form.
    vcl::TAccessibleArea* Drawing = nullptr;

private:
    void ClearStrip();
    void NormalBranch(Calculation& calc);
    void StudentBranch(Calculation& calc);
    void ChiSquareBranch(Calculation& calc);
    void FisherBranch(Calculation& calc);
    void BinomialBranch(Calculation& calc);
    void PoissonBranch(Calculation& calc);
    void Report(const Calculation& calc);
    void KeepOnlySelectedRadioInTabChain();

    std::unique_ptr<Ui::Form1> ui_;
};

extern TForm1* Form1;
