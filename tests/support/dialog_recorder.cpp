/*
 * Installs an observer that stores each box's properties, passes the box to the optional callback
 * and then queues its closing, so that the caller's modal loop ends by itself.
 */
#include "dialog_recorder.h"

#include "vcl/dialogs.h"

#include <QPushButton>
#include <QTimer>

#include <utility>

namespace support {

DialogRecorder::DialogRecorder(std::function<void(QMessageBox&)> onShow)
    : onShow_(std::move(onShow)) {
    vcl::SetDialogObserver([this](QMessageBox& box) {
        QAbstractButton* const defaultButton = box.defaultButton();
        seen.push_back(
            {box.text(), box.windowTitle(), box.icon(), box.standardButtons(),
             defaultButton != nullptr ? box.standardButton(defaultButton) : QMessageBox::NoButton});
        if (onShow_)
            onShow_(box);
        // The box is about to run its own event loop; close it from inside that loop.
        QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
    });
}

DialogRecorder::~DialogRecorder() {
    // The observer captures this, so it must not outlast the recorder.
    vcl::SetDialogObserver({});
}

std::vector<QString> DialogRecorder::Texts() const {
    std::vector<QString> texts;
    for (const SeenBox& box : seen)
        texts.push_back(box.text);
    return texts;
}

} // namespace support
