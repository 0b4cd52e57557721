// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Where the face's elements cover one another, probed on the rendered panel, and the captions
// measured in the bundled font.
#include "dialface.h"
#include "dialwindow.h"
#include "facepainter.h"
#include "facepanel.h"
#include "radioscript.h"
#include "rundisplay.h"
#include "scriptedline.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

namespace {

// Pixels of the rendered panel inside a rectangle of twips that satisfy a test.
template <typename Test> int countPixels(const QImage& image, const QRectF& twips, Test test)
{
    const QRect pixels(QPoint(int(twips.left() / 15), int(twips.top() / 15)),
                       QPoint(int(twips.right() / 15) - 1, int(twips.bottom() / 15) - 1));
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += test(image.pixelColor(x, y));
    }
    return count;
}

bool isDark(const QColor& colour)
{
    return colour.lightness() < 100;
}

} // namespace

class TestFaceStacking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadFaceResources(); }
    void markerUnderSixMetreRowOverOthers();
    void shownNoteHidesScaleLabelsOfRowAbove();
    void creditLabelOverFirstNote();
    void everyCaptionFitsItsBoxOnOneLine();
};

void TestFaceStacking::markerUnderSixMetreRowOverOthers()
{
    LoadedWindow w;
    // 50.5 MHz: X 1085 on the 6 m row; the marker spans 6230 to 6730 and crosses Line1 at 6480.
    QImage image = w.tunedTo(50500000);
    QCOMPARE(pixelAt(image, 1085, 6300), painted::red);
    QCOMPARE(pixelAt(image, 1085, 6480), QColor(Qt::black));
    // 14.1 MHz: X 2360 on the 20 m row, on the tick ln20tick2 and over the row line.
    image = w.tunedTo(14100000);
    QCOMPARE(pixelAt(image, 2360, 2900), painted::red);
    QCOMPARE(pixelAt(image, 2360, 3000), painted::red);
}

void TestFaceStacking::shownNoteHidesScaleLabelsOfRowAbove()
{
    // lblQRPNov2 (40 m, 2640 to 5535, top 1440) reaches over the foot of the 80 m scale label
    // "3.75" (Label36, 5280, top 1320) between 1440 and 1575, right of the note's own text.
    const QRectF foot(5280, 1440, 240, 135);
    LoadedWindow w;
    QImage image = w.tunedTo(7050000); // no note shown
    QVERIFY(countPixels(image, foot, isDark) > 0);
    image = w.tunedTo(7110000); // lblQRPNov2 shown
    QCOMPARE(countPixels(image, foot, isDark), 0);
    QCOMPARE(countPixels(image, foot, [](const QColor& c) { return c != painted::paleYellow; }), 0);
}

void TestFaceStacking::creditLabelOverFirstNote()
{
    // "Dialvane by Korvath" (Label76, from 7560) is drawn over the last 135 twips of
    // lblCWDataNB1 (360 to 7695, top 240).
    LoadedWindow w;
    const QImage image = w.tunedTo(1810000);
    QVERIFY(countPixels(image, QRectF(7560, 240, 135, 255), isDark) > 0);
    QCOMPARE(pixelAt(image, 7000, 400), painted::paleYellow);
}

void TestFaceStacking::everyCaptionFitsItsBoxOnOneLine()
{
    DialFace face;
    int labels = 0;
    for (const Element* element : face.stack()) {
        if (element->kind() != ElementKind::Label)
            continue;
        const auto& label = static_cast<const Label&>(*element);
        const facepaint::LabelText text = facepaint::layoutCaption(label);
        const qreal width = QFontMetricsF(text.font).horizontalAdvance(text.lines.join(' '));
        QVERIFY2(text.lines.size() == 1 && width <= label.box().width,
                 qPrintable(QStringLiteral("%1: %2 twips in %3")
                                .arg(QString::fromStdString(label.name()))
                                .arg(width)
                                .arg(label.box().width)));
        ++labels;
    }
    QCOMPARE(labels, 132);
}

QTEST_MAIN(TestFaceStacking)
#include "tst_facestacking.moc"
