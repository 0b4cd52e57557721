// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The face as drawn: pixel probes of a rendered panel for stacking and looks, and the repaint
// behaviour of ticks.
#include "dialwindow.h"
#include "facepainter.h"
#include "facepanel.h"
#include "radioscript.h"
#include "rundisplay.h"
#include "scriptedline.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Counts paint events of a widget and collects the region they asked for.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// The whole window as it would show on the screen, readouts and status line included.
QImage renderWindow(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture with every one of `areas` painted over, for comparing what lies outside them.
QImage without(QImage image, const QList<QRect>& areas)
{
    QPainter painter(&image);
    for (const QRect& area : areas)
        painter.fillRect(area, Qt::magenta);
    return image;
}

// Repaints of a widget's window asked for before now have reached the screen: a repaint of one
// pixel asked for now is made with all of them, and is waited for.
void waitForRepaints(QWidget& widget)
{
    PaintCounter sentinel(&widget);
    widget.update(QRect(0, 0, 1, 1));
    QTRY_VERIFY(sentinel.count > 0);
}

// Shows the window and waits until it has the focus: the repaints that come with activation are
// over before a test counts paints.
void showActive(QWidget& window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    waitForRepaints(window);
}

// The panel's pixels as they stand on the screen, whatever was repainted of them or not.
QImage onScreen(QWidget& panel)
{
    const QPoint origin = panel.mapTo(panel.window(), QPoint(0, 0));
    return panel.screen()
        ->grabWindow(panel.window()->winId(), origin.x(), origin.y(), panel.width(), panel.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestFacePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadFaceResources();
        // A blinking text cursor would repaint a readout on its own.
        QApplication::setCursorFlashTime(0);
    }
    void geometryHelpers();
    void wrapsCaptionsAtSpaces_data();
    void wrapsCaptionsAtSpaces();
    void markerIsRedOnItsRow();
    void shownNoteIsYellowHiddenNoteCoversNothing();
    void dotIsACircleCentredInItsBox();
    void pictureLiesUnderEverything();
    void textBoxesLieAboveEverything();
    void data1LiesUnderTransparentScaleLabel();
    void highDensityScreenDrawsAtFullResolution();
    void keptPictureIsTheStretchOntoThePanel_data();
    void keptPictureIsTheStretchOntoThePanel();
    void unchangedTickPaintsNothing();
    void movedMarkerRepaintsOldAndNewPlaceOnly();
    void readoutsShowTheNewerRadiosWhole_data();
    void silenceMutesTheRadiosValuesAndAnAnswerRestoresThem();
    void readoutsShowTheNewerRadiosWhole();
};

void TestFacePanel::geometryHelpers()
{
    using namespace facepaint;
    // A dot's box, 135 x 255: the circle is 135 across, its top 60 below the box's top.
    QCOMPARE(circleIn(QRectF(960, 480, 135, 255)), QRectF(960, 540, 135, 135));
    // The marker, 2 pixels wide, covers 15 twips either side of its x.
    Line marker("m", LineEnds{1200, 2160, 1200, 2640}, colours::red, 2);
    QCOMPARE(lineBounds(marker), QRectF(1185, 2145, 30, 510));
    QCOMPARE(toPixels(QRectF(1500, 1500, 150, 150)), QRect(99, 99, 12, 12));
    QVERIFY(toPixels(QRectF()).isNull());
}

void TestFacePanel::wrapsCaptionsAtSpaces_data()
{
    // The width is that of the text given, plus half a pixel, in the face's own font.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "14.070-14.095: Data"
                          << "14.070-14.095: Data" << QStringList{"14.070-14.095: Data"};
    QTest::newRow("breaks at spaces") << "aaaa bbbb cccc"
                                      << "aaaa bbbb" << QStringList{"aaaa bbbb", "cccc"};
    QTest::newRow("never inside a word") << "aaaaaaaaaa b"
                                         << "aaaa" << QStringList{"aaaaaaaaaa", "b"};
    QTest::newRow("two blanks kept") << "28.385:  QRP"
                                     << "28.385:  QRP" << QStringList{"28.385:  QRP"};
}

void TestFacePanel::wrapsCaptionsAtSpaces()
{
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(QStringList, lines);
    const QFontMetricsF metrics(facepaint::faceFont(FontSpec{}));
    QCOMPARE(facepaint::wrapAtSpaces(text, metrics.horizontalAdvance(widthOf) + 0.5, metrics),
             lines);
}

void TestFacePanel::markerIsRedOnItsRow()
{
    LoadedWindow w;
    tuneTo(w, 14150000); // 20 m row, X 3360, from 2760 to 3240
    const QImage image = w.renderPanel();
    QCOMPARE(pixelAt(image, 3360 - 8, 3000 - 150), painted::red);
    QCOMPARE(pixelAt(image, 3360 - 8, 2760 + 30), painted::red);
    QVERIFY(pixelAt(image, 3360 - 8, 2760 - 60) != painted::red); // not above its span
    QVERIFY(pixelAt(image, 3360 - 8, 3240 + 60) != painted::red); // nor below
    QVERIFY(pixelAt(image, 3360 + 60, 3000 - 150) != painted::red);
    // Its old place on the 30 m row is clear.
    QVERIFY(pixelAt(image, 1200 - 8, 2400 - 150) != painted::red);
}

void TestFacePanel::shownNoteIsYellowHiddenNoteCoversNothing()
{
    LoadedWindow w;
    tuneTo(w, 18107000); // lblAutoData6 shown, the other notes hidden
    QImage image = w.renderPanel();
    // lblAutoData6: 1200, 3240, 3735 x 255; its right end has no text.
    QCOMPARE(pixelAt(image, 4400, 3250), painted::paleYellow);
    // lblData5 (960, 3240) is hidden: its left part shows what lies beneath.
    QVERIFY(pixelAt(image, 975, 3250) != painted::paleYellow);

    tuneTo(w, 18103000); // lblData5 now, lblAutoData6 hidden again
    image = w.renderPanel();
    QVERIFY(pixelAt(image, 4400, 3250) != painted::paleYellow);
    QCOMPARE(pixelAt(image, 2400, 3250), painted::paleYellow);
}

void TestFacePanel::dotIsACircleCentredInItsBox()
{
    LoadedWindow w;
    QTest::mouseClick(w.window.findChild<QPushButton*>("Command2"), Qt::LeftButton); // plain grey
    tuneTo(w, 1820000, '3'); // 160 m in CW: Shape27, box 960, 480, 135 x 255
    const QImage image = w.renderPanel();
    QCOMPARE(pixelAt(image, 960 + 67, 600 - 30), QColor(0, 0, 255));
    // Between the box's top and the circle's top nothing is painted: the panel shows.
    QCOMPARE(pixelAt(image, 960 + 67, 480 + 20), painted::grey);
    QCOMPARE(pixelAt(image, 960 + 67, 480 + 255 - 20), painted::grey);
}

void TestFacePanel::pictureLiesUnderEverything()
{
    LoadedWindow w;
    QImage image = w.renderPanel();
    // The 20 m row line is drawn over the picture...
    QCOMPARE(pixelAt(image, 2000, 3000), QColor(Qt::black));
    // ...and the picture shows below the face's top strip, the panel's grey above it.
    QVERIFY(pixelAt(image, 5000, 2500) != painted::grey);
    QCOMPARE(pixelAt(image, 5000, 120), painted::grey);
    QTest::mouseClick(w.window.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    QCoreApplication::processEvents();
    image = w.renderPanel();
    QCOMPARE(pixelAt(image, 5000, 2500), painted::grey);
}

void TestFacePanel::textBoxesLieAboveEverything()
{
    LoadedWindow w;
    tuneTo(w, 18107000); // lblAutoData6 reaches under Text1's corner
    const QImage image = w.renderPanel();
    // Text1 starts at 4560, 3360: right of that and below, the note's yellow is covered.
    QCOMPARE(pixelAt(image, 4500, 3300), painted::paleYellow);
    QVERIFY(pixelAt(image, 4800, 3450) != painted::paleYellow);
}

void TestFacePanel::data1LiesUnderTransparentScaleLabel()
{
    LoadedWindow w;
    tuneTo(w, 3600000); // lblData1 shown: 1920, 840, 2775 x 255
    const QImage image = w.renderPanel();
    // "1.9" (Label74, top 720) reaches into the note's top; its dark glyph pixels show on it.
    int dark = 0;
    for (int x = 2160 / 15; x < 2160 / 15 + 20; ++x) {
        for (int y = 840 / 15; y < 900 / 15; ++y)
            dark += image.pixelColor(x, y).lightness() < 100;
    }
    QVERIFY(dark > 0);
    QCOMPARE(pixelAt(image, 4500, 1000), painted::paleYellow);
}

void TestFacePanel::highDensityScreenDrawsAtFullResolution()
{
    // At two device pixels a pixel, a 1-pixel CW segment (ln80cw_all, y 1200) is two crisp black
    // rows: drawn at full resolution, not a scaled-up bitmap with grey edges.
    LoadedWindow w;
    QImage image(w.window.panel().size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    w.window.panel().render(&image);
    const int x = 2000 * 2 / 15;
    QStringList column;
    for (int y = 1200 * 2 / 15 - 2; y <= 1200 * 2 / 15 + 2; ++y)
        column << image.pixelColor(x, y).name();
    QCOMPARE(column.count(QStringLiteral("#000000")), 2);
    for (const QString& colour : column)
        QVERIFY2(colour == QLatin1String("#000000") || QColor(colour).lightness() > 150,
                 qPrintable(column.join(' ')));
}

void TestFacePanel::keptPictureIsTheStretchOntoThePanel_data()
{
    QTest::addColumn<qreal>("density");
    QTest::newRow("1x") << qreal(1);
    QTest::newRow("1.5x") << qreal(1.5);
    QTest::newRow("2x") << qreal(2);
}

void TestFacePanel::keptPictureIsTheStretchOntoThePanel()
{
    // The panel keeps the backlight stretched in advance and copies it: every pixel has to be
    // what a smooth stretch of the picture straight onto the panel gives, at every density.
    QFETCH(qreal, density);
    LoadedWindow w;
    const Image& box = w.window.face().backlight();
    const QImage picture = facepaint::readPng(QStringLiteral(":/backlight.png"));
    QVERIFY(!picture.isNull());

    QImage panel(w.window.panel().size() * density, QImage::Format_RGB32);
    panel.setDevicePixelRatio(density);
    QPainter painter(&panel);
    painter.scale(1 / facepaint::twipsPerPixel, 1 / facepaint::twipsPerPixel);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(facepaint::toRectF(box.box()), picture.convertToFormat(QImage::Format_RGB32),
                      QRectF(picture.rect()));
    painter.end();

    const QImage kept = facepaint::drawnPicture(box, picture, density);
    QCOMPARE(kept.devicePixelRatio(), density);
    // The part of the box on the panel: the picture overhangs the panel's right and bottom edges.
    const QPoint corner =
        (facepaint::toRectF(box.box()).topLeft() / facepaint::twipsPerPixel * density).toPoint();
    const QRect shown = QRect(corner, kept.size()) & panel.rect();
    QImage stretched = panel.copy(shown);
    QImage copied = kept.copy(shown.translated(-corner)).convertToFormat(QImage::Format_RGB32);
    stretched.setDevicePixelRatio(1);
    copied.setDevicePixelRatio(1);
    QCOMPARE(copied, stretched);
}

void TestFacePanel::unchangedTickPaintsNothing()
{
    LoadedWindow w;
    showActive(w.window);
    tuneTo(w, 14070000);
    QTRY_COMPARE(pixelAt(onScreen(w.window.panel()), 1760 - 8, 2850), painted::red);
    PaintCounter panel(&w.window.panel());
    PaintCounter frequency(w.window.findChild<QLineEdit*>("Text1"));
    PaintCounter vfo(w.window.findChild<QLineEdit*>("Text2"));
    tuneTo(w, 14070000);
    waitForRepaints(w.window);
    QCOMPARE(panel.count, 0);
    QCOMPARE(frequency.count, 0);
    QCOMPARE(vfo.count, 0);
}

void TestFacePanel::movedMarkerRepaintsOldAndNewPlaceOnly()
{
    LoadedWindow w;
    showActive(w.window);
    tuneTo(w, 7050000); // 40 m, no note here
    // Its first placing is on the screen before the paints are counted.
    QTRY_COMPARE(pixelAt(onScreen(w.window.panel()), 1360 - 8, 1800 - 150), painted::red);
    const Line& marker = w.window.face().marker();
    const QRect before = facepaint::toPixels(facepaint::lineBounds(marker));
    PaintCounter panel(&w.window.panel());
    tuneTo(w, 14150000); // 20 m, no note here either: the marker alone moves on the panel
    const QRect after = facepaint::toPixels(facepaint::lineBounds(marker));
    QVERIFY(!before.intersects(after));
    QTRY_COMPARE(pixelAt(onScreen(w.window.panel()), 3360 - 8, 3000 - 150), painted::red);

    // Without the old place the marker would stay there too, a ghost, until something else
    // happened to repaint it.
    QVERIFY2((QRegion(before) - panel.region).isEmpty(), "old place not repainted");
    QVERIFY2((QRegion(after) - panel.region).isEmpty(), "new place not repainted");
    QVERIFY2((panel.region - before - after).isEmpty(), "repainted elsewhere");
    const QImage screen = onScreen(w.window.panel());
    QVERIFY(pixelAt(screen, 1360 - 8, 1800 - 150) != painted::red);
    QCOMPARE(pixelAt(screen, 3360 - 8, 3000 - 150), painted::red);
}

void TestFacePanel::readoutsShowTheNewerRadiosWhole_data()
{
    QTest::addColumn<QString>("readout"); // the element
    QTest::addColumn<long>("hertz");
    QTest::addColumn<char>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inFaceFont"); // or a smaller size of it, to fit
    QTest::newRow("2 m") << "Text1" << 144200000L << '2' << "144.20000" << true;
    QTest::newRow("23 cm") << "Text1" << 1296200000L << '2' << "1296.20000" << true;
    QTest::newRow("3 cm, a transverter's")
        << "Text1" << 10368100000L << '2' << "10368.10000" << false;
    QTest::newRow("USB-D, the widest mode") << "Text3" << 7074000L << 'D' << "USB-D" << true;
    QTest::newRow("PSK-R") << "Text3" << 14070000L << 'B' << "PSK-R" << true;
}

void TestFacePanel::readoutsShowTheNewerRadiosWhole()
{
    QFETCH(QString, readout);
    QFETCH(long, hertz);
    QFETCH(char, mode);
    QFETCH(QString, text);
    QFETCH(bool, inFaceFont);
    LoadedWindow w;
    tuneTo(w, hertz, mode);
    auto* edit = w.window.findChild<QLineEdit*>(readout);
    QCOMPARE(edit->text(), text);
    const TextBox& box = w.window.face().find<TextBox>(readout.toStdString());
    const QFont faceFont = facepaint::faceFont(box.style().font);
    if (inFaceFont) {
        QCOMPARE(edit->font(), faceFont);
    } else {
        QVERIFY(edit->font().pixelSize() < faceFont.pixelSize());
        QVERIFY2(edit->font().pixelSize() * 10 >= faceFont.pixelSize() * 8, "shrunk past reading");
    }

    // A text wider than its box scrolls: with the cursor at the end the start is cut off, and
    // moving the cursor to the start scrolls it into view. Unclipped, the cursor moves by the
    // text's whole width, as the face's font sets it, and nothing scrolls. The line edit works out
    // its scrolling as it paints, hence the grabs.
    const auto cursorX = [edit](int position) {
        edit->setCursorPosition(position);
        (void)edit->grab();
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int end = cursorX(int(text.size()));
    const int start = cursorX(0);
    const qreal width = QFontMetricsF(edit->font()).horizontalAdvance(text);
    qInfo("%s: %.1f px of text, %d px between the cursor's ends, in a box %d px wide",
          qPrintable(text), width, end - start, edit->width());
    QVERIFY2(qAbs((end - start) - width) <= 1.0, "the readout scrolls: its text is clipped");
    QCOMPARE(cursorX(int(text.size())), end);

    // Back on a band, the readout is in the face's font again.
    tuneTo(w, 7074000, '2');
    QCOMPARE(edit->font(), faceFont);
}

// A second of silence greys the readouts and mutes the marker and the note, and
// changes nothing else of the face; the next answer brings back the face of an answering radio,
// pixel for pixel. The status line draws into its own box and nowhere else, so that without it
// the window is the face as it always was.
void TestFacePanel::silenceMutesTheRadiosValuesAndAnAnswerRestoresThem()
{
    LoadedWindow w;
    DialWindow& window = w.window;
    showActive(window);
    // No text cursor in a readout: its black would stay black.
    window.findChild<QPushButton*>("Command1")->setFocus();
    tuneTo(w, 14070000); // 20 m, X 1760; lblData4 shown
    const QImage answering = renderWindow(window);
    QWidget* statusLine = window.findChild<QLineEdit*>("StatusLine");
    const QRect statusArea = statusLine->geometry().translated(window.panel().pos());
    statusLine->hide();
    QCOMPARE(without(renderWindow(window), {statusArea}), without(answering, {statusArea}));
    statusLine->show();

    const QPoint panel = window.panel().pos();
    const QRect marker(panel + QPoint(1760 - 8, 2850) / 15, QSize(1, 1));
    const QRect note(panel + QPoint(3450, 2860) / 15, QSize(1, 1));
    QCOMPARE(answering.pixelColor(marker.topLeft()), painted::red);
    QCOMPARE(answering.pixelColor(note.topLeft()), painted::paleYellow);

    for (int tick = 0; tick < 10; ++tick) {
        w.line.stayQuiet();
        w.tick();
    }
    const QImage silent = renderWindow(window);
    QCOMPARE(silent.pixelColor(marker.topLeft()), facepaint::muted(painted::red));
    // Repainted on the screen too, not only in a fresh render.
    QTRY_COMPARE(pixelAt(onScreen(window.panel()), 1760 - 8, 2850), facepaint::muted(painted::red));
    QCOMPARE(silent.pixelColor(note.topLeft()), facepaint::muted(painted::paleYellow));
    // Whatever changed lies in the readouts, the status line, or what the radio placed.
    QList<QRect> readings{statusArea};
    for (const char* readout : {"Text1", "Text2", "Text3"}) {
        const QWidget* edit = window.findChild<QLineEdit*>(readout);
        readings << edit->geometry().translated(panel);
        const QImage text = silent.copy(edit->geometry().translated(panel));
        bool black = false;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                black = black || text.pixelColor(x, y) == QColor(Qt::black);
        QVERIFY2(!black, readout);
    }
    for (const Element* element : window.face().stack())
        if (element->visible() &&
            (element == &window.face().marker() || element->name() == "lblData4"))
            readings << facepaint::toPixels(facepaint::paintBounds(*element)).translated(panel);
    QCOMPARE(without(silent, readings), without(answering, readings));

    tuneTo(w, 14070000);
    QCOMPARE(renderWindow(window), answering);
}

QTEST_MAIN(TestFacePanel)
#include "tst_facepanel.moc"
