/*
 * Checks the vcl classes against real Qt widgets, from drawing on a canvas to running the
 * application's message loop. The canvas tests set Brush or Pen, draw, and read the result back
 * with PixelAt or from Image. The form tests compare what the form shows with its canvas, and
 * drive keys and focus once showActive has made the window active. Where a message is due, a
 * DialogRecorder is created first and its seen list read afterwards. Application is shared by the
 * tests, so a Title or a translation set in one reaches the next unless it is put back.
 */
#include "core/fpu.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "vcl/label.h"
#include "vcl/statusbar.h"

#include "support/dialog_recorder.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>

using namespace vcl;

namespace {

// Read from the palette at every call, so the expected background follows the desktop's theme
// instead of a fixed grey.
QColor btnFace() {
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

// Which of the columns x0..x1 of row y carry the colour.
std::vector<int> coloredColumns(const TCanvas& canvas, int y, int x0, int x1, QColor color) {
    // Both ends of the range are included and the columns come out in ascending order, so a caller
    // can compare the result directly with a list such as {9, 10}.
    std::vector<int> columns;
    for (int x = x0; x <= x1; ++x)
        if (canvas.PixelAt(x, y) == color)
            columns.push_back(x);
    return columns;
}

} // namespace

// ---- Canvas ----

TEST(Canvas, StartsFilledWithTheBrushAndFillsRectangles) {
    TCanvas canvas;
    canvas.SetSize(50, 40);
    EXPECT_EQ(canvas.Image().size(), QSize(50, 40));
    EXPECT_EQ(canvas.PixelAt(0, 0), btnFace());
    EXPECT_EQ(canvas.PixelAt(49, 39), btnFace());

    canvas.Brush.Color = clRed;
    canvas.FillRect(TRect{10, 10, 20, 20});
    EXPECT_EQ(canvas.PixelAt(10, 10), QColor(Qt::red));
    EXPECT_EQ(canvas.PixelAt(19, 19), QColor(Qt::red));
    // Right and bottom are outside the rectangle.
    EXPECT_EQ(canvas.PixelAt(20, 20), btnFace());
    EXPECT_EQ(canvas.PixelAt(9, 9), btnFace());

    // A TColor holds blue in the high byte and red in the low one: 0x00336699 is blue 0x33, green
    // 0x66, red 0x99, the reverse of QColor's argument order.
    canvas.Brush.Color = 0x00336699;
    // The width of this rectangle, INT_MAX - INT_MIN, does not fit an int, so a fill that
    // subtracted the edges before limiting them to the image would overflow.
    canvas.FillRect(TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    EXPECT_EQ(canvas.PixelAt(0, 0), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(canvas.PixelAt(49, 39), QColor(0x99, 0x66, 0x33));
}

TEST(Canvas, SystemColoursComeFromThePalette) {
    EXPECT_EQ(ColorToQColor(clBtnFace), btnFace());
    EXPECT_EQ(ColorToQColor(clWindowText),
              QApplication::palette().color(QPalette::Active, QPalette::WindowText));
    EXPECT_EQ(ColorToQColor(0x00FF8000), QColor(0x00, 0x80, 0xFF));
}

TEST(Canvas, AWidePenCoversTwoColumnsOfAVerticalLine) {
    TCanvas canvas;
    canvas.SetSize(40, 40);
    canvas.Pen.Width = 2;
    canvas.Pen.Color = clRed;
    canvas.MoveTo(10, 5);
    canvas.LineTo(10, 30);
    EXPECT_EQ(canvas.PenPosX(), 10);
    EXPECT_EQ(canvas.PenPosY(), 30);
    // A pen of width 2 centred on x = 10 reaches from 9 to 11, which is columns 9 and 10. Rows 5
    // and 30 are left out, so the check does not depend on how the ends of the line are drawn.
    for (int y = 6; y <= 29; ++y)
        EXPECT_EQ(coloredColumns(canvas, y, 0, 39, QColor(Qt::red)), (std::vector<int>{9, 10}))
            << "row " << y;
    // No antialiasing: only the two colours occur.
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y) {
            const QColor c = canvas.PixelAt(x, y);
            // ASSERT leaves the test at the first wrong pixel; EXPECT could report up to 1600 of
            // them.
            ASSERT_TRUE(c == QColor(Qt::red) || c == btnFace()) << x << "," << y;
        }
}

TEST(Canvas, ZeroLengthSegmentDrawsNothing) {
    TCanvas canvas;
    canvas.SetSize(20, 20);
    canvas.Pen.Width = 2;
    // A copied QImage shares its pixels only until one side is painted on, so this copy keeps the
    // state from before the line.
    const QImage before = canvas.Image();
    canvas.MoveTo(10, 10);
    // Even with a pen two pixels wide, a line that ends where it starts must not leave a dot.
    canvas.LineTo(10, 10);
    EXPECT_EQ(canvas.Image(), before);
}

// Qt's rasteriser loses such lines on a scaled image, so both ratios are tried.
TEST(Canvas, HugeCoordinatesAreClippedToTheImage) {
    const QColor black(Qt::black);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        TCanvas canvas;
        canvas.SetSize(60, 40, ratio);
        canvas.Pen.Width = 2;
        canvas.Pen.Color = clBlack;

        // A row from far left to far right covers the whole width.
        canvas.MoveTo(INT_MIN, 20);
        canvas.LineTo(INT_MAX, 20);
        EXPECT_EQ(coloredColumns(canvas, 20, 0, 59, black).size(), 60u);
        // Rows 17 and 22 lie just off the line on either side, so these two checks show that the
        // clipping has not thickened it.
        EXPECT_NE(canvas.PixelAt(30, 17), black);
        EXPECT_NE(canvas.PixelAt(30, 22), black);

        // From inside the image to far outside: the part inside is drawn.
        canvas.MoveTo(45, 25);
        canvas.LineTo(45, INT_MAX);
        // Starts one row below the segment's first point and looks only at columns 40 to 50. The
        // row drawn at y = 20 is above this range and cannot add columns.
        for (int y = 26; y < 40; ++y)
            EXPECT_EQ(coloredColumns(canvas, y, 40, 50, black), (std::vector<int>{44, 45})) << y;
        canvas.MoveTo(15, 15);
        canvas.LineTo(15, INT_MIN);
        for (int y = 0; y < 15; ++y)
            EXPECT_EQ(coloredColumns(canvas, y, 10, 20, black), (std::vector<int>{14, 15})) << y;

        // The diagonal towards (INT_MAX, INT_MAX) keeps its direction.
        canvas.MoveTo(0, 0);
        // Limiting each coordinate on its own would bend the line: (INT_MAX, INT_MAX) would become
        // about (59, 39), and at x = 30 the line would pass near y = 20 instead of 30.
        canvas.LineTo(INT_MAX, INT_MAX);
        for (int k = 2; k < 38; ++k)
            EXPECT_EQ(canvas.PixelAt(k, k), black) << k;
        EXPECT_NE(canvas.PixelAt(30, 5), black);
        EXPECT_NE(canvas.PixelAt(5, 30), black);

        // A segment wholly outside leaves the image as it was.
        const QImage before = canvas.Image();
        canvas.MoveTo(INT_MIN, INT_MIN);
        canvas.LineTo(INT_MIN, INT_MAX);
        // This middle segment runs along x + y = -1, just past the corner (0, 0), while the other
        // two stay far away from the image.
        canvas.LineTo(INT_MAX, INT_MIN);
        canvas.LineTo(INT_MAX, INT_MAX);
        EXPECT_EQ(canvas.Image(), before);
        // The pen position keeps the coordinates as given, not the clipped ones; otherwise the
        // next LineTo would start from a wrong point and change direction.
        EXPECT_EQ(canvas.PenPosX(), INT_MAX);
        EXPECT_EQ(canvas.PenPosY(), INT_MAX);
    }
}

TEST(Canvas, HighDpiImageIsDrawnInLogicalCoordinates) {
    TCanvas canvas;
    canvas.SetSize(30, 20, 2.0);
    EXPECT_EQ(canvas.Image().size(), QSize(60, 40));
    EXPECT_EQ(canvas.Image().devicePixelRatio(), 2.0);
    canvas.Pen.Width = 2;
    canvas.Pen.Color = clRed;
    canvas.MoveTo(10, 2);
    canvas.LineTo(10, 18);
    // PixelAt takes logical coordinates, so the answer is the same as at ratio 1. Logical row 10
    // is device row 20, the one read directly from the image below.
    EXPECT_EQ(coloredColumns(canvas, 10, 0, 29, QColor(Qt::red)), (std::vector<int>{9, 10}));
    // In device pixels the pen is four columns wide, 18 to 21.
    for (int x = 16; x <= 23; ++x)
        EXPECT_EQ(canvas.Image().pixelColor(x, 20) == QColor(Qt::red), x >= 18 && x <= 21) << x;
}

// ---- Form ----

namespace {

// Keyboard focus and activation events need an active window, and the window system grants that
// asynchronously, hence the wait. A failed ASSERT returns from this helper only: the calling test
// is marked as failed but carries on.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

TEST(Form, CanvasShowsOnlyOutsideVisibleChildControls) {
    TForm form;
    form.setFixedSize(200, 150);
    auto* label = new QLabel(&form); // no text, no background of its own
    label->setGeometry(10, 10, 80, 30);
    auto* hidden = new QLabel(&form);
    hidden->setGeometry(100, 10, 80, 30);
    // A child hidden explicitly stays hidden when its parent is shown, so this label is still
    // invisible at the time of the grab.
    hidden->hide();
    showActive(form);

    const TRect client = form.ClientRect();
    EXPECT_EQ(client.Width(), 200);
    EXPECT_EQ(client.Height(), 150);
    EXPECT_EQ(form.Canvas()->Image().size(), QSize(200, 150) * form.devicePixelRatioF());
    EXPECT_EQ(form.Canvas()->PixelAt(150, 100), btnFace());

    form.Canvas()->Brush.Color = clRed;
    // The fill covers the whole client area, the places of both labels included. What the grab
    // shows there is therefore decided by the form's painting and not by the canvas.
    form.Canvas()->FillRect(client);
    const QImage shot = form.grab().toImage();
    const auto at = [&](int x, int y) {
        // The grab is in device pixels, so a logical position is scaled first: at ratio 1.5, (50,
        // 25) is read at (75, 38).
        const qreal ratio = shot.devicePixelRatio();
        return shot.pixelColor(qRound(x * ratio), qRound(y * ratio));
    };
    EXPECT_EQ(at(50, 25), btnFace()); // under the label
    EXPECT_EQ(at(150, 100), QColor(Qt::red));
    EXPECT_EQ(at(140, 25), QColor(Qt::red)); // where the hidden label is
}

// Two controls make the painted area a region of many rectangles; every device pixel outside
// them is the canvas's own, at whatever pixel ratio the screen has.
TEST(Form, CanvasIsShownPixelForPixelAroundTheControls) {
    TForm form;
    form.setFixedSize(200, 150);
    // The second control has odd edges on purpose of the comparison below: at ratio 1.25 its left
    // edge, 97, falls at 121.25, inside a device pixel.
    const QRect controls[] = {{10, 10, 80, 30}, {97, 61, 51, 47}};
    for (const QRect& geometry : controls)
        (new QLabel(&form))->setGeometry(geometry);
    showActive(form);

    // Diagonals in three colours: a pixel taken from the wrong place of the image shows.
    TCanvas& canvas = *form.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect(form.ClientRect());
    const TColor colours[] = {clBlack, clRed, static_cast<TColor>(0x00A000)};
    for (int i = -150; i < 200; i += 3) {
        // (i + 150) / 3 counts 0, 1, 2, 3 and so on, so the colours take turns and the pattern
        // repeats after 9 columns. A shift by one pixel in a row or column therefore changes the
        // picture.
        canvas.Pen.Color = colours[(i + 150) / 3 % 3];
        canvas.MoveTo(i, 0);
        canvas.LineTo(i + 150, 150);
    }
    const QImage& image = canvas.Image();
    const QImage shot = form.grab().toImage().convertToFormat(image.format());
    // The loops below index both images with the bounds of one, so equal sizes are a precondition.
    ASSERT_EQ(shot.size(), image.size());
    const qreal ratio = image.devicePixelRatio();
    int compared = 0, differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Device pixels that a control's edge only partly covers (a fractional ratio) count
            // for neither.
            const QRectF pixel(x / ratio, y / ratio, 1 / ratio, 1 / ratio);
            // At ratio 1.25 device column 121 spans 96.8 to 97.6 and so touches the control that
            // begins at 97, while column 120 ends at 96.8 and is compared.
            bool touched = false;
            for (const QRect& geometry : controls)
                touched = touched || QRectF(geometry).intersects(pixel);
            if (touched)
                continue;
            ++compared;
            // The comparison adds 0 or 1, which gives one failure with a total instead of one for
            // each pixel.
            differing += shot.pixel(x, y) != image.pixel(x, y);
        }
    }
    // Keeps the test from passing because nearly everything was skipped. The controls take 2400 +
    // 2397 of the 30000 logical pixels, so about 84 percent should be compared.
    EXPECT_GT(compared, image.width() * image.height() / 2);
    EXPECT_EQ(differing, 0);
}

TEST(Form, EscapeDoesNotCloseButCloseDoes) {
    TForm form;
    form.resize(120, 80);
    auto* edit = new QLineEdit(&form);
    int closes = 0;
    // Starts as caNone so that the caHide expected at the end can only have come from the form,
    // which passes its intended action to the handler.
    TCloseAction proposed = caNone;
    form.OnClose = [&](TCloseAction& action) {
        ++closes;
        proposed = action;
    };
    showActive(form);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    // A plain QDialog is rejected by Escape. The key is sent both to the field, which may pass it
    // on to its parent, and to the form itself.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(closes, 0);

    form.Close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(proposed, caHide);
}

TEST(Form, CloseActionNoneKeepsTheFormOpen) {
    TForm form;
    form.resize(120, 80);
    form.OnClose = [](TCloseAction& action) { action = caNone; };
    showActive(form);
    form.Close();
    EXPECT_TRUE(form.isVisible());
    // With no handler the default action applies again, and an empty OnClose must not be called.
    form.OnClose = nullptr;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, ActivationHandlerRunsOnlyOnTheFirstActivation) {
    TForm form;
    form.resize(120, 80);
    int handlerRuns = 0;
    int activations = 0;
    form.OnActivate = [&] { ++handlerRuns; };
    // Counts the activations independently of the form. Without this count, a single handler run
    // could just mean that the second activation never took place.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::WindowActivate)
                ++*count;
            // Returning false lets the event go on to the form, whose own handling is what is
            // being tested.
            return false;
        }
    } counter(&activations);
    form.installEventFilter(&counter);

    showActive(form);
    QWidget other;
    other.resize(50, 50);
    showActive(other);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    EXPECT_EQ(activations, 2);
    EXPECT_EQ(handlerRuns, 1);
}

TEST(Form, EnterPressesTheDefaultButtonUnlessAButtonHasTheFocus) {
    TForm form;
    form.resize(200, 80);
    auto* edit = new QLineEdit(&form);
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->move(0, 40);
    ok->setDefault(true);
    // A push button in a QDialog is auto-default, so it takes Enter while it has the focus, ahead
    // of the button set as default.
    auto* exit = new QPushButton(QStringLiteral("Exit"), &form);
    exit->move(100, 40);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QSignalSpy exitClicks(exit, &QPushButton::clicked);
    showActive(form);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
    exit->setFocus();
    QTest::keyClick(exit, Qt::Key_Return);
    EXPECT_EQ(exitClicks.count(), 1);
    // Still 1: Enter on Exit must not press the default button as well.
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_TRUE(form.isVisible());
}

TEST(Form, SetActiveControlMovesTheFocusAlsoBeforeTheFormIsShown) {
    TForm form;
    form.resize(200, 80);
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    second->move(0, 40);
    // No window is active yet, so the choice has to be remembered until the form is shown. The
    // second field is used because a form that simply focused its first one would otherwise pass
    // too.
    form.SetActiveControl(second);
    showActive(form);
    EXPECT_TRUE(second->hasFocus());
    form.SetActiveControl(first);
    EXPECT_TRUE(first->hasFocus());
}

TEST(Form, HandlerShowsTheExceptionWithAFullStopUnderTheTitle) {
    Application->Title = QStringLiteral("ProbeTitle");
    // The full stop is added only where it is missing: "plain" becomes "plain.", while "Done."
    // stays as it is. The last case throws an int, which has no message to show.
    const struct {
        const char* name;
        std::function<void()> handler;
        QString shown;
    } cases[] = {
        {"conversion",
         [] { throw EConvertError(QStringLiteral("'x' is not a valid floating point value")); },
         QStringLiteral("'x' is not a valid floating point value.")},
        {"overflow", [] { throw EOverflow(); }, QStringLiteral("Floating point overflow.")},
        {"own stop", [] { throw Exception(QStringLiteral("Done.")); }, QStringLiteral("Done.")},
        {"standard", [] { throw std::runtime_error("plain"); }, QStringLiteral("plain.")},
        {"anything", [] { throw 42; }, QStringLiteral("Unknown exception.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so that seen holds exactly the message of that case.
        support::DialogRecorder dialogs;
        TForm::RunHandler(c.handler);
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen.back().text, c.shown);
        EXPECT_EQ(dialogs.seen.back().caption, QStringLiteral("ProbeTitle"));
        EXPECT_EQ(dialogs.seen.back().icon, QMessageBox::Critical);
        EXPECT_EQ(dialogs.seen.back().buttons, QMessageBox::Ok);
    }
}

TEST(Form, HandlerKeepsExceptionsOutOfTheEventLoop) {
    support::DialogRecorder dialogs;
    TForm form;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, &form,
                     form.Handler([] { throw EConvertError(QStringLiteral("'a' is bad")); }));
    button.click();
    // The second click shows that the wrapped handler can be used again after it has thrown. An
    // exception that escaped into Qt's signal delivery would end the test at the first click.
    button.click();
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen.back().text, QStringLiteral("'a' is bad."));
}

TEST(Form, WithoutAnApplicationTheMessageGoesToStandardError) {
    TApplication* const saved = Application;
    Application = nullptr;
    support::DialogRecorder dialogs;
    ::testing::internal::CaptureStderr();
    TForm::RunHandler([] { throw EOverflow(); });
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // Put back before anything is checked, since later tests dereference Application.
    Application = saved;
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_NE(printed.find("Floating point overflow"), std::string::npos);
}

// ---- Dialogs ----

TEST(Dialogs, ErrorMessageDialogHasCaptionIconAndOneDefaultOkButton) {
    support::DialogRecorder dialogs;
    EXPECT_EQ(MessageDlg(QStringLiteral("Indtast grænseværdi"), mtError, mbOK, 0), mrOk);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen.back().text, QStringLiteral("Indtast grænseværdi"));
    EXPECT_EQ(dialogs.seen.back().caption, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.seen.back().icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.seen.back().buttons, QMessageBox::Ok);
    EXPECT_EQ(dialogs.seen.back().defaultButton, QMessageBox::Ok);
}

TEST(Dialogs, ErrorBoxShowsTextAndCaption) {
    support::DialogRecorder dialogs;
    ShowErrorBox(QStringLiteral("Something failed."), QStringLiteral("Caption"));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen.back().text, QStringLiteral("Something failed."));
    EXPECT_EQ(dialogs.seen.back().caption, QStringLiteral("Caption"));
    EXPECT_EQ(dialogs.seen.back().icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.seen.back().buttons, QMessageBox::Ok);
}

// The real modal box, found the way a user would meet it: as the active modal widget.
TEST(Dialogs, RealDialogIsModalAndClosesWithOk) {
    QString caption;
    bool modal = false;
    // MessageDlg does not return until its box is closed, so the click has to come from inside the
    // box's own event loop. A timer with interval 0 fires there whenever the loop is otherwise
    // idle.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // Stopped before the click, so that no later timeout finds the box again while it is
        // closing.
        poll.stop();
        caption = box->windowTitle();
        modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(0);
    EXPECT_EQ(MessageDlg(QStringLiteral("Illegal grænseværdi"), mtError, mbOK, 0), mrOk);
    EXPECT_EQ(caption, QStringLiteral("Error"));
    EXPECT_TRUE(modal);
}

// ---- Status bar and label ----

TEST(StatusBar, ThreePanelsOf120PixelsAndTheRest) {
    TStatusBar bar;
    bar.resize(367, 22);
    // Qt holds back resize events for a hidden widget, so the bar is shown before its panels are
    // measured.
    bar.show();
    EXPECT_TRUE(bar.autoFillBackground());
    const QRect expected[] = {{0, 0, 120, 22}, {120, 0, 120, 22}, {240, 0, 127, 22}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(bar.Panel(i), nullptr);
        EXPECT_EQ(bar.Panel(i)->geometry(), expected[i]);
        EXPECT_EQ(bar.Panel(i)->frameStyle(), QFrame::Panel | QFrame::Sunken);
        EXPECT_TRUE(bar.PanelText(i).isEmpty());
    }
    // Only the last panel follows the width: 367 - 240 = 127 before, 400 - 240 = 160 now.
    bar.resize(400, 30);
    EXPECT_EQ(bar.Panel(2)->geometry(), QRect(240, 0, 160, 30));

    bar.SetPanelText(1, QStringLiteral(" 2*: 0.05000"));
    EXPECT_EQ(bar.PanelText(1), QStringLiteral(" 2*: 0.05000"));
    EXPECT_EQ(bar.Panel(1)->text(), QStringLiteral(" 2*: 0.05000"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar.Panel(1));
    ASSERT_NE(accessible, nullptr);
    // No accessible name was set on the panel, so the name a screen reader gets has to follow the
    // panel's text.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral(" 2*: 0.05000"));
}

TEST(Label, ClickedOnALeftClickInsideOnly) {
    TLabel label;
    label.setText(QStringLiteral("&Grænseværdi"));
    label.resize(100, 20);
    label.show();
    QSignalSpy clicks(&label, &TLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // The label is 100 wide, so x = 300 is outside: a press inside that is released elsewhere is
    // no click. The count is cumulative and stays at 1.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(clicks.count(), 1);
}

// ---- Application ----

TEST(Application, InitializeTakesTheTitleFromTheExecutable) {
    Application->Title.clear();
    Application->Initialize();
    // The expected title is the name of the test program, so renaming the executable breaks this
    // check. The second half shows that only an empty title is filled in.
    EXPECT_EQ(Application->Title, QStringLiteral("vcl_gui_test"));
    Application->Title = QStringLiteral("Kept");
    Application->Initialize();
    EXPECT_EQ(Application->Title, QStringLiteral("Kept"));
}

// Qt's own texts follow the user's language; the program's stay as written. English (no
// catalogue of its own) puts Qt's texts back.
TEST(Application, QtTextsInTheLanguageOfTheLocale) {
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_da.qm");
    if (!QFileInfo::exists(catalogue))
        GTEST_SKIP() << "Qt's Danish texts are not installed (" << catalogue.toStdString()
                     << "; Debian's qt6-translations-l10n)";
    auto menuTexts = [] {
        // The field and its menu are built anew at each call because the texts are looked up when
        // the menu is created. The caller owns the menu, hence the unique_ptr, which also destroys
        // it before the field.
        QLineEdit edit(QStringLiteral("tekst"));
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        // An action's text may carry its shortcut after a tab; only the part before it is
        // compared, so "&Undo\tCtrl+Z" counts as "&Undo".
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        return texts;
    };
    auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };

    ASSERT_TRUE(Application->LoadQtTranslations(QLocale(QLocale::Danish, QLocale::Denmark)));
    EXPECT_EQ(menuTexts(), (QStringList{QStringLiteral("&Fortryd"), QStringLiteral("&Omgør"),
                                        QStringLiteral("K&lip"), QStringLiteral("&Kopiér"),
                                        QStringLiteral("&Sæt ind"), QStringLiteral("Slet"),
                                        QStringLiteral("Markér alt")}));
    EXPECT_EQ(cancelText(), QStringLiteral("Annuller"));
    {
        support::DialogRecorder dialogs;
        MessageDlg(QStringLiteral("Indtast grænseværdi"), mtError, mbOK, 0);
        ASSERT_EQ(dialogs.seen.size(), 1u);
        // The caption is the program's own text and so stays English while the Danish catalogue is
        // loaded.
        EXPECT_EQ(dialogs.seen.back().caption, QStringLiteral("Error"));
    }

    Application->LoadQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(menuTexts().first(), QStringLiteral("&Undo"));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

// Runs the message loop, so it comes last: the main form is activated by Run and its
// closing ends the loop.
TEST(Application, RunActivatesTheMainFormAndReturnsWhenItCloses) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Application->MainForm(), form);
    TForm* second = nullptr;
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), form);

    form->resize(100, 60);
    bool activated = false;
    // Closing from within the activation lets the test end by itself; with the form left open, Run
    // would go on waiting.
    form->OnActivate = [&] {
        activated = true;
        form->Close();
    };
    Application->Run();
    EXPECT_TRUE(activated);
    EXPECT_FALSE(form->isVisible());
}
