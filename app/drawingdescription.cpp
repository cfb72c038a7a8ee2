#include "drawingdescription.h"

#include "unit1.h"
#include "vcl/accessibility.h"
#include "vcl/sysutils.h"

namespace {

// As short as the value allows, so a typed 1.96 is read back as 1,96 and not 1,9600000000000.
QString Number(double value, int digits = 15) {
    QString text = QString::number(value, 'g', digits);
    return text.replace(QLatin1Char('.'), vcl::DecimalSeparator());
}

} // namespace

QString DrawingName(const core::Result& result) {
    const core::Distribution& d = *result.distribution;
    QString name = QString::fromUtf8(d.description);
    for (int i = 0; i < d.parameterCount; ++i) {
        const double value = result.input.parameters[static_cast<size_t>(i)];
        name = name.arg(d.parameters[static_cast<size_t>(i)].integer
                            ? QString::number(static_cast<int>(value))
                            : Number(value));
    }
    const QString threshold = QStringLiteral(", grænseværdi ");
    // The bars mark the threshold cut to a whole number.
    if (d.shape == core::Shape::Bars)
        return name + threshold + QString::number(vcl::Trunc(result.threshold));
    // A threshold typed as a correlation coefficient is drawn as its t value.
    if (result.input.correlation)
        return name + threshold + Number(result.threshold, 6) +
               QStringLiteral(" (korrelationskoefficient ") + Number(result.input.threshold) +
               QLatin1Char(')');
    return name + threshold + Number(result.threshold);
}

void DescribeDrawing(TForm1& form, const core::Result* result) {
    form.Drawing->setGeometry(form.StripRect());
    if (result == nullptr) {
        form.Drawing->setAccessibleName(QStringLiteral("Tegning uden resultat"));
        form.Drawing->setAccessibleDescription(QString());
        return;
    }
    form.Drawing->setAccessibleName(DrawingName(*result));
    form.Drawing->setAccessibleDescription(
        result->distribution->shape == core::Shape::Bars
            ? QStringLiteral("Sandsynlighederne som søjler; søjlen ved grænseværdien er rød")
            : QStringLiteral("Tæthedskurven; grænseværdien er markeret med en rød streg"));
}
