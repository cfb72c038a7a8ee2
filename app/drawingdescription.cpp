#include "drawingdescription.h"

#include "unit1.h"
#include "vcl/accessibility.h"
#include "vcl/statusbar.h"
#include "vcl/sysutils.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

using vcl::StrToFloat;
using vcl::StrToInt;

namespace {

// As short as the value allows, so a typed 1.96 is read back as 1,96 and not 1,9600000000000.
QString Number(double value, int digits = 15) {
    QString text = QString::number(value, 'g', digits);
    return text.replace(QLatin1Char('.'), vcl::DecimalSeparator());
}

QString Degrees(const QLineEdit* edit) {
    return QString::number(StrToInt(edit->text())) + QStringLiteral(" frihedsgrader");
}

} // namespace

QString DrawingName(const TForm1& form, const Calculation& calc) {
    const QString threshold = QStringLiteral(", grænseværdi ");
    if (form.RadioButton1->isChecked())
        return QStringLiteral("Normalfordeling, middelværdi ") +
               Number(StrToFloat(form.Edit6->text())) + QStringLiteral(", spredning ") +
               Number(StrToFloat(form.Edit7->text())) + threshold + Number(calc.Threshold);
    if (form.RadioButton2->isChecked()) {
        QString name = QStringLiteral("t-fordeling, ") + Degrees(form.Edit1);
        // The threshold was typed as a correlation coefficient and drawn as its t value.
        if (form.CheckBox1->isChecked())
            return name + threshold + Number(calc.Threshold, 6) +
                   QStringLiteral(" (korrelationskoefficient ") +
                   Number(StrToFloat(form.Edit5->text())) + QLatin1Char(')');
        return name + threshold + Number(calc.Threshold);
    }
    if (form.RadioButton3->isChecked())
        return QStringLiteral("Chi-i-anden-fordeling, ") + Degrees(form.Edit2) + threshold +
               Number(calc.Threshold);
    if (form.RadioButton4->isChecked())
        return QStringLiteral("F-fordeling, ") + QString::number(StrToInt(form.Edit3->text())) +
               QStringLiteral(" og ") + Degrees(form.Edit4) + threshold + Number(calc.Threshold);
    // The bars mark the threshold cut to a whole number.
    const QString bar = threshold + QString::number(vcl::Trunc(calc.Threshold));
    if (form.RadioButton5->isChecked())
        return QStringLiteral("Binomialfordeling, n ") +
               QString::number(StrToInt(form.Edit8->text())) + QStringLiteral(", p ") +
               Number(StrToFloat(form.Edit9->text())) + bar;
    return QStringLiteral("Poissonfordeling, middelværdi ") +
           Number(StrToFloat(form.Edit10->text())) + bar;
}

void DescribeDrawing(TForm1& form, const Calculation* calc) {
    const int top = form.Panel1->geometry().bottom() + 1;
    form.Drawing->setGeometry(0, top, form.width(), form.StatusBar1->geometry().top() - top);
    if (calc == nullptr) {
        form.Drawing->setAccessibleName(QStringLiteral("Tegning uden resultat"));
        form.Drawing->setAccessibleDescription(QString());
        return;
    }
    form.Drawing->setAccessibleName(DrawingName(form, *calc));
    const bool bars = form.RadioButton5->isChecked() || form.RadioButton6->isChecked();
    form.Drawing->setAccessibleDescription(
        bars ? QStringLiteral("Sandsynlighederne som søjler; søjlen ved grænseværdien er rød")
             : QStringLiteral("Tæthedskurven; grænseværdien er markeret med en rød streg"));
}
