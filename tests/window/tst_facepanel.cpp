// The face as drawn: pixel probes of a rendered panel for stacking and looks, and the repaint
// behaviour of ticks.
#include "facepainter.h"
#include "facepanel.h"
#include "form1.h"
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
#include <QTest>

#include <memory>

namespace {

const QColor red(255, 0, 0);
const QColor paleYellow(255, 255, 128);
const QColor grey(128, 128, 128);

QColor at(const QImage& image, double xTwips, double yTwips)
{
    return image.pixelColor(int(xTwips / 15), int(yTwips / 15));
}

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

struct Window
{
    ScriptedLine line;
    Form1 form{line};
    Window() { form.load(); }
    QImage render() { return form.panel().grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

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
    void movedMarkerRepaintsOnlyOldAndNewPlace();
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
    Window w;
    tuneTo(w.line, w.form, 14150000); // 20 m row, X 3360, from 2760 to 3240
    const QImage image = w.render();
    QCOMPARE(at(image, 3360 - 8, 3000 - 150), red);
    QCOMPARE(at(image, 3360 - 8, 2760 + 30), red);
    QVERIFY(at(image, 3360 - 8, 2760 - 60) != red); // not above its span
    QVERIFY(at(image, 3360 - 8, 3240 + 60) != red); // nor below
    QVERIFY(at(image, 3360 + 60, 3000 - 150) != red);
    // Its old place on the 30 m row is clear.
    QVERIFY(at(image, 1200 - 8, 2400 - 150) != red);
}

void TestFacePanel::shownNoteIsYellowHiddenNoteCoversNothing()
{
    Window w;
    tuneTo(w.line, w.form, 18107000); // lblAutoData6 shown, the other notes hidden
    QImage image = w.render();
    // lblAutoData6: 1200, 3240, 3735 x 255; its right end has no text.
    QCOMPARE(at(image, 4400, 3250), paleYellow);
    // lblData5 (960, 3240) is hidden: its left part shows what lies beneath.
    QVERIFY(at(image, 975, 3250) != paleYellow);

    tuneTo(w.line, w.form, 18103000); // lblData5 now, lblAutoData6 hidden again
    image = w.render();
    QVERIFY(at(image, 4400, 3250) != paleYellow);
    QCOMPARE(at(image, 2400, 3250), paleYellow);
}

void TestFacePanel::dotIsACircleCentredInItsBox()
{
    Window w;
    QTest::mouseClick(w.form.findChild<QPushButton*>("Command2"), Qt::LeftButton); // plain grey
    tuneTo(w.line, w.form, 1820000, '3'); // 160 m in CW: Shape27, box 960, 480, 135 x 255
    const QImage image = w.render();
    QCOMPARE(at(image, 960 + 67, 600 - 30), QColor(0, 0, 255));
    // Between the box's top and the circle's top nothing is painted: the panel shows.
    QCOMPARE(at(image, 960 + 67, 480 + 20), grey);
    QCOMPARE(at(image, 960 + 67, 480 + 255 - 20), grey);
}

void TestFacePanel::pictureLiesUnderEverything()
{
    Window w;
    QImage image = w.render();
    // The 20 m row line is drawn over the picture...
    QCOMPARE(at(image, 2000, 3000), QColor(Qt::black));
    // ...and the picture shows below the face's top strip, the panel's grey above it.
    QVERIFY(at(image, 5000, 2500) != grey);
    QCOMPARE(at(image, 5000, 120), grey);
    QTest::mouseClick(w.form.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    QCoreApplication::processEvents();
    image = w.render();
    QCOMPARE(at(image, 5000, 2500), grey);
}

void TestFacePanel::textBoxesLieAboveEverything()
{
    Window w;
    tuneTo(w.line, w.form, 18107000); // lblAutoData6 reaches under Text1's corner
    const QImage image = w.render();
    // Text1 starts at 4560, 3360: right of that and below, the note's yellow is covered.
    QCOMPARE(at(image, 4500, 3300), paleYellow);
    QVERIFY(at(image, 4800, 3450) != paleYellow);
}

void TestFacePanel::data1LiesUnderTransparentScaleLabel()
{
    Window w;
    tuneTo(w.line, w.form, 3600000); // lblData1 shown: 1920, 840, 2775 x 255
    const QImage image = w.render();
    // "1.9" (Label74, top 720) reaches into the note's top; its dark glyph pixels show on it.
    int dark = 0;
    for (int x = 2160 / 15; x < 2160 / 15 + 20; ++x) {
        for (int y = 840 / 15; y < 900 / 15; ++y)
            dark += image.pixelColor(x, y).lightness() < 100;
    }
    QVERIFY(dark > 0);
    QCOMPARE(at(image, 4500, 1000), paleYellow);
}

void TestFacePanel::highDensityScreenDrawsAtFullResolution()
{
    // At two device pixels a pixel, a 1-pixel CW segment (ln80cw_all, y 1200) is two crisp black
    // rows: drawn at full resolution, not a scaled-up bitmap with grey edges.
    Window w;
    QImage image(w.form.panel().size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    w.form.panel().render(&image);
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
    Window w;
    const Image& box = w.form.face().find<Image>("Image1");
    const QImage picture = facepaint::readPng(QStringLiteral(":/backlight.png"));
    QVERIFY(!picture.isNull());

    QImage panel(w.form.panel().size() * density, QImage::Format_RGB32);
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
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    tuneTo(w.line, w.form, 14070000);
    QTest::qWait(50);
    PaintCounter panel(&w.form.panel());
    PaintCounter text1(w.form.findChild<QLineEdit*>("Text1"));
    PaintCounter text2(w.form.findChild<QLineEdit*>("Text2"));
    tuneTo(w.line, w.form, 14070000);
    QTest::qWait(50);
    QCOMPARE(panel.count, 0);
    QCOMPARE(text1.count, 0);
    QCOMPARE(text2.count, 0);
}

void TestFacePanel::movedMarkerRepaintsOnlyOldAndNewPlace()
{
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    tuneTo(w.line, w.form, 7040000); // 40 m, no note... 7.040 is lblQRPCWRTTYDX1
    tuneTo(w.line, w.form, 7050000); // no note on 40 m here
    QTest::qWait(50);
    const Line& marker = w.form.face().find<Line>("Line12");
    const QRect before = facepaint::toPixels(facepaint::lineBounds(marker));
    PaintCounter panel(&w.form.panel());
    tuneTo(w.line, w.form, 14150000);
    QTest::qWait(50);
    const QRect after = facepaint::toPixels(facepaint::lineBounds(marker));
    QVERIFY(panel.count > 0);
    QVERIFY2((panel.region - QRegion(before) - QRegion(after)).isEmpty(), "repainted elsewhere");
}

QTEST_MAIN(TestFacePanel)
#include "tst_facepanel.moc"
