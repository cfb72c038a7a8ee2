#include "unit1.h"

#include "copymenus.h"
#include "core/fpu.h"
#include "discrete.h"
#include "drawingdescription.h"
#include "plot/plotcanvas.h"
#include "stats/density.h"
#include "ui_unit1.h"
#include "vcl/accessibility.h"
#include "vcl/dialogs.h"
#include "vcl/label.h"
#include "vcl/statusbar.h"
#include "vcl/sysutils.h"

#include <QCheckBox>
#include <QFont>

#include <cmath>

using namespace vcl;

TForm1* Form1 = nullptr;

namespace {

// The notice the status bar carries until the first report.
const char* const NoticeLicence = "MIT-licens";
const char* const NoticeYear = "2026";
const char* const NoticeContact = "Kontakt: README";

// The stored layout's font at one of its character heights; the stand-in for MS Sans Serif
// (see the form's constructor) may be condensed where it runs wider than the original.
QFont StoredFont(int characterHeight, int stretch = QFont::Unstretched) {
    QFont font("MS Sans Serif");
    font.setPixelSize(characterHeight);
    font.setStretch(stretch);
    return font;
}

// What a continuous branch draws once its numbers are known: the window (xmin, 0, to, ymax),
// the density in black over [from, to], a short line at x = 0 where zeroLine is set, and the
// threshold marker in red. The pen stays red; the next drawing sets black itself.
struct DensityPicture {
    double xmin, ymax;
    double from, to;
    PlotCanvas::Function density;
    bool zeroLine;
    double lineHeight, markerHeight;
};

void DrawDensity(PlotCanvas& plot, const DensityPicture& picture, double threshold) {
    plot.SetWorld(picture.xmin, 0, picture.to, picture.ymax);
    plot.SetPenColor(clBlack);
    plot.PlotFunction(picture.from, picture.to, picture.density, 100);
    if (picture.zeroLine)
        plot.Line(0, 0, 0, picture.lineHeight);
    plot.SetPenColor(clRed);
    plot.Line(threshold, 0, threshold, picture.markerHeight);
}

} // namespace

TForm1::TForm1(QWidget* owner) : TForm(owner), ui_(std::make_unique<Ui::Form1>()) {
    ui_->setupUi(this);
    RadioGroup1 = ui_->RadioGroup1;
    RadioButton1 = ui_->RadioButton1;
    RadioButton2 = ui_->RadioButton2;
    Edit1 = ui_->Edit1;
    RadioButton3 = ui_->RadioButton3;
    Edit2 = ui_->Edit2;
    RadioButton4 = ui_->RadioButton4;
    Edit3 = ui_->Edit3;
    Edit4 = ui_->Edit4;
    Panel1 = ui_->Panel1;
    Label1 = ui_->Label1;
    Edit5 = ui_->Edit5;
    Button1 = ui_->Button1;
    Button2 = ui_->Button2;
    StatusBar1 = ui_->StatusBar1;
    Edit6 = ui_->Edit6;
    Edit7 = ui_->Edit7;
    RadioButton5 = ui_->RadioButton5;
    Edit8 = ui_->Edit8;
    Edit9 = ui_->Edit9;
    RadioButton6 = ui_->RadioButton6;
    Edit10 = ui_->Edit10;
    CheckBox1 = ui_->CheckBox1;

    // A fixed dialog frame whose only border icon is the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(367, 428);
    move(292, 178);
    // The stored layout names MS Sans Serif; a metric-alike sans serif stands in where it is
    // missing.
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"});
    setFont(StoredFont(14));
    // The stand-in runs wider than the original; condensed, these two captions keep to their
    // controls' stored widths instead of being cut.
    Label1->setFont(StoredFont(15, QFont::SemiCondensed));
    CheckBox1->setFont(StoredFont(14, QFont::SemiCondensed));

    // The label shows its accelerator letter underlined, but no control is attached to it:
    // Alt+G must do nothing, so it is drawn rather than made a Qt mnemonic.
    // Red, darkened or lightened as far as the theme's panel needs for the text to be read.
    KeepTextLegible(Label1, Qt::red, 4.5);
    Label1->setTextFormat(Qt::RichText);
    Label1->setText(
        QStringLiteral("<span style=\"white-space:pre\"><u>G</u>rænseværdi  = </span>"));
    Label1->setAccessibleName(QStringLiteral("Grænseværdi  = "));

    // Group box and panel are opaque controls: the drawing shows only in the strip between them
    // and the status bar.
    RadioGroup1->setAutoFillBackground(true);
    Panel1->setAutoFillBackground(true);
    KeepPanelFrameCrisp(Panel1);
    CheckBox1->setVisible(false);

    OnActivate = [this] { FormActivate(this); };
    OnClose = [this](TCloseAction& action) { FormClose(this, action); };
    connect(Button1, &QPushButton::clicked, this, Handler([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, Handler([this] { Button2Click(Button2); }));
    connect(Label1, &TLabel::clicked, this, Handler([this] { Label1Click(Label1); }));
    const std::pair<QRadioButton*, void (TForm1::*)(TObject*)> selections[] = {
        {RadioButton1, &TForm1::RadioButton1Click}, {RadioButton2, &TForm1::RadioButton2Click},
        {RadioButton3, &TForm1::RadioButton3Click}, {RadioButton4, &TForm1::RadioButton4Click},
        {RadioButton5, &TForm1::RadioButton5Click}, {RadioButton6, &TForm1::RadioButton6Click}};
    for (const auto& [button, handler] : selections) {
        connect(button, &QRadioButton::toggled, this,
                [this, button = button, handler = handler](bool on) {
                    KeepOnlySelectedRadioInTabChain();
                    if (on)
                        RunHandler([&] { (this->*handler)(button); });
                });
    }
    KeepOnlySelectedRadioInTabChain();
    InstallCopyMenus(*this);
    Drawing = new TAccessibleArea(QAccessible::Graphic, this);
    DescribeDrawing(*this, nullptr);
    Edit5->setFocus();
}

TForm1::~TForm1() = default;

// Only the selected radio button is a tab stop; the arrow keys still move between them.
void TForm1::KeepOnlySelectedRadioInTabChain() {
    for (QRadioButton* b :
         {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6})
        b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TForm1::DisableInputs() {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->setEnabled(false);
    CheckBox1->setVisible(false);
}

void TForm1::RadioButton1Click(TObject*) {
    DisableInputs();
    Edit6->setEnabled(true);
    Edit7->setEnabled(true);
    SetActiveControl(Edit6);
}

void TForm1::RadioButton2Click(TObject*) {
    DisableInputs();
    CheckBox1->setVisible(true);
    Edit1->setEnabled(true);
    SetActiveControl(Edit1);
}

void TForm1::RadioButton3Click(TObject*) {
    DisableInputs();
    Edit2->setEnabled(true);
    SetActiveControl(Edit2);
}

void TForm1::RadioButton4Click(TObject*) {
    DisableInputs();
    Edit3->setEnabled(true);
    Edit4->setEnabled(true);
    SetActiveControl(Edit3);
}

void TForm1::RadioButton5Click(TObject*) {
    DisableInputs();
    Edit8->setEnabled(true);
    Edit9->setEnabled(true);
    SetActiveControl(Edit8);
}

void TForm1::RadioButton6Click(TObject*) {
    DisableInputs();
    Edit10->setEnabled(true);
    SetActiveControl(Edit10);
}

void TForm1::Label1Click(TObject*) {
    DisableInputs();
    Edit5->setEnabled(true);
    SetActiveControl(Edit5);
}

void TForm1::FormActivate(TObject*) {
    StatusBar1->SetPanelText(0, QString::fromUtf8(NoticeLicence));
    StatusBar1->SetPanelText(1, QString::fromUtf8(NoticeYear));
    StatusBar1->SetPanelText(2, QString::fromUtf8(NoticeContact));
    if (!Plot) {
        Plot = std::make_unique<PlotCanvas>(this);
        Plot->SetPenWidth(2);
        Plot->SetBottomMargin(22);
    }
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    Plot.reset();
}

void TForm1::Button2Click(TObject*) {
    Close();
}

void TForm1::ClearStrip() {
    Canvas()->FillRect(ClientRect());
    DescribeDrawing(*this, nullptr);
}

void TForm1::Button1Click(TObject*) {
    if (Edit5->text().isEmpty()) {
        MessageDlg(QStringLiteral("Indtast grænseværdi"), mtError, mbOK, 0);
        return;
    }
    Calculation calc;
    calc.Threshold = StrToFloat(Edit5->text());
    calc.TwoSided = true;
    calc.Aborted = false;
    // A click can reach the form before the window system has activated it once.
    if (!Plot)
        FormActivate(this);

    if (RadioButton1->isChecked())
        NormalBranch(calc);
    else if (RadioButton2->isChecked())
        StudentBranch(calc);
    else if (RadioButton3->isChecked())
        ChiSquareBranch(calc);
    else if (RadioButton4->isChecked())
        FisherBranch(calc);
    else if (RadioButton5->isChecked())
        BinomialBranch(calc);
    else if (RadioButton6->isChecked())
        PoissonBranch(calc);

    if (calc.Aborted)
        return;
    if (calc.TwoSided) {
        core::FpuStep([&] {
            const double smaller = calc.PLower >= calc.PUpper ? calc.PUpper : calc.PLower;
            calc.PMiddle = 2 * smaller;
        });
    }
    Report(calc);
}

void TForm1::Report(const Calculation& calc) {
    StatusBar1->SetPanelText(0, Format(" <: %7.5f", calc.PLower));
    StatusBar1->SetPanelText(1, QString::fromUtf8(calc.TwoSided ? " 2*:" : " = :") +
                                    Format(" %7.5f", calc.PMiddle));
    StatusBar1->SetPanelText(2, Format(" >: %7.5f", calc.PUpper));
    DescribeDrawing(*this, &calc);
    StatusBar1->Announce();
}

void TForm1::NormalBranch(Calculation& calc) {
    const double mean = StrToFloat(Edit6->text());
    const double sd = StrToFloat(Edit7->text());
    double xmin = 0, xmax = 0, ymax = 0;
    core::FpuStep([&] {
        calc.PLower = NORMALP(calc.Threshold, mean, sd);
        calc.PUpper = 1 - calc.PLower;
        SETNORMAL(mean, sd);
        xmin = mean - 3 * sd;
        xmax = mean + 3 * sd;
        ymax = 2.5 / sd;
    });
    ClearStrip();
    DrawDensity(*Plot, {xmin, ymax, xmin, xmax, NORMALDENS, xmin < 0 && xmax > 0, 0.1, 0.5},
                calc.Threshold);
}

void TForm1::StudentBranch(Calculation& calc) {
    const int df = StrToInt(Edit1->text());
    if (CheckBox1->isChecked()) {
        const double r = calc.Threshold;
        if (r <= -1 || r >= 1) {
            MessageDlg(QStringLiteral("Illegal grænseværdi"), mtError, mbOK, 0);
            calc.Aborted = true;
            return;
        }
        core::FpuStep([&] { calc.Threshold = r * std::sqrt(double(df) / (1 - r * r)); });
    }
    core::FpuStep([&] {
        calc.PLower = STUDENTP(calc.Threshold, df);
        calc.PUpper = 1 - calc.PLower;
        SETSTUDENT(df);
    });
    ClearStrip();
    DrawDensity(*Plot, {-3, 2.5, -3, 3, STUDENTDENS, true, 0.1, 0.5}, calc.Threshold);
}

void TForm1::ChiSquareBranch(Calculation& calc) {
    const int df = StrToInt(Edit2->text());
    core::FpuStep([&] {
        calc.PLower = calc.Threshold < 0 ? 0 : CHISQP(calc.Threshold, df);
        calc.PUpper = 1 - calc.PLower;
        SETCHISQ(df);
    });
    ClearStrip();
    DensityPicture picture{};
    core::FpuStep([&] {
        const double s = 3 * std::sqrt(2 * double(df));
        double a = df - s;
        if (a < 0.01)
            a = 0.01;
        const double b = df + s;
        double h = 0.5;
        if (df > 2)
            h = 1.05 * CHISQDENS(df);
        picture = {a - 0.05, 12 * h, a, b, CHISQDENS, a < 0.05, 2.2 * h, 3 * h};
    });
    DrawDensity(*Plot, picture, calc.Threshold);
}

void TForm1::FisherBranch(Calculation& calc) {
    const int df1 = StrToInt(Edit3->text());
    const int df2 = StrToInt(Edit4->text());
    core::FpuStep([&] {
        calc.PLower = calc.Threshold < 0 ? 0 : FISHERP(calc.Threshold, df1, df2);
        calc.PUpper = 1 - calc.PLower;
        SETFISHER(df1, df2);
    });
    ClearStrip();
    const double x0 = df1 <= 1 ? 0.05 : 0;
    DrawDensity(*Plot, {-0.05, 4, x0, 3, FISHERDENS, true, 1, 1.2}, calc.Threshold);
}

void TForm1::BinomialBranch(Calculation& calc) {
    calc.TwoSided = false;
    const int n = StrToInt(Edit8->text());
    const double p = StrToFloat(Edit9->text());
    const int k = Trunc(calc.Threshold);
    ClearStrip();
    BinomialBars(*Plot, n, p, k, calc);
}

void TForm1::PoissonBranch(Calculation& calc) {
    calc.TwoSided = false;
    const int k = Trunc(calc.Threshold);
    const double mu = StrToFloat(Edit10->text());
    ClearStrip();
    PoissonBars(*Plot, mu, k, calc);
}
