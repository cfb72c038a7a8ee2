// Records every message box the class library shows and closes it with OK, so that a
// test, a fuzz target or a benchmark runs without anyone at the keyboard.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <vector>

namespace support {

struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

class DialogRecorder {
public:
    // onShow, if given, sees each box as it is recorded, before it closes.
    explicit DialogRecorder(std::function<void(QMessageBox&)> onShow = {});
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    std::vector<SeenBox> seen;
    // The texts of the boxes seen, in order.
    std::vector<QString> Texts() const;

private:
    std::function<void(QMessageBox&)> onShow_;
};

} // namespace support
