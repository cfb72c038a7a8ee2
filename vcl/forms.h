// The class library's form over QDialog: a fixed client area with a canvas painted under the
// child controls, the activation and close events, and handler edges that keep exceptions out
// of Qt's event loop.
#pragma once

#include "graphics.h"
#include "sysutils.h"

#include <QDialog>

class QAbstractButton;

#include <functional>
#include <vector>

namespace vcl {

class TForm;
using TObject = QObject;

enum TCloseAction { caNone, caHide, caFree };

// Enter (Return, or the keypad's Enter) in the dialog presses its default button also where the
// focus is on a radio button or a check box, as it does from an edit. Some desktops (GNOME's,
// through Qt's platform theme there) let such a button take Enter as a click of its own: in a
// dialog that swallows the key the user meant for OK, and on a check box it flips the tick
// instead. A focused push button keeps Enter: it is then the button Enter presses. A TForm does
// this itself.
void KeepEnterForDefaultButton(QDialog& dialog);

// Of a group of radio buttons only the checked one is a tab stop, from now on: Tab enters the
// group at the choice made, and an arrow key from there checks the next one.
void TabStopOnCheckedButton(const std::vector<QAbstractButton*>& group);

class TForm : public QDialog {
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    TCanvas* Canvas() { return &canvas_; }
    // (0, 0, client width, client height)
    TRect ClientRect() const;

    // Raised once, on the form's first activation (later activations, as after switching to
    // another application and back, do not raise it).
    std::function<void()> OnActivate;
    // Raised while the form closes (Close, the close box, Alt+F4); action starts as caHide.
    std::function<void(TCloseAction&)> OnClose;

    // Moves the keyboard focus to control (the class library's ActiveControl).
    void SetActiveControl(QWidget* control);
    // Closes the form; as the main form, this ends the application.
    void Close();

    // Wraps a handler so that an exception escaping it is shown by the application's default
    // handler instead of reaching Qt. Use for every connection to an event.
    template <class F> auto Handler(F&& f) {
        return [f = std::forward<F>(f)](auto&&...) { RunHandler(f); };
    }
    static void RunHandler(const std::function<void()>& handler);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TCanvas canvas_;
    bool activated_ = false;
};

} // namespace vcl
