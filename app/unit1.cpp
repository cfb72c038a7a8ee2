#include "unit1.h"

#include "copymenus.h"
#include "core/command.h"
#include "core/form.h"
#include "core/picture.h"
#include "core/report.h"
#include "criticalvaluedialog.h"
#include "distributions.h"
#include "drawing.h"
#include "drawingdescription.h"
#include "plot/plotcanvas.h"
#include "vcl/accessibility.h"
#include "vcl/dialogs.h"
#include "vcl/label.h"
#include "vcl/statusbar.h"
#include "vcl/sysutils.h"

#include <QFont>
#include <QTimer>

#include <array>
#include <string>
#include <vector>

using namespace vcl;

TForm1* Form1 = nullptr;

namespace {

// The stored layout's font at one of its character heights; the stand-in for MS Sans Serif
// (see the form's constructor) may be condensed where it runs wider than the original.
QFont StoredFont(int characterHeight, int stretch = QFont::Unstretched) {
    QFont font("MS Sans Serif");
    font.setPixelSize(characterHeight);
    font.setStretch(stretch);
    return font;
}

// A caption as rich text, its accelerator letter underlined.
QString Underlined(const core::Caption& caption) {
    const std::string text = caption.text;
    if (caption.at < 0)
        return QString::fromStdString(text).toHtmlEscaped();
    const auto at = static_cast<size_t>(caption.at);
    return QString::fromStdString(text.substr(0, at)).toHtmlEscaped() + QStringLiteral("<u>") +
           QString::fromStdString(text.substr(at, 1)).toHtmlEscaped() + QStringLiteral("</u>") +
           QString::fromStdString(text.substr(at + 1)).toHtmlEscaped();
}

} // namespace

const std::array<DistributionControls, core::DistributionCount> DistributionTable = {{
    {core::Distributions[0],
     &Ui::Form1::RadioButton1,
     {&Ui::Form1::Edit6, &Ui::Form1::Edit7},
     &TForm1::RadioButton1Click},
    {core::Distributions[1],
     &Ui::Form1::RadioButton2,
     {&Ui::Form1::Edit1, nullptr},
     &TForm1::RadioButton2Click},
    {core::Distributions[2],
     &Ui::Form1::RadioButton3,
     {&Ui::Form1::Edit2, nullptr},
     &TForm1::RadioButton3Click},
    {core::Distributions[3],
     &Ui::Form1::RadioButton4,
     {&Ui::Form1::Edit3, &Ui::Form1::Edit4},
     &TForm1::RadioButton4Click},
    {core::Distributions[4],
     &Ui::Form1::RadioButton5,
     {&Ui::Form1::Edit8, &Ui::Form1::Edit9},
     &TForm1::RadioButton5Click},
    {core::Distributions[5],
     &Ui::Form1::RadioButton6,
     {&Ui::Form1::Edit10, nullptr},
     &TForm1::RadioButton6Click},
}};

const DistributionControls& ControlsOf(const core::Distribution& distribution) {
    return DistributionTable[static_cast<size_t>(&distribution - core::Distributions.data())];
}

const DistributionControls& ControlsNamed(const char* key) {
    return ControlsOf(core::DistributionNamed(key));
}

TForm1::TForm1(QWidget* owner) : TForm(owner) {
    setupUi(this);
    // The stored layout places the controls; their words come from the core, as the page's do.
    setWindowTitle(QString::fromUtf8(core::WindowCaption));
    RadioGroup1->setTitle(QString::fromUtf8(core::DistributionsCaption));
    for (const DistributionControls& row : DistributionTable) {
        (this->*row.button)
            ->setText(QString::fromStdString(core::Mnemonic(row.distribution.label)));
        for (int i = 0; i < row.distribution.parameterCount; ++i) {
            const core::Parameter& parameter = row.distribution.parameters[i];
            (this->*row.fields[i])->setAccessibleName(QString::fromUtf8(parameter.field));
            (this->*row.fields[i])->setText(QString::fromUtf8(parameter.start));
        }
    }
    CheckBox1->setText(QString::fromStdString(core::Mnemonic(core::CorrelationCaption)));
    Edit5->setAccessibleName(QString::fromUtf8(core::ThresholdName));
    Button1->setText(QString::fromStdString(core::Mnemonic(core::OkCaption)));
    Button2->setText(QString::fromStdString(core::Mnemonic(core::ExitCaption)));

    // A fixed dialog frame whose only border icon is the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(core::strip::ClientWidth, core::strip::ClientHeight);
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
    Label1->setText(QStringLiteral("<span style=\"white-space:pre\">") +
                    Underlined(core::ThresholdLabel) + QStringLiteral("</span>"));
    Label1->setAccessibleName(QString::fromUtf8(core::ThresholdLabel.text));

    // Group box and panel are opaque controls: the drawing shows only in the strip between them
    // and the status bar.
    RadioGroup1->setAutoFillBackground(true);
    Panel1->setAutoFillBackground(true);
    KeepPanelFrameCrisp(Panel1);
    CheckBox1->setVisible(false);

    // Before the handlers are connected: the start is no selection by the user.
    const DistributionControls& start = ControlsOf(core::StartDistribution());
    (this->*start.button)->setChecked(true);
    Apply(core::StartChange(), start);

    OnActivate = [this] { FormActivate(this); };
    OnClose = [this](TCloseAction& action) { FormClose(this, action); };
    connect(Button1, &QPushButton::clicked, this, Handler([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, Handler([this] { Button2Click(Button2); }));
    connect(Label1, &TLabel::clicked, this, Handler([this] { Label1Click(Label1); }));
    std::vector<QAbstractButton*> distributions;
    for (const DistributionControls& row : DistributionTable)
        distributions.push_back(this->*row.button);
    vcl::TabStopOnCheckedButton(distributions);
    for (const DistributionControls& row : DistributionTable) {
        QRadioButton* button = this->*row.button;
        connect(button, &QRadioButton::toggled, this, [this, &row, button](bool on) {
            if (!on)
                return;
            RunHandler([&] { (this->*row.click)(button); });
            // An arrow key selects the next button through a click and then gives that button
            // the focus, after the handler has moved it into the first field: move it again
            // once the key is handled.
            QTimer::singleShot(0, this, [this, &row, button] {
                if (button->isChecked() && button->hasFocus())
                    SetActiveControl(this->*row.fields[0]);
            });
        });
    }
    InstallCopyMenus(*this);
    Drawing = new TAccessibleArea(QAccessible::Graphic, this);
    DescribeDrawing(*this, nullptr);
}

TForm1::~TForm1() = default;

void TForm1::DisableInputs() {
    for (const DistributionControls& row : DistributionTable)
        for (int i = 0; i < row.distribution.parameterCount; ++i)
            (this->*row.fields[i])->setEnabled(false);
    CheckBox1->setVisible(false);
}

QLineEdit* TForm1::FieldOf(int field, const DistributionControls& row) const {
    return field == core::ThresholdField ? Edit5 : this->*row.fields[static_cast<size_t>(field)];
}

void TForm1::Apply(const core::FieldChange& change, const DistributionControls& row) {
    DisableInputs();
    CheckBox1->setVisible(change.correlation);
    for (int i = 0; i < change.enabledCount; ++i)
        FieldOf(change.enabled[static_cast<size_t>(i)], row)->setEnabled(true);
    SetActiveControl(FieldOf(change.focus, row));
}

void TForm1::Select(const DistributionControls& row) {
    Apply(core::SelectionChange(row.distribution), row);
}

void TForm1::RadioButton1Click(TObject*) {
    Select(DistributionTable[0]);
}

void TForm1::RadioButton2Click(TObject*) {
    Select(DistributionTable[1]);
}

void TForm1::RadioButton3Click(TObject*) {
    Select(DistributionTable[2]);
}

void TForm1::RadioButton4Click(TObject*) {
    Select(DistributionTable[3]);
}

void TForm1::RadioButton5Click(TObject*) {
    Select(DistributionTable[4]);
}

void TForm1::RadioButton6Click(TObject*) {
    Select(DistributionTable[5]);
}

const DistributionControls* TForm1::SelectedDistribution() const {
    for (const DistributionControls& row : DistributionTable)
        if ((this->*row.button)->isChecked())
            return &row;
    return nullptr;
}

QRect TForm1::StripRect() const {
    const int top = Panel1->geometry().bottom() + 1;
    return QRect(0, top, width(), StatusBar1->geometry().top() - top);
}

void TForm1::Label1Click(TObject*) {
    // The change names the threshold alone; any row serves.
    Apply(core::ThresholdLabelChange(), DistributionTable[0]);
}

void TForm1::FormActivate(TObject*) {
    for (int i = 0; i < 3; ++i)
        StatusBar1->SetPanelText(i, QString::fromUtf8(core::StartNotice[static_cast<size_t>(i)]));
    if (!Plot) {
        Plot = std::make_unique<PlotCanvas>(this);
        Plot->SetPenWidth(core::strip::PenWidth);
        Plot->SetBottomMargin(core::strip::StatusBarHeight);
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
    const DistributionControls* row = SelectedDistribution();
    if (row == nullptr)
        return;
    // Every field is read before anything is computed, cleared or drawn.
    const core::Distribution& distribution = row->distribution;
    const core::CommandReading reading = Converted(
        [&] { return core::ReadCommand(distribution, FieldTexts(*row), DecimalSeparatorText()); });
    if (reading.message != nullptr) {
        MessageDlg(QString::fromUtf8(reading.message), mtError, mbOK, 0);
        return;
    }
    // A click can reach the form before the window system has activated it once.
    if (!Plot)
        FormActivate(this);
    core::Result result = core::Begin(distribution, reading.input);
    ClearStrip();
    Draw(*Plot, result);
    Report(result);
}

core::CommandTexts TForm1::FieldTexts(const DistributionControls& row) const {
    core::CommandTexts texts;
    texts.threshold = Edit5->text().toStdString();
    for (int i = 0; i < row.distribution.parameterCount; ++i)
        texts.parameters[static_cast<size_t>(i)] = (this->*row.fields[i])->text().toStdString();
    texts.correlation = CheckBox1->isChecked();
    return texts;
}

core::Input TForm1::ReadParameters(const DistributionControls& row) const {
    return Converted([&] {
        return core::ReadParameters(row.distribution, FieldTexts(row), DecimalSeparatorText());
    });
}

void TForm1::FindThresholdClick(TObject*) {
    const DistributionControls* row = SelectedDistribution();
    if (row == nullptr)
        return;
    CriticalValueDialog dialog(this);
    dialog.SetDiscrete(row->distribution.shape == core::Shape::Bars);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FindThreshold(dialog.Tail(), dialog.Probability());
}

void TForm1::FindThreshold(core::Tail tail, double p) {
    const DistributionControls* row = SelectedDistribution();
    if (row == nullptr)
        return;
    const core::ThresholdFound found = Converted([&] {
        return core::FindThresholdText(row->distribution, FieldTexts(*row), tail, p,
                                       DecimalSeparatorText());
    });
    if (found.message != nullptr) {
        MessageDlg(QString::fromUtf8(found.message), mtError, mbOK, 0);
        return;
    }
    const QString before = Edit5->text();
    Edit5->setText(QString::fromStdString(found.text));
    try {
        Button1Click(Button1);
    } catch (...) {
        Edit5->setText(before);
        throw;
    }
}

void TForm1::Report(const core::Result& result) {
    const std::array<std::string, 3> panels =
        core::ReportPanels(result.figures, DecimalSeparatorText());
    for (int i = 0; i < 3; ++i)
        StatusBar1->SetPanelText(i, QString::fromStdString(panels[static_cast<size_t>(i)]));
    last_ = result;
    DescribeDrawing(*this, &result);
    StatusBar1->Announce();
}
