// The window under a dark theme, with the keyboard alone, and its message boxes: the drawing
// and the red label read back and measured (WCAG contrast), every Alt+letter that is not an
// accelerator pressed in an edit, the copy commands by their shortcuts, the boxes' owner.
#include "window_fixture.h"

#include "app/copymenus.h"
#include "vcl/graphics.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QTimer>
#include <QWindow>

#include <map>

namespace {

QPalette DarkPalette(QColor window, QColor text) {
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, window.darker(130));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window.lighter(120));
        p.setColor(group, QPalette::ButtonText, text);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    return p;
}

struct Theme {
    const char* name;
    QPalette palette;
    // Red can keep its hue only where the background is far enough from mid grey.
    bool redStaysRed = true;
};

// The two dark themes the window was seen unreadable under: Adwaita-dark (the gtk3
// platform theme) and a dark Fusion palette, and a mid-grey one where neither pole is far.
std::vector<Theme> DarkThemes() {
    return {{"Adwaita-dark", DarkPalette(QColor(50, 50, 50), QColor(238, 238, 236))},
            {"Fusion dark", DarkPalette(QColor(34, 32, 32), QColor(255, 255, 255))},
            {"mid grey, black text", DarkPalette(QColor(110, 110, 110), QColor(0, 0, 0)), false}};
}

// The colours of the strip between the panel and the status bar, by the number of pixels.
std::map<QRgb, int> StripColours(const vcl::TCanvas& canvas) {
    std::map<QRgb, int> count;
    for (int y = 290; y < 404; ++y)
        for (int x = 0; x < 367; ++x)
            ++count[canvas.PixelAt(x, y).rgb()];
    return count;
}

class LegibilityTest : public WindowTest {
protected:
    void TearDown() override {
        QApplication::setPalette(QPalette());
        WindowTest::TearDown();
    }
    QColor Background() const { return Pixel(2, 300); }
    void Normal196() {
        Select(form->RadioButton1);
        Type(form->Edit6, "0");
        Type(form->Edit7, "1");
        Type(form->Edit5, "1.96");
        Enter();
        ASSERT_EQ(Panel(0), " <: 0.97500");
    }
    // Every colour drawn in the strip against its background: at least `minimum` for all but
    // the marker's, at least 3:1 for the marker's.
    void ExpectLegiblePicture(QColor marker, bool redStaysRed = true) {
        const QColor background = Background();
        EXPECT_GE(vcl::ContrastRatio(marker, background), 3.0);
        if (redStaysRed) {
            EXPECT_GT(marker.red(), 2 * marker.green()) << "the marker stays red";
        }
        int others = 0;
        for (const auto& [rgb, n] : StripColours(*form->Canvas())) {
            const QColor colour = QColor::fromRgb(rgb);
            if (colour == background || colour == marker)
                continue;
            ++others;
            EXPECT_GE(vcl::ContrastRatio(colour, background), 4.5)
                << colour.name().toStdString() << " on " << background.name().toStdString() << " ("
                << n << " pixels)";
        }
        EXPECT_GE(others, 1) << "the curve or the bars are drawn";
    }
};

TEST_F(LegibilityTest, ContrastHelpersFollowWcag) {
    EXPECT_NEAR(vcl::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(vcl::ContrastRatio(QColor(50, 50, 50), Qt::black), 1.64, 0.01);
    EXPECT_NEAR(vcl::ContrastRatio(QColor(34, 32, 32), Qt::black), 1.30, 0.01);
    EXPECT_NEAR(vcl::ContrastRatio(Qt::red, QColor(50, 50, 50)), 3.2, 0.01);
    // Already legible: unchanged; otherwise just enough, and towards the far pole.
    EXPECT_EQ(vcl::LegibleOn(Qt::black, QColor(239, 239, 239), 4.5), QColor(Qt::black));
    const QColor lifted = vcl::LegibleOn(Qt::black, QColor(50, 50, 50), 4.5);
    EXPECT_GE(vcl::ContrastRatio(lifted, QColor(50, 50, 50)), 4.5);
    EXPECT_LT(vcl::ContrastRatio(lifted, QColor(50, 50, 50)), 4.6);
    const QColor darkened = vcl::LegibleOn(Qt::red, QColor(239, 239, 239), 4.5);
    EXPECT_GE(vcl::ContrastRatio(darkened, QColor(239, 239, 239)), 4.5);
    EXPECT_EQ(darkened.green(), 0);
}

TEST_F(LegibilityTest, DarkThemesKeepCurveBarsAndMarkerLegible) {
    for (const Theme& theme : DarkThemes()) {
        SCOPED_TRACE(theme.name);
        QApplication::setPalette(theme.palette);
        Normal196();
        ExpectLegiblePicture(Pixel(form->Plot->PixelX(1.96), form->Plot->PixelY(0.45)),
                             theme.redStaysRed);
        EXPECT_EQ(Background(), theme.palette.color(QPalette::Window));

        RunBinomial("10", "0.5", "3");
        ASSERT_EQ(Panel(0), " <: 0.05469");
        ExpectLegiblePicture(Pixel(form->Plot->PixelX(3), 402), theme.redStaysRed);
    }
}

TEST_F(LegibilityTest, ThemeSwitchedWhileRunningShowsInTheNextCalculation) {
    Normal196();
    const QImage light = form->Canvas()->Image().copy();
    QApplication::setPalette(DarkThemes()[0].palette);
    Normal196();
    ExpectLegiblePicture(Pixel(form->Plot->PixelX(1.96), form->Plot->PixelY(0.45)));
    // Back to the light theme: the same picture as before, pixel for pixel.
    QApplication::setPalette(QPalette());
    Normal196();
    EXPECT_EQ(form->Canvas()->Image(), light);
    EXPECT_EQ(Pixel(form->Plot->PixelX(1.96), form->Plot->PixelY(0.45)), QColor(Qt::red));
}

TEST_F(LegibilityTest, RedLabelIsLegibleOnItsPanelInEveryTheme) {
    std::vector<Theme> themes = DarkThemes();
    themes.push_back({"light", QPalette()});
    for (const Theme& theme : themes) {
        SCOPED_TRACE(theme.name);
        QApplication::setPalette(theme.palette);
        QApplication::processEvents();
        const QImage label = form->Label1->grab().toImage();
        const QColor panel = label.pixelColor(label.width() - 2, 1);
        EXPECT_EQ(panel, theme.palette.color(QPalette::Window));
        // The strongest pixel of the glyphs is the text colour itself.
        QColor strongest = panel;
        for (int y = 0; y < label.height(); ++y)
            for (int x = 0; x < label.width(); ++x)
                if (vcl::ContrastRatio(label.pixelColor(x, y), panel) >
                    vcl::ContrastRatio(strongest, panel))
                    strongest = label.pixelColor(x, y);
        EXPECT_GE(vcl::ContrastRatio(strongest, panel), 4.5) << strongest.name().toStdString();
        if (theme.redStaysRed) {
            EXPECT_GT(strongest.red(), 2 * strongest.green()) << "the label stays red";
        }
    }
}

TEST_F(LegibilityTest, AltWithALetterThatIsNoAcceleratorDoesNothing) {
    const QString accelerators = "NTCFBPOX";
    for (QLineEdit* edit : {form->Edit5, form->Edit6}) {
        Type(edit, "1.96");
        const QStringList panels = Panels();
        DialogRecorder dialogs;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            if (accelerators.contains(QLatin1Char(letter)))
                continue;
            SCOPED_TRACE(std::string(edit->objectName().toStdString()) + " Alt+" + letter);
            const auto key = Qt::Key(Qt::Key_A + (letter - 'A'));
            QTest::keyClick(edit, key, Qt::AltModifier);
            QTest::keyClick(edit, key, Qt::AltModifier | Qt::ShiftModifier);
            EXPECT_EQ(edit->text(), "1.96");
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_TRUE(form->RadioButton1->isChecked());
        }
        QTest::qWait(50);
        EXPECT_TRUE(dialogs.seen.empty());
        EXPECT_EQ(Panels(), panels);
        EXPECT_TRUE(form->isVisible());
    }
    // The edit still takes plain letters (and rejects them on OK as before).
    QTest::keyClick(form->Edit6, Qt::Key_G);
    EXPECT_EQ(form->Edit6->text(), "1.96g");
}

TEST_F(LegibilityTest, CopyShortcutsWorkWhereverTheFocusIs) {
    RunBinomial("10", "0.5", "3");
    for (QWidget* focus : std::initializer_list<QWidget*>{form->Edit5, form->Edit9,
                                                          form->RadioButton5, form->Button2}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        QApplication::clipboard()->clear();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), "0.05469\t0.11719\t0.82813");
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->html(),
                  "<table><tr><th>&lt;</th><th>=</th><th>&gt;</th></tr>"
                  "<tr><td>0.05469</td><td>0.11719</td><td>0.82813</td></tr></table>");

        QApplication::clipboard()->clear();
        QTest::keyClick(focus, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        const QImage copied = QApplication::clipboard()->image();
        EXPECT_EQ(copied.deviceIndependentSize().toSize(), QSize(367, 118));
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
                  StripImage(*form).convertToFormat(QImage::Format_RGB32));
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(form->Edit5->text(), "3");
    EXPECT_EQ(form->Edit9->text(), "0.5");
    // Ctrl+C in an edit still copies the edit's own text.
    form->Edit9->setFocus();
    form->Edit9->selectAll();
    QTest::keyClick(form->Edit9, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "0.5");
}

TEST_F(LegibilityTest, CopiedFiguresUseTheShownSeparatorAndNeedAReport) {
    // Before the first report the status bar holds the notice: nothing to copy.
    QApplication::clipboard()->setText("unchanged");
    QTest::keyClick(form->Edit5, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "unchanged");

    vcl::SetDecimalSeparator(',');
    Type(form->Edit5, "1,96");
    Enter();
    EXPECT_EQ(Panels(), QStringList({" <: 0,97500", " 2*: 0,05000", " >: 0,02500"}));
    QTest::keyClick(form->Edit5, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    vcl::SetDecimalSeparator('.');
    EXPECT_EQ(QApplication::clipboard()->text(), "0,97500\t0,05000\t0,02500");
}

TEST_F(LegibilityTest, CopiedFiguresTooSmallForFiveDecimalsGoInASpreadsheetsForm) {
    vcl::SetDecimalSeparator(',');
    Type(form->Edit5, "6");
    Enter();
    // The panels stay as they were; the copy gives the tails' digits.
    EXPECT_EQ(Panels(), QStringList({" <: 1,00000", " 2*: 0,00000", " >: 0,00000"}));
    QTest::keyClick(form->Edit5, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    vcl::SetDecimalSeparator('.');
    EXPECT_EQ(QApplication::clipboard()->text(), "1,00000\t1,9732E-9\t9,8659E-10");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->html(),
              "<table><tr><th>&lt;</th><th>2*</th><th>&gt;</th></tr>"
              "<tr><td>1,00000</td><td>1,9732E-9</td><td>9,8659E-10</td></tr></table>");
}

TEST_F(LegibilityTest, MenuEntriesShowTheirShortcuts) {
    const QList<QAction*> actions = form->actions();
    std::map<QString, QKeySequence> shortcuts;
    for (QAction* action : actions) {
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
        EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
        shortcuts[action->text()] = action->shortcut();
    }
    EXPECT_EQ(shortcuts["Kopiér resultat"], QKeySequence("Ctrl+Shift+C"));
    EXPECT_EQ(shortcuts["Kopiér billede"], QKeySequence("Ctrl+Shift+B"));
}

TEST_F(LegibilityTest, MessageBoxesBelongToTheWindowAndOpenOverIt) {
    // Away from the screen's centre, where a box without an owner would open.
    form->move(400, 150);
    Reactivate();
    struct Seen {
        QWidget* parent = nullptr;
        QWindow* transientParent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        QPoint centre;
        QString text;
    };
    std::vector<Seen> seen;
    // Read once the box runs, before the recorder closes it.
    DialogRecorder dialogs([&seen](QMessageBox& box) {
        QTimer::singleShot(0, &box, [&seen, &box] {
            seen.push_back({box.parentWidget(), box.windowHandle()->transientParent(),
                            box.windowModality(), box.frameGeometry().center(), box.text()});
        });
    });
    // The command's own box, a conversion error through the application's exception box.
    Type(form->Edit5, "");
    Enter();
    ASSERT_TRUE(Eventually([&] { return seen.size() == 1; }));
    Type(form->Edit5, "1.96g");
    Enter();
    ASSERT_TRUE(Eventually([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].text, "Indtast grænseværdi");
    EXPECT_EQ(seen[1].text, "'1.96g' is not a valid floating point value.");
    const QPoint centre = form->frameGeometry().center();
    for (const Seen& box : seen) {
        SCOPED_TRACE(box.text.toStdString());
        EXPECT_EQ(box.parent, form.get());
        EXPECT_EQ(box.transientParent, form->windowHandle());
        EXPECT_EQ(box.modality, Qt::ApplicationModal);
        EXPECT_LE((box.centre - centre).manhattanLength(), 40)
            << box.centre.x() << "," << box.centre.y() << " vs " << centre.x() << "," << centre.y();
    }
}

} // namespace
