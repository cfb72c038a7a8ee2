/*
 * Keeps the place, name and description of the strip's accessible image in step with the result it
 * is given.
 */
#include "drawingdescription.h"

#include "core/report.h"
#include "unit1.h"
#include "vcl/accessibility.h"
#include "vcl/sysutils.h"

QString DrawingName(const core::Result& result) {
    return QString::fromStdString(core::DrawingName(result, vcl::DecimalSeparatorText()));
}

void DescribeDrawing(TForm1& form, const core::Result* result) {
    // Done before the null test, so the image covers the strip with or without a result.
    form.Drawing->setGeometry(form.StripRect());
    if (result == nullptr) {
        form.Drawing->setAccessibleName(QString::fromUtf8(core::NoDrawingName));
        form.Drawing->setAccessibleDescription(QString());
        return;
    }
    form.Drawing->setAccessibleName(DrawingName(*result));
    form.Drawing->setAccessibleDescription(QString::fromUtf8(core::DrawingDescription(*result)));
}
